#pragma once

#include <QFlags>
#include <QString>
#include <QStringList>
#include <optional>

// Everything that waits for a person's answer in a dialog goes through here,
// so tests can script the answers. Qt Core only: the widget-free libraries ask through it too.
class Dialogs {
public:
    // The buttons a question offers and the one that answered it.
    enum class Answer : unsigned {
        None = 0, // closed without a button
        Ok = 1U << 0,
        Yes = 1U << 1,
        No = 1U << 2,
        DontAskAgain = 1U << 3, // a lasting No
        Cancel = 1U << 4,
    };
    Q_DECLARE_FLAGS(Answers, Answer)

    virtual ~Dialogs() = default;

    // A plain message box with an OK button.
    virtual void showMessage(const QString& text) = 0;
    // The application's default error box.
    virtual void showError(const QString& text) = 0;
    // A question with the given buttons; returns the one pressed.
    virtual Answer ask(const QString& text, Answers buttons, Answer defaultAnswer) = 0;
    // The same question under the information icon, for a question that warns of nothing worse.
    virtual Answer askInformation(const QString& text, Answers buttons, Answer defaultAnswer) {
        return ask(text, buttons, defaultAnswer);
    }
    // File choosers; nullopt when the user cancels.
    virtual std::optional<QString> openFile(const QString& title, const QString& filter) = 0;
    virtual std::optional<QString> openPicture(const QString& title) = 0;
    // A folder chooser starting at `start`; nullopt when the user cancels.
    virtual std::optional<QString> chooseFolder(const QString& title, const QString& start) {
        (void)title;
        (void)start;
        return std::nullopt;
    }
    // One of `items` (by its index), `current` chosen at first; nullopt when the user cancels.
    virtual std::optional<int> chooseItem(const QString& title, const QString& label, const QStringList& items,
                                          int current) {
        (void)title;
        (void)label;
        (void)items;
        (void)current;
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

Q_DECLARE_OPERATORS_FOR_FLAGS(Dialogs::Answers)
