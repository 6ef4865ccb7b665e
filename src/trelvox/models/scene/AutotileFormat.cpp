/*
 * Numbers the distinct corner sets of a 256-entry pattern table by object identity, not by
 * content. The constructor first gives each pattern its variant number in animIndex, then fills
 * animCorners, which leads from a variant number back to its corner set. The text functions only
 * format corner points.
 */
#include "trelvox/models/scene/AutotileFormat.h"

#include <map>

#include "trelvox/base/Value.h"

namespace trelvox::models::scene {

static std::string pointText(const platform::geom::Point& p) {
    return "(x=" + base::formatFloat(p.x) + ", y=" + base::formatFloat(p.y) + ")";
}

std::string Corners::toString() const {
    return "TL: " + pointText(tl) + ", TR: " + pointText(tr) + ", BL: " + pointText(bl) + ", BR: " + pointText(br);
}

AutotileFormat::AutotileFormat(std::string name, int32_t id, int32_t tilesAcross, int32_t tilesDown,
                               const std::vector<std::shared_ptr<Corners>>& corners)
    : name(std::move(name)), id(id), tilesAcross(tilesAcross), tilesDown(tilesDown) {
    // A pattern beyond the given list counts as having no corner set (null),
    // which is one variant of its own like any other object.
    std::map<const Corners*, int32_t> numbers;
    animIndex.assign(256, 0);
    for (int p = 0; p < 256; ++p) {
        const Corners* c = std::size_t(p) < corners.size() ? corners[std::size_t(p)].get() : nullptr;
        auto it = numbers.find(c);
        if (it != numbers.end()) {
            animIndex[std::size_t(p)] = it->second;
        } else {
            // The size before insertion is the next free number, so patterns holding A, A, B, A
            // get 0, 0, 1, 0.
            int32_t n = int32_t(numbers.size());
            numbers.emplace(c, n);
            animIndex[std::size_t(p)] = n;
        }
    }
    // 255 is all eight neighbour flags together.
    defaultAnimationIndex = animIndex[255];
    autotileArrayLength = int32_t(numbers.size());
    // The variant of the missing corner set, if there is one, keeps this null.
    animCorners.assign(std::size_t(autotileArrayLength), nullptr);
    for (int p = 0; p < 256; ++p)
        if (std::size_t(p) < corners.size())
            animCorners[std::size_t(animIndex[std::size_t(p)])] = corners[std::size_t(p)];
}

}  // namespace trelvox::models::scene
