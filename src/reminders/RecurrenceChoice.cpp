/*
 * Derives the next box states from a by-value copy, so the caller must apply the returned boxes;
 * with monthly set and daily just checked, the outcome holds daily alone and asks for the dialog.
 */
#include "reminders/RecurrenceChoice.h"

namespace RecurrenceChoice {

Outcome click(Boxes boxes, Box clicked) {
    Outcome outcome;
    switch (clicked) {
    case Box::Daily:
        if (boxes.daily) {
            boxes.monthly = false;
            boxes.yearly = false;
            outcome.openPatternDialog = true;
        }
        break;
    case Box::Monthly:
        if (boxes.monthly) {
            boxes.daily = false;
            boxes.yearly = false;
        }
        break;
    case Box::Yearly:
        if (boxes.yearly) {
            boxes.daily = false;
            boxes.monthly = false;
        }
        break;
    }
    outcome.boxes = boxes;
    return outcome;
}

} // namespace RecurrenceChoice
