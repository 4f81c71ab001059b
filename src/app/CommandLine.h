#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The command line: what the arguments ask for, and the requests that reach the running instance
// through the single-instance socket (see SingleInstanceGuard::sendRequest).
namespace CommandLine {

// Exit codes beyond success.
constexpr int Failed = 1; // the request could not be served
// --copy found no shortcut or several, its fill-ins lack a value (--set), or the arguments are wrong.
constexpr int NoSuchName = 2;

struct Parsed {
    enum class Action {
        Start,   // start the program (perhaps hidden)
        Exit,    // print and end: --help, --version, a wrong argument
        Request, // hand a request to the running instance
    };
    Action action = Action::Start;
    bool hidden = false;
    int exitCode = 0;
    QString out; // with Exit, for stdout
    QString err; // with Exit, for stderr
    QJsonObject request;
};

// Reads the arguments (the program's name first). Needs no application object.
Parsed parse(const QStringList& arguments);

// A request's answer. One that waits on the user (--ask) names the question instead: the answer
// is asked for again with {"command": "asked", "id": pending} until it comes.
struct Reply {
    int exitCode = 0;
    QString out;
    QString err;
    QString pending;
};
// A refusal: the exit code and "snipdock: " and the message on stderr.
Reply refusal(int exitCode, const QString& message);
QByteArray encode(const Reply& reply);
std::optional<Reply> decodeReply(const QByteArray& data);
// A request's body; nothing when it is not a JSON object with a command.
std::optional<QJsonObject> decodeRequest(const QByteArray& data);

// Hands the request to the instance holding the guard for title; when none runs, starts program
// with --hidden and hands it over once that one listens. Prints the reply; returns the exit code.
// A reply that is pending is asked for again until it comes, for as long as the instance runs.
int send(const QString& title, const QJsonObject& request, const QString& program);

} // namespace CommandLine
