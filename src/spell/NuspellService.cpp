/*
 * Picks a Hunspell dictionary for the user, loads it with nuspell and checks text against it.
 * openForUser() passes userLanguages() and defaultDictionaryDirs() to findDictionary() and
 * constructs the service from the pair found. Counting and finding the first error both go through
 * misspelt(), which asks the dictionary about the words cut out by checkedWords(). end() releases
 * the dictionary, and checks or suggestions requested after it throw.
 */
#include "spell/NuspellService.h"

#include "platform/Errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTextBoundaryFinder>

#include <nuspell/dictionary.hxx>
#include <nuspell/finder.hxx>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

// Keeps the nuspell types out of the header, so users of the class need not include them.
struct NuspellService::Impl {
    nuspell::Dictionary dictionary;
};

namespace {

// "de-DE.UTF-8@euro" -> "de_DE"
QString normalisedName(QString name) {
    // Both cuts are needed, since a modifier can follow the name without a codeset, as in
    // "de_DE@euro".
    name = name.section(u'.', 0, 0).section(u'@', 0, 0);
    name.replace(u'-', u'_');
    return name;
}

// Earlier folders win. A folder counts only if it holds both files, so a lone .aff does not hide a
// complete pair further on.
std::optional<DictionaryFiles> findIn(const QString& name, const QStringList& dirs) {
    for (const QString& dir : dirs) {
        const QString base = QDir(dir).filePath(name);
        const QString aff = base + QStringLiteral(".aff");
        const QString dic = base + QStringLiteral(".dic");
        if (QFileInfo(aff).isFile() && QFileInfo(dic).isFile())
            return DictionaryFiles{name, aff, dic};
    }
    return std::nullopt;
}

// Names of all dictionaries in the folders that belong to the language ("de" -> "de_BE", "de_DE"...).
QStringList namesOfLanguage(const QString& language, const QStringList& dirs) {
    QStringList names;
    for (const QString& dir : dirs) {
        // The underscore in the pattern keeps other languages with the same first letters out;
        // chopped(4) removes ".aff".
        const QStringList files = QDir(dir).entryList({language + QStringLiteral("_*.aff")}, QDir::Files, QDir::Name);
        for (const QString& file : files)
            names << file.chopped(4);
    }
    return names;
}

// Internet and file addresses are left alone, as a word processor does.
bool isAddress(QStringView chunk) {
    // A slash counts only at the start, so "and/or" is still checked while "/usr/share" is
    // skipped.
    return chunk.contains(QStringLiteral("://")) || chunk.contains(u'@') ||
           chunk.startsWith(QStringLiteral("www."), Qt::CaseInsensitive) || chunk.startsWith(u'/') ||
           chunk.startsWith(u'\\');
}

// "USB" and "B2B" are skipped, "Usb" and "I" are checked. Letters of scripts without case are not
// upper case, so such words are checked too.
bool isCheckedWord(QStringView word) {
    bool hasLetter = false;
    bool hasLower = false;
    int letters = 0;
    for (QChar c : word) {
        if (c.isDigit())
            return false;
        if (c.isLetter()) {
            hasLetter = true;
            ++letters;
            hasLower = hasLower || !c.isUpper();
        }
    }
    // Words in capitals (acronyms, codes) are skipped; a single capital ("I", "A") is still a word.
    return hasLetter && (hasLower || letters == 1);
}

// The words of the text that get checked, in order.
QStringList checkedWords(const QString& text) {
    QStringList words;
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && text[i].isSpace())
            ++i;
        qsizetype end = i;
        // Cutting at white space first lets isAddress() see a whole address; the word boundaries
        // used below would split it into harmless-looking parts.
        while (end < text.size() && !text[end].isSpace())
            ++end;
        const QString chunk = text.mid(i, end - i);
        i = end;
        if (chunk.isEmpty() || isAddress(chunk))
            continue;
        // Each boundary closes the token that began at the previous one. "Hi," gives "Hi" and ",",
        // and isCheckedWord() drops the comma because it has no letter.
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, chunk);
        qsizetype from = 0;
        while (finder.toNextBoundary() >= 0) {
            const qsizetype to = finder.position();
            const QStringView token = QStringView(chunk).mid(from, to - from);
            if (isCheckedWord(token))
                words << token.toString();
            from = to;
        }
    }
    return words;
}

} // namespace

QStringList defaultDictionaryDirs() {
    std::vector<std::filesystem::path> paths;
    nuspell::append_default_dir_paths(paths);
    QStringList dirs;
    for (const auto& path : paths)
        dirs << QFile::decodeName(QByteArray::fromStdString(path.string()));
    return dirs;
}

QStringList userLanguages() {
    const QLocale system = QLocale::system();
    QStringList languages;
    for (const QString& ui : system.uiLanguages())
        languages << normalisedName(ui);
    // The system locale comes last as a fallback; removeDuplicates() keeps the first of equal
    // names, so the order of preference survives.
    languages << normalisedName(system.name());
    languages.removeDuplicates();
    return languages;
}

DictionaryFiles findDictionary(const QStringList& languages, const QStringList& dirs) {
    QStringList tried;
    // Remembers each name it looks up, which avoids searching twice and supplies the list for the
    // error message.
    auto attempt = [&](const QString& name) -> std::optional<DictionaryFiles> {
        if (name.isEmpty() || tried.contains(name))
            return std::nullopt;
        tried << name;
        return findIn(name, dirs);
    };
    for (const QString& raw : languages) {
        const QString name = normalisedName(raw);
        const QString language = name.section(u'_', 0, 0);
        // These names stand for no language, so they must not lead the search; en_US remains as
        // the last resort.
        if (language.isEmpty() || language == u'C' || language == QStringLiteral("POSIX"))
            continue;
        if (auto found = attempt(name))
            return *found;
        // A bare language expands to its main country, "de" to "de_DE". An unknown language gives
        // the C locale, which is passed over.
        const QLocale locale(language);
        if (locale.language() != QLocale::C) {
            if (auto found = attempt(locale.name()))
                return *found;
        }
        // For "de_AT" the order is de_AT, de_DE, then whatever other German dictionaries the
        // folders hold.
        for (const QString& other : namesOfLanguage(language, dirs)) {
            if (auto found = attempt(other))
                return *found;
        }
    }
    if (auto found = attempt(QStringLiteral("en_US")))
        return *found;
    throw SnipdockError(QStringLiteral("No spelling dictionary found: looked for %1 (.aff and .dic) in %2.")
                            .arg(tried.join(QStringLiteral(", ")),
                                 dirs.isEmpty() ? QStringLiteral("no folder") : dirs.join(QStringLiteral(", "))));
}

NuspellService::NuspellService(const DictionaryFiles& files)
    : m_name(files.name)
    , m_impl(std::make_unique<Impl>()) {
    try {
        // Only the .aff path is handed over; nuspell looks for the .dic beside it under the same
        // base name, which is how findIn() pairs them.
        m_impl->dictionary.load_aff_dic(std::filesystem::path(QFile::encodeName(files.affPath).toStdString()));
    } catch (const std::exception& error) {
        throw SnipdockError(QStringLiteral("The spelling dictionary %1 could not be loaded: %2")
                                .arg(files.affPath, QString::fromLocal8Bit(error.what())));
    }
}

// Defined here because destroying the unique_ptr needs the complete Impl.
NuspellService::~NuspellService() = default;

std::unique_ptr<SpellService> NuspellService::openForUser() {
    return std::make_unique<NuspellService>(findDictionary(userLanguages(), defaultDictionaryDirs()));
}

// Words come back in text order and repeats are kept, so misspeltCount() counts occurrences, not
// distinct words. With firstOnly the search stops at the first hit.
QStringList NuspellService::misspelt(const QString& text, bool firstOnly) const {
    if (!m_impl)
        throw SnipdockError(QStringLiteral("The spell check has already ended."));
    QStringList found;
    for (const QString& word : checkedWords(text)) {
        if (m_impl->dictionary.spell(word.toStdString()))
            continue;
        found << word;
        if (firstOnly)
            break;
    }
    return found;
}

int NuspellService::misspeltCount(const QString& text) {
    return static_cast<int>(misspelt(text, false).size());
}

QString NuspellService::firstMisspelt(const QString& text) {
    const QStringList found = misspelt(text, true);
    // Checked words contain at least one letter, so an empty result can only mean that nothing was
    // misspelt.
    return found.isEmpty() ? QString() : found.front();
}

QStringList NuspellService::suggestions(const QString& word) {
    if (!m_impl)
        throw SnipdockError(QStringLiteral("The spell check has already ended."));
    std::vector<std::string> out;
    m_impl->dictionary.suggest(word.toStdString(), out);
    QStringList list;
    for (const std::string& suggestion : out)
        list << QString::fromStdString(suggestion);
    return list;
}

// An empty m_impl is the mark of an ended service that misspelt() and suggestions() test; a second
// call changes nothing.
void NuspellService::end() {
    m_impl.reset();
}
