#pragma once

#include "store/DataFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>

// Replaces a file atomically: the new text goes into a temporary file beside it, which takes the
// file's name only once it is whole on disk, so a crash leaves the old file or the new one. A
// symbolic link (or anything but a regular file) at the name is never written through nor
// replaced. A new file is the user's alone (0600); one that exists keeps its mode.
//
// commit() is a compare-and-swap: the file must still be as expected. On Linux the new file is
// swapped in with renameat2(RENAME_EXCHANGE), which hands back the file it replaced: a file that
// another writer put there between the last check and the swap is seen, and its text returned.
// Where a file system refuses the exchange, a plain rename follows the last check.
class FileReplace {
public:
    // Opens the temporary file; throws WriteError when it cannot be made.
    explicit FileReplace(QString path);
    ~FileReplace();
    FileReplace(const FileReplace&) = delete;
    FileReplace& operator=(const FileReplace&) = delete;

    // Appends a piece; false once anything failed.
    bool write(QByteArrayView piece);
    // The new file gets this mode even where the old one had another.
    void setMode(unsigned mode) { m_mode = mode; }

    enum class Outcome {
        Replaced,  // the new file is in place of the expected one
        Changed,   // the file was no longer as expected: nothing was replaced
        Displaced, // the new file is in place, but what it replaced was another writer's: see displaced()
    };
    // Puts the new file in place if the file is `expected` (a Missing identity: no file there).
    // Throws WriteError when writing failed, and SnipdockError when the name holds a link or
    // anything else but a regular file (left as it is).
    Outcome commit(const DataFile::Identity& expected);

    // After Displaced: the text of the file that was replaced (read, then removed); nothing when
    // it could not be read (too large, say).
    const std::optional<QByteArray>& displaced() const { return m_displaced; }
    // After Replaced or Displaced: the new file as it is on disk now.
    const DataFile::Identity& written() const { return m_written; }

    // Replaces the whole file with bytes, whatever it holds now (a link or a folder at its name
    // is refused all the same); throws WriteError or SnipdockError.
    static void replaceWhole(const QString& path, QByteArrayView bytes, std::optional<unsigned> mode = {});

    // For tests: runs between the last check and the swap.
    static void setBeforeSwapHook(std::function<void(const QString& path)> hook);

private:
    void discard();
    bool flushBuffer();
    bool writeNow(QByteArrayView bytes);

    QString m_path;
    QString m_name;      // the file's name in its folder
    QByteArray m_temp;   // the temporary file's name in the folder
    int m_folder = -1;   // the folder, opened
    int m_fd = -1;       // the temporary file (for reading, once written)
    bool m_ok = true;    // every write went through
    QByteArray m_buffer; // small pieces, gathered into fewer writes
    bool m_done = false;
    std::optional<unsigned> m_mode;
    std::optional<QByteArray> m_displaced;
    DataFile::Identity m_written;
};
