/*
 * Declares the tests for saving and for the pattern dialog, which share one scripted platform, and
 * a guard that limits a locale change to a scope.
 */
#pragma once

#include "platform/Scripted.h"

#include <QLocale>
#include <QObject>

// Pins the regional setting for one test and puts the earlier one back.
class LocaleScope {
public:
    // m_previous is built before this body runs and so captures the default locale that is about
    // to be replaced.
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    // A copy would put the earlier locale back a second time, at its own end.
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_previous;
};

class RecurTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    // What Save writes
    void saveValueTable_data();
    void saveValueTable();
    void saveRefusesNamesThatCannotBeReadBack_data();
    void saveRefusesNamesThatCannotBeReadBack();
    void acceptedNamesReadBackWholeFromTheFile_data();
    void acceptedNamesReadBackWholeFromTheFile();

    // The pattern dialog
    void dialogLayout();
    void dialogTabOrder();
    void dialogOkKeepsTicksAndResetsCaption();
    void dialogCancelClearsTicks();
    void dialogClosedByTitleBarKeepsTicks();
    void dialogWithoutMainDailyCheckShowsNoSuffix();
    void dialogIsCentredOnTheMainWindow();

private:
    ScopedPlatform m_platform;
};
