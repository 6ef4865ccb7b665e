#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/geom/Point.h"

namespace trelvox::models::scene {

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
