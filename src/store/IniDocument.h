#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The lines of an INI text in memory: "[Section]" lines open sections, "key=value" lines hold
// entries (the key is everything before the first "="). Sections and keys are compared without
// regard to case. Reads find keys through an index by section; edits change only the lines they
// concern, so every other line stays byte for byte as it was. Writing an existing key replaces
// its value in place, a new key goes after the last line of its section, a new section at the end.
// A line that is not valid UTF-8 is read in the Windows program's code page (LegacyCodePage);
// the text is kept as UTF-8.
//
// No file is touched here: IniFile reads and saves the document.
class IniDocument {
public:
    // One change: a value to write, or nullopt to remove the key (all its lines).
    struct Edit {
        QString section;
        QString key;
        std::optional<QString> value;
        bool operator==(const Edit&) const = default;
    };

    IniDocument();
    // A file's bytes as read; `folder` is where the legacy code page setting is looked up.
    IniDocument(QByteArray bytes, const QString& folder);
    ~IniDocument();
    IniDocument(const IniDocument&) = delete;
    IniDocument& operator=(const IniDocument&) = delete;

    // Replaces the whole text. Lines held from before (saveLines) stay valid for restoreLines.
    void setText(QByteArray bytes, const QString& folder);

    // The text as read, as UTF-8 without a byte-order mark (edits since are not in it): two
    // reads of a file give the same entries when these are equal.
    const QByteArray& utf8() const { return m_raw; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The value's bytes as the text holds them (UTF-8), for a reader that may not need the text;
    // nullopt for a missing key. Valid as long as this object.
    std::optional<QByteArrayView> readUtf8(const QString& section, const QString& key) const;
    // Lenient: "0x"/"0X" prefix is hexadecimal, a text that is no integer gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;
    // The section's entries as "key=value" lines, in file order; a duplicate key only at its first line.
    QStringList sectionLines(const QString& section) const;
    // The section's keys, in file order.
    QStringList sectionKeys(const QString& section) const;
    // Every section's name, each once (as first spelled), in file order.
    QStringList sectionNames() const;
    // The whole text as lines (without line ends).
    QStringList lines() const;

    // A value is one line: a CR or LF in it is stored as "~" or "^". Duplicate keys: the first
    // one is read and replaced; remove takes them all and returns whether there was one.
    void put(const QString& section, const QString& key, const QString& value);
    bool remove(const QString& section, const QString& key);
    // The edits in order, in one pass over the lines: the same lines as applying each alone,
    // in time linear in the lines and edits.
    void apply(const QList<Edit>& edits);
    // The edits that make `from` into this text, key by key (for keys that differ only).
    QList<Edit> editsFrom(const IniDocument& from) const;

    // The lines as they are now, to be put back after edits that must not stay.
    struct Lines {
        QList<QByteArrayView> lines;
    };
    Lines saveLines() const { return {m_lines}; }
    void restoreLines(const Lines& saved);

    // The text as it is to be saved, handed over in pieces: write(QByteArrayView) returns false
    // once it failed.
    template <typename Write> void writeTo(Write&& write) const;

private:
    // One "[Section]" header and the lines up to the next header; a name may have several.
    struct Block {
        QString name;
        qsizetype header = 0;
        qsizetype end = 0; // one past the block's last line
    };
    struct KeyIndex; // the first line of each key of one section

    void parse(QByteArray data, const QString& folder);
    // A line's text, without its line end.
    QByteArrayView text(qsizetype line) const;
    const QList<Block>& blocks() const;
    const KeyIndex& index(const QString& section) const;
    qsizetype findKey(const QString& section, const QString& key) const;
    qsizetype lookUp(const QString& section, const KeyIndex& index, QByteArrayView key) const;
    qsizetype scanForKey(const QString& section, QByteArrayView key) const;
    // Where a new key of the section goes: after the last non-blank line of its last block; -1
    // when the section is not there.
    qsizetype insertionPoint(const QString& section) const;
    // Calls onKey(line, key) for each "key=value" line of the section, in file order, as long as
    // it returns true.
    template <typename OnKey> void forEachKeyLine(const QString& section, OnKey&& onKey) const;
    // Calls onEntry(text) for each entry line of the section in file order, a duplicate key only
    // at its first line.
    template <typename OnEntry> void forEachEntry(const QString& section, OnEntry&& onEntry) const;
    // Keeps bytes for the life of this object and returns a view of them.
    QByteArrayView keep(QByteArray bytes);
    // After lines were added or removed: the sections and key indexes are found afresh.
    void linesMoved();

    bool m_hasBom = false;
    QByteArray m_raw;              // the text as UTF-8 after any byte-order mark (code page converted)
    QList<QByteArray> m_written;   // lines written since, and texts replaced (kept whole, so views stay valid)
    QList<QByteArrayView> m_lines; // each line with its line end, in m_raw or in m_written
    QByteArray m_newLineEnd = QByteArrayLiteral("\n"); // the text's first line end, for new lines

    mutable std::optional<QList<Block>> m_blocks;
    mutable QHash<QString, KeyIndex> m_indexes;    // by case-folded section name
    mutable QString m_lastSection;                 // the section asked for last, and its index in m_indexes (set
    mutable const KeyIndex* m_lastIndex = nullptr; // whenever an index is added, which may move the others)
    mutable QString m_scannedSection;              // a section's first lookup scans; the next one builds its index
};

template <typename Write> void IniDocument::writeTo(Write&& write) const {
    if (m_hasBom && !write(QByteArrayView("\xEF\xBB\xBF", 3)))
        return;
    // Lines that follow each other in memory (the lines as read) go out in one piece.
    QByteArrayView run;
    for (const QByteArrayView line : m_lines) {
        if (!run.isEmpty() && run.data() + run.size() == line.data()) {
            run = QByteArrayView(run.data(), run.size() + line.size());
            continue;
        }
        if (!run.isEmpty() && !write(run))
            return;
        run = line;
    }
    if (!run.isEmpty())
        write(run);
}
