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
    // The same question under the information icon, for a question that warns of nothing worse.
    virtual Button askInformation(const QString& text, Buttons buttons, Button defaultButton) {
        return ask(text, buttons, defaultButton);
    }
    // File choosers; nullopt when the user cancels.
    virtual std::optional<QString> openFile(const QString& title, const QString& filter) = 0;
    virtual std::optional<QString> openPicture(const QString& title) = 0;
    virtual std::optional<QFont> chooseFont(const QFont& initial) = 0;
    // A folder chooser starting at `start`; nullopt when the user cancels.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& start) {
        (void)title;
        (void)start;
        return std::nullopt;
    }
    // One line of text, offered with `initial`; nullopt when the user cancels.
    virtual std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) {
        (void)title;
        (void)label;
        (void)initial;
        return std::nullopt;
    }
};

// The real dialogs, parented to the active window.
class QtDialogs : public Dialogs {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    Button ask(const QString& text, Buttons buttons, Button defaultButton) override;
    Button askInformation(const QString& text, Buttons buttons, Button defaultButton) override;
    std::optional<QString> openFile(const QString& title, const QString& filter) override;
    std::optional<QString> openPicture(const QString& title) override;
    std::optional<QFont> chooseFont(const QFont& initial) override;
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) override;
};
