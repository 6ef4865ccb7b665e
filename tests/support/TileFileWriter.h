#pragma once

// Scene tile files written in code: the length table, then per block the
// layer id, an unused int32 and the runs, all big-endian.

#include <cstdint>
#include <vector>

namespace trelvox::testing {

struct TileRun {
    int16_t autotile, tileset, tile, length;
};

struct TileBlock {
    int32_t layerID;
    std::vector<TileRun> runs;
    int32_t lengthDelta = 0;  // added to the stored block length
};

inline void putInt(std::vector<uint8_t>& b, int32_t v) {
    for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(uint32_t(v) >> s));
}
inline void putShort(std::vector<uint8_t>& b, int16_t v) {
    b.push_back(uint8_t(uint16_t(v) >> 8));
    b.push_back(uint8_t(uint16_t(v)));
}

inline std::vector<uint8_t> tileFile(const std::vector<TileBlock>& blocks) {
    std::vector<uint8_t> b;
    for (auto& k : blocks) putInt(b, int32_t(8 + 8 * k.runs.size()) + k.lengthDelta);
    for (auto& k : blocks) {
        putInt(b, k.layerID);
        putInt(b, 0);
        for (auto& r : k.runs) {
            putShort(b, r.autotile);
            putShort(b, r.tileset);
            putShort(b, r.tile);
            putShort(b, r.length);
        }
    }
    return b;
}

}  // namespace trelvox::testing
