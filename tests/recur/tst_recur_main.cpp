#include "tst_recur.h"

#include <QtTest>

void RecurTest::initTestCase() {
    // Two-digit years and "now" never come from the machine.
    m_platform.clock.set(QDateTime(QDate(2026, 3, 2), QTime(9, 50, 10)));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

QTEST_MAIN(RecurTest)
