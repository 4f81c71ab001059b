#pragma once

#include "store/DataFile.h"
#include "store/IniDocument.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// An INI file on disk: its lines as an IniDocument, read whole when the object is made, and the
// saving of them. Every write changes the one line it concerns and saves the whole file
// atomically at once, so every other line stays as it was. Several writes that belong together
// go into one Batch and are saved once.
//
// A save never clobbers a newer file (a sync engine, or another instance, may replace it at any
// time): when the file changed on disk since it was read or last saved, it is read again, the
// writes not yet saved are applied to it afresh, and the save is tried again; the new text
// replaces the file only if the file is still as last read (FileReplace), and a file that slipped
// in at the last moment is merged as one that came before. A file nobody else touches is saved
// exactly as before.
//
// The file is read and written only as a regular file (DataFile): a symbolic link, a folder or a
// device at its name is refused with a message and left as it is, as is a file over 64 MiB.
class IniFile {
public:
    using Edit = IniDocument::Edit;

    // Reads the file at path; a missing file is an empty file (created by the first write). A file
    // that exists but cannot be read (or is no regular file) throws SnipdockError, so it is never
    // overwritten blindly.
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
    // The lines as read and written since.
    const IniDocument& document() const { return m_doc; }

    // The reads of the document (see IniDocument).
    const QByteArray& utf8() const { return m_doc.utf8(); }
    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const {
        return m_doc.readString(section, key, defaultValue);
    }
    std::optional<QByteArrayView> readUtf8(const QString& section, const QString& key) const {
        return m_doc.readUtf8(section, key);
    }
    int readInteger(const QString& section, const QString& key, int defaultValue) const {
        return m_doc.readInteger(section, key, defaultValue);
    }
    bool hasKey(const QString& section, const QString& key) const { return m_doc.hasKey(section, key); }
    QStringList sectionLines(const QString& section) const { return m_doc.sectionLines(section); }
    QStringList sectionKeys(const QString& section) const { return m_doc.sectionKeys(section); }
    QStringList lines() const { return m_doc.lines(); }

    // Each write saves the file (or, inside a Batch, leaves that to the batch's commit); a refused
    // write throws WriteError and leaves the file (and this object) as it was.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // The date in the user's short date format.
    void writeDate(const QString& section, const QString& key, const QDate& date);
    void deleteKey(const QString& section, const QString& key);
    // Many writes and deletes in one save, in time linear in the file and the edits.
    void apply(const QList<Edit>& edits);
    // The same, but only onto the file as this object read it: false, with nothing written and
    // the lines as they were, when it changed meanwhile (a merge that must be made again).
    bool applyIfUnchanged(const QList<Edit>& edits);

    // Replaces the whole file with these lines, atomically; each line ends with the line end the
    // old file used first (LF for a new file), and a byte-order mark the old file had is kept.
    static void writeLines(const QString& path, const QStringList& lines);

    // Strict integer conversion: throws InvalidIntegerError("'%s' is not a valid integer value").
    static int toIntegerStrict(const QString& text);
    // Lenient conversion as readInteger does it.
    static int toIntegerLenient(const QString& text, int defaultValue);

private:
    // Applies edits to the lines (recorded, to be applied again should the file change) and saves
    // them unless a batch is open; a refused save puts the lines back and forgets the edits.
    void change(const QList<Edit>& edits);
    // false only when the file changed before the swap and `replay` is false.
    bool save(bool replay = true);
    // Reads the file again and applies the writes not yet saved to it (nothing is saved): first
    // `carried` (another writer's changes that must not be lost), then this object's.
    void reloadAndReplay(const QList<Edit>& carried = {});

    QString m_path;
    QString m_folder; // where the legacy code page setting is looked up
    IniDocument m_doc;
    std::optional<DataFile::Identity> m_disk; // as read or last saved; nullopt: unknown, read again before saving
    QList<Edit> m_pending;                    // writes since the last save
    quint64 m_generation = 0;                 // counts the times the file was read again
    int m_openBatches = 0;
    bool m_unsaved = false; // a batch changed lines that are not saved yet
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
    IniDocument::Lines m_lines; // as they were when the batch began
    qsizetype m_pendingBefore = 0;
    quint64 m_generation = 0;
    bool m_unsavedBefore = false;
    bool m_open = true;
};
