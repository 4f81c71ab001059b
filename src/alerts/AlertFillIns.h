#pragma once

#include "fillins/FillInTemplate.h"
#include "reminders/DueCheck.h"

#include <functional>

// A reminder's text with its fill-ins filled in as its alert shows: the date, the time, the login
// name, the clipboard and other shortcuts' texts, as a copy fills them in. Inputs and choices stay
// as typed, since nobody is asked for them at an alert; a text that looks scrambled stays as it
// is. Passes everything else on to the alert target behind it.
class AlertFillIns : public DueAlertTarget {
public:
    // lookup: the shortcuts {{snippet:...}} may take in, asked only for a text that holds one.
    AlertFillIns(DueAlertTarget& target, std::function<FillIns::SnippetLookup()> lookup);

    void setAlertHeader(const QString& header) override;
    void clearAlertMessage() override;
    void setAlertMessage(const QString& message) override;
    void setAlertNote(const QString& note) override;

    // The text as an alert shows it.
    QString filledIn(const QString& text) const;

private:
    DueAlertTarget& m_target;
    std::function<FillIns::SnippetLookup()> m_lookup;
    QString m_reminder; // the header: the reminder whose text follows
};
