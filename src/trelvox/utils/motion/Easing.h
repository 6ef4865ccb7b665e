#pragma once

#include <string_view>

namespace trelvox::utils::motion {

// A curve from a tween's time ratio to its value ratio. The base curve gives
// 0 everywhere; each shared curve of Easing overrides apply.
class EasingFunction {
public:
    constexpr EasingFunction() = default;
    virtual ~EasingFunction() = default;
    virtual double apply(double ratio) const;
};

struct EasingConstants {
    static constexpr double PI = 3.141592653589793;
    static constexpr double PI_H = 1.5707963267948966;
    static constexpr double LN_2 = 0.6931471805599453;
    static constexpr double LN_2_10 = 6.931471805599453;
    static constexpr double overshoot = 1.70158;
    static constexpr double amplitude = 1;
    static constexpr double period = 0.0003;
};

// clang-format does not settle on a layout of this list: it is kept by hand.
// clang-format off
#define TRELVOX_EASING_CURVES(X) \
    X(Linear, linear) \
    X(SineIn, sineIn) \
    X(SineOut, sineOut) \
    X(SineInOut, sineInOut) \
    X(SineOutIn, sineOutIn) \
    X(QuadIn, quadIn) \
    X(QuadOut, quadOut) \
    X(QuadInOut, quadInOut) \
    X(QuadOutIn, quadOutIn) \
    X(CubicIn, cubicIn) \
    X(CubicOut, cubicOut) \
    X(CubicInOut, cubicInOut) \
    X(CubicOutIn, cubicOutIn) \
    X(QuartIn, quartIn) \
    X(QuartOut, quartOut) \
    X(QuartInOut, quartInOut) \
    X(QuartOutIn, quartOutIn) \
    X(QuintIn, quintIn) \
    X(QuintOut, quintOut) \
    X(QuintInOut, quintInOut) \
    X(QuintOutIn, quintOutIn) \
    X(ExpoIn, expoIn) \
    X(ExpoOut, expoOut) \
    X(ExpoInOut, expoInOut) \
    X(ExpoOutIn, expoOutIn) \
    X(CircIn, circIn) \
    X(CircOut, circOut) \
    X(CircInOut, circInOut) \
    X(CircOutIn, circOutIn) \
    X(BounceIn, bounceIn) \
    X(BounceOut, bounceOut) \
    X(BounceInOut, bounceInOut) \
    X(BounceOutIn, bounceOutIn) \
    X(BackIn, backIn) \
    X(BackOut, backOut) \
    X(BackInOut, backInOut) \
    X(BackOutIn, backOutIn) \
    X(ElasticIn, elasticIn) \
    X(ElasticOut, elasticOut) \
    X(ElasticInOut, elasticInOut) \
    X(ElasticOutIn, elasticOutIn) \
    X(WarpOut, warpOut) \
    X(WarpIn, warpIn) \
    X(WarpInOut, warpInOut) \
    X(WarpOutIn, warpOutIn)
// clang-format on

#define TRELVOX_DECLARE_CURVE(Class, field)     \
    class Class final : public EasingFunction { \
    public:                                     \
        double apply(double t) const override;  \
    };
TRELVOX_EASING_CURVES(TRELVOX_DECLARE_CURVE)
#undef TRELVOX_DECLARE_CURVE

// The one shared instance of each curve, in declaration order.
struct Easing {
#define TRELVOX_DECLARE_FIELD(Class, field) static const Class field;
    TRELVOX_EASING_CURVES(TRELVOX_DECLARE_FIELD)
#undef TRELVOX_DECLARE_FIELD

    struct Named {
        std::string_view field;      // "backOut"
        std::string_view className;  // "BackOut"
        const EasingFunction* curve;
    };
    static constexpr int count = 45;
    static const Named* all();  // count entries
    // The curve of a field name, or null.
    static const EasingFunction* byName(std::string_view field);
};

}  // namespace trelvox::utils::motion
