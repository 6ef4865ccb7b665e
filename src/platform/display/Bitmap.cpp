#include "platform/display/Bitmap.h"

#include <cmath>

namespace platform::display {

namespace {

bool nearOne(double v) { return v >= 0.999 && v <= 1.001; }

}  // namespace

geom::Matrix Bitmap::snapped(const geom::Matrix& m, PixelSnapping p) {
    bool snap = p == PixelSnapping::ALWAYS ||
                (p == PixelSnapping::AUTO && m.b == 0 && m.c == 0 && nearOne(m.a) && nearOne(m.d));
    if (!snap || !std::isfinite(m.tx) || !std::isfinite(m.ty)) return m;
    geom::Matrix r = m;
    // Halves go right and down, as they do for a rounded screen position.
    r.tx = std::floor(m.tx + 0.5);
    r.ty = std::floor(m.ty + 0.5);
    return r;
}

}  // namespace platform::display
