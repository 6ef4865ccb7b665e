#pragma once
// Mutated inputs almost never carry a right checksum, and the readers drop
// such chunks and pages before any parsing; the fuzzers run each input as
// it is and once more with its checksums repaired, so mutations reach the
// parsers behind them.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzing {

// PNG chunks: big-endian length, type, data, CRC-32 (zlib's) of type + data.
inline std::uint32_t pngCrc(const std::uint8_t* p, std::size_t n) {
    std::uint32_t c = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= p[i];
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
    }
    return c ^ 0xFFFFFFFFu;
}

inline std::vector<std::uint8_t> repairPng(const std::uint8_t* data, std::size_t size) {
    std::vector<std::uint8_t> out(data, data + size);
    std::size_t pos = 8;
    while (pos + 12 <= out.size()) {
        std::uint32_t len = std::uint32_t(out[pos]) << 24 | std::uint32_t(out[pos + 1]) << 16 |
                            std::uint32_t(out[pos + 2]) << 8 | out[pos + 3];
        if (len > out.size() - pos - 12) break;
        std::uint32_t crc = pngCrc(&out[pos + 4], len + 4);
        std::size_t at = pos + 8 + len;
        for (int k = 0; k < 4; ++k) out[at + std::size_t(k)] = std::uint8_t(crc >> (24 - 8 * k));
        pos = at + 4;
    }
    return out;
}

// Ogg pages: "OggS", 27-byte header with a segment table; CRC-32 (polynomial
// 0x04C11DB7, not reflected, start 0) over the page with its CRC field zeroed.
inline std::vector<std::uint8_t> repairOgg(const std::uint8_t* data, std::size_t size) {
    static const auto table = [] {
        std::vector<std::uint32_t> t(256);
        for (std::uint32_t i = 0; i < 256; ++i) {
            std::uint32_t r = i << 24;
            for (int k = 0; k < 8; ++k) r = (r & 0x80000000u) ? (r << 1) ^ 0x04C11DB7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    std::vector<std::uint8_t> out(data, data + size);
    std::size_t pos = 0;
    while (pos + 27 <= out.size()) {
        if (out[pos] != 'O' || out[pos + 1] != 'g' || out[pos + 2] != 'g' || out[pos + 3] != 'S') {
            ++pos;
            continue;
        }
        std::size_t segments = out[pos + 26];
        if (pos + 27 + segments > out.size()) break;
        std::size_t body = 0;
        for (std::size_t s = 0; s < segments; ++s) body += out[pos + 27 + s];
        std::size_t end = pos + 27 + segments + body;
        if (end > out.size()) break;
        for (int k = 0; k < 4; ++k) out[pos + 22 + std::size_t(k)] = 0;
        std::uint32_t crc = 0;
        for (std::size_t i = pos; i < end; ++i) crc = (crc << 8) ^ table[((crc >> 24) ^ out[i]) & 0xFF];
        for (int k = 0; k < 4; ++k) out[pos + 22 + std::size_t(k)] = std::uint8_t(crc >> (8 * k));
        pos = end;
    }
    return out;
}

}  // namespace fuzzing
