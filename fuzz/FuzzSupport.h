#pragma once

// Small helpers shared by the fuzz targets.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// A broken promise of the code under test: print it and abort, so libFuzzer keeps the input.
#define FUZZ_CHECK(condition, what)                                                                                    \
    do {                                                                                                               \
        if (!(condition)) {                                                                                            \
            std::fprintf(stderr, "fuzz check failed: %s (%s:%d)\n", what, __FILE__, __LINE__);                         \
            std::abort();                                                                                              \
        }                                                                                                              \
    } while (false)

// Reads the input from the front: a few bytes of choices, then the rest as data.
class FuzzInput {
public:
    FuzzInput(const uint8_t* data, size_t size)
        : m_data(data)
        , m_size(size) {}
    uint8_t byte() { return m_pos < m_size ? m_data[m_pos++] : 0; }
    // The next piece up to a zero byte (or the end), as raw bytes.
    QByteArray piece() {
        size_t end = m_pos;
        while (end < m_size && m_data[end] != 0)
            ++end;
        QByteArray result(reinterpret_cast<const char*>(m_data + m_pos), static_cast<qsizetype>(end - m_pos));
        m_pos = end < m_size ? end + 1 : end;
        return result;
    }
    QByteArray rest() {
        QByteArray result(reinterpret_cast<const char*>(m_data + m_pos), static_cast<qsizetype>(m_size - m_pos));
        m_pos = m_size;
        return result;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    size_t m_pos = 0;
};
