#pragma once

#include "platform/Scripted.h"

#include <QLocale>
#include <QObject>

// Pins the regional setting for one test and puts the earlier one back.
class LocaleScope {
public:
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_previous); }
    LocaleScope(const LocaleScope&) = delete;
    LocaleScope& operator=(const LocaleScope&) = delete;

private:
    QLocale m_previous;
};

class RecurTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();

    // Next occurrence and snooze
    void weeklyFourStepsRotateTheList();
    void weeklySearch_data();
    void weeklySearch();
    void monthlyText_data();
    void monthlyText();
    void yearly_data();
    void yearly();
    void nextByKind_data();
    void nextByKind();
    void unreadableDueStopsBeforeAnythingIsHandedOver();
    void snooze_data();
    void snooze();
    void recurrenceBoxesExcludeEachOther_data();
    void recurrenceBoxesExcludeEachOther();

private:
    ScopedPlatform m_platform;
};
