#pragma once

#include <QObject>
#include <QString>

class MainWindow;
class QAction;

// "Start Snipdock when I log in": a checkable entry of the main window's Settings menu that writes
// or removes the user's autostart entry, and the one offer of it the first time a reminder is
// saved while it is off: a bar in the window (Start at Login / Not Now / Don't Ask Again; the last
// is kept in the user settings), which waits for an answer without stopping the user.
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
    // run, the user said not to ask again, or it is showing already.
    void offer();
    // The bar's topic (its object name) and its answers' buttons.
    static inline const QString OfferTopic = QStringLiteral("StartAtLoginOffer");

private:
    MainWindow& m_window;
    QString m_program;
    QAction* m_action = nullptr;
    bool m_declinedThisRun = false;
};
