#include "store/IniFile.h"

#include "platform/Errors.h"
#include "store/DateTimeText.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <limits>
#include <optional>

namespace {

constexpr char kBom[] = "\xEF\xBB\xBF";

// A key as it stands in its line, hashed and compared without regard to case.
struct CaseKey {
    QStringView text;
    friend bool operator==(const CaseKey& a, const CaseKey& b) {
        return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
    }
};

size_t qHash(const CaseKey& key, size_t seed = 0) noexcept {
    // Only characters that fold to ASCII feed the hash; others count the same, so two keys that
    // compare equal always hash equal.
    size_t hash = seed ^ static_cast<size_t>(key.text.size());
    for (QChar c : key.text) {
        char16_t u = c.unicode();
        if (u >= 0x80)
            u = static_cast<char16_t>(QChar::toCaseFolded(static_cast<char32_t>(u)));
        if (u >= 0x80)
            u = 0x80;
        else if (u >= 'A' && u <= 'Z')
            u = static_cast<char16_t>(u + ('a' - 'A'));
        hash = hash * 31 + u;
    }
    return hash;
}

bool isSectionHeader(QStringView line, QStringView* name) {
    const QStringView trimmed = line.trimmed();
    if (trimmed.size() < 2 || trimmed.front() != u'[' || trimmed.back() != u']' || trimmed.contains(u'='))
        return false;
    if (name)
        *name = trimmed.mid(1, trimmed.size() - 2).trimmed();
    return true;
}

// The key of a "key=value" line, or an empty view with ok false for any other line.
QStringView keyOf(QStringView line, bool* ok) {
    const qsizetype eq = line.indexOf(u'=');
    *ok = eq >= 0;
    return eq >= 0 ? line.left(eq).trimmed() : QStringView();
}

QString oneLine(const QString& text) {
    QString result = text;
    for (QChar& c : result) {
        if (c == u'\n')
            c = u'^';
        else if (c == u'\r')
            c = u'~';
    }
    return result;
}

void writeAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        throw WriteError(path);
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        file.cancelWriting();
        throw WriteError(path);
    }
    if (!file.commit())
        throw WriteError(path);
}

std::optional<qint64> parseInteger(QStringView text, bool allowHex) {
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == u'-' || text.front() == u'+')) {
        negative = text.front() == u'-';
        text = text.mid(1);
    }
    int base = 10;
    if (allowHex && text.size() > 2 && text.at(0) == u'0' && (text.at(1) == u'x' || text.at(1) == u'X')) {
        base = 16;
        text = text.mid(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : text) {
        int digit = -1;
        const char16_t u = c.unicode();
        if (u >= '0' && u <= '9')
            digit = u - '0';
        else if (base == 16 && u >= 'a' && u <= 'f')
            digit = u - 'a' + 10;
        else if (base == 16 && u >= 'A' && u <= 'F')
            digit = u - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * base + digit;
        if (value > qint64(std::numeric_limits<int>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        return std::nullopt;
    return value;
}

} // namespace

struct IniFile::Index {
    QHash<CaseKey, qsizetype> firstLine; // key -> its first line
};

IniFile::IniFile(QString path)
    : m_path(std::move(path)) {
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw SnipdockError(QStringLiteral("Unable to read %1").arg(m_path));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw SnipdockError(QStringLiteral("Unable to read %1").arg(m_path));
    m_existed = true;
    parse(bytes);
}

void IniFile::parse(const QByteArray& bytes) {
    QByteArrayView body(bytes);
    if (body.startsWith(QByteArrayView(kBom, 3))) {
        m_hasBom = true;
        body = body.sliced(3);
    }
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(body);
    if (decoder.hasError())
        text = QString::fromLatin1(body);

    bool firstEnd = true;
    const QChar* const data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    qsizetype i = 0;
    while (i < size) {
        const char16_t c = data[i].unicode();
        if (c != u'\n' && c != u'\r') {
            ++i;
            continue;
        }
        LineEnd end = LineEnd::Lf;
        qsizetype next = i + 1;
        if (c == u'\r') {
            if (next < size && data[next] == u'\n') {
                end = LineEnd::CrLf;
                ++next;
            } else {
                end = LineEnd::Cr;
            }
        }
        m_lines.append(QString(data + start, i - start));
        m_lineEnds.append(end);
        if (firstEnd) {
            m_newLineEnd = end;
            firstEnd = false;
        }
        start = i = next;
    }
    if (start < size) {
        m_lines.append(QString(data + start, size - start));
        m_lineEnds.append(LineEnd::None);
    }
}

const QList<IniFile::Block>& IniFile::blocks() const {
    if (!m_blocksValid) {
        m_blocks.clear();
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            QStringView name;
            if (isSectionHeader(m_lines.at(i), &name)) {
                if (!m_blocks.isEmpty())
                    m_blocks.last().end = i;
                m_blocks.append({name.toString(), i, m_lines.size()});
            }
        }
        m_blocksValid = true;
    }
    return m_blocks;
}

const IniFile::Index& IniFile::index(const QString& section) const {
    const QString folded = section.trimmed().toCaseFolded();
    auto found = m_indexes.constFind(folded);
    if (found != m_indexes.constEnd())
        return **found;
    auto built = std::make_shared<Index>();
    for (const Block& block : blocks()) {
        if (block.name.compare(section.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            bool ok = false;
            const QStringView key = keyOf(m_lines.at(i), &ok);
            // The first of duplicate keys wins.
            if (ok && !built->firstLine.contains(CaseKey{key}))
                built->firstLine.insert(CaseKey{key}, i);
        }
    }
    return **m_indexes.insert(folded, built);
}

qsizetype IniFile::findKey(const QString& section, const QString& key) const {
    const Index& idx = index(section);
    const auto found = idx.firstLine.constFind(CaseKey{QStringView(key).trimmed()});
    return found == idx.firstLine.constEnd() ? -1 : *found;
}

void IniFile::changed(bool linesMoved) {
    m_indexes.clear();
    if (linesMoved)
        m_blocksValid = false;
}

template <typename Change> void IniFile::apply(Change&& change) {
    const QStringList oldLines = m_lines;
    const QList<LineEnd> oldEnds = m_lineEnds;
    const bool oldBlocksValid = m_blocksValid;
    const QList<Block> oldBlocks = m_blocks;
    change();
    try {
        save();
    } catch (...) {
        m_lines = oldLines;
        m_lineEnds = oldEnds;
        m_blocks = oldBlocks;
        m_blocksValid = oldBlocksValid;
        m_indexes.clear();
        throw;
    }
}

QString IniFile::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    const QString& text = m_lines.at(line);
    return text.mid(text.indexOf(u'=') + 1);
}

int IniFile::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    const QString& text = m_lines.at(line);
    return toIntegerLenient(text.mid(text.indexOf(u'=') + 1), defaultValue);
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

bool IniFile::hasSection(const QString& section) const {
    for (const Block& block : blocks()) {
        if (block.name.compare(section.trimmed(), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void IniFile::writeString(const QString& section, const QString& key, const QString& value) {
    const QString safeKey = oneLine(key);
    const QString safeValue = oneLine(value);
    const qsizetype existing = findKey(section, safeKey);
    if (existing >= 0) {
        apply([&] {
            QString& line = m_lines[existing];
            line = line.left(line.indexOf(u'=') + 1) + safeValue;
            changed(false);
        });
        return;
    }
    // After the last non-blank line of the section's last block, or a new section at the end.
    qsizetype insertAt = -1;
    for (const Block& block : blocks()) {
        if (block.name.compare(section.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        insertAt = block.header + 1;
        for (qsizetype i = block.end - 1; i > block.header; --i) {
            if (!m_lines.at(i).trimmed().isEmpty()) {
                insertAt = i + 1;
                break;
            }
        }
    }
    apply([&] {
        QStringList added;
        if (insertAt < 0) {
            insertAt = m_lines.size();
            added << u'[' + oneLine(section) + u']';
        }
        added << safeKey + u'=' + safeValue;
        // The line before the new ones must end with a line end.
        if (insertAt > 0 && m_lineEnds.at(insertAt - 1) == LineEnd::None)
            m_lineEnds[insertAt - 1] = m_newLineEnd;
        for (qsizetype i = 0; i < added.size(); ++i) {
            m_lines.insert(insertAt + i, added.at(i));
            m_lineEnds.insert(insertAt + i, m_newLineEnd);
        }
        changed(true);
    });
}

void IniFile::writeInteger(const QString& section, const QString& key, int value) {
    writeString(section, key, QString::number(value));
}

void IniFile::writeDate(const QString& section, const QString& key, const QDate& date) {
    writeString(section, key, DateTimeText::shortDate(date));
}

void IniFile::deleteKey(const QString& section, const QString& key) {
    QList<qsizetype> doomed;
    const QStringView wanted = QStringView(key).trimmed();
    for (const Block& block : blocks()) {
        if (block.name.compare(section.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            bool ok = false;
            const QStringView lineKey = keyOf(m_lines.at(i), &ok);
            if (ok && lineKey.compare(wanted, Qt::CaseInsensitive) == 0)
                doomed.append(i);
        }
    }
    if (doomed.isEmpty())
        return;
    apply([&] {
        for (qsizetype i = doomed.size() - 1; i >= 0; --i) {
            const qsizetype line = doomed.at(i);
            m_lines.removeAt(line);
            m_lineEnds.removeAt(line);
        }
        changed(true);
    });
}

QStringList IniFile::sectionLines(const QString& section) const {
    QStringList result;
    const Index& idx = index(section);
    for (const Block& block : blocks()) {
        if (block.name.compare(section.trimmed(), Qt::CaseInsensitive) != 0)
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            bool ok = false;
            const QStringView key = keyOf(m_lines.at(i), &ok);
            if (ok && idx.firstLine.value(CaseKey{key}, -1) == i)
                result.append(m_lines.at(i));
        }
    }
    return result;
}

QStringList IniFile::sectionKeys(const QString& section) const {
    QStringList keys;
    for (const QString& line : sectionLines(section))
        keys.append(line.left(line.indexOf(u'=')));
    return keys;
}

QStringList IniFile::lines() const {
    return m_lines;
}

void IniFile::save() const {
    qsizetype total = 0;
    for (const QString& line : m_lines)
        total += line.size() + 2;
    QString text;
    text.reserve(total);
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        text += m_lines.at(i);
        switch (m_lineEnds.at(i)) {
        case LineEnd::Lf:
            text += u'\n';
            break;
        case LineEnd::CrLf:
            text += u"\r\n";
            break;
        case LineEnd::Cr:
            text += u'\r';
            break;
        case LineEnd::None:
            break;
        }
    }
    QByteArray bytes = m_hasBom ? QByteArray(kBom, 3) : QByteArray();
    bytes += text.toUtf8();
    writeAtomically(m_path, bytes);
}

void IniFile::writeLines(const QString& path, const QStringList& lines) {
    QByteArray lineEnd = QByteArrayLiteral("\n");
    bool bom = false;
    QFile old(path);
    if (old.open(QIODevice::ReadOnly)) {
        const QByteArray head = old.read(64 * 1024);
        bom = head.startsWith(kBom);
        const qsizetype cr = head.indexOf('\r');
        const qsizetype lf = head.indexOf('\n');
        if (cr >= 0 && (lf < 0 || cr < lf))
            lineEnd = lf == cr + 1 ? QByteArrayLiteral("\r\n") : QByteArrayLiteral("\r");
    }
    QByteArray bytes = bom ? QByteArray(kBom, 3) : QByteArray();
    for (const QString& line : lines) {
        bytes += line.toUtf8();
        bytes += lineEnd;
    }
    writeAtomically(path, bytes);
}

int IniFile::toIntegerStrict(const QString& text) {
    const auto value = parseInteger(text, false);
    if (!value)
        throw InvalidIntegerError(text);
    return static_cast<int>(*value);
}

int IniFile::toIntegerLenient(const QString& text, int defaultValue) {
    const auto value = parseInteger(text, true);
    return value ? static_cast<int>(*value) : defaultValue;
}
