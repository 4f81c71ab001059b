#pragma once

#include "app/CommandLine.h"

#include <QFont>
#include <QHash>
#include <QJsonObject>
#include <QObject>

#include <functional>
#include <optional>

// `snipdock --copy NAME` in the running instance: the shortcut found by name (exactly, else the
// one name equal regardless of case and accents), its fill-ins filled in with the values of
// `--set`, or asked for in the fill-in window with `--ask`. A copy that waits on the window is
// answered with a question (CommandLine::Reply::pending), whose answer the command line collects
// with "asked" requests.
class CommandLineCopy : public QObject {
    Q_OBJECT
public:
    explicit CommandLineCopy(std::function<QFont()> baseFont, QObject* parent = nullptr);

    // {"command": "copy", "name": ..., "values": {label: value}, "ask": bool}
    CommandLine::Reply copy(const QJsonObject& request);
    // {"command": "asked", "id": ...}: the answer, or the question again while the window is open.
    CommandLine::Reply asked(const QJsonObject& request);

    // Fill-in windows of the command line open at once; a copy beyond them is refused.
    static constexpr int MaxOpen = 8;
    // How long an answer nobody collected is kept.
    static constexpr int KeptMs = 10 * 60 * 1000;

private:
    std::function<QFont()> m_baseFont;
    // By question: the answer once given.
    QHash<QString, std::optional<CommandLine::Reply>> m_questions;
};
