/*
 * Recolours single straight ARGB pixels, either scaling and shifting each channel on its own or
 * mixing the channels through a matrix. Sums stay in doubles until the end, when each is clamped
 * to a byte and packed.
 */
#include <cmath>

#include "platform/display/ColorTransform.h"
#include "platform/display/Filters.h"

namespace platform::display {

namespace {
std::uint32_t channel(double v) {
    // Written as a negation so that NaN gives 0 too and never reaches the cast.
    if (!(v > 0)) return 0;
    if (v >= 255) return 255;
    return static_cast<std::uint32_t>(v);  // truncated, as pixel math on bytes does
}
}  // namespace

void ColorTransform::concat(const ColorTransform& s) {
    // Offsets go first because they need the old multipliers: multiplier 0.5 and offset 10 with an
    // inner offset of 20 give 20.
    redOffset += s.redOffset * redMultiplier;
    greenOffset += s.greenOffset * greenMultiplier;
    blueOffset += s.blueOffset * blueMultiplier;
    alphaOffset += s.alphaOffset * alphaMultiplier;
    redMultiplier *= s.redMultiplier;
    greenMultiplier *= s.greenMultiplier;
    blueMultiplier *= s.blueMultiplier;
    alphaMultiplier *= s.alphaMultiplier;
}

std::uint32_t ColorTransform::apply(std::uint32_t p) const {
    double a = (p >> 24) & 0xFF, r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
    return channel(a * alphaMultiplier + alphaOffset) << 24 | channel(r * redMultiplier + redOffset) << 16 |
           channel(g * greenMultiplier + greenOffset) << 8 | channel(b * blueMultiplier + blueOffset);
}

std::uint32_t ColorMatrixFilter::apply(std::uint32_t p) const {
    // The matrix takes red, green, blue, alpha, so alpha moves from the top byte to last place.
    double in[4] = {double((p >> 16) & 0xFF), double((p >> 8) & 0xFF), double(p & 0xFF), double((p >> 24) & 0xFF)};
    std::uint32_t out[4];
    for (int row = 0; row < 4; ++row) {
        const double* m = &matrix[size_t(row) * 5];
        out[row] = channel(m[0] * in[0] + m[1] * in[1] + m[2] * in[2] + m[3] * in[3] + m[4]);
    }
    return out[3] << 24 | out[0] << 16 | out[1] << 8 | out[2];
}

}  // namespace platform::display
