#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <array>
#include <utility>

// A single-byte Windows code page: the one character of each of its 256 bytes, and back. Bytes
// 0x00-0x7F are ASCII in all of them. Every byte has a character of its own (a byte the code page
// leaves undefined stands for the control character of the same number, as Windows reads
// 1252's five), so a text in the code page and its bytes convert both ways without loss.
class CodePage {
public:
    // Latin-1 (ISO-8859-1): every byte the character of the same number.
    static constexpr int Latin1 = 28591;

    // 1250-1258, or Latin1; nullptr for any other number.
    static const CodePage* find(int number);

    int number() const { return m_number; }
    char16_t character(unsigned char byte) const { return byte < 0x80 ? byte : m_high[byte - 0x80]; }
    // The byte of a character of the code page, or -1 for a character it does not hold.
    int byteOf(char16_t character) const;
    // Appends the text of bytes in the code page, as UTF-8.
    void appendUtf8(QByteArrayView bytes, QByteArray& out) const;
    QString toUnicode(QByteArrayView bytes) const;

private:
    explicit CodePage(int number);

    int m_number;
    std::array<char16_t, 128> m_high{};                            // the characters of 0x80-0xFF
    std::array<std::pair<char16_t, unsigned char>, 128> m_bytes{}; // the same, by character
    std::array<std::array<char, 4>, 128> m_utf8{};                 // UTF-8 of each, length first
};

// The code page of the Windows program's files: texts in a copy.ini or Settings.ini that is not
// UTF-8 are read in it, and scrambling works in its terms.
namespace LegacyCodePage {

// The number a setting names: "1251", "cp1251", "windows-1251", or "latin1" / "iso-8859-1" /
// "28591"; 0 for anything else, a code page not supported included.
int parse(QStringView text);

// The single-byte code page Windows uses for the locale's language; 1252 for a language it
// writes in none of the others.
int forLocale(const QLocale& locale);

// The code page in force: SNIPDOCK_LEGACY_CODEPAGE when set, else LegacyCodePage in the
// [Snipdock] section of Settings.ini in directory, else the one of the program's locale (QLocale()).
// A value that names no supported code page is passed over with a warning.
const CodePage& current(const QString& directory);

} // namespace LegacyCodePage
