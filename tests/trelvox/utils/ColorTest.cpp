/*
 * Checks the rounding and limiting helpers, then the RGB and ARGB colours built around them.
 * Colours hold channels as fractions where 1 stands for byte 255, and pack them into integers with
 * blue lowest and alpha on top. The static setters work on packed integers directly, and they
 * differ in whether an outsized value is limited, masked or left to spill into its neighbour. The
 * last test covers interpolation and copying into a caller's object.
 */
#include "trelvox/utils/Color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace trelvox::utils;

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3, and NaN becomes 0.
TEST(Mathematics, RoundAndClamp) {
    struct Case {
        double x;
        int expected;
    } cases[] = {
        {2.5, 3},
        {-2.5, -3},
        {0.49, 0},
        {-0.49, 0},
        {0, 0},
        {1.4999, 1},
        {std::numeric_limits<double>::quiet_NaN(), 0},
        {1e300, std::numeric_limits<int>::max()},  // clamps instead of overflowing
        {-1e300, std::numeric_limits<int>::min()},
    };
    for (const auto& c : cases) EXPECT_EQ(Mathematics::round(c.x), c.expected) << c.x;
    EXPECT_EQ(Mathematics::clamp(5, 10, 0), 10);  // the lower bound is tested first
    EXPECT_EQ(Mathematics::clamp(-5, 0, 10), 0);
    EXPECT_EQ(Mathematics::fclamp(1.5, 0, 1), 1);
    // NaN passes through fclamp unchanged, unlike in round, which turns it into 0.
    EXPECT_TRUE(std::isnan(Mathematics::fclamp(std::numeric_limits<double>::quiet_NaN(), 0, 1)));
}

TEST(ColorRGB, PackingAndChannels) {
    RGB c(1, 0.5, 0);
    EXPECT_EQ(c.get24(), 0xFF8000);  // 127.5 rounds to 128
    EXPECT_EQ(c.getG8(), 128);
    RGB over(1.0 / 255 * 256, 0, 0);  // 256 spills into bit 24
    EXPECT_EQ(over.get24(), 0x1000000);
    RGB neg(0, 0, -1.0 / 255);
    EXPECT_EQ(neg.get24(), -1);  // -1 in the blue place sets every bit

    // Fractional setters limit their input to 0..1 before scaling, while the integer setters of
    // RGB keep the low eight bits: 511 becomes 0xFF and 0x100 becomes 0.
    EXPECT_EQ(RGB::setRf(0x123456, 2.0), 0xFF3456);
    EXPECT_EQ(RGB::setRf(0x123456, -1.0), 0x003456);
    EXPECT_EQ(RGB::setG(0x000000, 511), 0x00FF00);
    EXPECT_EQ(ARGB::setG(0, 511), 0x01FF00);  // ARGB does not mask: the low red bit is set
    EXPECT_EQ(RGB::setRGBi(0x1FF, 0x100, -1), 0xFF00FF);
    EXPECT_EQ(RGB::setRGBf(2, 0.5, -3), 0xFF8000);
    EXPECT_EQ(RGB::getR(int(0xFFAB0000u)), 0xAB);
    EXPECT_EQ(RGB::getBf(0xFF), 255 * 0.00392156862745098);

    RGB s;
    s.set24(0x1FF, 0, 128);  // bytes are masked
    EXPECT_EQ(s.r, 255 * 0.00392156862745098);
    EXPECT_EQ(s.b, 128 * 0.00392156862745098);
}

TEST(ColorARGB, PackingAndChannels) {
    // Literals above 0x7FFFFFFF are unsigned, so they are cast to int for the call, and results
    // are cast back to compare as plain bit patterns.
    EXPECT_EQ(ARGB::getA(int(0xFF000000u)), 255);  // no sign carried
    ARGB c = ARGB::toARGB(int(0x80FF0000u));
    EXPECT_EQ(c.a, 128 * 0.00392156862745098);
    EXPECT_EQ(c.r, 255 * 0.00392156862745098);
    EXPECT_EQ(c.r, 1.0);
    EXPECT_EQ(unsigned(ARGB(1, 1, 0.5, 0).get32()), 0xFFFF8000u);
    EXPECT_EQ(unsigned(ARGB::setARGBi(0x80, 0x1FF, 0, 0)), 0x80FF0000u);
    EXPECT_EQ(unsigned(ARGB::setARGBf(0.5, 1, 0, 2)), 0x80FF00FFu);
    // The packed alpha byte 0xAA must survive when only the colour bytes are replaced.
    EXPECT_EQ(unsigned(ARGB::setRGB(int(0xAA000000u), 1, 2, 3)), 0xAA010203u);
    EXPECT_EQ(unsigned(ARGB::setA(0x123456, 0x7F)), 0x7F123456u);
    EXPECT_EQ(unsigned(ARGB::setAf(0x123456, 5)), 0xFF123456u);
    EXPECT_EQ(ARGB::getRGB(int(0xFF123456u)), 0x123456);
    EXPECT_EQ(unsigned(ARGB::setB(0, 0x1FF)), 0x1FFu);

    ARGB keepAlpha(0.25, 0, 0, 0);
    // set24 leaves alpha as it was, whereas set32 overwrites it.
    keepAlpha.set24(255, 255, 255);
    EXPECT_EQ(keepAlpha.a, 0.25);
    keepAlpha.set32(0, 0, 0, 0);
    EXPECT_EQ(keepAlpha.a, 0);
}

TEST(ColorLerp, EndsAndAliasing) {
    ARGB from(0.1, 0.2, 0.3, 0.4), to(0.9, 0.7, 0.5, 0.3), out;
    from.lerp(to, out, 0);
    EXPECT_EQ(out.a, from.a);
    EXPECT_EQ(out.b, from.b);
    from.lerp(to, out, 1);
    // The far end may differ by a few last bits, so this uses EXPECT_DOUBLE_EQ; the start must
    // match exactly.
    EXPECT_DOUBLE_EQ(out.r, to.r);
    ARGB self = from;
    self.lerp(to, self, 0.5);  // out may be this colour
    EXPECT_DOUBLE_EQ(self.g, 0.4);
    RGB a(0, 0, 0), b(1, 1, 1);
    a.lerp(b, b, 0.25);  // or `to`
    EXPECT_EQ(b.r, 0.25);
    RGB copy;
    // copy() returns its target, not the temporary it is called on, so the reference stays valid
    // after this statement.
    EXPECT_EQ(&RGB(0.1, 0.2, 0.3).copy(copy), &copy);
    EXPECT_EQ(copy.g, 0.2);
}
