#include "updater/VersionNumber.h"

#include <QFile>
#include <limits>

qint32 VersionToNumber(const QString& text, qint32 defaultValue) {
    QString digits = text;
    digits.remove(QLatin1Char('.'));
    if (digits.isEmpty())
        return defaultValue;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return defaultValue;
        value = value * 10 + (c.unicode() - '0');
        if (value > std::numeric_limits<qint32>::max())
            return defaultValue;
    }
    return qint32(value);
}

QString TrimControls(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= 0x20)
        ++begin;
    while (end > begin && text.at(end - 1).unicode() <= 0x20)
        --end;
    return text.mid(begin, end - begin);
}

QStringList TextLines(const QString& text) {
    QStringList lines;
    QString current;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            lines << current;
            current.clear();
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            current += c;
        }
        ++i;
    }
    if (!current.isEmpty())
        lines << current;
    return lines;
}

bool ReadVersionFileLine(const QString& path, QString* line) {
    // A version file is one short line; anything large is not one.
    constexpr qint64 MaxVersionFileSize = 64 * 1024;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > MaxVersionFileSize)
        return false;
    const QStringList lines = TextLines(QString::fromUtf8(file.readAll()));
    if (lines.size() != 1)
        return false;
    *line = TrimControls(lines.first());
    return true;
}
