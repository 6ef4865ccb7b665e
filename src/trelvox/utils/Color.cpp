/*
 * Converts colours between double channels, nominally 0 to 1, and packed 32-bit integers, and
 * replaces single channels inside packed values. Objects are packed through byteOf(), which rounds
 * without limiting, while the static functions that take doubles use clampedByte(), which limits
 * first. The way back is channelOf(), which looks at the low byte alone. The packed ARGB functions
 * for red, and the green and blue getters, forward to RGB.
 */
#include "trelvox/utils/Color.h"

#include "trelvox/base/Value.h"

namespace trelvox::utils {

namespace {

using u32 = std::uint32_t;

constexpr double kByteToChannel = 0.00392156862745098;

// Packing is done on unsigned values so that right shifts bring in zeros: 0xFF000000 >> 24 gives
// 255, where a negative int would give -1.
int bits(u32 v) { return int(v); }
u32 u(int v) { return u32(v); }

// No limit here: 1.5 gives 383 and -0.5 gives -128, which no longer fit a byte.
int byteOf(double ch) { return Mathematics::round(ch * 255); }
// NaN fails both comparisons and round() turns it into 0, so the result lies in 0 to 255 for any
// input.
int clampedByte(double ch) {
    if (ch < 0) return 0;
    if (ch > 1) return 255;
    return byteOf(ch);
}
double channelOf(int v) { return double(v & 0xFF) * kByteToChannel; }

}  // namespace

// ---- Mathematics ----

int Mathematics::round(double x) {
    // Truncation drops the fraction toward zero, so half is added away from zero first: 2.5
    // becomes 3 and -2.5 becomes -3. NaN fails both tests and falls through to 0.
    if (x > 0) return base::truncateToInt(x + 0.5);
    if (x < 0) return base::truncateToInt(x - 0.5);
    return 0;
}

int Mathematics::clamp(int value, int min, int max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

double Mathematics::fclamp(double value, double min, double max) {
    if (value < min) return min;
    if (value > max) return max;
    return value;
}

// ---- RGB ----

void RGB::set(double r_, double g_, double b_) {
    r = r_;
    g = g_;
    b = b_;
}

// t is not limited: from 0.2 to 0.6, t = 0.25 gives 0.3 and t = 1.5 overshoots to 0.8.
void RGB::lerp(const RGB& to, RGB& out, double t) const {
    // Read everything first: out may be this colour or `to`.
    double nr = (to.r - r) * t + r, ng = (to.g - g) * t + g, nb = (to.b - b) * t + b;
    out.r = nr;
    out.g = ng;
    out.b = nb;
}

int RGB::getR8() const { return byteOf(r); }
int RGB::getG8() const { return byteOf(g); }
int RGB::getB8() const { return byteOf(b); }
int RGB::get24() const { return bits(u(byteOf(r)) << 16 | u(byteOf(g)) << 8 | u(byteOf(b))); }
void RGB::set24(int r8, int g8, int b8) {
    r = channelOf(r8);
    g = channelOf(g8);
    b = channelOf(b8);
}
RGB& RGB::copy(RGB& to) const {
    to.r = r;
    to.g = g;
    to.b = b;
    return to;
}

// Each argument is cut to its low byte, so 256 becomes 0 here, while setRGBf(), which limits,
// turns 1.2 into 255.
int RGB::setRGBi(int r, int g, int b) { return bits((u(r) & 0xFF) << 16 | (u(g) & 0xFF) << 8 | (u(b) & 0xFF)); }
int RGB::setRGBf(double r, double g, double b) { return setRGBi(clampedByte(r), clampedByte(g), clampedByte(b)); }
int RGB::getR(int rgb) { return bits((u(rgb) >> 16) & 0xFF); }
int RGB::getG(int rgb) { return bits((u(rgb) >> 8) & 0xFF); }
int RGB::getB(int rgb) { return bits(u(rgb) & 0xFF); }
double RGB::getRf(int rgb) { return channelOf(getR(rgb)); }
double RGB::getGf(int rgb) { return channelOf(getG(rgb)); }
double RGB::getBf(int rgb) { return channelOf(getB(rgb)); }
// The mask clears just the red byte and keeps the top one, so an ARGB value passed in keeps its
// alpha.
int RGB::setR(int rgb, int r) { return bits((u(rgb) & 0xFF00FFFFu) | (u(r) & 0xFF) << 16); }
int RGB::setRf(int rgb, double f) { return bits((u(rgb) & 0xFF00FFFFu) | u(clampedByte(f)) << 16); }
int RGB::setG(int rgb, int g) { return bits((u(rgb) & 0xFFFF00FFu) | (u(g) & 0xFF) << 8); }
int RGB::setGf(int rgb, double f) { return bits((u(rgb) & 0xFFFF00FFu) | u(clampedByte(f)) << 8); }
int RGB::setB(int rgb, int b) { return bits((u(rgb) & 0xFFFFFF00u) | (u(b) & 0xFF)); }
int RGB::setBf(int rgb, double f) { return bits((u(rgb) & 0xFFFFFF00u) | u(clampedByte(f))); }

// ---- ARGB ----

void ARGB::set(double a_, double r_, double g_, double b_) {
    a = a_;
    r = r_;
    g = g_;
    b = b_;
}

void ARGB::lerp(const ARGB& to, ARGB& out, double t) const {
    double na = (to.a - a) * t + a, nr = (to.r - r) * t + r, ng = (to.g - g) * t + g, nb = (to.b - b) * t + b;
    out.a = na;
    out.r = nr;
    out.g = ng;
    out.b = nb;
}

int ARGB::getA8() const { return byteOf(a); }
int ARGB::getR8() const { return byteOf(r); }
int ARGB::getG8() const { return byteOf(g); }
int ARGB::getB8() const { return byteOf(b); }
int ARGB::get24() const { return bits(u(byteOf(r)) << 16 | u(byteOf(g)) << 8 | u(byteOf(b))); }
void ARGB::set24(int r8, int g8, int b8) {
    r = channelOf(r8);
    g = channelOf(g8);
    b = channelOf(b8);
}
int ARGB::get32() const { return bits(u(byteOf(a)) << 24 | u(byteOf(r)) << 16 | u(byteOf(g)) << 8 | u(byteOf(b))); }
void ARGB::set32(int a8, int r8, int g8, int b8) {
    a = channelOf(a8);
    set24(r8, g8, b8);
}
ARGB& ARGB::copy(ARGB& to) const {
    to.a = a;
    to.r = r;
    to.g = g;
    to.b = b;
    return to;
}

// Alpha needs no mask: the shift by 24 pushes its excess bits out of the 32-bit value.
int ARGB::setARGBi(int a, int r, int g, int b) {
    return bits(u(a) << 24 | (u(r) & 0xFF) << 16 | (u(g) & 0xFF) << 8 | (u(b) & 0xFF));
}
int ARGB::setARGBf(double a, double r, double g, double b) {
    return setARGBi(clampedByte(a), clampedByte(r), clampedByte(g), clampedByte(b));
}
// get32() on the result gives argb back, since rounding absorbs the small error of the 1/255
// factor.
ARGB ARGB::toARGB(int argb) { return ARGB(channelOf(getA(argb)), getRf(argb), getGf(argb), getBf(argb)); }
int ARGB::getRGB(int argb) { return bits(u(argb) & 0xFFFFFF); }
// r, g and b are not masked and must be 0 to 255: a g of 256 would set the lowest bit of red.
int ARGB::setRGB(int argb, int r, int g, int b) {
    return bits((u(argb) & 0xFF000000u) | u(r) << 16 | u(g) << 8 | u(b));
}
int ARGB::getA(int argb) { return bits(u(argb) >> 24); }
double ARGB::getAf(int argb) { return channelOf(getA(argb)); }
int ARGB::getR(int argb) { return RGB::getR(argb); }
double ARGB::getRf(int argb) { return RGB::getRf(argb); }
int ARGB::getG(int argb) { return RGB::getG(argb); }
double ARGB::getGf(int argb) { return RGB::getGf(argb); }
int ARGB::getB(int argb) { return RGB::getB(argb); }
double ARGB::getBf(int argb) { return RGB::getBf(argb); }
int ARGB::setA(int argb, int a) { return bits((u(argb) & 0xFFFFFF) | u(a) << 24); }
int ARGB::setAf(int argb, double f) { return bits((u(argb) & 0xFFFFFF) | u(clampedByte(f)) << 24); }
int ARGB::setR(int argb, int r) { return RGB::setR(argb, r); }
int ARGB::setRf(int argb, double f) { return RGB::setRf(argb, f); }
int ARGB::setG(int argb, int g) { return bits((u(argb) & 0xFFFF00FFu) | u(g) << 8); }
int ARGB::setGf(int argb, double f) { return bits((u(argb) & 0xFFFF00FFu) | u(clampedByte(f)) << 8); }
int ARGB::setB(int argb, int b) { return bits((u(argb) & 0xFFFFFF00u) | u(b)); }
int ARGB::setBf(int argb, double f) { return bits((u(argb) & 0xFFFFFF00u) | u(clampedByte(f))); }

}  // namespace trelvox::utils
