#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An INI text file: "[Section]" lines open sections, "key=value" lines hold entries (the key is
// everything before the first "="). Sections and keys are compared without regard to case.
//
// The file is read whole when the object is made and kept as its lines; every write changes the
// one line it concerns and saves the whole file atomically at once, so every other line stays as
// it was. Several writes that belong together go into one Batch and are saved once. Writing an
// existing key replaces its value in place, a new key goes at the end of its section, a new
// section at the end of the file. A line that is not valid UTF-8 is read in the Windows program's
// code page (LegacyCodePage); files are written as UTF-8.
//
// A save never clobbers a newer file (a sync engine, or another instance, may replace it at any
// time): when the file changed on disk since it was read or last saved, it is read again, the
// writes not yet saved are applied to it afresh, and the save is tried again; the new text
// replaces the file only if the file is still as last read. A file nobody else touches is saved
// exactly as before.
class IniFile {
public:
    // Reads the file at path; a missing file is an empty file (created by the first write). A file
    // that exists but cannot be read throws SnipdockError, so it is never overwritten blindly.
    explicit IniFile(QString path);
    ~IniFile();
    IniFile(const IniFile&) = delete;
    IniFile& operator=(const IniFile&) = delete;

    // Several writes saved as one. While a batch is open, writes and deletes change only the lines
    // held in memory (reads see them); commit() saves the file once, atomically. A batch left
    // without commit(), or whose commit() fails, puts the lines back as they were when it began;
    // a failed commit() throws WriteError as a single write does, and leaves the file as it was.
    //     IniFile::Batch batch(ini);
    //     ini.writeString(...); ini.deleteKey(...);
    //     batch.commit();
    // A batch opened inside another joins it: only the outermost one saves. The IniFile must
    // outlive its batches.
    class Batch;

    const QString& path() const { return m_path; }
    bool existed() const { return m_existed; }
    // The file's text as read, as UTF-8 without a byte-order mark (lines written since are not in
    // it): two reads of a file give the same entries when these are equal.
    const QByteArray& utf8() const { return m_raw; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // The value's bytes as the file holds them (UTF-8), for a reader that may not need the text;
    // nullopt for a missing key. Valid as long as this object.
    std::optional<QByteArrayView> readUtf8(const QString& section, const QString& key) const;
    // Lenient: "0x"/"0X" prefix is hexadecimal, a text that is no integer gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;

    // Each write saves the file (or, inside a Batch, leaves that to the batch's commit); a refused
    // write throws WriteError and leaves the file (and this object) as it was. A value is one
    // line: a CR or LF in it is stored as "~" or "^". Duplicate keys: the first one is read and
    // replaced; deleteKey removes them all.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // The date in the user's short date format.
    void writeDate(const QString& section, const QString& key, const QDate& date);
    void deleteKey(const QString& section, const QString& key);

    // The section's entries as "key=value" lines, in file order; a duplicate key only at its first line.
    QStringList sectionLines(const QString& section) const;
    // The section's keys, in file order.
    QStringList sectionKeys(const QString& section) const;

    // The whole file as text lines (without line ends), for the admin view.
    QStringList lines() const;
    // Replaces the whole file with these lines, atomically; each line ends with the line end the
    // old file used first (LF for a new file), and a byte-order mark the old file had is kept.
    static void writeLines(const QString& path, const QStringList& lines);

    // Strict integer conversion: throws InvalidIntegerError("'%s' is not a valid integer value").
    static int toIntegerStrict(const QString& text);
    // Lenient conversion as readInteger does it.
    static int toIntegerLenient(const QString& text, int defaultValue);

    // What identifies the file's state on disk: a replace by rename gives a new inode, a write in
    // place a new change time.
    struct DiskState {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modified = 0; // ns
        qint64 changed = 0;  // ns
        bool operator==(const DiskState&) const = default;
    };

private:
    // One "[Section]" header and the lines up to the next header; a name may have several.
    struct Block {
        QString name;
        qsizetype header = 0;
        qsizetype end = 0; // one past the block's last line
    };
    struct KeyIndex; // the first line of each key of one section

    void parse(QByteArray data);
    // A line's text, without its line end.
    QByteArrayView text(qsizetype line) const;
    const QList<Block>& blocks() const;
    const KeyIndex& index(const QString& section) const;
    qsizetype findKey(const QString& section, const QString& key) const;
    qsizetype lookUp(const QString& section, const KeyIndex& index, QByteArrayView key) const;
    qsizetype scanForKey(const QString& section, QByteArrayView key) const;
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
    // Saves, or inside a batch notes that the batch has something to save.
    void saveUnlessBatched();
    // The same after lines were added or removed; a refused save puts back the lines before and
    // forgets a recorded write (`generationBefore`: the file's reading when it was recorded).
    void saveOrPutBack(const QList<QByteArrayView>& before, bool record, quint64 generationBefore);
    void save();
    // One try: false when the file changed before the new text could replace it.
    bool saveIfUnchanged() const;

    // ---- Saving over a file that may change under us ---------------------------------------------
    static DiskState diskState(const QString& path);
    static DiskState diskState(int fd);
    // One write not yet saved, to be applied again to a file that changed.
    struct PendingWrite {
        bool remove = false;
        QString section;
        QString key;
        QString value;
    };
    // Reads the file again and applies the pending writes to it (nothing is saved).
    void reloadAndReplay();
    void forgetLastWrite(quint64 generationBefore);
    // The writes themselves; `record` keeps them to be applied again should the file change.
    void put(const QString& section, const QString& key, const QString& value, bool record);
    void remove(const QString& section, const QString& key, bool record);

    std::optional<DiskState> m_disk; // as read or last saved; nullopt: unknown, read again before saving
    QList<PendingWrite> m_pending;   // writes since the last save
    quint64 m_generation = 0;        // counts the times the file was read again

    QString m_path;
    bool m_existed = false;
    bool m_hasBom = false;
    QByteArray m_raw;              // the file as UTF-8 after any byte-order mark (code page converted)
    QList<QByteArray> m_written;   // lines written since (kept whole, so views of them stay valid)
    QList<QByteArrayView> m_lines; // each line with its line end, in m_raw or in m_written
    QByteArray m_newLineEnd = QByteArrayLiteral("\n"); // the file's first line end, for new lines
    int m_openBatches = 0;
    bool m_unsaved = false; // a batch changed lines that are not saved yet

    mutable std::optional<QList<Block>> m_blocks;
    mutable QHash<QString, KeyIndex> m_indexes;    // by case-folded section name
    mutable QString m_lastSection;                 // the section asked for last, and its index in m_indexes (set
    mutable const KeyIndex* m_lastIndex = nullptr; // whenever an index is added, which may move the others)
    mutable QString m_scannedSection;              // a section's first lookup scans; the next one builds its index
};

class IniFile::Batch {
public:
    explicit Batch(IniFile& file);
    ~Batch();
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
    void commit();

private:
    void restore();

    IniFile& m_file;
    QList<QByteArrayView> m_lines; // as they were when the batch began
    qsizetype m_pendingBefore = 0;
    quint64 m_generation = 0;
    bool m_unsavedBefore = false;
    bool m_open = true;
};
