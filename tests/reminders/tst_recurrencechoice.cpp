// The three recurrence boxes of the main window, which exclude each other.
#include "reminders/RecurrenceChoice.h"

#include <QtTest>

// Runs RecurrenceChoice::click over a table of box states and compares the states it returns, and
// whether the pattern dialog should open. The tests need no window, since click takes the states
// as a value and returns a new set.
Q_DECLARE_METATYPE(RecurrenceChoice::Box)
Q_DECLARE_METATYPE(RecurrenceChoice::Boxes)

class RecurrenceChoiceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void recurrenceBoxesExcludeEachOther_data();
    void recurrenceBoxesExcludeEachOther();
};

void RecurrenceChoiceTest::recurrenceBoxesExcludeEachOther_data() {
    using RecurrenceChoice::Box;
    using RecurrenceChoice::Boxes;
    // The three values stand for daily, monthly and yearly, in that order.
    QTest::addColumn<Boxes>("before"); // already holding the clicked box's new state
    QTest::addColumn<Box>("clicked");
    QTest::addColumn<Boxes>("after");
    QTest::addColumn<bool>("opensDialog");

    // Checking a box clears the other two, even from a state with all three set. Of the three
    // boxes, daily is the one that also asks for the dialog.
    QTest::newRow("daily checked") << Boxes{true, true, true} << Box::Daily << Boxes{true, false, false} << true;
    // Unchecking leaves the others as they are, so monthly stays set here.
    QTest::newRow("daily unchecked") << Boxes{false, true, false} << Box::Daily << Boxes{false, true, false} << false;
    QTest::newRow("yearly checked") << Boxes{true, true, true} << Box::Yearly << Boxes{false, false, true} << false;
    QTest::newRow("yearly unchecked") << Boxes{true, false, false} << Box::Yearly << Boxes{true, false, false} << false;
    QTest::newRow("monthly checked") << Boxes{true, true, true} << Box::Monthly << Boxes{false, true, false} << false;
    QTest::newRow("monthly unchecked") << Boxes{false, false, true} << Box::Monthly << Boxes{false, false, true}
                                       << false;
}

void RecurrenceChoiceTest::recurrenceBoxesExcludeEachOther() {
    using RecurrenceChoice::Box;
    using RecurrenceChoice::Boxes;
    QFETCH(Boxes, before);
    QFETCH(Box, clicked);
    QFETCH(Boxes, after);
    QFETCH(bool, opensDialog);

    // click must read the new state from before and not flip it: in "daily unchecked", flipping
    // would set daily again.
    const RecurrenceChoice::Outcome outcome = RecurrenceChoice::click(before, clicked);
    QVERIFY(outcome.boxes == after);
    QCOMPARE(outcome.openPatternDialog, opensDialog);
}

QTEST_GUILESS_MAIN(RecurrenceChoiceTest)
#include "tst_recurrencechoice.moc"
