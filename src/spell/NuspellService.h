#pragma once

#include "spell/SpellService.h"

#include <QString>
#include <QStringList>

#include <memory>

// The .aff/.dic pair of one Hunspell dictionary.
struct DictionaryFiles {
    QString name; // e.g. "en_US"
    QString affPath;
    QString dicPath;
};

// Folders searched for Hunspell dictionaries, in order (DICPATH, the XDG data folders, /usr/share/hunspell...).
QStringList defaultDictionaryDirs();

// The user's languages, most wanted first, as locale names ("de_DE", "de").
QStringList userLanguages();

// The dictionary of the first of the languages that has one in the folders (exact name, then the
// language's main country, then any country of the language), else en_US.
// Throws SnipdockError naming what was looked for and where when there is none.
DictionaryFiles findDictionary(const QStringList& languages, const QStringList& dirs);

// SpellService over nuspell. Words are cut out of the text the way a word processor does; words with
// digits, words in capitals and internet or file addresses are not checked.
class NuspellService : public SpellService {
public:
    // Loads the dictionary; throws SnipdockError when it cannot be read.
    explicit NuspellService(const DictionaryFiles& files);
    ~NuspellService() override;
    NuspellService(const NuspellService&) = delete;
    NuspellService& operator=(const NuspellService&) = delete;

    // The dictionary of the user's language from the default folders, else en_US.
    static std::unique_ptr<SpellService> openForUser();

    const QString& dictionaryName() const { return m_name; }

    int misspeltCount(const QString& text) override;
    QString firstMisspelt(const QString& text) override;
    QStringList suggestions(const QString& word) override;
    void end() override;

private:
    struct Impl;
    QStringList misspelt(const QString& text, bool firstOnly) const;

    QString m_name;
    std::unique_ptr<Impl> m_impl;
};
