/*
 * Turns the program's arguments into an immediate exit, a normal start or a JSON request, and
 * carries such a request to the running instance. parse only decides and prints nothing; send
 * delivers the request through SingleInstanceGuard, starts a hidden instance if it reaches none,
 * and prints the reply. encode and decodeReply have to agree on the reply's keys, as parse and
 * decodeRequest do on "command". A reply with a non-empty pending id means that the answer is not
 * ready, and send then keeps asking until it is.
 */
#include "app/CommandLine.h"

#include "instance/SingleInstance.h"

#include <QCommandLineParser>
#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QThread>

#include <cstdio>

namespace CommandLine {

namespace {

// How long a request may take, and how long a program started for it may take to listen.
constexpr int RequestTimeoutMs = 10000;
constexpr int StartTimeoutMs = 20000;
// How often a pending answer (the fill-in window of --ask) is asked for.
constexpr int PendingPollMs = 150;

// Empty text writes nothing at all, not even a line end, so callers can pass both halves of a
// reply without checking. Other text gets a line end only if it lacks one.
void print(std::FILE* stream, const QString& text) {
    if (text.isEmpty())
        return;
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, std::size_t(bytes.size()), stream);
    if (!text.endsWith(QLatin1Char('\n')))
        std::fputc('\n', stream);
    std::fflush(stream);
}

} // namespace

// The first argument has to be the program's name, which the parser skips. The order of the checks
// matters: --help is answered before --version and before conflicts such as --show with --list,
// but an unknown option or a stray argument is refused even beside --help.
Parsed parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Snipdock: shortcuts to the clipboard and reminders.\n"
                       "With no option the program starts; the options reach a running Snipdock, "
                       "starting one hidden when none runs."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")}, QStringLiteral("Show this help."));
    const QCommandLineOption version({QStringLiteral("v"), QStringLiteral("version")},
                                     QStringLiteral("Show the version."));
    const QCommandLineOption show(QStringLiteral("show"), QStringLiteral("Bring the window to the front."));
    const QCommandLineOption toggle(QStringLiteral("toggle"), QStringLiteral("Show the window, or hide it if shown."));
    const QCommandLineOption pick(QStringLiteral("pick"), QStringLiteral("Open the quick picker."));
    const QCommandLineOption copy(QStringLiteral("copy"),
                                  QStringLiteral("Copy the shortcut of that name (exact, else the one "
                                                 "name equal regardless of case)."),
                                  QStringLiteral("NAME"));
    const QCommandLineOption list(QStringLiteral("list"),
                                  QStringLiteral("List the names, one a line, shortcuts then reminders."));
    const QCommandLineOption set(QStringLiteral("set"),
                                 QStringLiteral("With --copy: the value of a fill-in, by its label "
                                                "(\"Customer name=ACME\"); once per fill-in."),
                                 QStringLiteral("LABEL=VALUE"));
    const QCommandLineOption ask(QStringLiteral("ask"),
                                 QStringLiteral("With --copy: ask for the fill-ins in the fill-in window."));
    const QCommandLineOption json(QStringLiteral("json"), QStringLiteral("With --list: print JSON."));
    const QCommandLineOption hidden(QStringLiteral("hidden"),
                                    QStringLiteral("Start hidden in the tray (minimized where there is none)."));
    parser.addOptions({help, version, show, toggle, pick, copy, set, ask, list, json, hidden});

    Parsed parsed;
    // Returns the filled-in result, so that each failed check below is a single return. Wrong
    // usage shares the exit code NoSuchName.
    const auto refuse = [&](const QString& message) {
        parsed.action = Parsed::Action::Exit;
        parsed.exitCode = NoSuchName;
        parsed.err = message + QStringLiteral("\nTry 'snipdock --help'.");
        return parsed;
    };
    // parse() only reports an error, whereas process() would print it and end the program here.
    if (!parser.parse(arguments))
        return refuse(parser.errorText());
    if (!parser.positionalArguments().isEmpty())
        return refuse(QStringLiteral("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    if (parser.isSet(help)) {
        parsed.action = Parsed::Action::Exit;
        // helpText() writes this placeholder when no application object exists yet.
        parsed.out = parser.helpText().replace(QStringLiteral("<executable_name>"), QStringLiteral("snipdock"));
        return parsed;
    }
    if (parser.isSet(version)) {
        parsed.action = Parsed::Action::Exit;
        parsed.out = QStringLiteral("Snipdock %1").arg(QStringLiteral(SNIPDOCK_VERSION_TEXT));
        return parsed;
    }
    QStringList commands;
    // An option's first name is also the "command" value of the request, so renaming an option
    // changes what the running instance receives.
    for (const auto* option : {&show, &toggle, &pick, &copy, &list})
        if (parser.isSet(*option))
            commands.append(option->names().constFirst());
    if (commands.size() > 1)
        return refuse(QStringLiteral("Give one of --show, --toggle, --pick, --copy and --list at a time."));
    if (parser.isSet(json) && !parser.isSet(list))
        return refuse(QStringLiteral("--json goes with --list."));
    if ((parser.isSet(set) || parser.isSet(ask)) && !parser.isSet(copy))
        return refuse(QStringLiteral("--set and --ask go with --copy."));
    QJsonObject values;
    for (const QString& given : parser.values(set)) {
        // The first "=" divides label from value: "Customer name=A=B" gives the label "Customer
        // name" and the value "A=B". The label is trimmed and the value kept as typed, even when
        // empty. Without any "=", left(-1) yields the whole text, which is why the position is
        // tested as well as the label.
        const qsizetype equals = given.indexOf(u'=');
        const QString label = given.left(equals).trimmed();
        if (equals < 0 || label.isEmpty())
            return refuse(
                QStringLiteral("--set takes a fill-in's label and its value: --set \"LABEL=VALUE\", not '%1'.")
                    .arg(given));
        // A label given twice keeps its last value.
        values.insert(label, given.mid(equals + 1));
    }
    // Set before the return below, so it reaches the caller with or without a command.
    parsed.hidden = parser.isSet(hidden);
    if (commands.isEmpty())
        return parsed;
    parsed.action = Parsed::Action::Request;
    // The other keys are added only when their option was given, so a missing key means that it
    // was not used.
    parsed.request.insert(QStringLiteral("command"), commands.constFirst());
    if (parser.isSet(copy))
        parsed.request.insert(QStringLiteral("name"), parser.value(copy));
    if (!values.isEmpty())
        parsed.request.insert(QStringLiteral("values"), values);
    if (parser.isSet(ask))
        parsed.request.insert(QStringLiteral("ask"), true);
    if (parser.isSet(json))
        parsed.request.insert(QStringLiteral("json"), true);
    return parsed;
}

// Leaves out and pending empty, so send prints only the message and does not start polling.
Reply refusal(int exitCode, const QString& message) {
    return {exitCode, QString(), QStringLiteral("snipdock: ") + message, QString()};
}

QByteArray encode(const Reply& reply) {
    QJsonObject object;
    object.insert(QStringLiteral("exit"), reply.exitCode);
    object.insert(QStringLiteral("out"), reply.out);
    object.insert(QStringLiteral("err"), reply.err);
    // decodeReply reads a missing key as an empty string, so leaving it out loses nothing.
    if (!reply.pending.isEmpty())
        object.insert(QStringLiteral("pending"), reply.pending);
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Only a numeric "exit" is required, as send has to return it. Missing or wrongly typed texts
// become empty strings, and broken JSON gives a document that is no object, so it ends in nullopt
// too.
std::optional<Reply> decodeReply(const QByteArray& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject() || !document.object().value(QStringLiteral("exit")).isDouble())
        return std::nullopt;
    const QJsonObject object = document.object();
    return Reply{object.value(QStringLiteral("exit")).toInt(), object.value(QStringLiteral("out")).toString(),
                 object.value(QStringLiteral("err")).toString(), object.value(QStringLiteral("pending")).toString()};
}

// Vouches only for a JSON object with a string under "command"; the types of the other keys are
// left for the caller to check.
std::optional<QJsonObject> decodeRequest(const QByteArray& data) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(QStringLiteral("command")).isString())
        return std::nullopt;
    return document.object();
}

// Blocks until there is a final answer and returns its exit code. Each failure on this side prints
// its own message and returns Failed.
int send(const QString& title, const QJsonObject& request, const QString& program) {
    const QByteArray body = QJsonDocument(request).toJson(QJsonDocument::Compact);
    // Being connected and having a reply are separate results: only a missing connection leads to
    // starting the program, while a missing reply is reported at the end.
    SingleInstanceGuard::Exchange exchange = SingleInstanceGuard::sendRequest(title, body, RequestTimeoutMs);
    if (!exchange.connected) {
        // None runs: start one hidden (it owns the clipboard from then on) and ask it once it listens.
        // Its output goes nowhere: a shell reading this command's output would otherwise wait for
        // the instance to end.
        QProcess starter;
        starter.setProgram(program);
        starter.setArguments({QStringLiteral("--hidden")});
        starter.setStandardInputFile(QProcess::nullDevice());
        starter.setStandardOutputFile(QProcess::nullDevice());
        starter.setStandardErrorFile(QProcess::nullDevice());
        // Success means only that the process was launched, not that it listens yet, hence the
        // loop below. Being detached, it outlives this command.
        if (!starter.startDetached()) {
            print(stderr, QStringLiteral("snipdock: could not start %1").arg(program));
            return Failed;
        }
        const QDeadlineTimer deadline(StartTimeoutMs);
        // Stops at the first attempt that connects, so a request that got through is not repeated
        // even if its reply is missing. The deadline is tested between attempts, so one begun
        // shortly before the 20000 ms are up may run past them.
        while (!exchange.connected && !deadline.hasExpired()) {
            QThread::msleep(100);
            exchange = SingleInstanceGuard::sendRequest(title, body, RequestTimeoutMs);
        }
    }
    if (!exchange.connected) {
        print(stderr, QStringLiteral("snipdock: no running Snipdock answered"));
        return Failed;
    }
    // No reply and an unreadable one both become nullopt here and end in the same message.
    std::optional<Reply> reply = exchange.reply ? decodeReply(*exchange.reply) : std::nullopt;
    // The user is being asked (the fill-in window): the answer is fetched once it is given.
    while (reply && !reply->pending.isEmpty()) {
        // The loop has no deadline of its own and lasts as long as replies stay pending;
        // RequestTimeoutMs is passed for each single request only.
        QThread::msleep(PendingPollMs);
        const QJsonObject asked{{QStringLiteral("command"), QStringLiteral("asked")},
                                {QStringLiteral("id"), reply->pending}};
        exchange = SingleInstanceGuard::sendRequest(title, QJsonDocument(asked).toJson(QJsonDocument::Compact),
                                                    RequestTimeoutMs);
        if (!exchange.connected) {
            print(stderr, QStringLiteral("snipdock: the running Snipdock ended before the fill-ins were given"));
            return Failed;
        }
        // The new reply replaces the old one whole: it may be final, pending again or missing, and
        // the last ends the loop as well.
        reply = exchange.reply ? decodeReply(*exchange.reply) : std::nullopt;
    }
    if (!reply) {
        print(stderr, QStringLiteral("snipdock: the running Snipdock gave no answer"));
        return Failed;
    }
    // Both texts are printed whatever the exit code, each to its own stream, so a script can read
    // the output apart from messages.
    print(stdout, reply->out);
    print(stderr, reply->err);
    return reply->exitCode;
}

} // namespace CommandLine
