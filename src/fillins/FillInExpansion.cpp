/*
 * Builds the finished text of a parsed Template by copying the text between its tokens and putting
 * a date, a time, the clipboard, the user name, a typed value or another snippet's body in their
 * place. expand runs one Expander, which settles the field values first, reads the clock once and
 * then walks the bodies recursively, all of them appending to the same result. Template errors,
 * bad choices and excess length come back in Expansion::error. The caret is kept as an offset in
 * UTF-16 units, and the functions at the end turn it into counts of grapheme clusters.
 */
#include "fillins/FillInExpansion.h"

#include "platform/Clock.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QTextBoundaryFinder>
#include <QTimeZone>

namespace FillIns {

namespace {

// Shortcuts that take each other in twice over, some levels deep, grow without a loop; past this
// the text is refused rather than built.
constexpr qsizetype MaxText = qsizetype(1) << 22;

QString labelKey(const QString& label) {
    return label.toCaseFolded();
}

// `now` moved to another day at the same wall-clock time. A time the clocks skip on that day (the
// change to daylight-saving time) is taken as far past the change as it is past the hour before.
QDateTime onDay(const QDateTime& now, const QDate& day) {
    QDateTime moved = now;
    moved.setDate(day);
    if (moved.isValid())
        return moved;
    // The day before supplies the offset in force ahead of the change. In Berlin, 02:30 on 31
    // March 2024 does not exist: the day before has +1 hour, so 02:30 becomes 01:30 UTC, which
    // reads there as 03:30.
    QDateTime dayBefore = now;
    dayBefore.setDate(day.addDays(-1));
    const int offset = dayBefore.isValid() ? dayBefore.offsetFromUtc() : now.offsetFromUtc();
    const QDateTime utc = QDateTime(day, now.time(), QTimeZone::utc()).addSecs(-offset);
    return now.timeSpec() == Qt::TimeZone ? utc.toTimeZone(now.timeZone()) : utc.toLocalTime();
}

// Offsets apply in the order written, and adding months cuts the day to the month's length: from
// 30 January 2023, a month and then a day gives 1 March, a day and then a month gives 28 February.
QDate shifted(QDate day, const QList<DateOffset>& offsets) {
    for (const DateOffset& offset : offsets) {
        switch (offset.unit) {
        case 'w':
            day = day.addDays(qint64(offset.amount) * 7);
            break;
        case 'm':
            day = day.addMonths(offset.amount);
            break;
        case 'y':
            day = day.addYears(offset.amount);
            break;
        default:
            day = day.addDays(offset.amount);
            break;
        }
    }
    return day;
}

// Good for one run: it appends to the result and to its own lists, so a second run needs a new
// object. It holds references, so the template, the context and the result must outlive it.
class Expander {
public:
    Expander(const Template& parsed, const Context& context, Expansion& result)
        : m_template(parsed)
        , m_context(context)
        , m_result(result) {}

    void run() {
        // Copied before the error check, so the unknown tokens are reported for a template that
        // fails as well.
        m_result.unknown = m_template.unknown();
        if (!m_template.error().isEmpty()) {
            m_result.error = m_template.error();
            return;
        }
        takeValues();
        // One reading serves every token, so a date and a time in the same text cannot fall on
        // either side of midnight.
        m_now = m_context.clock ? m_context.clock->now() : QDateTime::currentDateTime();
        append(m_template.body(), true);
        if (m_tooLong) {
            m_result.error = QStringLiteral("The finished text would be longer than %1 characters").arg(MaxText);
            m_result.text.clear();
            m_result.caret = -1;
            m_result.filled.clear();
        }
    }

private:
    void takeValues() {
        QHash<QString, QString> given;
        for (auto it = m_context.values.cbegin(); it != m_context.values.cend(); ++it)
            given.insert(labelKey(it.key()), it.value());
        // Each field appends exactly one entry, an empty one when it has no value, because nodes
        // look their value up by index. A value that is given but empty counts as filled.
        for (const Field& field : m_template.fields()) {
            const auto value = given.constFind(labelKey(field.label));
            if (value == given.cend()) {
                m_result.missing.append(field.label);
                m_values.append(QString());
                m_unfilled.insert(m_values.size() - 1);
            } else if (field.type == Field::Type::Choice) {
                m_values.append(chosen(field, value.value()));
            } else {
                m_values.append(value.value());
            }
        }
    }

    // The option a value names: itself, else the one equal to it regardless of case.
    QString chosen(const Field& field, const QString& value) {
        // The exact match goes first, so options that differ only in case can each be chosen.
        if (field.options.contains(value))
            return value;
        for (const QString& option : field.options) {
            if (option.compare(value, Qt::CaseInsensitive) == 0)
                return option;
        }
        if (m_result.error.isEmpty())
            m_result.error = QStringLiteral("\u201c%1\u201d is none of the choices for \u201c%2\u201d: %3")
                                 .arg(value, field.label, field.options.join(QStringLiteral(", ")));
        return value;
    }

    // Nodes must come in ascending order without overlap, as done marks how far the body has been
    // copied. For a token at 3 of length 8 in a body of 12, the first 3 characters are copied, the
    // value is appended, done becomes 11 and the last character follows after the loop. The
    // offsets put in filled count in the body, not in the finished text.
    void append(const Template::Body& body, bool own) {
        QString& text = m_result.text;
        qsizetype done = 0;
        for (const Template::Node& node : body.nodes) {
            text.append(QStringView(body.text).sliced(done, node.token.start - done));
            const qsizetype before = text.size();
            appendValue(node, body.text);
            if (own)
                m_result.filled.append({node.token.start, node.token.length, text.sliced(before)});
            done = node.token.start + node.token.length;
            // The text only grows, so once a taken-in body stops here, the same test stops every
            // body around it.
            if (text.size() > MaxText) {
                m_tooLong = true;
                return;
            }
        }
        text.append(QStringView(body.text).sliced(done));
        m_tooLong = m_tooLong || text.size() > MaxText;
    }

    void appendValue(const Template::Node& node, const QString& source) {
        const Token& token = node.token;
        QString& text = m_result.text;
        switch (token.kind) {
        case Kind::Date: {
            const QDate day = shifted(m_now.date(), token.offsets);
            // A pattern is given the full date and time, so it may hold time parts too; without
            // one only the day is formatted.
            if (!token.pattern.isEmpty())
                text += m_context.locale.toString(onDay(m_now, day), token.pattern);
            else
                text += m_context.locale.toString(day, m_context.dateFormat.isEmpty()
                                                           ? m_context.locale.dateFormat(QLocale::ShortFormat)
                                                           : m_context.dateFormat);
            break;
        }
        case Kind::Time:
            if (!token.pattern.isEmpty())
                text += m_context.locale.toString(m_now, token.pattern);
            else
                text += m_context.locale.toString(m_now.time(), m_context.timeFormat.isEmpty()
                                                                    ? m_context.locale.timeFormat(QLocale::ShortFormat)
                                                                    : m_context.timeFormat);
            break;
        case Kind::Clipboard:
            // The optional tells a clipboard not read yet from an empty one: the callback runs on
            // the first use only, and repeated tokens get the same text.
            if (!m_clipboard) {
                m_clipboard = m_context.clipboardText ? m_context.clipboardText() : QString();
            }
            text += *m_clipboard;
            break;
        case Kind::User:
            text += m_context.userName;
            break;
        case Kind::Cursor:
            // The first cursor reached wins, even when it sits in a taken-in snippet.
            if (m_result.caret < 0)
                m_result.caret = text.size();
            break;
        case Kind::Input:
        case Kind::Choice:
            // The token's offsets count in the body being walked, so an unfilled token is copied
            // from source and not from the outer template.
            if (m_context.keepUnfilled && m_unfilled.contains(node.field))
                text += QStringView(source).sliced(token.start, token.length);
            else
                text += m_values.at(node.field);
            break;
        case Kind::Snippet:
            if (node.taken)
                append(*node.taken, false);
            else
                text += QStringView(source).sliced(token.start, token.length);
            break;
        case Kind::Braces:
            text += QStringLiteral("{{");
            break;
        }
    }

    const Template& m_template;
    const Context& m_context;
    Expansion& m_result;
    QDateTime m_now;
    std::optional<QString> m_clipboard;
    QStringList m_values;       // by field
    QSet<qsizetype> m_unfilled; // fields without a value
    bool m_tooLong = false;
};

// The cluster boundaries of a text after its start, in order (the last one is its end).
QList<qsizetype> clusterEnds(const QString& text) {
    QList<qsizetype> ends;
    if (text.isEmpty())
        return ends;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    // The letter e, a combining accent and an x are three units but give two ends, 2 and 3.
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary())
        ends.append(end);
    return ends;
}

// How many clusters end at or before the caret; a caret inside a cluster (a {{cursor}} written
// between a letter and its accent) counts as after it, the nearest place a target can put it.
qsizetype clustersBefore(const QList<qsizetype>& ends, qsizetype caret) {
    qsizetype count = 0;
    // The test looks at where the next cluster starts: with the ends 2 and 3, caret 0 counts 0,
    // carets 1 and 2 count 1, and caret 3 counts 2.
    while (count < ends.size() && (count == 0 ? 0 : ends[count - 1]) < caret)
        ++count;
    return count;
}

} // namespace

// With the ends 2 and 3, a caret at 2 is one step from the end. A negative caret, left when no
// cursor token was reached, gives 0 here and from the start alike.
qsizetype Expansion::caretStepsFromEnd() const {
    if (caret < 0)
        return 0;
    const QList<qsizetype> ends = clusterEnds(text);
    return ends.size() - clustersBefore(ends, caret);
}

qsizetype Expansion::caretStepsFromStart() const {
    return caret < 0 ? 0 : clustersBefore(clusterEnds(text), caret);
}

QString Expansion::unknownNotice() const {
    if (unknown.isEmpty())
        return {};
    return QStringLiteral("Not filled in, left as typed: %1").arg(unknown.join(QStringLiteral(", ")));
}

Expansion expand(const Template& parsed, const Context& context) {
    Expansion result;
    Expander(parsed, context, result).run();
    return result;
}

qsizetype graphemeCount(const QString& text) {
    return clusterEnds(text).size();
}

} // namespace FillIns
