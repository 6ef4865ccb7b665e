/*
 * Declares colours in two forms: objects with one double per channel, and packed integers handled
 * by static functions. Objects become packed values through get24() and get32(), and a packed
 * value becomes an object through ARGB::toARGB(). set() and lerp() store channels without limiting
 * them. A packed int does not tell which layout it uses, so the two kinds must not be mixed:
 * RGB::RED read as ARGB has alpha 0.
 */
#pragma once

#include <cstdint>

namespace trelvox::utils {

// Rounding and clamping shared by the colour classes.
struct Mathematics {
    // Halves away from zero; NaN gives 0; out-of-range values clamp to the int range.
    static int round(double x);
    // If min exceeds max, the lower bound is tested first and wins: clamp(5, 10, 0) gives 10.
    static int clamp(int value, int min, int max);
    // A NaN value fails both comparisons and is returned as it is.
    static double fclamp(double value, double min, double max);
};

// Packed colours are held in 32-bit integers whose bit pattern is what counts:
// 0xRRGGBB and 0xAARRGGBB.
class RGB {
public:
    static constexpr int BLACK = 0x000000;
    static constexpr int WHITE = 0xFFFFFF;
    static constexpr int RED = 0xFF0000;
    static constexpr int GREEN = 0x00FF00;
    static constexpr int BLUE = 0x0000FF;
    static constexpr int CYAN = 0x00FFFF;
    static constexpr int MAGENTA = 0xFF00FF;
    static constexpr int YELLOW = 0xFFFF00;

    explicit RGB(double r = 0, double g = 0, double b = 0) : r(r), g(g), b(b) {}

    // Nominally 0 to 1, but nothing enforces it.
    double r, g, b;

    void set(double r, double g, double b);
    void lerp(const RGB& to, RGB& out, double t) const;
    int getR8() const;
    int getG8() const;
    int getB8() const;
    int get24() const;  // not masked: channels outside 0..1 spill into their neighbours
    void set24(int r8, int g8, int b8);
    // Writes this colour into `to`, the reverse of an assignment, and returns `to`.
    RGB& copy(RGB& to) const;

    static int setRGBi(int r, int g, int b);
    static int setRGBf(double r, double g, double b);
    static int getR(int rgb);
    static int getG(int rgb);
    static int getB(int rgb);
    static double getRf(int rgb);
    static double getGf(int rgb);
    static double getBf(int rgb);
    static int setR(int rgb, int r);
    static int setRf(int rgb, double f);
    static int setG(int rgb, int g);
    static int setGf(int rgb, double f);
    static int setB(int rgb, int b);
    static int setBf(int rgb, double f);
};

// Adds alpha in the top byte, so a packed colour with alpha 128 or more is a negative int: test
// for equality, not order.
class ARGB {
public:
    static constexpr int BLACK = int(0xFF000000u);
    static constexpr int WHITE = int(0xFFFFFFFFu);
    static constexpr int RED = int(0xFFFF0000u);
    static constexpr int GREEN = int(0xFF00FF00u);
    static constexpr int BLUE = int(0xFF0000FFu);
    static constexpr int CYAN = int(0xFF00FFFFu);
    static constexpr int MAGENTA = int(0xFFFF00FFu);
    static constexpr int YELLOW = int(0xFFFFFF00u);

    // The default is transparent black, which packs to 0 and so differs from BLACK.
    explicit ARGB(double a = 0, double r = 0, double g = 0, double b = 0) : a(a), r(r), g(g), b(b) {}

    double a, r, g, b;

    void set(double a, double r, double g, double b);
    void lerp(const ARGB& to, ARGB& out, double t) const;
    int getA8() const;
    int getR8() const;
    int getG8() const;
    int getB8() const;
    int get24() const;
    void set24(int r8, int g8, int b8);  // alpha unchanged
    int get32() const;
    void set32(int a8, int r8, int g8, int b8);
    ARGB& copy(ARGB& to) const;

    static int setARGBi(int a, int r, int g, int b);
    static int setARGBf(double a, double r, double g, double b);
    static ARGB toARGB(int argb);
    static int getRGB(int argb);
    static int setRGB(int argb, int r, int g, int b);
    static int getA(int argb);
    static double getAf(int argb);
    static int getR(int argb);
    static double getRf(int argb);
    static int getG(int argb);
    static double getGf(int argb);
    static int getB(int argb);
    static double getBf(int argb);
    static int setA(int argb, int a);
    static int setAf(int argb, double f);
    static int setR(int argb, int r);
    static int setRf(int argb, double f);
    static int setG(int argb, int g);  // g not masked
    static int setGf(int argb, double f);
    static int setB(int argb, int b);  // b not masked
    static int setBf(int argb, double f);
};

// A class with no members, reachable by name.
class BuildDefines {};

}  // namespace trelvox::utils
