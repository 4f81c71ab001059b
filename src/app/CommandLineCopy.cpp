/*
 * Serves the command line's copy requests and the follow-up questions about them. A copy request
 * resolves the name to one shortcut and starts the copy; if that finishes at once, its reply goes
 * straight back, otherwise the reply carries a random id under which m_questions holds an empty
 * slot. The callback given to the copy fills that slot when the window is answered, and asked()
 * hands the answer over once and forgets it. An answer nobody fetches is dropped by a timer.
 */
#include "app/CommandLineCopy.h"

#include "app/Snippets.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>

#include <memory>

namespace {

// A value that is not a string is skipped, so {"Age": 5} counts as no value for Age. A request
// without "values" gives an empty map.
QMap<QString, QString> valuesOf(const QJsonObject& request) {
    QMap<QString, QString> values;
    const QJsonObject given = request.value(QStringLiteral("values")).toObject();
    for (auto it = given.begin(); it != given.end(); ++it) {
        if (it.value().isString())
            values.insert(it.key(), it.value().toString());
    }
    return values;
}

CommandLine::Reply missing(const SnippetCopy::MissingFillIns& error, const QString& name) {
    return CommandLine::refusal(
        CommandLine::NoSuchName,
        QStringLiteral("nothing was copied: \u201C%1\u201D has fill-ins without a value. Give each with "
                       "--set \"LABEL=VALUE\", or use --ask:\n%2")
            .arg(name, error.labels().join(u'\n')));
}

// What the command line hears of a copy that went ahead or not.
CommandLine::Reply replyTo(const SnippetCopy::Result& result, const QString& name) {
    switch (result.outcome) {
    case SnippetCopy::Result::Outcome::Copied:
        break;
    case SnippetCopy::Result::Outcome::Cancelled:
        return CommandLine::refusal(CommandLine::Failed,
                                    QStringLiteral("the fill-in window was cancelled; nothing was copied"));
    case SnippetCopy::Result::Outcome::Failed:
        try {
            // The type of what check() throws picks the exit code: NoSuchName for missing
            // fill-ins, Failed for other errors.
            result.check();
        } catch (const SnippetCopy::MissingFillIns& error) {
            return missing(error, name);
        } catch (const std::exception& error) {
            return CommandLine::refusal(CommandLine::Failed, errorMessage(error));
        }
        break;
    }
    // Exit code 0 keeps this a success; the notice still goes to stderr.
    const QString notice = result.expansion.unknownNotice();
    return notice.isEmpty() ? CommandLine::Reply{} : CommandLine::refusal(0, notice);
}

} // namespace

CommandLineCopy::CommandLineCopy(std::function<QFont()> baseFont, QObject* parent)
    : QObject(parent)
    , m_baseFont(std::move(baseFont)) {}

CommandLine::Reply CommandLineCopy::copy(const QJsonObject& request) {
    const QString wanted = request.value(QStringLiteral("name")).toString();
    const QList<Snippets::Item> items = Snippets::shortcuts(ItemStore().read());
    const SnippetSearch::NameMatch match = SnippetSearch::resolveName(Snippets::names(items), wanted);
    switch (match.kind) {
    case SnippetSearch::NameMatch::Kind::None:
        return CommandLine::refusal(CommandLine::NoSuchName,
                                    QStringLiteral("no shortcut is named \u201C%1\u201D").arg(wanted));
    case SnippetSearch::NameMatch::Kind::Several:
        return CommandLine::refusal(CommandLine::NoSuchName,
                                    QStringLiteral("\u201C%1\u201D could be any of: %2")
                                        .arg(wanted, match.candidates.join(QStringLiteral(", "))));
    case SnippetSearch::NameMatch::Kind::One:
        break;
    }
    const Snippets::Item& item = items.at(match.index);
    const bool ask = request.value(QStringLiteral("ask")).toBool();
    // Only unanswered questions count toward MaxOpen; an answer waiting to be collected takes no
    // place. With 8 open a ninth copy with "ask" is refused, while one without it goes ahead.
    qsizetype open = 0;
    for (const std::optional<CommandLine::Reply>& answer : std::as_const(m_questions))
        open += answer ? 0 : 1;
    if (ask && open >= MaxOpen)
        return CommandLine::refusal(
            CommandLine::Failed, QStringLiteral("%1 fill-in windows are open already; answer those first").arg(open));

    const QString question = QString::number(QRandomGenerator::system()->generate64(), 16);
    // Answered at once, the reply is made here; answered in the window, it waits for the command line.
    auto answeredNow = std::make_shared<std::optional<CommandLine::Reply>>();
    // Whether the question is in m_questions tells the two cases apart: it is inserted only after
    // Snippets::copy returns, so a callback made during that call does not find it. The name is
    // captured by value because item refers into a list that ends with this function.
    const SnippetCopy::Done done = [this, answeredNow, question, name = item.name](const SnippetCopy::Result& result) {
        if (!m_questions.contains(question)) {
            *answeredNow = replyTo(result, name);
            return;
        }
        m_questions[question] = replyTo(result, name);
        // The entry may have been collected by then; removing an absent key does nothing.
        QTimer::singleShot(KeptMs, this, [this, question] { m_questions.remove(question); });
    };
    SnippetCopy::Options options;
    options.lookup = Snippets::lookup(items);
    options.values = valuesOf(request);
    options.ask = ask;
    try {
        // False means there is no window to wait for, so the reply is whatever the callback left,
        // or a plain success if it left none.
        if (!Snippets::copy(item, m_baseFont(), options, done))
            return answeredNow->value_or(CommandLine::Reply{});
    } catch (const SnippetCopy::MissingFillIns& error) {
        return missing(error, item.name);
    }
    // The empty optional marks the window as still open, and from here on the callback stores its
    // reply under this id.
    m_questions.insert(question, std::nullopt);
    CommandLine::Reply pending;
    pending.pending = question;
    return pending;
}

CommandLine::Reply CommandLineCopy::asked(const QJsonObject& request) {
    const QString question = request.value(QStringLiteral("id")).toString();
    const auto found = m_questions.constFind(question);
    if (found == m_questions.cend())
        return CommandLine::refusal(CommandLine::Failed,
                                    QStringLiteral("no fill-in window was asked for by that name"));
    if (!found.value()) {
        CommandLine::Reply pending;
        pending.pending = question;
        return pending;
    }
    // Copied out first, since erasing destroys the entry. A second request with the same id is
    // then refused.
    CommandLine::Reply answer = *found.value();
    m_questions.erase(found);
    return answer;
}
