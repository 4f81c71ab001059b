#pragma once

#include <QObject>
#include <QString>

class MainWindow;
class QAction;

// "Start Snipdock when I log in": a checkable entry of the main window's Settings menu that writes
// or removes the user's autostart entry, and the one offer of it the first time a reminder is
// saved while it is off (Yes / No / Don't ask again; the last is kept in the user settings).
class StartAtLogin : public QObject {
    Q_OBJECT
public:
    // program: the executable the entry starts.
    StartAtLogin(MainWindow& window, QString program);

    static inline const QString Caption = QStringLiteral("Start Snipdock when I log in");
    static inline const QString OfferKey = QStringLiteral("OfferStartAtLogin");
    static inline const QString OfferText =
        QStringLiteral("Reminders appear only while Snipdock is running. Start Snipdock when you log in?");

    QAction* action() const { return m_action; }
    // Writes or removes the entry; the user chose, so the offer is not made any more.
    void setEnabled(bool enabled);
    // After a reminder was saved: the offer, unless the entry is there, it was declined in this
    // run, or the user said not to ask again.
    void offer();

private:
    QString m_program;
    QAction* m_action = nullptr;
    bool m_declinedThisRun = false;
};
