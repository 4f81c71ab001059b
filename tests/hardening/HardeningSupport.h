#pragma once

// Shared by the bad-input and full-disk tests: reading files the way a person would compare
// them, and a directory whose disk is full.

#include "store/CodePage.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringDecoder>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace hardening {

inline QByteArray readBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The file's lines as text: CR LF, LF and CR end a line, a leading UTF-8 byte-order mark is
// dropped, and each line is read as UTF-8 when it is valid UTF-8, else in Windows-1252 (the
// Windows program's code page under the tests' locale). Reading line by line means one stray
// byte cannot change how the other lines read.
inline QStringList textLines(QByteArray bytes) {
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringList lines;
    qsizetype start = 0;
    auto add = [&](qsizetype end) {
        const QByteArray line = bytes.mid(start, end - start);
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(line);
        lines << (utf8.hasError() ? CodePage::find(1252)->toUnicode(line) : text);
    };
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes.at(i) != '\n' && bytes.at(i) != '\r')
            continue;
        add(i);
        if (bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        start = i + 1;
    }
    if (start < bytes.size())
        add(bytes.size());
    return lines;
}

// The lines that writing the placement may change: the keys it writes in [User], [Placement]
// and [Shortcut]. Every other line of a copy.ini must survive it.
inline bool placementLine(const QString& section, const QString& line) {
    static const QSet<QString> written = {"user/username",
                                          "user/date",
                                          "placement/top",
                                          "placement/left",
                                          "placement/width",
                                          "placement/height",
                                          "placement/font",
                                          "placement/fontsize",
                                          "placement/fontstyle",
                                          "placement/shortcut_view",
                                          "placement/shortcut_height",
                                          "placement/reminder_view",
                                          "placement/memo_visible",
                                          "shortcut/count"};
    const qsizetype eq = line.indexOf(u'=');
    if (eq < 0)
        return false;
    return written.contains(section.trimmed().toLower() + u'/' + line.left(eq).trimmed().toLower());
}

// Lines of before that are missing from after, counting repeated lines; lines for which
// mayChange(section, line) holds are not required.
template <typename MayChange>
QStringList missingLines(const QByteArray& before, const QByteArray& after, MayChange&& mayChange) {
    QHash<QString, int> left;
    for (const QString& line : textLines(after))
        ++left[line];
    QStringList missing;
    QString section;
    for (const QString& line : textLines(before)) {
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && !trimmed.contains(u'='))
            section = trimmed.mid(1, trimmed.size() - 2);
        if (mayChange(section, line))
            continue;
        if (left.value(line) > 0)
            --left[line];
        else
            missing << line;
    }
    return missing;
}

// A directory on a disk that can be made full. Either a small tmpfs mounted on a temporary
// directory (needs root and a kernel that lets us mount), or, in a child process, a file size
// limit (RLIMIT_FSIZE, with SIGXFSZ ignored) that refuses every write past a few bytes.
class FullDisk {
public:
    enum class Kind { Tmpfs, FileSizeLimit };

    // Empty when this kind cannot be had here; reason says why.
    static std::unique_ptr<FullDisk> make(Kind kind, QString* reason);
    ~FullDisk();
    FullDisk(const FullDisk&) = delete;
    FullDisk& operator=(const FullDisk&) = delete;

    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // From now on writes fail for lack of room; files already there stay as they are.
    bool fill();
    // Room again.
    void release();

    // Whether this process is the child that the FileSizeLimit kind runs its test in.
    static bool inLimitedChild();
    // Runs one test function (with its data row) of this executable in a child process and
    // returns its output when the child failed, or an empty text.
    static QString runInChild(const QString& function, const QString& row);

private:
    explicit FullDisk(Kind kind)
        : m_kind(kind) {}
    Kind m_kind;
    QTemporaryDir m_dir;
    bool m_mounted = false;
    bool m_limited = false;
};

} // namespace hardening
