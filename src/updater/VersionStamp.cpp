#include "updater/VersionStamp.h"

#include <QBuffer>
#include <QFile>
#include <cstring>
#include <memory>

namespace {

// Reads little- or big-endian integers out of a file, with every offset checked against its size.
class ElfReader {
public:
    // Reads a file, or bytes already in memory.
    explicit ElfReader(const QString& path)
        : m_owned(std::make_unique<QFile>(path))
        , m_file(*m_owned) {}
    explicit ElfReader(const QByteArray& bytes)
        : m_owned(std::make_unique<QBuffer>())
        , m_file(*m_owned) {
        // QBuffer ignores new data once it is open, so the bytes must be set before open().
        static_cast<QBuffer&>(m_file).setData(bytes);
    }

    bool open() {
        if (!m_file.open(QIODevice::ReadOnly))
            return false;
        // bytes() measures against this size. Until open() has run it is 0, and a read of one byte
        // or more is refused.
        m_size = m_file.size();
        return true;
    }
    qint64 size() const { return m_size; }
    void setBigEndian(bool big) { m_big = big; }
    bool bigEndian() const { return m_big; }

    bool bytes(qint64 offset, qint64 length, char* out) {
        // Subtracting instead of adding offset and length avoids overflow. With a size of 100,
        // offset 96 and length 8 fail because 8 is more than the 4 bytes left.
        if (offset < 0 || length < 0 || offset > m_size || length > m_size - offset)
            return false;
        if (!m_file.seek(offset))
            return false;
        return m_file.read(out, length) == length;
    }

    // width may be at most 8, the size of the buffer. The value is built from its most significant
    // byte down: the little-endian bytes 34 12 are taken from index 1 first, giving 0x12 and then
    // 0x1234.
    std::optional<quint64> uint(qint64 offset, int width) {
        unsigned char buffer[8];
        if (!bytes(offset, width, reinterpret_cast<char*>(buffer)))
            return std::nullopt;
        quint64 value = 0;
        for (int i = 0; i < width; ++i) {
            const int index = m_big ? i : width - 1 - i;
            value = (value << 8) | buffer[index];
        }
        return value;
    }

private:
    // Must stay declared before m_file: members are initialised in declaration order, and m_file
    // binds to the device held here.
    std::unique_ptr<QIODevice> m_owned;
    QIODevice& m_file;
    qint64 m_size = 0;
    bool m_big = false;
};

struct SectionHeader {
    quint64 name = 0;
    quint64 type = 0;
    quint64 offset = 0;
    quint64 size = 0;
};

// A section of this type takes up no space in the file, so its offset leads to no content.
constexpr quint64 SectionTypeNoBits = 8;

std::optional<SectionHeader> sectionHeader(ElfReader& reader, bool is64, quint64 tableOffset, quint64 entrySize,
                                           quint64 index) {
    // Bounding index by division keeps index * entrySize within the file size, so the product
    // cannot wrap.
    if (entrySize == 0 || index > (quint64(reader.size()) / entrySize))
        return std::nullopt;
    const quint64 base = tableOffset + index * entrySize;
    if (base > quint64(reader.size()))
        return std::nullopt;
    const qint64 at = qint64(base);
    SectionHeader header;
    auto name = reader.uint(at, 4);
    auto type = reader.uint(at + 4, 4);
    // The 64-bit layout widens the flags and address fields ahead of these two, which moves offset
    // from byte 16 to 24 and size from 20 to 32.
    auto offset = is64 ? reader.uint(at + 24, 8) : reader.uint(at + 16, 4);
    auto size = is64 ? reader.uint(at + 32, 8) : reader.uint(at + 20, 4);
    if (!name || !type || !offset || !size)
        return std::nullopt;
    header.name = *name;
    header.type = *type;
    header.offset = *offset;
    header.size = *size;
    return header;
}

std::optional<VersionStamp::RecordLocation> locate(ElfReader& reader) {
    unsigned char ident[16];
    if (!reader.bytes(0, 16, reinterpret_cast<char*>(ident)))
        return std::nullopt;
    if (ident[0] != 0x7f || ident[1] != 'E' || ident[2] != 'L' || ident[3] != 'F')
        return std::nullopt;
    const bool is64 = ident[4] == 2;
    if (ident[4] != 1 && ident[4] != 2)
        return std::nullopt;
    if (ident[5] != 1 && ident[5] != 2)
        return std::nullopt;
    // Has to come before the first multi-byte field is read; the identification bytes above are
    // single bytes and need no order.
    reader.setBigEndian(ident[5] == 2);

    const auto shoff = is64 ? reader.uint(0x28, 8) : reader.uint(0x20, 4);
    const auto shentsize = is64 ? reader.uint(0x3A, 2) : reader.uint(0x2E, 2);
    auto shnum = is64 ? reader.uint(0x3C, 2) : reader.uint(0x30, 2);
    auto shstrndx = is64 ? reader.uint(0x3E, 2) : reader.uint(0x32, 2);
    if (!shoff || !shentsize || !shnum || !shstrndx || *shoff == 0)
        return std::nullopt;
    // Larger entries are accepted, since the table is stepped through by the size the file states.
    if (*shentsize < (is64 ? 64u : 40u))
        return std::nullopt;

    // Many sections: the real counts live in the first section header.
    if (*shnum == 0 || *shstrndx == 0xffff) {
        const auto first = sectionHeader(reader, is64, *shoff, *shentsize, 0);
        if (!first)
            return std::nullopt;
        if (*shnum == 0)
            shnum = first->size;
        if (*shstrndx == 0xffff) {
            // The first header's link field holds the real index of the name table. SectionHeader
            // does not carry that field, so it is read directly.
            const auto link = reader.uint(qint64(*shoff) + (is64 ? 40 : 24), 4);
            if (!link)
                return std::nullopt;
            shstrndx = *link;
        }
    }
    // The division also ensures that the product of count and entry size in the next test cannot
    // wrap.
    if (*shnum > quint64(reader.size()) / *shentsize || *shstrndx >= *shnum)
        return std::nullopt;
    // A cut file: the whole section table must be there.
    if (*shoff > quint64(reader.size()) || quint64(reader.size()) - *shoff < *shnum * *shentsize)
        return std::nullopt;

    const auto names = sectionHeader(reader, is64, *shoff, *shentsize, *shstrndx);
    if (!names || names->type == SectionTypeNoBits)
        return std::nullopt;

    // Comparing the NUL as well keeps a longer name that merely starts with SectionName from
    // matching.
    const qint64 wantedLength = qint64(sizeof(VersionStamp::SectionName)); // with its NUL
    // Entry 0 is reserved in ELF and describes no real section.
    for (quint64 i = 1; i < *shnum; ++i) {
        const auto section = sectionHeader(reader, is64, *shoff, *shentsize, i);
        if (!section)
            return std::nullopt;
        // A name too close to the end of the name table cannot be the wanted one, so just this
        // section is skipped.
        if (section->name >= names->size || names->size - section->name < quint64(wantedLength))
            continue;
        char name[sizeof(VersionStamp::SectionName)];
        if (!reader.bytes(qint64(names->offset + section->name), wantedLength, name))
            continue;
        if (std::memcmp(name, VersionStamp::SectionName, sizeof(name)) != 0)
            continue;
        // From here on the name has matched, so a failed check ends the search instead of moving
        // on to another section.
        if (section->type == SectionTypeNoBits || section->size < quint64(VersionStamp::RecordSize))
            return std::nullopt;
        // The whole record must be inside the file.
        if (section->offset > quint64(reader.size()) ||
            quint64(reader.size()) - section->offset < quint64(VersionStamp::RecordSize))
            return std::nullopt;
        char magic[8];
        if (!reader.bytes(qint64(section->offset), 8, magic) ||
            std::memcmp(magic, VersionStamp::Magic, sizeof(magic)) != 0)
            return std::nullopt;
        return VersionStamp::RecordLocation{qint64(section->offset), reader.bigEndian()};
    }
    return std::nullopt;
}

std::optional<std::array<std::uint16_t, 4>> readRecord(ElfReader& reader) {
    if (!reader.open())
        return std::nullopt;
    const auto location = locate(reader);
    if (!location)
        return std::nullopt;
    std::array<std::uint16_t, 4> numbers{};
    for (qint64 i = 0; i < 4; ++i) {
        const auto value = reader.uint(location->offset + 8 + 2 * i, 2);
        if (!value)
            return std::nullopt;
        numbers[std::size_t(i)] = std::uint16_t(*value);
    }
    return numbers;
}

} // namespace

namespace VersionStamp {

std::optional<RecordLocation> locateRecord(const QString& path) {
    ElfReader reader(path);
    if (!reader.open())
        return std::nullopt;
    return locate(reader);
}

std::optional<std::array<std::uint16_t, 4>> readNumbers(const QString& path) {
    ElfReader reader(path);
    return readRecord(reader);
}

std::optional<std::array<std::uint16_t, 4>> readNumbers(const QByteArray& bytes) {
    ElfReader reader(bytes);
    return readRecord(reader);
}

bool writeNumbers(const QString& path, const std::array<std::uint16_t, 4>& numbers) {
    const auto location = locateRecord(path);
    if (!location)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || !file.seek(location->offset + 8))
        return false;
    char bytes[8];
    for (std::size_t i = 0; i < 4; ++i) {
        const std::uint16_t value = numbers[i];
        const char high = char(value >> 8);
        const char low = char(value & 0xff);
        bytes[2 * i] = location->bigEndian ? high : low;
        bytes[2 * i + 1] = location->bigEndian ? low : high;
    }
    return file.write(bytes, 8) == 8 && file.flush();
}

} // namespace VersionStamp

namespace {

QString numbersText(const std::optional<std::array<std::uint16_t, 4>>& numbers) {
    if (!numbers)
        return {};
    return QStringLiteral("%1.%2.%3.%4").arg((*numbers)[0]).arg((*numbers)[1]).arg((*numbers)[2]).arg((*numbers)[3]);
}

} // namespace

QString GetFileVersionText(const QString& path) {
    return numbersText(VersionStamp::readNumbers(path));
}

QString GetVersionTextOf(const QByteArray& executable) {
    return numbersText(VersionStamp::readNumbers(executable));
}
