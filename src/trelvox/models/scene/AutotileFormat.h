#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geom/Point.h"

namespace trelvox::models::scene {

// The neighbour flags of an autotile cell. A neighbour pattern is the or of
// the flags of the neighbours that hold another tile (0 to 255).
struct Autotile {
    static constexpr int32_t NO_AUTOTILE_DATA = 0;
    static constexpr int32_t CORNER_TL = 1;
    static constexpr int32_t CORNER_TR = 2;
    static constexpr int32_t CORNER_BR = 4;
    static constexpr int32_t CORNER_BL = 8;
    static constexpr int32_t SIDE_L = 16;
    static constexpr int32_t SIDE_T = 32;
    static constexpr int32_t SIDE_R = 64;
    static constexpr int32_t SIDE_B = 128;
};

// The recipe of one autotile variant: which quarter tile goes into each quarter.
class Corners {
public:
    Corners(platform::geom::Point tl, platform::geom::Point tr, platform::geom::Point bl, platform::geom::Point br)
        : tl(tl), tr(tr), bl(bl), br(br) {}
    platform::geom::Point tl, tr, bl, br;
    std::string toString() const;
};

// An autotile format: for each of the 256 neighbour patterns the variant to
// draw. Patterns sharing one Corners object share a variant.
class AutotileFormat {
public:
    AutotileFormat(std::string name, int32_t id, int32_t tilesAcross, int32_t tilesDown,
                   const std::vector<std::shared_ptr<Corners>>& corners);

    int32_t autotileArrayLength = 0;
    int32_t defaultAnimationIndex = 0;
    std::string name;
    int32_t id;
    int32_t tilesAcross;
    int32_t tilesDown;
    std::vector<int32_t> animIndex;
    std::vector<std::shared_ptr<Corners>> animCorners;
};

}  // namespace trelvox::models::scene
