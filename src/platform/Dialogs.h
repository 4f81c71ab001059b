#pragma once

#include <QFont>
#include <QMessageBox>
#include <QString>
#include <optional>

class QWidget;

// Everything that waits for a person's answer in a dialog goes through here,
// so tests can script the answers.
class Dialogs {
public:
    using Button = QMessageBox::StandardButton;
    using Buttons = QMessageBox::StandardButtons;

    virtual ~Dialogs() = default;

    // A plain message box with an OK button.
    virtual void showMessage(const QString& text) = 0;
    // The application's default error box.
    virtual void showError(const QString& text) = 0;
    // A question with the given buttons; returns the button pressed. NoToAll reads "Don't ask again".
    virtual Button ask(const QString& text, Buttons buttons, Button defaultButton) = 0;
    // File choosers; nullopt when the user cancels.
    virtual std::optional<QString> openFile(const QString& title, const QString& filter) = 0;
    virtual std::optional<QString> openPicture(const QString& title) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
};

// The real dialogs, parented to the active window.
class QtDialogs : public Dialogs {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    Button ask(const QString& text, Buttons buttons, Button defaultButton) override;
    std::optional<QString> openFile(const QString& title, const QString& filter) override;
    std::optional<QString> openPicture(const QString& title) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
};
