#pragma once

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trelvox/utils/Color.h"

namespace platform::display {
class ColorMatrixFilter;
}

namespace trelvox::utils {

enum class ColorDeficiencyTypes {
    Protanopia = 0,
    Protanomaly = 1,
    Deuteranopia = 2,
    Deuteranomaly = 3,
    Tritanopia = 4,
    Tritanomaly = 5,
    Achromatopsia = 6,
    Achromatomaly = 7,
};
// "Protanopia", ...; empty for a value outside the eight.
std::string_view colorDeficiencyName(ColorDeficiencyTypes t);
// "ColorDeficiencyTypes." + name.
std::string toString(ColorDeficiencyTypes t);
// Exact, case-sensitive.
std::optional<ColorDeficiencyTypes> colorDeficiencyByName(std::string_view name);

// A 4 x 5 colour matrix in 0..255 units: rows give the output red, green,
// blue and alpha; columns weigh the input red, green, blue, alpha, then an
// offset. Operations combine an operation matrix T as M := M4 * T (T acts on
// the pixel first; the old offsets are not carried) and return the matrix.
class ColorMatrix {
public:
    // Class-level variables, read by every operation when it runs.
    static double LUMA_R, LUMA_G, LUMA_B, LUMA_R2, LUMA_G2, LUMA_B2, INV3;

    ColorMatrix();
    ColorMatrix(const ColorMatrix& other);
    ColorMatrix& operator=(const ColorMatrix& other);
    ~ColorMatrix();

    // m11 ... m45, row after row.
    std::array<double, 20> m;
    double& at(int row, int col) { return m[std::size_t((row - 1) * 5 + (col - 1))]; }  // 1-based, as m11
    double at(int row, int col) const { return m[std::size_t((row - 1) * 5 + (col - 1))]; }
    // Filled by getFilter.
    std::vector<double> matrix;
    bool hueInitialized = false;
    std::unique_ptr<ColorMatrix> preHue, postHue;

    // A new filter of the current values. All filters made by one matrix
    // share its values, as if they kept the one `matrix` list: each call
    // also rewrites the filters made before that are still alive.
    std::shared_ptr<platform::display::ColorMatrixFilter> getFilter();

    ColorMatrix& identity();
    ColorMatrix& invert();
    ColorMatrix& adjustSaturation(double s);
    ColorMatrix& adjustBrightness(double b);
    ColorMatrix& adjustBrightnessRGB(double r, double g, double b);
    ColorMatrix& adjustContrast(double c);
    ColorMatrix& adjustContrastRGB(double r, double g, double b);
    ColorMatrix& adjustHue(double degrees);
    ColorMatrix& luminance2Alpha();
    ColorMatrix& adjustAlphaContrast(double amount);
    ColorMatrix& colorize(int rgb, double amount = 1);
    ColorMatrix& rotateHue(double degrees);
    ColorMatrix& setChannels(int r = 1, int g = 2, int b = 4, int a = 8);
    ColorMatrix& average(double r = 0.33333333, double g = 0.33333333, double b = 0.33333333);
    ColorMatrix& threshold(double threshold, double factor = 256);
    ColorMatrix& desaturate();
    ColorMatrix& setMultiplicators(double r = 1, double g = 1, double b = 1, double a = 1);
    ColorMatrix& clearChannels(bool r = false, bool g = false, bool b = false, bool a = false);
    ColorMatrix& thresholdAlpha(double threshold, double factor = 256);
    ColorMatrix& averageRGB2Alpha();
    ColorMatrix& invertAlpha();
    ColorMatrix& rgb2Alpha(double r, double g, double b);
    ColorMatrix& setAlpha(double alpha);
    ColorMatrix& rotateRed(double degrees);
    ColorMatrix& rotateGreen(double degrees);
    ColorMatrix& rotateBlue(double degrees);
    ColorMatrix& shearRed(double green, double blue);
    ColorMatrix& shearGreen(double red, double blue);
    ColorMatrix& shearBlue(double red, double green);
    ColorMatrix& applyColorDeficiency(ColorDeficiencyTypes type);

    // Channels as stored (0..255 units); results truncated and clamped to 0..255.
    ARGB& applyMatrix(const ARGB& source, ARGB& target) const;
    std::vector<double>& transformVector(std::vector<double>& values) const;
    void initHue();
    std::vector<double>& toArray(std::vector<double>& list) const;
    void set(const std::array<double, 20>& values);
    void mul(const std::array<double, 20>& t);

    static ColorMatrix& mulMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& target);
    static ColorMatrix& blendMatrixMatrix(const ColorMatrix& a, const ColorMatrix& b, ColorMatrix& target, double t);

private:
    // Filters made by this matrix (not by a copy of it).
    std::vector<std::weak_ptr<platform::display::ColorMatrixFilter>> filters_;
};

}  // namespace trelvox::utils
