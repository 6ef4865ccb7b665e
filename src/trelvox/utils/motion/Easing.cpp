/*
 * Computes the progress of a tween: a curve's apply turns a time ratio t, normally 0 to 1, into a
 * value ratio, and holds no state. Apart from Linear the curves come in families of four: Out is
 * In turned round, as 1 - In(1 - t), while InOut and OutIn join two half-size curves in the named
 * order. The list macro of the header drives the shared instances and the name table at the end,
 * so a curve added there needs an apply here and a higher count.
 */
#include "trelvox/utils/motion/Easing.h"

#include <cmath>

namespace trelvox::utils::motion {

namespace {

constexpr double E = EasingConstants::LN_2_10;
constexpr double E2 = 13.862943611198906;  // 2 * LN_2_10
constexpr double PI = EasingConstants::PI;
constexpr double PI_H = EasingConstants::PI_H;
constexpr double TWO_PI = 6.283185307179586;
constexpr double PERIOD = EasingConstants::period;
constexpr double SHIFT = 0.000075;  // a quarter of the period, amplitude 1
constexpr double BACK = EasingConstants::overshoot;
constexpr double BACK1 = 2.70158;
// The overshoot times 1.525, for BackInOut; the constant after it is this one plus 1, as BACK1 is
// BACK plus 1.
constexpr double BACK_IO = 2.5949095;
constexpr double BACK_IO1 = 3.5949095;

// The oscillation angle; the product with 2*pi is formed before the quotient.
double angleUp(double x) { return (x * 0.001 - SHIFT) * TWO_PI / PERIOD; }
// The same angle with its sign turned. At x = 0 it is a quarter turn, so the sine is 1, where
// angleUp gives -1; a full swing takes 0.3 of x.
double angleDown(double x) { return (x * 0.001 - SHIFT) * -TWO_PI / PERIOD; }

double bounce(double x) {
    if (x < 0.36363636363636365) return 7.5625 * x * x;
    if (x < 0.7272727272727273) {
        double y = x - 0.5454545454545454;
        return 7.5625 * y * y + 0.75;
    }
    if (x < 0.9090909090909091) {
        double y = x - 0.8181818181818182;
        return 7.5625 * y * y + 0.9375;
    }
    double y = x - 0.9545454545454546;
    return 7.5625 * y * y + 0.984375;
}

}  // namespace

double EasingFunction::apply(double) const { return 0; }

double Linear::apply(double t) const { return t; }

double SineIn::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    return 1 - std::cos(t * PI_H);
}
double SineOut::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    return std::sin(t * PI_H);
}
double SineInOut::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    return (std::cos(t * PI) - 1) * -0.5;
}
double SineOutIn::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    if (t < 0.5) return std::sin((t + t) * PI_H) * 0.5;
    return std::cos(((t + t) - 1) * PI_H) * -0.5 + 1;
}

double QuadIn::apply(double t) const { return t * t; }
double QuadOut::apply(double t) const { return -(t * (t - 2)); }
double QuadInOut::apply(double t) const {
    if (t < 0.5) return (t + t) * t;
    double s = t - 1;
    return 1 - 2 * (s * s);
}
double QuadOutIn::apply(double t) const {
    double u = t + t;
    if (t < 0.5) return (u - 2) * (-0.5 * u);
    double s = u - 1;
    return s * 0.5 * s + 0.5;
}

double CubicIn::apply(double t) const { return t * t * t; }
double CubicOut::apply(double t) const {
    double s = t - 1;
    return s * s * s + 1;
}
double CubicInOut::apply(double t) const {
    double u = t + t;
    if (u < 1) return 0.5 * u * u * u;
    double s = u - 2;
    return (s * s * s + 2) * 0.5;
}
double CubicOutIn::apply(double t) const {
    // An odd power keeps the sign of u, so one formula serves both halves: t = 0.25 gives u = -0.5
    // and a result of 0.4375.
    double u = (t + t) - 1;
    return (u * u * u + 1) * 0.5;
}

double QuartIn::apply(double t) const { return (t * t) * (t * t); }
double QuartOut::apply(double t) const {
    double s = t - 1;
    return 1 - (s * s) * (s * s);
}
double QuartInOut::apply(double t) const {
    double u = t + t;
    if (u < 1) return 0.5 * (u * u) * (u * u);
    double s = u - 2;
    return ((s * s) * (s * s) - 2) * -0.5;
}
double QuartOutIn::apply(double t) const {
    double u = (t + t) - 1;
    double q = u * u;
    // The even power loses the sign of u, so the first half subtracts and the second adds: 0.46875
    // at t = 0.25, 0.53125 at 0.75.
    if (t < 0.5) return q * (-0.5 * q) + 0.5;
    return q * (0.5 * q) + 0.5;
}

double QuintIn::apply(double t) const {
    double q = t * t;
    return t * q * q;
}
double QuintOut::apply(double t) const {
    double s = t - 1;
    double q = s * s;
    return s * q * q + 1;
}
double QuintInOut::apply(double t) const {
    double u = t + t;
    if (u < 1) {
        double q = u * u;
        return 0.5 * u * q * q;
    }
    double s = u - 2;
    double q = s * s;
    return 0.5 * s * q * q + 1;
}
double QuintOutIn::apply(double t) const {
    double u = (t + t) - 1;
    double q = u * u;
    return (u * q * q + 1) * 0.5;
}

double ExpoIn::apply(double t) const {
    // The formula gives 1/1024 at t = 0, so that end is set to 0; at t = 0.9 it gives 0.5.
    if (t == 0) return 0;
    return std::exp((t - 1) * E);
}
double ExpoOut::apply(double t) const {
    if (t == 1) return 1;
    return 1 - std::exp(t * -E);
}
double ExpoInOut::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    double s = (t + t) - 1;
    if ((t + t) < 1) return std::exp(s * E) * 0.5;
    return (2 - std::exp(s * -E)) * 0.5;
}
double ExpoOutIn::apply(double t) const {
    if (t < 0.5) return (1 - std::exp(t * -E2)) * 0.5;
    // Neither formula reaches 0.5 here: the first stops at about 0.4995 and the second begins at
    // about 0.5005.
    if (t == 0.5) return 0.5;
    return (std::exp((t - 1) * E2) + 1) * 0.5;
}

double CircIn::apply(double t) const {
    // The circle ends at these limits: past them the root's argument is negative and the result
    // would not be a number. The other circular curves have limits of their own for the same
    // reason.
    if (t < -1 || t > 1) return 0;
    return 1 - std::sqrt(1 - t * t);
}
double CircOut::apply(double t) const {
    if (t < 0 || t > 2) return 0;
    return std::sqrt((2 - t) * t);
}
double CircInOut::apply(double t) const {
    if (t < -0.5 || t > 1.5) return 0.5;
    double u = t + t;
    if (u < 1) return (std::sqrt(1 - u * u) - 1) * -0.5;
    double s = u - 2;
    return (std::sqrt(1 - s * s) + 1) * 0.5;
}
double CircOutIn::apply(double t) const {
    if (t < 0) return 0;
    if (t > 1) return 1;
    double u = (t + t) - 1;
    double r = std::sqrt(1 - u * u);
    if (t < 0.5) return r * 0.5;
    return ((r - 1) - 1) * -0.5;
}

double BounceIn::apply(double t) const { return 1 - bounce(1 - t); }
double BounceOut::apply(double t) const { return bounce(t); }
double BounceInOut::apply(double t) const {
    if (t < 0.5) return (1 - bounce(1 - (t + t))) * 0.5;
    return bounce((t + t) - 1) * 0.5 + 0.5;
}
double BounceOutIn::apply(double t) const {
    if (t < 0.5) return bounce(t + t) * 0.5;
    return (0.5 - bounce(1 - ((t + t) - 1)) * 0.5) + 0.5;
}

double BackIn::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    // Below about t = 0.63 the bracket is negative and the curve goes under 0: at 0.5 it gives
    // about -0.0877.
    return (t * BACK1 - BACK) * (t * t);
}
double BackOut::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    double s = t - 1;
    return (s * BACK1 + BACK) * (s * s) + 1;
}
double BackInOut::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    double u = t + t;
    if (u < 1) return (u * BACK_IO1 - BACK_IO) * (u * u) * 0.5;
    double s = u - 2;
    return ((s * BACK_IO1 + BACK_IO) * (s * s) + 2) * 0.5;
}
double BackOutIn::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    double v = (t + t) - 1;
    if (t < 0.5) return ((v * BACK1 + BACK) * (v * v) + 1) * 0.5;
    return (v * BACK1 - BACK) * (v * 0.5 * v) + 0.5;
}

double ElasticIn::apply(double t) const {
    // At t = 0 the formula would leave about -0.0005, a sine of -0.5 divided by 1024, so the start
    // is set to 0.
    if (t == 0) return 0;
    if (t == 1) return 1;
    double s = t - 1;
    return std::sin(angleDown(s)) * std::exp(E * s);
}
double ElasticOut::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    return std::sin(angleUp(t)) * std::exp(-E * t) + 1;
}
double ElasticInOut::apply(double t) const {
    if (t == 0) return 0;
    if (t == 1) return 1;
    double u = t + t;
    double s = u - 1;
    // Both halves meet at 0.5, where s is 0 and the sine is -1: -1 * -0.5 here, and -1 * 0.5 + 1
    // below.
    if (u < 1) return std::sin(angleUp(s)) * std::exp(E * s) * -0.5;
    return std::sin(angleUp(s)) * std::exp(-E * s) * 0.5 + 1;
}
double ElasticOutIn::apply(double t) const {
    if (t < 0.5) {
        double u = t + t;
        if (u == 0) return 0;
        return std::sin(angleUp(u)) * (std::exp(-E * u) * 0.5) + 0.5;
    }
    if (t == 0.5) return 0.5;
    if (t == 1) return 1;
    double s = ((t + t) - 1) - 1;
    return std::sin(angleDown(s)) * (std::exp(E * s) * 0.5) + 0.5;
}

// Jumps to 1 at once after the start, whereas WarpIn holds 0 until t reaches 1.
double WarpOut::apply(double t) const { return t <= 0 ? 0 : 1; }
double WarpIn::apply(double t) const { return t < 1 ? 0 : 1; }
double WarpInOut::apply(double t) const { return t < 0.5 ? 0 : 1; }
double WarpOutIn::apply(double t) const {
    if (t <= 0) return 0;
    if (t < 1) return 0.5;
    return 1;
}

#define TRELVOX_DEFINE_FIELD(Class, field) const Class Easing::field;
TRELVOX_EASING_CURVES(TRELVOX_DEFINE_FIELD)
#undef TRELVOX_DEFINE_FIELD

const Easing::Named* Easing::all() {
    static const Named table[] = {
#define TRELVOX_NAMED(Class, field) {#field, #Class, &Easing::field},
        TRELVOX_EASING_CURVES(TRELVOX_NAMED)
#undef TRELVOX_NAMED
    };
    // Stops the build if the list grows or shrinks and count is not changed with it, since byName
    // loops up to count.
    static_assert(sizeof table / sizeof table[0] == count);
    return table;
}

const EasingFunction* Easing::byName(std::string_view field) {
    const Named* t = all();
    // The match is exact: "backOut" finds its curve, while the class name "BackOut" gives null.
    for (int i = 0; i < count; ++i)
        if (t[i].field == field) return t[i].curve;
    return nullptr;
}

}  // namespace trelvox::utils::motion
