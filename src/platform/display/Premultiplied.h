#pragma once

#include <algorithm>
#include <cstdint>

namespace platform::display {

// ARGB with each colour multiplied by alpha (rounded to nearest), as
// renderers draw it.
inline std::uint32_t premultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto m = [&](int s) { return (((p >> s) & 0xFF) * a + 127) / 255; };
    return a << 24 | m(16) << 16 | m(8) << 8 | m(0);
}

// The straight ARGB of a premultiplied pixel: alpha divided back out.
inline std::uint32_t unpremultiply(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto u = [&](int s) { return std::min<std::uint32_t>(255, (((p >> s) & 0xFF) * 255 + a / 2) / a); };
    return a << 24 | u(16) << 16 | u(8) << 8 | u(0);
}

}  // namespace platform::display
