#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <variant>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {

// A recorded list of vector drawing commands, replayed by the renderer.
// Fills are even-odd and close their outlines; outlines are drawn after the
// fill they belong to. A thickness of 0 is a one-pixel hairline; NaN (the
// default of lineStyle) means no outline.
class Graphics {
public:
    struct LineStyle {
        double thickness;
        std::uint32_t color;
        double alpha;
    };
    struct SolidFill {
        std::uint32_t color;
        double alpha;
    };
    // repeat false clamps: outside the bitmap the edge pixels continue.
    struct BitmapFill {
        BitmapDataPtr bitmap;
        geom::Matrix matrix;
        bool repeat;
        bool smooth;
    };
    // Linear; the matrix maps the gradient span -819.2 .. 819.2 on x (see
    // Matrix::createGradientBox). Ratios are 0..255 along it.
    struct GradientFill {
        std::vector<std::uint32_t> colors;
        std::vector<double> alphas;
        std::vector<double> ratios;
        geom::Matrix matrix;
    };
    struct EndFill {};
    struct MoveTo {
        double x, y;
    };
    struct LineTo {
        double x, y;
    };
    struct Rect {
        double x, y, width, height;
    };
    struct RoundRect {
        double x, y, width, height, ellipseWidth, ellipseHeight;
    };
    struct Circle {
        double x, y, radius;
    };
    using Command =
        std::variant<LineStyle, SolidFill, BitmapFill, GradientFill, EndFill, MoveTo, LineTo, Rect, RoundRect, Circle>;

    void clear() { commands_.clear(); }
    void lineStyle(double thickness = std::numeric_limits<double>::quiet_NaN(), std::uint32_t color = 0,
                   double alpha = 1) {
        commands_.emplace_back(LineStyle{thickness, color & 0xFFFFFF, alpha});
    }
    void beginFill(std::uint32_t color, double alpha = 1) {
        commands_.emplace_back(SolidFill{color & 0xFFFFFF, alpha});
    }
    void beginBitmapFill(BitmapDataPtr bitmap, const geom::Matrix& matrix = {}, bool repeat = true,
                         bool smooth = false) {
        commands_.emplace_back(BitmapFill{std::move(bitmap), matrix, repeat, smooth});
    }
    void beginGradientFill(std::vector<std::uint32_t> colors, std::vector<double> alphas, std::vector<double> ratios,
                           const geom::Matrix& matrix = {}) {
        commands_.emplace_back(GradientFill{std::move(colors), std::move(alphas), std::move(ratios), matrix});
    }
    void endFill() { commands_.emplace_back(EndFill{}); }
    void moveTo(double x, double y) { commands_.emplace_back(MoveTo{x, y}); }
    void lineTo(double x, double y) { commands_.emplace_back(LineTo{x, y}); }
    void drawRect(double x, double y, double w, double h) { commands_.emplace_back(Rect{x, y, w, h}); }
    // ellipseHeight NaN takes ellipseWidth.
    void drawRoundRect(double x, double y, double w, double h, double ellipseWidth,
                       double ellipseHeight = std::numeric_limits<double>::quiet_NaN()) {
        commands_.emplace_back(
            RoundRect{x, y, w, h, ellipseWidth, ellipseHeight != ellipseHeight ? ellipseWidth : ellipseHeight});
    }
    void drawCircle(double x, double y, double radius) { commands_.emplace_back(Circle{x, y, radius}); }

    // The extent of everything drawn, outlines included.
    geom::Rectangle bounds() const;

    const std::vector<Command>& commands() const { return commands_; }
    bool empty() const { return commands_.empty(); }

private:
    std::vector<Command> commands_;
};

}  // namespace platform::display
