#include "store/CodePage.h"

#include "store/IniFile.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>

#include <algorithm>
#include <exception>
#include <iconv.h>
#include <mutex>

namespace {

constexpr int kNumbers[] = {1250, 1251, 1252, 1253, 1254, 1255, 1256, 1257, 1258, CodePage::Latin1};

// The character glibc's converter gives for one byte, or 0 where it has none. Each byte is
// converted alone: iconv rejects the bytes a code page leaves undefined, where Windows passes them
// through, and glibc's 1255 and 1258 converters merge a letter with the accent byte after it,
// which Windows does not do and which would break the one byte, one character rule scrambling
// needs. Qt 6.4's QStringDecoder knows no Windows code page, so a table built once from iconv is
// the plain way that gives the Windows result for every byte.
char32_t convertedByte(iconv_t converter, unsigned char byte) {
    iconv(converter, nullptr, nullptr, nullptr, nullptr); // a fresh state for every byte
    char in = static_cast<char>(byte);
    char* inPointer = &in;
    size_t inLeft = 1;
    unsigned char out[8] = {};
    char* outPointer = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    if (iconv(converter, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1) || inLeft != 0)
        return 0;
    // A converter that waits for an accent gives the letter only when flushed.
    if (iconv(converter, nullptr, nullptr, &outPointer, &outLeft) == static_cast<size_t>(-1))
        return 0;
    if (sizeof out - outLeft != 4)
        return 0; // nothing, or more than one character
    return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
}

void warnOnce(const QString& text) {
    static QMutex mutex;
    static QSet<QString> warned;
    const QMutexLocker lock(&mutex);
    if (!warned.contains(text)) {
        warned.insert(text);
        qWarning("Snipdock: %s", qPrintable(text));
    }
}

} // namespace

CodePage::CodePage(int number)
    : m_number(number) {
    for (int i = 0; i < 128; ++i)
        m_high[i] = static_cast<char16_t>(0x80 + i);
    if (number != Latin1) {
        const QByteArray name = "CP" + QByteArray::number(number);
        iconv_t converter = iconv_open("UTF-32LE", name.constData());
        if (converter == reinterpret_cast<iconv_t>(-1)) { // NOLINT(performance-no-int-to-ptr): the API's error value
            warnOnce(QStringLiteral("code page %1 is not available; reading it as Latin-1").arg(number));
        } else {
            for (int i = 0; i < 128; ++i) {
                const char32_t c = convertedByte(converter, static_cast<unsigned char>(0x80 + i));
                // Only a character outside ASCII and within one UTF-16 unit keeps the table one-to-one.
                if (c >= 0x80 && c <= 0xFFFF && (c < 0xD800 || c > 0xDFFF))
                    m_high[i] = static_cast<char16_t>(c);
            }
            iconv_close(converter);
        }
    }
    for (int i = 0; i < 128; ++i) {
        m_bytes[i] = {m_high[i], static_cast<unsigned char>(0x80 + i)};
        const QByteArray utf8 = QString(QChar(m_high[i])).toUtf8();
        m_utf8[i][0] = static_cast<char>(utf8.size());
        std::copy(utf8.begin(), utf8.end(), m_utf8[i].begin() + 1);
    }
    std::sort(m_bytes.begin(), m_bytes.end());
}

const CodePage* CodePage::find(int number) {
    constexpr size_t count = std::size(kNumbers);
    static std::once_flag built[count];
    static const CodePage* pages[count] = {};
    const auto* at = std::find(std::begin(kNumbers), std::end(kNumbers), number);
    if (at == std::end(kNumbers))
        return nullptr;
    const auto index = static_cast<size_t>(at - std::begin(kNumbers));
    // Built on first use and kept for the run: a few hundred bytes each.
    std::call_once(built[index], [&] { pages[index] = new CodePage(number); });
    return pages[index];
}

int CodePage::byteOf(char16_t character) const {
    if (character < 0x80)
        return character;
    const auto found =
        std::lower_bound(m_bytes.begin(), m_bytes.end(), std::pair<char16_t, unsigned char>(character, 0));
    return found != m_bytes.end() && found->first == character ? found->second : -1;
}

void CodePage::appendUtf8(QByteArrayView bytes, QByteArray& out) const {
    // Sized once and filled through a pointer: appending byte by byte costs several times more.
    qsizetype size = 0;
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        size += byte < 0x80 ? 1 : m_utf8[byte - 0x80][0];
    }
    const qsizetype start = out.size();
    out.resize(start + size);
    char* to = out.data() + start;
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte < 0x80) {
            *to++ = b;
        } else {
            const auto& utf8 = m_utf8[byte - 0x80];
            for (int k = 1; k <= utf8[0]; ++k)
                *to++ = utf8[k];
        }
    }
}

QString CodePage::toUnicode(QByteArrayView bytes) const {
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        text[i] = QChar(character(static_cast<unsigned char>(bytes[i])));
    return text;
}

namespace LegacyCodePage {

int parse(QStringView text) {
    text = text.trimmed();
    for (const auto* latin1 : {u"latin1", u"latin-1", u"iso-8859-1", u"iso8859-1"}) {
        if (text.compare(QStringView(latin1), Qt::CaseInsensitive) == 0)
            return CodePage::Latin1;
    }
    for (const auto* prefix : {u"windows-", u"cp"}) {
        if (text.startsWith(QStringView(prefix), Qt::CaseInsensitive)) {
            text = text.sliced(QStringView(prefix).size());
            break;
        }
    }
    if (text.isEmpty() || !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return 0;
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok && CodePage::find(number) ? number : 0;
}

int forLocale(const QLocale& locale) {
    switch (locale.language()) {
    case QLocale::Polish:
    case QLocale::Czech:
    case QLocale::Slovak:
    case QLocale::Hungarian:
    case QLocale::Slovenian:
    case QLocale::Croatian:
    case QLocale::Romanian:
    case QLocale::Albanian:
        return 1250;
    // Written in either script: the code page follows the locale's script.
    case QLocale::Serbian:
    case QLocale::Bosnian:
        return locale.script() == QLocale::LatinScript ? 1250 : 1251;
    case QLocale::Azerbaijani:
    case QLocale::Uzbek:
        return locale.script() == QLocale::CyrillicScript ? 1251 : 1254;
    case QLocale::Russian:
    case QLocale::Ukrainian:
    case QLocale::Bulgarian:
    case QLocale::Belarusian:
    case QLocale::Macedonian:
    case QLocale::Kazakh:
    case QLocale::Kyrgyz:
    case QLocale::Tatar:
    case QLocale::Mongolian:
        return 1251;
    case QLocale::Greek:
        return 1253;
    case QLocale::Turkish:
        return 1254;
    case QLocale::Hebrew:
        return 1255;
    case QLocale::Arabic:
    case QLocale::Persian:
    case QLocale::Urdu:
        return 1256;
    case QLocale::Estonian:
    case QLocale::Latvian:
    case QLocale::Lithuanian:
        return 1257;
    case QLocale::Vietnamese:
        return 1258;
    default:
        return 1252;
    }
}

namespace {

// The setting in Settings.ini, or 0. Reading Settings.ini may itself need the code page (a file
// that is not UTF-8); that inner read goes without the setting, whose text is ASCII anyway.
int fromSettings(const QString& directory) {
    thread_local bool reading = false;
    if (reading || directory.isEmpty())
        return 0;
    const QString path = QDir(directory).filePath(QStringLiteral("Settings.ini"));
    if (!QFile::exists(path))
        return 0;
    reading = true;
    QString value;
    try {
        value = IniFile(path).readString(QStringLiteral("Snipdock"), QStringLiteral("LegacyCodePage"));
    } catch (const std::exception&) {
        // An unreadable Settings.ini holds no setting.
    }
    reading = false;
    const int number = parse(value);
    if (number == 0 && !value.trimmed().isEmpty())
        warnOnce(QStringLiteral("LegacyCodePage=%1 in %2 names no supported code page").arg(value, path));
    return number;
}

} // namespace

const CodePage& current(const QString& directory) {
    const QString fromEnvironment = qEnvironmentVariable("SNIPDOCK_LEGACY_CODEPAGE");
    int number = parse(fromEnvironment);
    if (number == 0 && !fromEnvironment.trimmed().isEmpty())
        warnOnce(QStringLiteral("SNIPDOCK_LEGACY_CODEPAGE=%1 names no supported code page").arg(fromEnvironment));
    if (number == 0)
        number = fromSettings(directory);
    if (number == 0)
        number = forLocale(QLocale());
    return *CodePage::find(number);
}

} // namespace LegacyCodePage
