/*
 * Implements the Dialogs seam with modal Qt boxes, so each call returns only after the person has
 * answered or closed the box.
 */
#pragma once

#include "platform/Dialogs.h"

// The real dialogs, parented to the active window.
class QtDialogs : public Dialogs {
public:
    void showMessage(const QString& text) override;
    void showError(const QString& text) override;
    Answer ask(const QString& text, Answers buttons, Answer defaultAnswer) override;
    // Overridden because the base version forwards to ask(), which would show the question icon.
    Answer askInformation(const QString& text, Answers buttons, Answer defaultAnswer) override;
    std::optional<QString> openFile(const QString& title, const QString& filter) override;
    std::optional<QString> openPicture(const QString& title) override;
    // From here on the base versions answer nullopt without asking anyone.
    std::optional<QString> chooseFolder(const QString& title, const QString& start) override;
    std::optional<QString> askText(const QString& title, const QString& label, const QString& initial) override;
    std::optional<int> chooseItem(const QString& title, const QString& label, const QStringList& items,
                                  int current) override;
};
