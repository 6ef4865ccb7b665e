/*
 * Builds 4 by 5 matrices that recolour images, and applies them to single colours or hands them to
 * display filters. Rows are the output red, green, blue and alpha; columns are the input channels
 * in the same order, then an offset on the 0 to 255 scale. The adjust methods fill a temporary
 * matrix with setRow(), fold it into m with mul() and return the object for chaining. Colours go
 * through applyMatrix() and plain vectors through transformVector(), while getFilter() copies m
 * into a filter.
 */
#include "trelvox/utils/ColorMatrix.h"

#include <bit>
#include <cmath>

#include "platform/display/Filters.h"
#include "trelvox/base/Value.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::utils {

namespace {

using Rows = std::array<double, 20>;
constexpr double K = 0.01745329251994278;  // degrees to radians, as the engine rounds it
constexpr double BYTE = 0.00392156862745098;

// Ones at 0, 6, 12 and 18: each row begins at a multiple of 5 and takes its own channel.
constexpr Rows kIdentity = {1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0};

// Indexed by enum value, as kDeficiency is: both tables and the enumerators must keep the same
// order.
const char* const kDeficiencyNames[8] = {"Protanopia", "Protanomaly", "Deuteranopia",  "Deuteranomaly",
                                         "Tritanopia", "Tritanomaly", "Achromatopsia", "Achromatomaly"};

// Red, green and blue rows (in red, in green, in blue) of each deficiency.
constexpr double kDeficiency[8][3][3] = {
    {{0.567, 0.433, 0}, {0.558, 0.442, 0}, {0, 0.242, 0.758}},
    {{0.817, 0.183, 0}, {0.333, 0.667, 0}, {0, 0.125, 0.875}},
    {{0.625, 0.375, 0}, {0.7, 0.3, 0}, {0, 0.3, 0.7}},
    {{0.8, 0.2, 0}, {0.258, 0.742, 0}, {0, 0.142, 0.858}},
    {{0.95, 0.05, 0}, {0, 0.433, 0.567}, {0, 0.475, 0.525}},
    {{0.967, 0.033, 0}, {0, 0.733, 0.267}, {0, 0.183, 0.817}},
    {{0.299, 0.587, 0.114}, {0.299, 0.587, 0.114}, {0.299, 0.587, 0.114}},
    {{0.618, 0.32, 0.062}, {0.163, 0.775, 0.062}, {0.163, 0.32, 0.516}},
};

// row counts from 1, so row 3 fills t[10] to t[14]; 0 or 5 would write outside the array.
void setRow(Rows& t, int row, double a, double b, double c, double d, double e) {
    std::size_t i = std::size_t(row - 1) * 5;
    t[i] = a;
    t[i + 1] = b;
    t[i + 2] = c;
    t[i + 3] = d;
    t[i + 4] = e;
}

}  // namespace

// These can be changed at run time. Methods read them when called, so a matrix already built keeps
// the old weights. Each trio sums to 1, which is what leaves greys unchanged in adjustSaturation()
// and adjustHue().
double ColorMatrix::LUMA_R = 0.212671;
double ColorMatrix::LUMA_G = 0.71516;
double ColorMatrix::LUMA_B = 0.072169;
double ColorMatrix::LUMA_R2 = 0.3086;
double ColorMatrix::LUMA_G2 = 0.6094;
double ColorMatrix::LUMA_B2 = 0.082;
double ColorMatrix::INV3 = 1.0 / 3.0;

std::string_view colorDeficiencyName(ColorDeficiencyTypes t) {
    int i = int(t);
    // An out-of-range value gives an empty name, so toString() then ends at the dot.
    return i >= 0 && i < 8 ? kDeficiencyNames[i] : "";
}

std::string toString(ColorDeficiencyTypes t) { return "ColorDeficiencyTypes." + std::string(colorDeficiencyName(t)); }

std::optional<ColorDeficiencyTypes> colorDeficiencyByName(std::string_view name) {
    for (int i = 0; i < 8; ++i)
        if (name == kDeficiencyNames[i]) return ColorDeficiencyTypes(i);
    return std::nullopt;
}

ColorMatrix::ColorMatrix() : m(kIdentity) {}
// The hue matrices are cloned, since each object owns its own. filters_ is left out, so filters
// made by the source go on following the source alone.
ColorMatrix::ColorMatrix(const ColorMatrix& o)
    : m(o.m),
      matrix(o.matrix),
      hueInitialized(o.hueInitialized),
      preHue(o.preHue ? std::make_unique<ColorMatrix>(*o.preHue) : nullptr),
      postHue(o.postHue ? std::make_unique<ColorMatrix>(*o.postHue) : nullptr) {}
ColorMatrix& ColorMatrix::operator=(const ColorMatrix& o) {
    if (this != &o) {
        // A full copy comes first: if an allocation throws, this object is still unchanged.
        ColorMatrix copy(o);
        m = copy.m;
        matrix = std::move(copy.matrix);
        hueInitialized = copy.hueInitialized;
        preHue = std::move(copy.preHue);
        postHue = std::move(copy.postHue);
    }
    return *this;
}
ColorMatrix::~ColorMatrix() = default;

// Filters made earlier and still in use are brought up to the current matrix too, so a change to m
// reaches them at the next call. Only weak references are kept, so the callers decide how long a
// filter lives.
std::shared_ptr<platform::display::ColorMatrixFilter> ColorMatrix::getFilter() {
    toArray(matrix);
    platform::display::ColorMatrixFilter::Matrix values;
    for (std::size_t i = 0; i < 20; ++i) values[i] = matrix[i];
    std::erase_if(filters_, [](const auto& w) { return w.expired(); });
    for (const auto& w : filters_)
        if (auto f = w.lock()) f->matrix = values;
    auto filter = std::make_shared<platform::display::ColorMatrixFilter>(values);
    filters_.push_back(filter);
    return filter;
}

void ColorMatrix::mul(const Rows& t) {
    for (std::size_t i = 0; i < 4; ++i) {
        // The product overwrites m in place, so the row's old coefficients are saved before its
        // first column is written.
        double a1 = m[i * 5], a2 = m[i * 5 + 1], a3 = m[i * 5 + 2], a4 = m[i * 5 + 3];
        for (std::size_t j = 0; j < 5; ++j) m[i * 5 + j] = a1 * t[j] + a2 * t[5 + j] + a3 * t[10 + j] + a4 * t[15 + j];
    }
}

void ColorMatrix::set(const Rows& values) { m = values; }

ColorMatrix& ColorMatrix::identity() {
    m = kIdentity;
    return *this;
}

// On an identity matrix each colour channel becomes 255 minus itself: 200 gives 55. Alpha keeps
// its identity row.
ColorMatrix& ColorMatrix::invert() {
    Rows t = kIdentity;
    setRow(t, 1, -1, 0, 0, 0, 255);
    setRow(t, 2, 0, -1, 0, 0, 255);
    setRow(t, 3, 0, 0, -1, 0, 255);
    mul(t);
    return *this;
}

// s = 1 gives the identity, 0 gives a grey of the same luminance, and values above 1 push the
// channels away from that grey.
ColorMatrix& ColorMatrix::adjustSaturation(double s) {
    const double LR = LUMA_R, LG = LUMA_G, LB = LUMA_B;
    double is = 1 - s;
    Rows t = kIdentity;
    setRow(t, 1, LR * is + s, LG * is, LB * is, 0, 0);
    setRow(t, 2, LR * is, LG * is + s, LB * is, 0, 0);
    setRow(t, 3, LR * is, LG * is, LB * is + s, 0, 0);
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::adjustBrightness(double b) { return adjustBrightnessRGB(b, b, b); }

// Arguments are fractions of full scale: 0.1 adds 25.5 to a channel.
ColorMatrix& ColorMatrix::adjustBrightnessRGB(double r, double g, double b) {
    Rows t = kIdentity;
    setRow(t, 1, 1, 0, 0, 0, 255 * r);
    setRow(t, 2, 0, 1, 0, 0, 255 * g);
    setRow(t, 3, 0, 0, 1, 0, 255 * b);
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::adjustContrast(double c) { return adjustContrastRGB(c, c, c); }

// The offset pins 128: with 0.5, 128 maps to 192 - 64 = 128, while 200 rises to 300 - 64 = 236.
ColorMatrix& ColorMatrix::adjustContrastRGB(double r, double g, double b) {
    Rows t = kIdentity;
    setRow(t, 1, 1 + r, 0, 0, 0, -128 * r);
    setRow(t, 2, 0, 1 + g, 0, 0, -128 * g);
    setRow(t, 3, 0, 0, 1 + b, 0, -128 * b);
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::adjustHue(double degrees) {
    const double LR = LUMA_R, LG = LUMA_G, LB = LUMA_B;
    double c = std::cos(degrees * K), s = std::sin(degrees * K);
    // At 0 degrees this is the identity. The cosine terms cancel across each row and so do the
    // sine terms, so a row sums to 1 and greys stay as they are.
    Rows t = kIdentity;
    setRow(t, 1, LR + c * (1 - LR) - s * LR, LG - c * LG - s * LG, LB - c * LB + s * (1 - LB), 0, 0);
    setRow(t, 2, LR - c * LR + 0.143 * s, LG + c * (1 - LG) + 0.14 * s, LB - c * LB - 0.283 * s, 0, 0);
    setRow(t, 3, LR - c * LR - s * (1 - LR), LG - c * LG + s * LG, LB + c * (1 - LB) + s * LB, 0, 0);
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::luminance2Alpha() {
    Rows t{};
    setRow(t, 1, 0, 0, 0, 0, 255);
    setRow(t, 2, 0, 0, 0, 0, 255);
    setRow(t, 3, 0, 0, 0, 0, 255);
    setRow(t, 4, LUMA_R, LUMA_G, LUMA_B, 0, 0);
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::adjustAlphaContrast(double x) {
    Rows t = kIdentity;
    setRow(t, 4, 0, 0, 0, 1 + x, -128 * x);
    mul(t);
    return *this;
}

// amount runs from the unchanged colour at 0 to its luminance tinted by rgb at 1. With rgb
// 0xFF0000 and amount 1, red takes the luminance and green and blue become 0.
ColorMatrix& ColorMatrix::colorize(int rgb, double amount) {
    const double LR = LUMA_R, LG = LUMA_G, LB = LUMA_B;
    double r = double((rgb >> 16) & 0xFF) * BYTE, g = double((rgb >> 8) & 0xFF) * BYTE, b = double(rgb & 0xFF) * BYTE;
    double i = 1 - amount;
    Rows t = kIdentity;
    setRow(t, 1, i + amount * r * LR, amount * r * LG, amount * r * LB, 0, 0);
    setRow(t, 2, amount * g * LR, i + amount * g * LG, amount * g * LB, 0, 0);
    setRow(t, 3, amount * b * LR, amount * b * LG, i + amount * b * LB, 0, 0);
    mul(t);
    return *this;
}

// rotateHue() uses both hue matrices unchecked, so a set flag must mean that both exist. LUMA_R2,
// LUMA_G2 and LUMA_B2 are read once here; changing them later does not affect an object that is
// already set up.
void ColorMatrix::initHue() {
    if (hueInitialized) return;
    hueInitialized = true;
    preHue = std::make_unique<ColorMatrix>();
    preHue->rotateRed(45);
    preHue->rotateGreen(39.182655);
    std::vector<double> lum{LUMA_R2, LUMA_G2, LUMA_B2, 1};
    preHue->transformVector(lum);
    double red = lum[0] / lum[2], green = lum[1] / lum[2];
    preHue->shearBlue(red, green);
    postHue = std::make_unique<ColorMatrix>();
    postHue->shearBlue(-red, -green);
    postHue->rotateGreen(39.182655);
    postHue->rotateRed(45);
}

ColorMatrix& ColorMatrix::rotateHue(double degrees) {
    initHue();
    mul(preHue->m);
    rotateBlue(degrees);
    mul(postHue->m);
    return *this;
}

// Bits 1, 2, 4 and 8 select input red, green, blue and alpha, and the selected inputs are
// averaged: r = 3 gives 0.5 red + 0.5 green. A mask of 0 leaves an empty row and never divides.
ColorMatrix& ColorMatrix::setChannels(int r, int g, int b, int a) {
    Rows t{};
    int args[4] = {r, g, b, a};
    for (int row = 0; row < 4; ++row) {
        int bitsSet = std::popcount(unsigned(args[row] & 15));
        for (int k = 0; k < 4; ++k)
            if (args[row] & (1 << k)) t[std::size_t(row * 5 + k)] = 1.0 / bitsSet;
    }
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::average(double r, double g, double b) {
    Rows t = kIdentity;
    setRow(t, 1, r, g, b, 0, 0);
    setRow(t, 2, r, g, b, 0, 0);
    setRow(t, 3, r, g, b, 0, 0);
    mul(t);
    return *this;
}

// f sets how steep the step around luminance th is: with th = 128 and f = 256, luminance 129 gives
// 256 and 127 gives -256, which applyMatrix() clamps to 255 and 0.
ColorMatrix& ColorMatrix::threshold(double th, double f) {
    Rows t = kIdentity;
    for (int row = 1; row <= 3; ++row) setRow(t, row, LUMA_R * f, LUMA_G * f, LUMA_B * f, 0, -f * th);
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::desaturate() {
    Rows t = kIdentity;
    for (int row = 1; row <= 3; ++row) setRow(t, row, LUMA_R, LUMA_G, LUMA_B, 0, 0);
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::setMultiplicators(double r, double g, double b, double a) {
    Rows t{};
    t[0] = r;
    t[6] = g;
    t[12] = b;
    t[18] = a;
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::clearChannels(bool r, bool g, bool b, bool a) {
    bool rows[4] = {r, g, b, a};
    for (std::size_t row = 0; row < 4; ++row)
        if (rows[row])
            for (std::size_t j = 0; j < 5; ++j) m[row * 5 + j] = 0;
    return *this;
}

ColorMatrix& ColorMatrix::thresholdAlpha(double th, double f) {
    Rows t = kIdentity;
    setRow(t, 4, 0, 0, 0, f, -f * th);
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::averageRGB2Alpha() { return rgb2Alpha(INV3, INV3, INV3); }

ColorMatrix& ColorMatrix::invertAlpha() {
    Rows t = kIdentity;
    setRow(t, 4, 0, 0, 0, -1, 255);
    mul(t);
    return *this;
}

// Colour becomes solid white and alpha the weighted sum; non-negative weights that sum to 1 keep
// alpha within 0 to 255.
ColorMatrix& ColorMatrix::rgb2Alpha(double r, double g, double b) {
    Rows t{};
    for (int row = 1; row <= 3; ++row) setRow(t, row, 0, 0, 0, 0, 255);
    setRow(t, 4, r, g, b, 0, 0);
    mul(t);
    return *this;
}

// Scales alpha rather than replacing it: 0.5 turns 200 into 100.
ColorMatrix& ColorMatrix::setAlpha(double alpha) {
    Rows t = kIdentity;
    setRow(t, 4, 0, 0, 0, alpha, 0);
    mul(t);
    return *this;
}

ColorMatrix& ColorMatrix::rotateRed(double degrees) {
    double c = std::cos(degrees * K);
    m = kIdentity;
    setRow(m, 2, 0, c, -c, 0, 0);
    setRow(m, 3, 0, c, c, 0, 0);
    return *this;
}

ColorMatrix& ColorMatrix::rotateGreen(double degrees) {
    double c = std::cos(degrees * K);
    m = kIdentity;
    setRow(m, 1, c, 0, c, 0, 0);
    setRow(m, 3, -c, 0, c, 0, 0);
    return *this;
}

ColorMatrix& ColorMatrix::rotateBlue(double degrees) {
    double c = std::cos(degrees * K);
    m = kIdentity;
    setRow(m, 1, c, -c, 0, 0, 0);
    setRow(m, 2, c, c, 0, 0, 0);
    return *this;
}

ColorMatrix& ColorMatrix::shearRed(double green, double blue) {
    m = kIdentity;
    setRow(m, 1, 1, green, blue, 0, 0);
    return *this;
}

ColorMatrix& ColorMatrix::shearGreen(double red, double blue) {
    m = kIdentity;
    setRow(m, 2, red, 1, blue, 0, 0);
    return *this;
}

ColorMatrix& ColorMatrix::shearBlue(double red, double green) {
    m = kIdentity;
    setRow(m, 3, red, green, 1, 0, 0);
    return *this;
}

ColorMatrix& ColorMatrix::applyColorDeficiency(ColorDeficiencyTypes type) {
    int i = int(type);
    if (i < 0 || i >= 8) return *this;
    Rows t = kIdentity;
    for (int row = 0; row < 3; ++row)
        setRow(t, row + 1, kDeficiency[i][row][0], kDeficiency[i][row][1], kDeficiency[i][row][2], 0, 0);
    mul(t);
    return *this;
}

ARGB& ColorMatrix::applyMatrix(const ARGB& s, ARGB& target) const {
    auto row = [&](std::size_t i) {
        double v = m[i * 5] * s.r + m[i * 5 + 1] * s.g + m[i * 5 + 2] * s.b + m[i * 5 + 3] * s.a + m[i * 5 + 4];
        // 99.6 becomes 100.1 and then 100; what is still below 0 or above 255 after truncation is
        // clamped.
        return Utils::clamp(double(base::truncateToInt(v + 0.5)), 0, 255);
    };
    // All four results are computed before any is stored, so target may be s itself. They are
    // whole numbers on the 0 to 255 scale, not the 0 to 1 of toARGB().
    double a = row(3), r = row(0), g = row(1), b = row(2);
    target.a = a;
    target.r = r;
    target.g = g;
    target.b = b;
    return target;
}

std::vector<double>& ColorMatrix::transformVector(std::vector<double>& values) const {
    // Missing entries count as 0 and the vector grows to four; entries past the fourth are left
    // alone.
    auto read = [&](std::size_t i) { return i < values.size() ? values[i] : 0.0; };
    double x1 = read(0), x2 = read(1), x3 = read(2), x4 = read(3);
    if (values.size() < 4) values.resize(4, 0.0);
    for (std::size_t i = 0; i < 4; ++i)
        values[i] = m[i * 5] * x1 + m[i * 5 + 1] * x2 + m[i * 5 + 2] * x3 + m[i * 5 + 3] * x4 + m[i * 5 + 4];
    return values;
}

std::vector<double>& ColorMatrix::toArray(std::vector<double>& list) const {
    if (list.size() < 20) list.resize(20, 0.0);
    for (std::size_t i = 0; i < 20; ++i) list[i] = m[i];
    return list;
}

ColorMatrix& ColorMatrix::mulMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& target) {
    // Row by row, so target may be a (but not b).
    for (std::size_t i = 0; i < 4; ++i) {
        double a1 = a.m[i * 5], a2 = a.m[i * 5 + 1], a3 = a.m[i * 5 + 2], a4 = a.m[i * 5 + 3];
        for (std::size_t j = 0; j < 5; ++j)
            target.m[i * 5 + j] = a1 * b.m[j] + a2 * b.m[5 + j] + a3 * b.m[10 + j] + a4 * b.m[15 + j];
    }
    return target;
}

ColorMatrix& ColorMatrix::blendMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& target, double t) {
    // Each entry depends on its own index alone, so target may be a or b. t = 0 gives a, 1 gives
    // b, and values outside that range extrapolate.
    for (std::size_t i = 0; i < 20; ++i) target.m[i] = a.m[i] * (1 - t) + b.m[i] * t;
    return target;
}

}  // namespace trelvox::utils
