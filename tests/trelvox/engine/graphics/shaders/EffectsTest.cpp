// Each effect drawn on llvmpipe over a known picture, against its formula
// worked out here on the CPU.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>
#include <vector>

#include "support/GlTest.h"
#include "trelvox/engine/graphics/shaders/Effects.h"
#include "trelvox/engine/graphics/shaders/PostProcess.h"

namespace trelvox::engine::graphics::shaders {
namespace {

using Rgb = std::array<double, 3>;
// Runs shader effects over one small picture and compares the pixels read back with formulas
// computed here in doubles. A case pairs a function that makes a shader with one that gives the
// expected colour of a fragment. The fixture hands the picture to the shader's model, renders it
// into a target and reads that back. Grain is given no formula, so its test counts changed pixels
// and compares channels instead. The remaining tests draw nothing and check the stored properties
// and the creation by class name.
constexpr int N = 16;  // square, so one texel step is 1/N on both axes

// The picture, rows top to bottom: red across, green down, blue in squares.
std::uint32_t pictureAt(int x, int y) {
    // Red and green run from 8 to 248 in steps of 16, well above the tolerance used below, so a
    // sample taken one texel off or a picture turned upside down shows up.
    const std::uint32_t r = std::uint32_t(x * 16 + 8), g = std::uint32_t(y * 16 + 8);
    const std::uint32_t b = ((x / 4 + y / 4) % 2) ? 230u : 20u;
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

std::vector<std::uint32_t> picture() {
    std::vector<std::uint32_t> p(N * N);
    for (int y = 0; y < N; ++y)
        for (int x = 0; x < N; ++x) p[std::size_t(y * N + x)] = pictureAt(x, y);
    return p;
}

Rgb rgbOf(std::uint32_t p) { return {((p >> 16) & 0xFF) / 255.0, ((p >> 8) & 0xFF) / 255.0, (p & 0xFF) / 255.0}; }

// What a pass samples at texture coordinate (u, v): nearest texel, clamped;
// v runs up from the picture's bottom row.
Rgb texel(double u, double v) {
    // Taps past an edge repeat the border texel: u = -0.1 gives floor(-1.6) = -2, which is held at
    // column 0.
    const int x = std::clamp(int(std::floor(u * N)), 0, N - 1);
    const int row = std::clamp(int(std::floor(v * N)), 0, N - 1);
    return rgbOf(pictureAt(x, N - 1 - row));
}

struct Fragment {
    double u, v;  // this fragment's texture coordinate
    Rgb px;       // the picture there
    Rgb at(double du, double dv) const { return texel(u + du, v + dv); }
};

// k scales only the second colour, so -1 subtracts it and 0.5 adds half of it.
Rgb add(Rgb a, Rgb b, double k = 1) { return {a[0] + k * b[0], a[1] + k * b[1], a[2] + k * b[2]}; }
Rgb scale(Rgb a, double k) { return {a[0] * k, a[1] * k, a[2] * k}; }
double dot(Rgb a, Rgb b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

Rgb blur(const Fragment& f, double radius, double dx, double dy) {
    static const double w[] = {0.2270270270, 0.1945945946, 0.1216216216, 0.0540540541, 0.0162162162};
    const double ox = radius / N * dx, oy = radius / N * dy;
    Rgb sum = {0, 0, 0};
    // Nine taps on a line, with weights that mirror around the middle and add up to 1, so a flat
    // area keeps its colour. At radius 2 the outermost taps lie 8 texels away and are often
    // clamped at the border.
    for (int k = -4; k <= 4; ++k) sum = add(sum, f.at(k * ox, k * oy), w[std::abs(k)]);
    return sum;
}

Rgb bloom(const Fragment& f, double weight, double step, int rows, int columns) {
    Rgb sum = {0, 0, 0};
    // The upper ends are left out, so there are 2 * rows by 2 * columns taps, leaning to the
    // negative side. With 4 and 3 that makes 48; at weight 0.25 and all inside one texel, the sum
    // is 12 times the pixel.
    for (int i = -rows; i < rows; ++i)
        for (int j = -columns; j < columns; ++j) sum = add(sum, f.at(j * step, i * step), weight);
    // Red alone picks the strength for all three channels. A red of 0.5 with a sum of 6 gives 36 *
    // 0.009 + 0.5 = 0.824.
    const double m = f.px[0] < 0.4 ? 0.012 : (f.px[0] < 0.6 ? 0.009 : 0.0075);
    return {sum[0] * sum[0] * m + f.px[0], sum[1] * sum[1] * m + f.px[1], sum[2] * sum[2] * m + f.px[2]};
}

Rgb csb(const Fragment& f, double contrast, double brightness, double saturation) {
    // The order matters: brightness first, then the blend with grey, then contrast around 0.5. At
    // contrast 1.4 a value v becomes 1.4 * v - 0.2, so 0.5 stays where it is.
    const Rgb b = scale(f.px, brightness);
    const double l = dot(b, {0.2125, 0.7154, 0.0721});
    Rgb out;
    for (int c = 0; c < 3; ++c)
        out[std::size_t(c)] = 0.5 * (1 - contrast) + (l * (1 - saturation) + b[std::size_t(c)] * saturation) * contrast;
    return out;
}

Rgb hue(const Fragment& f, double radians) {
    const Rgb& p = f.px;
    // The colour is split into a brightness y and a point (i, q) whose angle is the hue. Only the
    // angle is turned; y and the distance from grey stay. The way back can leave the range 0 to 1,
    // which the comparison clamps.
    const double y = dot(p, {0.299, 0.587, 0.114});
    const double i = dot(p, {0.595716, -0.274453, -0.321263});
    const double q = dot(p, {0.211456, -0.522591, 0.311135});
    const double angle = std::atan2(q, i) + radians, length = std::hypot(i, q);
    const double i2 = length * std::cos(angle), q2 = length * std::sin(angle);
    return {y + 0.9563 * i2 + 0.6210 * q2, y - 0.2721 * i2 - 0.6474 * q2, y - 1.1070 * i2 + 1.7046 * q2};
}

// The shader is made by a function, not stored ready-made, because the table is initialised before
// main, ahead of the fixture's GL setup.
struct EffectCase {
    std::string name;
    std::function<std::shared_ptr<BasicShader>()> make;
    std::function<Rgb(const Fragment&)> expected;
};

// One texel step, 1/16, at namespace scope so that the lambdas below can use it without a capture.
const double third = 1.0 / N;

const std::vector<EffectCase> kCases = {
    {"scanline bands of one row", [] { return std::make_shared<ScanlineShader>(); },
     [](const Fragment& f) {
         // v counts from the bottom, so the picture's last row is band 0 and turns black, and the
         // row above it is kept.
         return int(std::floor(f.v * N)) % 2 == 0 ? Rgb{0, 0, 0} : f.px;
     }},
    {"scanline bands of two rows", [] { return std::make_shared<ScanlineShader>(2); },
     [](const Fragment& f) {
         return int(std::floor(f.v * N / 2)) % 2 == 0 ? Rgb{0, 0, 0} : f.px;
     }},
    {"sepia", [] { return std::make_shared<SepiaShader>(); },
     [](const Fragment& f) {
         // The factors for red add up to 1.351, so bright pixels pass 1 and depend on the clamp in
         // the comparison.
         return Rgb{dot(f.px, {0.393, 0.769, 0.189}), dot(f.px, {0.349, 0.686, 0.168}),
                    dot(f.px, {0.272, 0.534, 0.131})};
     }},
    {"bloom at its defaults: every tap inside the texel", [] { return std::make_shared<BloomShader>(); },
     [](const Fragment& f) { return bloom(f, 0.25, 0.004, 4, 3); }},
    {"bloom over neighbouring texels", [] { return std::make_shared<BloomShader>(0.05, third, 2, 1); },
     [](const Fragment& f) { return bloom(f, 0.05, third, 2, 1); }},
    {"bloom without rows adds nothing", [] { return std::make_shared<BloomShader>(0.25, 0.004, 0.5); },
     [](const Fragment& f) { return f.px; }},
    {"tint to flat orange", [] { return std::make_shared<TintShader>(0xFF8000); },
     [](const Fragment&) {
         return Rgb{1, 128 / 255.0, 0};
     }},
    {"tint half way, high bits ignored", [] { return std::make_shared<TintShader>(int32_t(0x7F336699), 0.5); },
     [](const Fragment& f) {
         // The top byte 0x7F plays no part: half of the pixel is mixed with half of 0x33, 0x66 and
         // 0x99.
         return add(scale(f.px, 0.5), {0x33 / 255.0 * 0.5, 0x66 / 255.0 * 0.5, 0x99 / 255.0 * 0.5});
     }},
    {"contrast, brightness and saturation", [] { return std::make_shared<CSBShader>(1.4, 0.8, 0.3); },
     [](const Fragment& f) { return csb(f, 1.4, 0.8, 0.3); }},
    {"no saturation is grey", [] { return CSBShader::create("saturation", 0); },
     [](const Fragment& f) { return csb(f, 1, 1, 0); }},
    {"grayscale", [] { return std::make_shared<GrayscaleShader>(); },
     [](const Fragment& f) {
         const double y = dot(f.px, {0.299, 0.587, 0.114});
         return Rgb{y, y, y};
     }},
    {"sharpen", [] { return std::make_shared<SharpenShader>(0.5); },
     [](const Fragment& f) {
         Rgb n = add(add(f.at(third, 0), f.at(-third, 0)), add(f.at(0, third), f.at(0, -third)));
         // Four times the pixel less its four neighbours is zero on a flat area, so only edges
         // change, here by half of that difference.
         return add(f.px, add(scale(f.px, 4), n, -1), 0.5);
     }},
    {"blur along the diagonal", [] { return std::make_shared<BlurShader>(); },
     [](const Fragment& f) { return blur(f, 2, 1, 1); }},
    {"blur across", [] { return std::make_shared<BlurShader>(1, 1, 0); },
     [](const Fragment& f) { return blur(f, 1, 1, 0); }},
    {"blur down", [] { return std::make_shared<BlurShader>(1, 0, 1); },
     [](const Fragment& f) { return blur(f, 1, 0, 1); }},
    {"blur of radius 0 is the picture", [] { return std::make_shared<BlurShader>(0); },
     [](const Fragment& f) { return f.px; }},
    {"invert", [] { return std::make_shared<InvertShader>(); },
     [](const Fragment& f) {
         return Rgb{1 - f.px[0], 1 - f.px[1], 1 - f.px[2]};
     }},
    {"hue 0 is the picture", [] { return std::make_shared<HueShader>(); }, [](const Fragment& f) { return f.px; }},
    {"hue turned 90 degrees", [] { return std::make_shared<HueShader>(90); },
     [](const Fragment& f) { return hue(f, std::numbers::pi / 2); }},
    {"hue turned by radians", [] { return std::make_shared<HueShader>(3.14159, false); },
     [](const Fragment& f) { return hue(f, 3.14159); }},
};

class EffectsTest : public testing::GlTest {
protected:
    // The effect over the picture, drawn into a target: rows top to bottom.
    std::vector<std::uint32_t> draw(BasicShader& shader) {
        // A new target for each call keeps one effect's pixels out of the next. The frame has to
        // be handed over before the render that samples it.
        testing::GlTarget target(N, N);
        std::vector<std::uint32_t> p = picture();
        shader.model->receiveFrame(p.data(), N, N, N);
        shader.model->renderGL(target.framebuffer(), N, N);
        return target.read();
    }
};

TEST_F(EffectsTest, EachEffectDrawsItsFormula) {
    // Two and a half steps of an 8-bit channel leave room for rounding and for the GPU's lower
    // precision.
    const double tolerance = 2.5 / 255;
    for (const EffectCase& c : kCases) {
        SCOPED_TRACE(c.name);
        std::shared_ptr<BasicShader> shader = c.make();
        ASSERT_TRUE(shader->model->usable());
        const std::vector<std::uint32_t> out = draw(*shader);
        int wrong = 0;
        // Three bad pixels end the check of an effect, so a broken one does not flood the log and
        // the next effects still run.
        for (int y = 0; y < N && wrong < 3; ++y)
            for (int x = 0; x < N && wrong < 3; ++x) {
                // Fragments are sampled at pixel centres, and y is turned over: the top left pixel
                // has u = 0.5 / 16 and v = 15.5 / 16.
                const Fragment f{(x + 0.5) / N, (N - 1 - y + 0.5) / N, rgbOf(pictureAt(x, y))};
                const Rgb want = c.expected(f);
                const Rgb got = rgbOf(out[std::size_t(y * N + x)]);
                for (int k = 0; k < 3; ++k) {
                    const double w = std::clamp(want[std::size_t(k)], 0.0, 1.0);
                    if (std::abs(got[std::size_t(k)] - w) > tolerance) {
                        ADD_FAILURE() << "pixel (" << x << ", " << y << ") channel " << k << ": " << got[std::size_t(k)]
                                      << " instead of " << w;
                        ++wrong;
                        break;
                    }
                }
            }
    }
}

TEST_F(EffectsTest, GrainFollowsItsAmountColourBrightnessAndClock) {
    auto differs = [](const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b) {
        int n = 0;
        // Whole pixels are compared, so a change in alpha alone counts too.
        for (std::size_t i = 0; i < a.size(); ++i) n += a[i] != b[i];
        return n;
    };
    std::vector<std::uint32_t> plain = picture();
    for (auto& p : plain) p |= 0xFF000000u;

    GrainShader none(0.0);
    EXPECT_EQ(differs(draw(none), plain), 0) << "no grain leaves the picture";

    // Full amount so that the grain shows in 8 bits; white is too bright for grain.
    GrainShader grain(1.0);
    const std::vector<std::uint32_t> grey = draw(grain);
    // More than 64 of the 256 pixels must change; the exact pattern is left open.
    EXPECT_GT(differs(grey, plain), N * N / 4);
    std::vector<std::uint32_t> white(N * N, 0xFFFFFFFFu);
    grain.model->receiveFrame(white.data(), N, N, N);
    testing::GlTarget target(N, N);
    grain.model->renderGL(target.framebuffer(), N, N);
    EXPECT_EQ(differs(target.read(), white), 0);

    // Grey grain moves the three channels alike, coloured grain does not.
    std::vector<std::uint32_t> mid(N * N, 0xFF202020u);
    auto channelSpread = [&](GrainShader& s) {
        s.model->receiveFrame(mid.data(), N, N, N);
        testing::GlTarget t(N, N);
        s.model->renderGL(t.framebuffer(), N, N);
        int spread = 0;
        for (std::uint32_t p : t.read()) {
            const int r = int((p >> 16) & 0xFF), g = int((p >> 8) & 0xFF), b = int(p & 0xFF);
            spread = std::max({spread, std::abs(r - g), std::abs(r - b)});
        }
        return spread;
    };
    GrainShader greyGrain(1.0);
    EXPECT_LE(channelSpread(greyGrain), 1);
    // The same shader is switched on and off between renders, so the setting has to reach the next
    // pass without a new shader.
    greyGrain.enableColor();
    EXPECT_GT(channelSpread(greyGrain), 8);
    greyGrain.disableColor();
    EXPECT_LE(channelSpread(greyGrain), 1);

    // The grain moves with the pass's clock.
    GrainShader moving(1.0);
    const std::vector<std::uint32_t> first = draw(moving);
    // Nothing but the time changes between the two draws, so the difference must come from it.
    moving.model->time = 1234;
    EXPECT_GT(differs(draw(moving), first), N * N / 4);
}

TEST_F(EffectsTest, DefaultsAndConversionsOfTheArguments) {
    GrainShader grain;
    EXPECT_DOUBLE_EQ(grain.getProperty("grainamount"), 0.05);
    EXPECT_DOUBLE_EQ(grain.getProperty("coloramount"), 0.6);
    EXPECT_DOUBLE_EQ(grain.getProperty("grainsize"), 1.6);
    EXPECT_DOUBLE_EQ(grain.getProperty("lumamount"), 1);
    EXPECT_DOUBLE_EQ(grain.getProperty("colored"), 0);

    TintShader tint(0xFF8000);
    EXPECT_DOUBLE_EQ(tint.getProperty("red"), 1);
    EXPECT_DOUBLE_EQ(tint.getProperty("green"), 128 / 255.0);
    EXPECT_DOUBLE_EQ(tint.getProperty("blue"), 0);
    EXPECT_DOUBLE_EQ(tint.getProperty("amount"), 1);

    EXPECT_DOUBLE_EQ(HueShader(180).getProperty("hue"), std::numbers::pi);
    EXPECT_DOUBLE_EQ(HueShader(3.14159, false).getProperty("hue"), 3.14159);
    EXPECT_DOUBLE_EQ(HueShader().getProperty("hue"), 0);
    HueShader h;
    h.setHue(90);
    EXPECT_DOUBLE_EQ(h.getProperty("hue"), std::numbers::pi / 2);
    h.setProperty("hue", 1.5);  // radians: only the constructor and setHue convert
    EXPECT_DOUBLE_EQ(h.getProperty("hue"), 1.5);

    struct CsbCase {
        std::optional<std::string> property;
        std::optional<double> value;
        double contrast, brightness, saturation;
    };
    // Names are matched by case: "Contrast" is not "contrast", and its value lands on brightness.
    // Without a name the value goes to contrast, and without a value all three stay at 1.
    for (const CsbCase& c : std::vector<CsbCase>{{"saturation", 0, 1, 1, 0},
                                                 {"brightness", 0.5, 1, 0.5, 1},
                                                 {"Contrast", 0.5, 1, 0.5, 1},
                                                 {std::nullopt, 2, 2, 1, 1},
                                                 {"contrast", std::nullopt, 1, 1, 1}}) {
        auto s = CSBShader::create(c.property, c.value);
        EXPECT_DOUBLE_EQ(s->getProperty("contrast"), c.contrast);
        EXPECT_DOUBLE_EQ(s->getProperty("brightness"), c.brightness);
        EXPECT_DOUBLE_EQ(s->getProperty("saturation"), c.saturation);
    }
}

TEST_F(EffectsTest, MadeByClassNameWithArgumentsInOrder) {
    // Arguments are matched by position, and null keeps a place so that a later one can be given,
    // as with the grain below.
    auto blur = createShader("com.trelvox.graphics.shaders.BlurShader", {base::Value(3.0), base::Value()});
    ASSERT_TRUE(blur);
    EXPECT_EQ(blur->typeName(), "com.trelvox.graphics.shaders.BlurShader");
    EXPECT_DOUBLE_EQ(blur->getProperty("radius"), 3);
    EXPECT_DOUBLE_EQ(blur->getProperty("dirx"), 1);  // null takes the default
    auto tint = createShader("com.trelvox.graphics.shaders.TintShader", {});
    EXPECT_DOUBLE_EQ(tint->getProperty("red"), 0);  // no colour: black
    EXPECT_DOUBLE_EQ(tint->getProperty("amount"), 1);
    auto grain = createShader("com.trelvox.graphics.shaders.GrainShader", {base::Value(), base::Value(true)});
    EXPECT_DOUBLE_EQ(grain->getProperty("colored"), 1);
    // An unknown name gives a null result, and so does a known class without its package in front.
    EXPECT_FALSE(createShader("com.trelvox.graphics.shaders.NoShader", {}));
    EXPECT_FALSE(createShader("BlurShader", {}));
}

}  // namespace
}  // namespace trelvox::engine::graphics::shaders
