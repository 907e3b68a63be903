#pragma once
// Little-endian fields of the binary files the program writes (TGA, PCX,
// zip) and reads (zip): low byte first. `Bytes` is any byte buffer with
// append(const char *, size), e.g. std::string or QByteArray.

#include <cstdint>

namespace plexory {

// Stores the low 16 bits of `value` at `at`.
inline void putLE16(char *at, std::uint16_t value)
{
    at[0] = static_cast<char>(value & 0xFF);
    at[1] = static_cast<char>(value >> 8);
}

// Appends the low 16 bits of `value`.
template <typename Bytes>
void appendLE16(Bytes &out, std::uint16_t value)
{
    char bytes[2];
    putLE16(bytes, value);
    out.append(bytes, 2);
}

// Appends the 32 bits of `value`.
template <typename Bytes>
void appendLE32(Bytes &out, std::uint32_t value)
{
    char bytes[4];
    putLE16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    putLE16(bytes + 2, static_cast<std::uint16_t>(value >> 16));
    out.append(bytes, 4);
}

// The 16 or 32 bits stored at `at`.
inline std::uint16_t readLE16(const char *at)
{
    const auto *u = reinterpret_cast<const unsigned char *>(at);
    return static_cast<std::uint16_t>(u[0] | (u[1] << 8));
}
inline std::uint32_t readLE32(const char *at)
{
    return readLE16(at) | (static_cast<std::uint32_t>(readLE16(at + 2)) << 16);
}

} // namespace plexory
