#pragma once
// Little-endian fields of the binary files the program writes (TGA, PCX,
// zip) and reads (zip): low byte first.

#include <QByteArray>
#include <QtEndian>

#include <cstdint>

namespace plexory {

// Stores the low 16 bits of `value` at `at`.
inline void putLE16(char *at, std::uint16_t value) { qToLittleEndian(value, at); }

// Appends the low 16 bits of `value`.
inline void appendLE16(QByteArray &out, std::uint16_t value)
{
    char bytes[2];
    qToLittleEndian(value, bytes);
    out.append(bytes, 2);
}

// Appends the 32 bits of `value`.
inline void appendLE32(QByteArray &out, std::uint32_t value)
{
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

// The 16 or 32 bits stored at `at`.
inline std::uint16_t readLE16(const char *at) { return qFromLittleEndian<std::uint16_t>(at); }
inline std::uint32_t readLE32(const char *at) { return qFromLittleEndian<std::uint32_t>(at); }

} // namespace plexory
