/*
 * Checks the easing curves, which turn a progress value t into an eased one. Curves are reached
 * through the ordered table all(), by name, or as static objects, and evaluated with apply(). The
 * tests first fix the table's order and names, then the rules at 0, 1 and NaN for every curve.
 * Sample values pin each family's formula and its exceptions, and two closing tests check
 * overshoot and the mirror relation between the In and Out forms.
 */
#include "trelvox/utils/motion/Easing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace trelvox::utils::motion;

namespace {

// Throws on an unknown name, so a misspelt row in a test table fails with that name in the message
// instead of dereferencing null.
double curve(const char* name, double t) {
    const EasingFunction* c = Easing::byName(name);
    if (!c) throw std::runtime_error(std::string("no curve ") + name);
    return c->apply(t);
}

}  // namespace

TEST(Easing, FortyFiveCurvesInDeclarationOrder) {
    const char* order[] = {
        "linear",       "sineIn",  "sineOut",  "sineInOut",  "sineOutIn",  "quadIn",    "quadOut",    "quadInOut",
        "quadOutIn",    "cubicIn", "cubicOut", "cubicInOut", "cubicOutIn", "quartIn",   "quartOut",   "quartInOut",
        "quartOutIn",   "quintIn", "quintOut", "quintInOut", "quintOutIn", "expoIn",    "expoOut",    "expoInOut",
        "expoOutIn",    "circIn",  "circOut",  "circInOut",  "circOutIn",  "bounceIn",  "bounceOut",  "bounceInOut",
        "bounceOutIn",  "backIn",  "backOut",  "backInOut",  "backOutIn",  "elasticIn", "elasticOut", "elasticInOut",
        "elasticOutIn", "warpOut", "warpIn",   "warpInOut",  "warpOutIn"};
    // This has to be an ASSERT: if the counts differed, the loop below could read past the end of
    // order.
    ASSERT_EQ(std::size(order), std::size_t(Easing::count));
    for (int i = 0; i < Easing::count; ++i) {
        const auto& n = Easing::all()[i];
        EXPECT_EQ(n.field, order[i]);
        // The class name is the field name with its first letter in upper case, as in sineIn and
        // SineIn.
        std::string cls(n.field);
        cls[0] = char(std::toupper(cls[0]));
        EXPECT_EQ(n.className, cls);
    }
    EXPECT_EQ(Easing::byName("bogus"), nullptr);
    // A plain EasingFunction gives 0 whatever the progress, here for 0.7.
    EXPECT_EQ(EasingFunction().apply(0.7), 0);
}

// Ends, NaN and the sign of zero, over every curve.
TEST(Easing, EveryCurveEndsExactlyAndPassesNaN) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (int i = 0; i < Easing::count; ++i) {
        const auto& n = Easing::all()[i];
        SCOPED_TRACE(std::string(n.field));
        double at0 = n.curve->apply(0), at1 = n.curve->apply(1);
        EXPECT_EQ(at0, 0.0);
        EXPECT_EQ(at1, 1.0);
        // 0.0 and -0.0 compare equal, so the check above cannot tell them apart. The sign bit is
        // tested separately, and circInOut is the one curve that starts at negative zero.
        EXPECT_EQ(std::signbit(at0), n.field == "circInOut");
        double r = n.curve->apply(nan);
        // The warp curves are steps and answer 1 for NaN; the other curves must let it through.
        if (n.field.substr(0, 4) == "warp")
            EXPECT_EQ(r, 1.0);
        else
            EXPECT_TRUE(std::isnan(r)) << r;
    }
}

// OutIn rows can be worked out from the Out and In rows: the first half is Out at double speed and
// half height, the second is In raised by 0.5. For elasticOutIn, 0.25 gives 1.015625 / 2 =
// 0.5078125, and 0.75 gives 0.5 - 0.015625 / 2 = 0.4921875. The expoOutIn halves do not quite
// meet: they approach 0.5 - 1/2048 and 0.5 + 1/2048, about 0.49951 and 0.50049, so exactly 0.5 has
// its own value.
TEST(Easing, SampleValues) {
    struct Case {
        const char* curve;
        // Exact rows need the same double, so reordering a formula's arithmetic can break them
        // even when the curve looks unchanged.
        double t, expected, tolerance;  // tolerance 0: exact
    } cases[] = {
        // special cases that override the formula
        {"expoIn", 0, 0, 0},
        {"expoOut", 1, 1, 0},
        {"expoOutIn", 0.5, 0.5, 0},
        {"expoOutIn", 0.4999999, 0.49951, 1e-5},
        {"expoOutIn", 0.5000001, 0.50049, 1e-5},
        // Back
        {"backIn", 0.5, -0.0876975, 1e-12},
        {"backOut", 0.5, 1.0876975, 1e-12},
        {"backInOut", 0.25, -0.09968184375, 1e-12},
        {"backOutIn", 0.25, 0.54384875, 1e-12},
        // Elastic
        {"elasticIn", 0.5, -0.015625, 1e-12},
        {"elasticOut", 0.5, 1.015625, 1e-12},
        {"elasticInOut", 0.25, -0.0078125, 1e-12},
        {"elasticOutIn", 0.25, 0.5078125, 1e-12},
        {"elasticOutIn", 0.75, 0.4921875, 1e-12},
        {"elasticOutIn", 0.5, 0.5, 0},
        // Bounce, including a breakpoint that starts the next arc
        {"bounceOut", 0.5, 0.765625, 0},
        {"bounceOut", 0.5454545454545454, 0.75, 0},
        {"bounceOut", 0.36363636363636365, 1, 1e-15},
        {"bounceOut", 0.7272727272727273, 1, 1e-15},
        {"bounceOut", 0.9090909090909091, 1, 1e-15},
        {"bounceOutIn", 0.25, 0.3828125, 0},
        // Powers
        {"quadInOut", 0.25, 0.125, 0},
        {"cubicOutIn", 0.25, 0.4375, 0},
        {"quartOutIn", 0.25, 0.46875, 0},
        {"quintOutIn", 0.25, 0.484375, 0},
        {"quadInOut", 0.5, 0.5, 0},
        {"quadOutIn", 0.5, 0.5, 0},
        {"cubicInOut", 0.5, 0.5, 0},
        {"cubicOutIn", 0.5, 0.5, 0},
        {"quartInOut", 0.5, 0.5, 0},
        {"quartOutIn", 0.5, 0.5, 0},
        {"quintInOut", 0.5, 0.5, 0},
        {"quintOutIn", 0.5, 0.5, 0},
        // Expo
        {"expoIn", 0.5, 0.03125, 1e-15},
        {"expoOut", 0.5, 0.96875, 1e-15},
        {"expoInOut", 0.25, 0.015625, 1e-15},
        {"expoOutIn", 0.25, 0.484375, 1e-15},
        // Sine: not exactly 0.5 with a correctly rounded cos
        {"sineInOut", 0.5, 0.49999999999999994, 0},
        // Circ outside 0..1
        {"circIn", 1.5, 0, 0},
        {"circIn", -2, 0, 0},
        {"circOut", 2.5, 0, 0},
        {"circOut", -0.5, 0, 0},
        {"circInOut", 2, 0.5, 0},
        {"circInOut", -1, 0.5, 0},
        {"circOutIn", -0.5, 0, 0},
        {"circOutIn", 1.5, 1, 0},
        // Warp
        {"warpOut", 0.0001, 1, 0},
        {"warpIn", 0.9999, 0, 0},
        {"warpInOut", 0.5, 1, 0},
        {"warpOutIn", 0.5, 0.5, 0},
        {"warpInOut", 0.4999, 0, 0},
        {"warpOutIn", -1, 0, 0},
        {"linear", 0.3, 0.3, 0},
        {"linear", -2, -2, 0},
    };
    for (const auto& c : cases) {
        // The trace prints t with six decimals, so inputs such as 0.4999999 and 0.5000001 both
        // show as 0.500000.
        SCOPED_TRACE(std::string(c.curve) + "(" + std::to_string(c.t) + ")");
        double got = curve(c.curve, c.t);
        if (c.tolerance == 0)
            EXPECT_EQ(got, c.expected);
        else
            EXPECT_NEAR(got, c.expected, c.tolerance);
    }
    // circIn is even around 0, so a negative progress inside -1..0 gives the same value as its
    // positive twin.
    EXPECT_EQ(curve("circIn", -0.5), curve("circIn", 0.5));
}

TEST(Easing, BackOvershootsAndDipsByAboutATenth) {
    // Both start on the wrong side of the extreme being sought, so the first sample replaces them.
    // A curve without a dip or overshoot would end near 0 or 1 and miss the bounds below.
    double least = 1, most = 0;
    for (int i = 1; i < 1000; ++i) {
        least = std::min(least, Easing::backIn.apply(i / 1000.0));
        most = std::max(most, Easing::backOut.apply(i / 1000.0));
    }
    EXPECT_NEAR(least, -0.1, 0.002);
    EXPECT_NEAR(most, 1.1, 0.002);
}

TEST(Easing, OutMirrorsInAcrossFamilies) {
    // Out(t) = 1 - In(1 - t) for the families whose tables follow the rule.
    const char* families[] = {"quad", "cubic", "quart", "quint", "bounce", "back", "circ"};
    for (const char* f : families) {
        // The inputs lie on both sides of the middle and avoid the ends, which have their own
        // test.
        for (double t : {0.1, 0.3, 0.55, 0.8}) {
            SCOPED_TRACE(std::string(f) + " " + std::to_string(t));
            // Example with back at 0.5: In gives -0.0876975, so Out must give 1.0876975. The
            // tolerance absorbs the rounding in 1 - t and in the outer subtraction.
            EXPECT_NEAR(curve((std::string(f) + "Out").c_str(), t), 1 - curve((std::string(f) + "In").c_str(), 1 - t),
                        1e-12);
        }
    }
}
