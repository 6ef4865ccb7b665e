#pragma once

#include <cstdint>

namespace platform::display {

// Per channel: out = in * multiplier + offset (offsets in 0..255 units), clamped to 0..255.
struct ColorTransform {
    double redMultiplier = 1;
    double greenMultiplier = 1;
    double blueMultiplier = 1;
    double alphaMultiplier = 1;
    double redOffset = 0;
    double greenOffset = 0;
    double blueOffset = 0;
    double alphaOffset = 0;

    ColorTransform() = default;
    ColorTransform(double rm, double gm, double bm, double am, double ro = 0, double go = 0, double bo = 0,
                   double ao = 0)
        : redMultiplier(rm),
          greenMultiplier(gm),
          blueMultiplier(bm),
          alphaMultiplier(am),
          redOffset(ro),
          greenOffset(go),
          blueOffset(bo),
          alphaOffset(ao) {}

    bool isIdentity() const {
        return redMultiplier == 1 && greenMultiplier == 1 && blueMultiplier == 1 && alphaMultiplier == 1 &&
               redOffset == 0 && greenOffset == 0 && blueOffset == 0 && alphaOffset == 0;
    }
    // this becomes "second applied first, then this" (an inner transform inside an outer one).
    void concat(const ColorTransform& second);
    // Applies to one straight ARGB pixel.
    std::uint32_t apply(std::uint32_t argb) const;

    bool operator==(const ColorTransform&) const = default;
};

}  // namespace platform::display
