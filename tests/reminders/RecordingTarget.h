#pragma once

#include "reminders/DueCheck.h"

#include <QString>
#include <QStringList>

// Records what a due check announces, without a window: "header|message" per alert.
class RecordingTarget : public DueAlertTarget {
public:
    void setAlertHeader(const QString& header) override { m_header = header; }
    void clearAlertMessage() override {}
    void setAlertMessage(const QString& message) override { alerts.append(m_header + u'|' + message); }
    QStringList alerts;

private:
    QString m_header;
};
