#pragma once

// A copy.ini of realistic names and texts for the window's benchmarks: n shortcuts and n
// reminders, the same file for the same n on every run. Names are a few words (an occasional
// number tells two apart), texts one to several lines of a stock answer (about 150 bytes a value
// on average, as a real file of this size holds), reminders due from 2027 on (nothing is due
// against a clock in 2026), one in four recurring.

#include "store/DateTimeText.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QString>
#include <QStringList>

namespace BenchCopyIni {

// The clock the benchmarks run at: before every due of the file.
inline QDateTime clockNow() {
    return QDateTime(QDate(2026, 12, 15), QTime(9, 0));
}

class Words {
public:
    explicit Words(quint32 seed)
        : m_state(seed * 2654435761u + 1) {}
    quint32 next(quint32 below) {
        m_state = m_state * 1664525u + 1013904223u;
        return (m_state >> 8) % below;
    }
    const char* word() {
        static const char* const words[] = {
            "invoice", "order",   "address",  "meeting", "customer", "refund",  "delivery", "account",
            "support", "call",    "back",     "offer",   "contract", "payment", "reminder", "office",
            "Berlin",  "Hamburg", "Anna",     "Peter",   "Maria",    "Thomas",  "weekly",   "report",
            "thanks",  "regards", "welcome",  "holiday", "opening",  "hours",   "price",    "list",
            "bank",    "details", "shipping", "return",  "warranty", "service", "team",     "signature",
            "phone",   "number",  "email",    "follow",  "up",       "quote",   "tax",      "receipt",
        };
        return words[next(sizeof words / sizeof *words)];
    }
    QString sentence(int words) {
        QString text;
        for (int i = 0; i < words; ++i) {
            if (i > 0)
                text += u' ';
            text += QString::fromLatin1(word());
        }
        if (!text.isEmpty())
            text[0] = text.at(0).toUpper();
        return text + u'.';
    }
    // A stored text: lines joined by the file's "^".
    QString storedText() {
        const int lines = 1 + int(next(4));
        QStringList parts;
        for (int i = 0; i < lines; ++i)
            parts << sentence(3 + int(next(9)));
        return parts.join(u'^');
    }
    QString name(QSet<QString>& taken) {
        QString name = sentence(2 + int(next(3)));
        name.chop(1);
        for (int n = 2; taken.contains(name.toCaseFolded()); ++n)
            name = name.section(QStringLiteral(" #"), 0, 0) + QStringLiteral(" #%1").arg(n);
        taken.insert(name.toCaseFolded());
        return name;
    }

private:
    quint32 m_state;
};

inline QByteArray text(int n) {
    Words words{static_cast<quint32>(n)};
    QString text = QStringLiteral("[User]\nUsername=bench\nDate=") + DateTimeText::shortDate(clockNow().date()) +
                   QStringLiteral("\n[Placement]\nTop=40\nLeft=40\nWidth=1000\nHeight=700\nMemo_Visible=True\n"
                                  "[Shortcut]\nCount=%1\n[ShortcutItems]\n")
                       .arg(n);
    QSet<QString> taken;
    for (int i = 0; i < n; ++i)
        text += words.name(taken) + u'=' + words.storedText() + QStringLiteral("~~\n");
    text += QStringLiteral("[Reminder]\n");
    taken.clear();
    const char* const tags[] = {"", "Daily~Monday~Friday~", "Monthly~~", "Yearly~~"};
    const QDateTime start(QDate(2027, 1, 4), QTime(8, 0));
    for (int i = 0; i < n; ++i) {
        const QDateTime due = start.addSecs(qint64(words.next(4 * 365 * 24)) * 3600 + qint64(words.next(4)) * 900);
        text += words.name(taken) + u'=' + words.storedText() + u'~' +
                DateTimeText::pickerForm(due.date(), due.time()) + u'~' + QString::fromLatin1(tags[i % 4]) + u'\n';
    }
    return text.toUtf8();
}

inline bool write(const QString& path, int n) {
    const QByteArray bytes = text(n);
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace BenchCopyIni
