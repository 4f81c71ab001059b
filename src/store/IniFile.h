#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// An INI text file: "[Section]" lines open sections, "key=value" lines hold entries (the key is
// everything before the first "="). Sections and keys are compared without regard to case.
//
// The file is read whole when the object is made and kept as its lines; every write changes the
// one line it concerns and saves the whole file atomically at once, so every other line stays as
// it was. Writing an existing key replaces its value in place, a new key goes at the end of its
// section, a new section at the end of the file. A file that is not valid UTF-8 is read as
// Latin-1; files are written as UTF-8.
class IniFile {
public:
    // Reads the file at path; a missing file is an empty file (created by the first write).
    explicit IniFile(QString path);

    const QString& path() const { return m_path; }
    bool existed() const { return m_existed; }

    QString readString(const QString& section, const QString& key, const QString& defaultValue = {}) const;
    // Lenient: "0x"/"0X" prefix is hexadecimal, a text that is no integer gives the default.
    int readInteger(const QString& section, const QString& key, int defaultValue) const;
    bool hasKey(const QString& section, const QString& key) const;
    bool hasSection(const QString& section) const;

    // Each write saves the file; a refused write throws WriteError and leaves the file as it was.
    void writeString(const QString& section, const QString& key, const QString& value);
    void writeInteger(const QString& section, const QString& key, int value);
    // The date in the user's short date format.
    void writeDate(const QString& section, const QString& key, const QDate& date);
    void deleteKey(const QString& section, const QString& key);

    // The section's entries as "key=value" lines, in file order.
    QStringList sectionLines(const QString& section) const;
    // The section's keys, in file order.
    QStringList sectionKeys(const QString& section) const;

    // The whole file as text lines (without line ends), for the admin view.
    QStringList lines() const;
    // Replaces the whole file with these lines, atomically.
    static void writeLines(const QString& path, const QStringList& lines);

    // Strict integer conversion: throws InvalidIntegerError("'%s' is not a valid integer value").
    static int toIntegerStrict(const QString& text);
    // Lenient conversion as readInteger does it.
    static int toIntegerLenient(const QString& text, int defaultValue);

private:
    void save() const;

    QString m_path;
    bool m_existed = false;
    QStringList m_lines;        // text of each line, without its line end
    QList<QString> m_lineEnds;  // the line end each line had ("\r\n", "\n", "\r" or "" for the last)
    bool m_hasBom = false;
};
