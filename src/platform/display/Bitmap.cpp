#include "platform/display/Bitmap.h"

#include <cmath>

namespace platform::display {

namespace {

bool nearOne(double v) { return v >= 0.999 && v <= 1.001; }

// std::floor without the call, for the one per sprite per frame; never
// given -0, so the sign of a zero result cannot differ.
double floorOf(double v) {
    if (!(std::fabs(v) < 1e15)) return std::floor(v);
    double t = double(static_cast<long long>(v));
    return t > v ? t - 1 : t;
}

}  // namespace

geom::Matrix Bitmap::snapped(const geom::Matrix& m, PixelSnapping p) {
    bool snap = p == PixelSnapping::ALWAYS ||
                (p == PixelSnapping::AUTO && m.b == 0 && m.c == 0 && nearOne(m.a) && nearOne(m.d));
    if (!snap || !std::isfinite(m.tx) || !std::isfinite(m.ty)) return m;
    geom::Matrix r = m;
    // Halves go right and down, as they do for a rounded screen position.
    r.tx = floorOf(m.tx + 0.5);
    r.ty = floorOf(m.ty + 0.5);
    return r;
}

}  // namespace platform::display
