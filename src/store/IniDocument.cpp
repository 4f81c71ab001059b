#include "store/IniDocument.h"

#include "store/IniText.h"

#include <QSet>
#include <QStringEncoder>
#include <QVarLengthArray>

#include <algorithm>

using namespace IniText;

// The first line of each key of one section, by the key's folded hash: a small entry per key,
// which keeps building the index and looking keys up cheap (list_sections and read_reminders in
// store_bench). Of two different keys with the same hash the first is indexed; the other is
// found by a scan.
struct IniDocument::KeyIndex {
    QHash<size_t, qsizetype> firstLine;
    bool duplicates = false; // some key has more than one line, or two keys share a hash
};

IniDocument::IniDocument() = default;

IniDocument::IniDocument(QByteArray bytes, const QString& folder) {
    parse(std::move(bytes), folder);
}

IniDocument::~IniDocument() = default;

void IniDocument::setText(QByteArray bytes, const QString& folder) {
    // Views into the old text may still be held (saved lines); keep it alive.
    m_written.append(std::move(m_raw));
    m_raw = QByteArray();
    m_lines.clear();
    m_hasBom = false;
    m_newLineEnd = QByteArrayLiteral("\n");
    parse(std::move(bytes), folder);
    linesMoved();
}

void IniDocument::parse(QByteArray data, const QString& folder) {
    if (data.startsWith(kBom)) {
        m_hasBom = true;
        data.remove(0, 3);
    }
    if (!QByteArrayView(data).isValidUtf8()) {
        // A file of the original program in its 8-bit code page: each line that is not UTF-8 is
        // read in the legacy code page, and the text is kept as UTF-8 from here on.
        data = utf8Lines(data, LegacyCodePage::current(folder));
    }
    m_raw = std::move(data);
    m_lines.reserve(m_raw.size() / 32 + 16); // a guess at the number of lines, to grow the list once or twice
    splitLines(m_raw, [this](QByteArrayView line) { m_lines.append(line); });
    for (const QByteArrayView line : std::as_const(m_lines)) {
        const qsizetype textSize = withoutLineEnd(line).size();
        if (textSize < line.size()) {
            m_newLineEnd = line.sliced(textSize).toByteArray();
            break;
        }
    }
}

inline QByteArrayView IniDocument::text(qsizetype line) const {
    return withoutLineEnd(m_lines.at(line));
}

QByteArrayView IniDocument::keep(QByteArray bytes) {
    m_written.append(std::move(bytes));
    return m_written.constLast();
}

const QList<IniDocument::Block>& IniDocument::blocks() const {
    if (!m_blocks) {
        QList<Block> blocks;
        QString name;
        for (qsizetype i = 0; i < m_lines.size(); ++i) {
            if (isSectionHeader(text(i), &name)) {
                if (!blocks.isEmpty())
                    blocks.last().end = i;
                blocks.append({name, i, m_lines.size()});
            }
        }
        m_blocks = std::move(blocks);
    }
    return *m_blocks;
}

template <typename OnKey> void IniDocument::forEachKeyLine(const QString& section, OnKey&& onKey) const {
    for (const Block& block : blocks()) {
        if (!sameName(block.name, section))
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            const std::optional<QByteArrayView> key = keyOf(text(i));
            if (key && !onKey(i, *key))
                return;
        }
    }
}

const IniDocument::KeyIndex& IniDocument::index(const QString& section) const {
    // Readers ask for the same section many times in a row.
    if (m_lastIndex && (section.isSharedWith(m_lastSection) || sameName(section, m_lastSection)))
        return *m_lastIndex;
    const QString folded = section.trimmed().toCaseFolded();
    auto found = m_indexes.find(folded);
    if (found == m_indexes.end()) {
        KeyIndex index;
        qsizetype lines = 0;
        for (const Block& block : blocks()) {
            if (sameName(block.name, section))
                lines += block.end - block.header - 1;
        }
        index.firstLine.reserve(lines); // growing would hash every key again
        forEachKeyLine(section, [&](qsizetype line, QByteArrayView key) {
            // One hash per key: a new key gets its slot with 0 in it. A key line is never the
            // text's first line, a header comes before it.
            qsizetype& first = index.firstLine[foldedHash(key)];
            if (first == 0)
                first = line;
            else
                index.duplicates = true; // the first one stays; another key under this hash may repeat too
            return true;
        });
        found = m_indexes.insert(folded, index);
    }
    m_lastSection = section;
    m_lastIndex = &*found;
    return *found;
}

qsizetype IniDocument::scanForKey(const QString& section, QByteArrayView key) const {
    qsizetype found = -1;
    forEachKeyLine(section, [&](qsizetype line, QByteArrayView lineKey) {
        if (keysEqual(lineKey, key))
            found = line;
        return found < 0;
    });
    return found;
}

qsizetype IniDocument::lookUp(const QString& section, const KeyIndex& index, QByteArrayView key) const {
    const auto found = index.firstLine.constFind(foldedHash(key));
    if (found == index.firstLine.cend())
        return -1;
    if (keysEqual(*keyOf(text(*found)), key))
        return *found;
    return scanForKey(section, key); // another key has the same hash
}

qsizetype IniDocument::findKey(const QString& section, const QString& key) const {
    // Encoded on the stack: a reader looks up every key of a section (read_reminders in store_bench).
    QStringEncoder toUtf8(QStringEncoder::Utf8);
    QVarLengthArray<char, 256> utf8(toUtf8.requiredSpace(key.size()));
    const QByteArrayView wanted = trimmedBytes(QByteArrayView(utf8.data(), toUtf8.appendToBuffer(utf8.data(), key)));
    // A section's first lookup scans it, and its second builds the index: a single write to a
    // large file would otherwise cost more than saving it (write_one_key in store_bench).
    if (!m_lastIndex && !m_indexes.contains(section.trimmed().toCaseFolded()) && !sameName(m_scannedSection, section)) {
        m_scannedSection = section.trimmed();
        return scanForKey(section, wanted);
    }
    return lookUp(section, index(section), wanted);
}

void IniDocument::linesMoved() {
    m_blocks.reset();
    m_indexes.clear();
    m_lastIndex = nullptr;
    m_scannedSection.clear();
}

QString IniDocument::readString(const QString& section, const QString& key, const QString& defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    return decoded(valueOf(text(line)));
}

std::optional<QByteArrayView> IniDocument::readUtf8(const QString& section, const QString& key) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return std::nullopt;
    return valueOf(text(line));
}

int IniDocument::readInteger(const QString& section, const QString& key, int defaultValue) const {
    const qsizetype line = findKey(section, key);
    if (line < 0)
        return defaultValue;
    const auto value = parseInteger(decoded(valueOf(text(line))), true);
    return value ? static_cast<int>(*value) : defaultValue;
}

bool IniDocument::hasKey(const QString& section, const QString& key) const {
    return findKey(section, key) >= 0;
}

template <typename OnEntry> void IniDocument::forEachEntry(const QString& section, OnEntry&& onEntry) const {
    const KeyIndex& idx = index(section);
    forEachKeyLine(section, [&](qsizetype line, QByteArrayView key) {
        if (!idx.duplicates || lookUp(section, idx, key) == line)
            onEntry(text(line));
        return true;
    });
}

QStringList IniDocument::sectionLines(const QString& section) const {
    QStringList result;
    result.reserve(index(section).firstLine.size());
    forEachEntry(section, [&result](QByteArrayView line) { result.append(decoded(line)); });
    return result;
}

QStringList IniDocument::sectionKeys(const QString& section) const {
    QStringList keys;
    keys.reserve(index(section).firstLine.size());
    forEachEntry(section, [&keys](QByteArrayView line) { keys.append(decoded(line.first(line.indexOf('=')))); });
    return keys;
}

QStringList IniDocument::sectionNames() const {
    QStringList names;
    QSet<QString> seen;
    for (const Block& block : blocks()) {
        const QString folded = block.name.trimmed().toCaseFolded();
        if (!seen.contains(folded)) {
            seen.insert(folded);
            names.append(block.name);
        }
    }
    return names;
}

QStringList IniDocument::lines() const {
    QStringList result;
    result.reserve(m_lines.size());
    for (qsizetype i = 0; i < m_lines.size(); ++i)
        result.append(decoded(text(i)));
    return result;
}

qsizetype IniDocument::insertionPoint(const QString& section) const {
    qsizetype insertAt = -1;
    for (const Block& block : blocks()) {
        if (!sameName(block.name, section))
            continue;
        insertAt = block.header + 1;
        for (qsizetype i = block.end - 1; i > block.header; --i) {
            if (!trimmedBytes(text(i)).isEmpty()) {
                insertAt = i + 1;
                break;
            }
        }
    }
    return insertAt;
}

void IniDocument::put(const QString& section, const QString& key, const QString& value) {
    const QString safeKey = oneLine(key);
    const QByteArray safeValue = oneLine(value).toUtf8();
    const qsizetype existing = findKey(section, safeKey);
    if (existing >= 0) {
        // Only this line changes, and the keys stay where they are.
        const QByteArrayView whole = m_lines.at(existing);
        const QByteArrayView old = text(existing);
        QByteArray line = old.first(old.indexOf('=') + 1).toByteArray() + safeValue;
        line += whole.sliced(old.size()); // its line end
        m_lines[existing] = keep(std::move(line));
        return;
    }
    qsizetype insertAt = insertionPoint(section);
    QList<QByteArray> added;
    if (insertAt < 0) {
        insertAt = m_lines.size();
        added << (u'[' + oneLine(section) + u']').toUtf8();
    }
    added << safeKey.toUtf8() + '=' + safeValue;
    // The line before the new ones must end with a line end.
    if (insertAt > 0 && text(insertAt - 1).size() == m_lines.at(insertAt - 1).size())
        m_lines[insertAt - 1] = keep(m_lines.at(insertAt - 1).toByteArray() + m_newLineEnd);
    for (qsizetype i = 0; i < added.size(); ++i)
        m_lines.insert(insertAt + i, keep(added.at(i) + m_newLineEnd));
    linesMoved();
}

bool IniDocument::remove(const QString& section, const QString& key) {
    QList<qsizetype> doomed;
    const QByteArray utf8 = key.toUtf8();
    const QByteArrayView wanted = trimmedBytes(utf8);
    forEachKeyLine(section, [&](qsizetype line, QByteArrayView lineKey) {
        if (keysEqual(lineKey, wanted))
            doomed.append(line);
        return true;
    });
    if (doomed.isEmpty())
        return false;
    for (qsizetype i = doomed.size() - 1; i >= 0; --i)
        m_lines.removeAt(doomed.at(i));
    linesMoved();
    return true;
}

void IniDocument::restoreLines(const Lines& saved) {
    m_lines = saved.lines;
    linesMoved();
}

namespace {

QString foldedSection(const QString& section) {
    return section.trimmed().toCaseFolded();
}

// A key of a section as compared: the folded section, a separator no name holds, the folded key.
// ASCII keys (most) are folded here, the others through the Unicode tables.
QByteArray keyId(const QString& folded, QByteArrayView trimmedKey) {
    QByteArray id = folded.toUtf8();
    id += '\x1F';
    const bool ascii =
        std::all_of(trimmedKey.begin(), trimmedKey.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    if (!ascii)
        return id + decoded(trimmedKey).toCaseFolded().toUtf8();
    const qsizetype start = id.size();
    id += trimmedKey;
    for (qsizetype i = start; i < id.size(); ++i) {
        if (id.at(i) >= 'A' && id.at(i) <= 'Z')
            id[i] = static_cast<char>(id.at(i) + ('a' - 'A'));
    }
    return id;
}

} // namespace

void IniDocument::apply(const QList<Edit>& edits) {
    if (edits.size() == 1) {
        const Edit& edit = edits.first();
        if (edit.value)
            put(edit.section, edit.key, *edit.value);
        else
            remove(edit.section, edit.key);
        return;
    }
    if (edits.isEmpty())
        return;

    // What the edits do to each key, in order, as put() and remove() one after the other would:
    // a key of the text is replaced in place or loses all its lines; a key that is not (or no
    // longer) there joins the new lines of its section, which go after the section's last
    // non-blank line at the time the first of them is added (new sections at the end).
    struct Key {
        qsizetype firstLine = -1; // in the text; -1 for none
        bool removed = false;     // its lines in the text go
        std::optional<QByteArray> value;
        QByteArray appendedLine; // the new line without its line end; empty when not added
        qint64 order = 0;        // when it was added
        QString section;         // folded
        QByteArray key;          // as given, trimmed (UTF-8)
    };
    struct Section {
        QByteArray header;    // for a new section
        qsizetype after = -1; // the line the new lines follow; -1 for a new section
        qsizetype live = 0;   // new lines there now
        qint64 created = 0;
    };
    QHash<QByteArray, Key> keys;
    QHash<QString, Section> sections;
    qint64 counter = 0;

    const auto removedHere = [&](qsizetype line, const QString& folded) {
        const std::optional<QByteArrayView> key = keyOf(text(line));
        if (!key)
            return false;
        const auto found = keys.constFind(keyId(folded, *key));
        return found != keys.cend() && found->removed;
    };
    // After the last non-blank line of the section's last block that is still there.
    const auto anchorOf = [&](const QString& section, const QString& folded) -> qsizetype {
        const Block* last = nullptr;
        for (const Block& block : blocks()) {
            if (sameName(block.name, section))
                last = &block;
        }
        if (last == nullptr)
            return -1;
        for (qsizetype i = last->end - 1; i > last->header; --i) {
            if (!trimmedBytes(text(i)).isEmpty() && !removedHere(i, folded))
                return i;
        }
        return last->header;
    };

    // Each key the edits name, once; then their first lines, found in one pass over the lines.
    // The edits of one section mostly come together: its folded name is made once for them.
    QString lastSection;
    QString lastFolded;
    const auto folding = [&](const QString& section) -> const QString& {
        if (!section.isSharedWith(lastSection) && section != lastSection) {
            lastSection = section;
            lastFolded = foldedSection(section);
        }
        return lastFolded;
    };
    QList<QByteArray> ids;
    QList<QByteArray> keyBytes;
    ids.reserve(edits.size());
    keyBytes.reserve(edits.size());
    for (const Edit& edit : edits) {
        keyBytes.append(oneLine(edit.key).toUtf8());
        const QByteArray& keyUtf8 = keyBytes.constLast();
        const QString& folded = folding(edit.section);
        const QByteArray id = keyId(folded, trimmedBytes(keyUtf8));
        ids.append(id);
        if (!keys.contains(id)) {
            Key key;
            key.section = folded;
            key.key = trimmedBytes(keyUtf8).toByteArray();
            keys.insert(id, key);
        }
    }
    // The keys of each section by their folded hash, to find their lines without a copy of any.
    QHash<QString, QMultiHash<size_t, Key*>> touched;
    for (Key& key : keys)
        touched[key.section].insert(foldedHash(key.key), &key);
    const auto keyAt = [](const QMultiHash<size_t, Key*>& inBlock, QByteArrayView lineKey) -> Key* {
        const size_t hash = foldedHash(lineKey);
        for (auto it = inBlock.constFind(hash); it != inBlock.cend() && it.key() == hash; ++it) {
            if (keysEqual((*it)->key, lineKey))
                return *it;
        }
        return nullptr;
    };
    QList<const Key*> lineKeys(m_lines.size(), nullptr); // the touched key on each line
    for (const Block& block : blocks()) {
        const auto found = touched.constFind(foldedSection(block.name));
        if (found == touched.cend())
            continue;
        for (qsizetype i = block.header + 1; i < block.end; ++i) {
            if (const std::optional<QByteArrayView> lineKey = keyOf(text(i))) {
                if (Key* key = keyAt(*found, *lineKey); key != nullptr) {
                    lineKeys[i] = key;
                    if (key->firstLine < 0)
                        key->firstLine = i;
                }
            }
        }
    }

    for (qsizetype e = 0; e < edits.size(); ++e) {
        const Edit& edit = edits.at(e);
        const QString& folded = folding(edit.section);
        const QByteArray& keyUtf8 = keyBytes.at(e);
        Key& key = keys[ids.at(e)];
        const bool inText = key.firstLine >= 0 && !key.removed;
        if (edit.value) {
            const QByteArray value = oneLine(*edit.value).toUtf8();
            if (inText) {
                key.value = value;
            } else if (!key.appendedLine.isEmpty()) {
                key.appendedLine = key.appendedLine.first(key.appendedLine.indexOf('=') + 1) + value;
            } else {
                auto section = sections.find(folded);
                if (section == sections.end()) {
                    Section made;
                    made.header = (u'[' + oneLine(edit.section) + u']').toUtf8();
                    made.after = anchorOf(edit.section, folded);
                    made.created = counter;
                    section = sections.insert(folded, made);
                } else if (section->live == 0 && section->after >= 0) {
                    section->after = anchorOf(edit.section, folded);
                }
                ++section->live;
                key.appendedLine = keyUtf8 + '=' + value;
                key.order = ++counter;
            }
        } else {
            if (inText) {
                key.removed = true;
                key.value.reset();
            }
            if (!key.appendedLine.isEmpty()) {
                key.appendedLine.clear();
                --sections[folded].live;
            }
        }
    }

    // The new lines of each section, in the order they were added.
    QHash<QString, QList<const Key*>> added;
    for (const Key& key : std::as_const(keys)) {
        if (!key.appendedLine.isEmpty())
            added[key.section].append(&key);
    }
    for (QList<const Key*>& list : added)
        std::sort(list.begin(), list.end(), [](const Key* a, const Key* b) { return a->order < b->order; });
    QHash<qsizetype, QString> anchors; // line -> folded section whose new lines follow it
    QList<std::pair<qint64, QString>> newSections;
    for (auto it = sections.cbegin(); it != sections.cend(); ++it) {
        if (it->after >= 0)
            anchors.insert(it->after, it.key());
        else
            newSections.append({it->created, it.key()});
    }
    std::sort(newSections.begin(), newSections.end());

    QList<QByteArrayView> result;
    result.reserve(m_lines.size() + counter + newSections.size());
    const auto endLastLine = [&] {
        if (!result.isEmpty() && withoutLineEnd(result.last()).size() == result.last().size())
            result.last() = keep(result.last().toByteArray() + m_newLineEnd);
    };
    const auto addLines = [&](const QString& folded) {
        const QList<const Key*> list = added.value(folded);
        if (list.isEmpty())
            return;
        endLastLine();
        for (const Key* key : list)
            result.append(keep(key->appendedLine + m_newLineEnd));
    };
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        bool kept = true;
        if (const Key* found = lineKeys.at(i)) {
            if (found->removed) {
                kept = false;
            } else if (found->firstLine == i && found->value) {
                const QByteArrayView line = text(i);
                const QByteArrayView whole = m_lines.at(i);
                result.append(keep(line.first(line.indexOf('=') + 1).toByteArray() + *found->value +
                                   whole.sliced(line.size()).toByteArray()));
                kept = false;
            }
        }
        if (kept)
            result.append(m_lines.at(i));
        const auto anchor = anchors.constFind(i);
        if (anchor != anchors.cend())
            addLines(*anchor);
    }
    for (const auto& [created, folded] : std::as_const(newSections)) {
        endLastLine();
        result.append(keep(sections.value(folded).header + m_newLineEnd));
        addLines(folded);
    }
    m_lines = std::move(result);
    linesMoved();
}

QList<IniDocument::Edit> IniDocument::editsFrom(const IniDocument& from) const {
    QList<Edit> edits;
    for (const QString& section : sectionNames()) {
        forEachEntry(section, [&](QByteArrayView line) {
            const QString key = decoded(line.first(line.indexOf('=')));
            const std::optional<QByteArrayView> before = from.readUtf8(section, key);
            const QByteArrayView now = valueOf(line);
            if (!before || *before != now)
                edits.append({section, key, decoded(now)});
        });
    }
    for (const QString& section : from.sectionNames()) {
        from.forEachEntry(section, [&](QByteArrayView line) {
            const QString key = decoded(line.first(line.indexOf('=')));
            if (!hasKey(section, key))
                edits.append({section, key, std::nullopt});
        });
    }
    return edits;
}
