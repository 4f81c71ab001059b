#include "updater/VersionNumber.h"

#include <QFile>

std::optional<VersionFields> ParseVersion(const QString& text) {
    const QStringList parts = text.split(QLatin1Char('.'));
    if (parts.size() != 4)
        return std::nullopt;
    VersionFields fields{};
    for (int i = 0; i < 4; ++i) {
        const QString& part = parts.at(i);
        // At most five digits keep value at 99999 or less, so the quint32 cannot overflow before
        // the range test. Leading zeros count: "00012" passes as 12, "000012" fails.
        if (part.isEmpty() || part.size() > 5)
            return std::nullopt;
        quint32 value = 0;
        for (const QChar c : part) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            value = value * 10 + quint32(c.unicode() - '0');
        }
        if (value > 65535)
            return std::nullopt;
        fields[std::size_t(i)] = quint16(value);
    }
    return fields;
}

QString VersionText(const VersionFields& fields) {
    return QStringLiteral("%1.%2.%3.%4").arg(fields[0]).arg(fields[1]).arg(fields[2]).arg(fields[3]);
}

bool IsNewerVersion(const QString& offered, const QString& running) {
    const auto offeredFields = ParseVersion(offered);
    const auto runningFields = ParseVersion(running);
    // std::array compares element by element, major first.
    return offeredFields && runningFields && *offeredFields > *runningFields;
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
            // Skips the LF of a CR LF pair; otherwise "a\r\nb" would give an empty line between a
            // and b.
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
    constexpr qint64 MaxVersionFileSize = qint64{64} * 1024;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly) || file.size() > MaxVersionFileSize)
        return false;
    const QStringList lines = TextLines(QString::fromUtf8(file.readAll()));
    if (lines.size() != 1)
        return false;
    *line = TrimControls(lines.first());
    return true;
}
