#pragma once

#include "store/IniDocument.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The entries of an INI text as values: sections in file order, each with its keys in file order.
// Sections and keys compare without regard to case, as IniFile compares them; of a duplicate key
// the first line counts, as IniFile reads it.
class IniSnapshot {
public:
    struct Section {
        QString name;
        QString foldedName;
        QStringList keys;              // as spelled in the file
        QStringList folded;            // the same, folded
        QHash<QString, QString> value; // by folded key
        void add(const QString& key, const QString& folded, const QString& value);
    };

    IniSnapshot() = default;
    // The file as IniFile reads it (a line in a legacy code page included); a missing file is empty,
    // and one that is no regular file throws SnipdockError.
    static IniSnapshot read(const QString& path);
    static IniSnapshot fromLines(const QStringList& lines);
    static IniSnapshot fromDocument(const IniDocument& document);
    // The number of items (keys of [ShortcutItems] and [Reminder]).
    qsizetype itemCount() const;

    const QList<Section>& sections() const { return m_sections; }
    const Section* section(const QString& name) const;
    std::optional<QString> value(const QString& section, const QString& key) const;

    // The changes made to the text this was taken from, as IniDocument::apply makes them.
    void apply(const QList<IniDocument::Edit>& edits);

    // A name as compared: without surrounding blanks and case (the name itself when it is so already).
    static QString fold(const QString& name);

private:
    QList<Section> m_sections;
};
