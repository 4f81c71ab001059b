#pragma once

// The three recurrence boxes of the main window ("Daily/Weekly", "Monthly", "Yearly"): checking
// one unchecks the other two, so the box on screen is the recurrence Save stores.
namespace RecurrenceChoice {

struct Boxes {
    bool daily = false;
    bool monthly = false;
    bool yearly = false;
    bool operator==(const Boxes&) const = default;
};

enum class Box { Daily, Monthly, Yearly };

struct Outcome {
    Boxes boxes;
    bool openPatternDialog = false; // "Daily/Weekly" was checked: pick the weekdays
};

// The boxes after `clicked` was clicked (boxes already hold its new state). Unchecking a box
// changes nothing else.
Outcome click(Boxes boxes, Box clicked);

} // namespace RecurrenceChoice
