/*
 * Works out a reminder's next occurrence from the selection fields through NextOccurrence and
 * hands the outcome back in the item editor's own type, writing nothing.
 */
#include "editor/OccurrenceStep.h"

#include "reminders/NextOccurrence.h"

ItemEditor::Occurrence occurrenceStep(const ItemEditor::SelectionFields& sel, const QDateTime& now) {
    const NextOccurrence::Step next =
        NextOccurrence::nextAfter(sel.recurKind, sel.reminderDue, sel.recurDay, sel.recurRest, now, sel.dueFormat);
    ItemEditor::Occurrence step;
    // There is no default case: an action without a case here would leave step.action at its
    // initial value.
    switch (next.action) {
    case NextOccurrence::Action::Delete:
        step.action = ItemEditor::Occurrence::Action::Delete;
        break;
    case NextOccurrence::Action::Reschedule:
        step.action = ItemEditor::Occurrence::Action::Reschedule;
        break;
    case NextOccurrence::Action::Keep:
        step.action = ItemEditor::Occurrence::Action::Keep;
        break;
    }
    step.pendingDue = next.pendingDue;
    step.due = next.due;
    step.day = next.day;
    step.rest = next.rest;
    return step;
}
