/*
 * Plays the person's part: each call is recorded, then answered from the front of its queue
 * without waiting. Recording comes first, so a call that finds its queue empty still shows up in
 * records.
 */
#include "platform/Scripted.h"

// Keeps the order in which the texts were shown.
QStringList ScriptedDialogs::texts(Kind kind) const {
    QStringList result;
    for (const Record& record : records)
        if (record.kind == kind)
            result << record.text;
    return result;
}

void ScriptedDialogs::showMessage(const QString& text) {
    records.append({Kind::Message, text});
}

void ScriptedDialogs::showError(const QString& text) {
    records.append({Kind::Error, text});
}

Dialogs::Answer ScriptedDialogs::ask(const QString& text, Answers, Answer defaultAnswer) {
    records.append({Kind::Question, text});
    // The buttons offered are not compared with the queued answer, so a test must queue one that
    // the question allows.
    return answers.isEmpty() ? defaultAnswer : answers.dequeue();
}

std::optional<QString> ScriptedDialogs::openFile(const QString& title, const QString&) {
    records.append({Kind::OpenFile, title});
    return files.isEmpty() ? std::nullopt : files.dequeue();
}

std::optional<QString> ScriptedDialogs::openPicture(const QString& title) {
    records.append({Kind::OpenPicture, title});
    // Shares its queue with openFile, so replies are used in call order across both.
    return files.isEmpty() ? std::nullopt : files.dequeue();
}

std::optional<QString> ScriptedDialogs::chooseFolder(const QString& title, const QString&) {
    records.append({Kind::ChooseFolder, title});
    return folders.isEmpty() ? std::nullopt : folders.dequeue();
}

std::optional<int> ScriptedDialogs::chooseItem(const QString& title, const QString&, const QStringList& items, int) {
    records.append({Kind::ChooseItem, title});
    // Replaced at each call, even one that is then cancelled.
    offered = items;
    return choices.isEmpty() ? std::nullopt : choices.dequeue();
}

std::optional<QString> ScriptedDialogs::askText(const QString& title, const QString&, const QString&) {
    records.append({Kind::AskText, title});
    return lines.isEmpty() ? std::nullopt : lines.dequeue();
}
