/*
 * Replays a recorded list of vector drawing commands onto a cairo context. Each shape is gathered
 * as path operations for the fill, the outline or both, and nothing is painted until the fill
 * changes or ends or the list runs out. At that point the fill is painted first and the outlines
 * gathered since the last flush go over it. The pen position is tracked apart from cairo's,
 * because each gathered path has to restart where the last one stopped.
 */
#include "platform/render/VectorPaths.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <variant>
#include <vector>

namespace platform::render {

using geom::Matrix;

cairo_filter_t filterFor(bool smooth) { return smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST; }

// Replaces the context's matrix instead of multiplying onto it, so m must map all the way to the
// target. Callers here save and restore the context around it.
void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}

namespace {

// Drawing alphas above 1 count as 1 and NaN as 0, before the object's own
// alpha multiplies them.
double unitAlpha(double a) { return a >= 1 ? 1.0 : a > 0 ? a : 0.0; }

void setRgba(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

// One path step with its numbers in v: a point for MOVE and LINE; x, y, width, height for RECT,
// with the two corner ellipse diameters added for ROUND; centre and radius for CIRCLE.
struct PathOp {
    enum Kind { MOVE, LINE, RECT, ROUND, CIRCLE } kind;
    double v[6];
};

void addPath(cairo_t* cr, const std::vector<PathOp>& ops) {
    for (const PathOp& op : ops) {
        const double* v = op.v;
        switch (op.kind) {
            case PathOp::MOVE:
                cairo_move_to(cr, v[0], v[1]);
                break;
            case PathOp::LINE:
                // Without a current point cairo_line_to only moves there and the segment would be
                // lost, so it starts from the origin.
                if (!cairo_has_current_point(cr)) cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, v[0], v[1]);
                break;
            case PathOp::RECT:
                cairo_rectangle(cr, v[0], v[1], v[2], v[3]);
                break;
            case PathOp::ROUND: {
                double x = v[0], y = v[1], w = v[2], h = v[3];
                // The ellipse sizes are diameters, so they are halved, and no radius passes half a
                // side: at width 100, an ellipse width of 40 gives 20 and one of 300 gives 50.
                double rx = std::min(std::fabs(v[4]) / 2, std::fabs(w) / 2),
                       ry = std::min(std::fabs(v[5]) / 2, std::fabs(h) / 2);
                if (rx <= 0 || ry <= 0) {
                    cairo_rectangle(cr, x, y, w, h);
                    break;
                }
                constexpr double kPi = std::numbers::pi;
                cairo_new_sub_path(cr);
                // Draws a quarter of a unit circle stretched to rx by ry. Neither may be 0, as
                // cairo cannot use a scale that collapses an axis. Restoring the matrix leaves the
                // path points already added in place.
                auto corner = [&](double cx, double cy, double a0) {
                    cairo_save(cr);
                    cairo_translate(cr, cx, cy);
                    cairo_scale(cr, rx, ry);
                    cairo_arc(cr, 0, 0, 1, a0, a0 + kPi / 2);
                    cairo_restore(cr);
                };
                // Clockwise from the top right; cairo_arc adds the straight side from the previous
                // corner itself.
                corner(x + w - rx, y + ry, -kPi / 2);
                corner(x + w - rx, y + h - ry, 0);
                corner(x + rx, y + h - ry, kPi / 2);
                corner(x + rx, y + ry, kPi);
                cairo_close_path(cr);
                // Closing leaves cairo's point where the first corner began. Moving to x, y
                // matches the pen that on(RoundRect) records, so a following line starts there.
                cairo_move_to(cr, x, y);
                break;
            }
            case PathOp::CIRCLE:
                if (v[2] <= 0) break;
                // Without a new sub-path cairo_arc would draw a line from the current point to the
                // circle.
                cairo_new_sub_path(cr);
                cairo_arc(cr, v[0], v[1], v[2], 0, 2 * std::numbers::pi);
                cairo_close_path(cr);
                break;
        }
    }
}

// Holds the state of one replay: the current fill and line style, the path of each, and the
// outlines waiting for their fill. It keeps a reference to the image lookup, which must outlive
// it.
class GraphicsPlayer {
public:
    GraphicsPlayer(cairo_t* cr, const PathItem& p, const ImageSurfaces& images)
        : cr_(cr), m_(p.matrix), alpha_(p.alpha), smoothBitmaps_(p.smoothBitmaps), images_(images) {}

    void play(const display::Graphics& g) {
        for (const auto& cmd : g.commands()) std::visit([this](const auto& c) { on(c); }, cmd);
        // A fill that was never ended is still painted, as are the outlines left over.
        flushFill();
        fill_ = Fill::NONE;
    }

private:
    enum class Fill { NONE, SOLID, BITMAP, GRADIENT };
    // A finished outline with the style it was gathered under, as line_ may have changed by the
    // time it is drawn.
    struct Stroke {
        display::Graphics::LineStyle style;
        std::vector<PathOp> ops;
    };

    // A command with a NaN or infinite number is skipped whole, and the pen stays where it was.
    static bool finite(std::initializer_list<double> vs) {
        for (double v : vs)
            if (!std::isfinite(v)) return false;
        return true;
    }

    void add(const PathOp& op) {
        if (fill_ != Fill::NONE) fillOps_.push_back(op);
        if (line_) strokeOps_.push_back(op);
    }
    // Starts the fill path at the pen, so that a line right after the start of a fill has its
    // first point.
    void startPaths() {
        fillOps_.clear();
        fillOps_.push_back({PathOp::MOVE, {penX_, penY_}});
    }

    void on(const display::Graphics::LineStyle& s) {
        // What was gathered so far belongs to the old style, so it is closed off before line_
        // changes.
        endStrokeSegment();
        // Only NaN differs from itself: a NaN thickness turns the outline off, while 0 is a
        // hairline.
        if (s.thickness == s.thickness) {
            line_ = s;
            strokeOps_.push_back({PathOp::MOVE, {penX_, penY_}});
        } else {
            line_.reset();
        }
    }
    void on(const display::Graphics::SolidFill& s) {
        // Must come before fill_ and its settings change, since it paints the gathered path with
        // the old ones. The other fill commands keep the same order.
        flushFill();
        fill_ = Fill::SOLID;
        solid_ = s;
        startPaths();
    }
    void on(const display::Graphics::BitmapFill& b) {
        flushFill();
        fill_ = Fill::BITMAP;
        bitmap_ = b;
        startPaths();
    }
    void on(const display::Graphics::GradientFill& g) {
        flushFill();
        fill_ = Fill::GRADIENT;
        gradient_ = g;
        startPaths();
    }
    void on(const display::Graphics::EndFill&) {
        flushFill();
        fill_ = Fill::NONE;
    }
    void on(const display::Graphics::MoveTo& c) {
        if (!finite({c.x, c.y})) return;
        add({PathOp::MOVE, {c.x, c.y}});
        penX_ = c.x;
        penY_ = c.y;
    }
    void on(const display::Graphics::LineTo& c) {
        if (!finite({c.x, c.y})) return;
        add({PathOp::LINE, {c.x, c.y}});
        penX_ = c.x;
        penY_ = c.y;
    }
    void on(const display::Graphics::Rect& c) {
        if (!finite({c.x, c.y, c.width, c.height})) return;
        add({PathOp::RECT, {c.x, c.y, c.width, c.height}});
        penX_ = c.x;
        penY_ = c.y;
    }
    void on(const display::Graphics::RoundRect& c) {
        if (!finite({c.x, c.y, c.width, c.height, c.ellipseWidth, c.ellipseHeight})) return;
        add({PathOp::ROUND, {c.x, c.y, c.width, c.height, c.ellipseWidth, c.ellipseHeight}});
        penX_ = c.x;
        penY_ = c.y;
    }
    void on(const display::Graphics::Circle& c) {
        if (!finite({c.x, c.y, c.radius})) return;
        add({PathOp::CIRCLE, {c.x, c.y, c.radius}});
        // The arc starts and closes at its rightmost point, so the pen is left there.
        penX_ = c.x + c.radius;
        penY_ = c.y;
    }

    void endStrokeSegment() {
        // A segment opens with a MOVE to the pen, so a single operation means that nothing was
        // added.
        if (line_ && strokeOps_.size() > 1) strokes_.push_back({*line_, std::move(strokeOps_)});
        strokeOps_.clear();
    }

    // Fills the outline gathered so far, then draws the outlines that belong to it.
    void flushFill() {
        cairo_t* cr = cr_;
        if (fill_ != Fill::NONE && fillOps_.size() > 1 && usable(m_)) {
            cairo_save(cr);
            setMatrix(cr, m_);
            cairo_new_path(cr);
            addPath(cr, fillOps_);
            // Overlapping shapes in one fill cut holes: a point in a circle inside a rectangle is
            // enclosed twice, an even count, and stays empty.
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            fillPath(cr);
            cairo_restore(cr);
        }
        fillOps_.clear();
        // fill_ is still set here, so the path is seeded again at the pen; callers that change the
        // fill do so afterwards.
        if (fill_ != Fill::NONE) fillOps_.push_back({PathOp::MOVE, {penX_, penY_}});
        endStrokeSegment();
        for (const Stroke& s : strokes_) stroke(cr, s);
        strokes_.clear();
        if (line_) strokeOps_.push_back({PathOp::MOVE, {penX_, penY_}});
    }

    void fillPath(cairo_t* cr) {
        cairo_pattern_t* pat = nullptr;
        double paintAlpha = alpha_;
        switch (fill_) {
            case Fill::SOLID:
                setRgba(cr, solid_.color, unitAlpha(solid_.alpha) * alpha_);
                cairo_fill(cr);
                return;
            case Fill::BITMAP: {
                if (!bitmap_.bitmap || bitmap_.bitmap->width() <= 0 || bitmap_.bitmap->height() <= 0 ||
                    !usable(bitmap_.matrix))
                    return;
                pat = cairo_pattern_create_for_surface(images_(*bitmap_.bitmap));
                cairo_pattern_set_extend(pat, bitmap_.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
                cairo_pattern_set_filter(pat, filterFor(bitmap_.smooth || smoothBitmaps_));
                // cairo's pattern matrix goes from drawing space to the image, hence the inverse:
                // with a bitmap matrix that doubles sizes, x = 10 reads image x = 5.
                cairo_matrix_t pm = toCairo(bitmap_.matrix.inverted());
                cairo_pattern_set_matrix(pat, &pm);
                break;
            }
            case Fill::GRADIENT: {
                if (!usable(gradient_.matrix)) return;
                pat = cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
                // The shortest of the three lists decides how many stops there are.
                size_t n = std::min({gradient_.colors.size(), gradient_.alphas.size(), gradient_.ratios.size()});
                double last = 0;
                for (size_t i = 0; i < n; ++i) {
                    double r = gradient_.ratios[i];
                    // Ratios of 0 to 255 become offsets of 0 to 1, and NaN repeats the previous
                    // offset. Ratios 0, 204, 102 give 0, 0.8, 0.8, a hard edge at the last two.
                    r = r == r ? std::clamp(r, 0.0, 255.0) / 255.0 : last;
                    r = std::max(r, last);  // stops must not go backwards
                    last = r;
                    std::uint32_t c = gradient_.colors[i];
                    cairo_pattern_add_color_stop_rgba(pat, r, ((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0,
                                                      (c & 0xFF) / 255.0, unitAlpha(gradient_.alphas[i]));
                }
                cairo_pattern_set_extend(pat, CAIRO_EXTEND_PAD);
                cairo_matrix_t pm = toCairo(gradient_.matrix.inverted());
                cairo_pattern_set_matrix(pat, &pm);
                break;
            }
            case Fill::NONE:
                return;
        }
        cairo_set_source(cr, pat);
        if (paintAlpha >= 1) {
            cairo_fill(cr);
        } else {
            // cairo_fill takes no alpha, so the path becomes a clip and the pattern is painted
            // through it. The restore in flushFill removes the clip.
            cairo_clip(cr);
            cairo_paint_with_alpha(cr, paintAlpha);
        }
        cairo_pattern_destroy(pat);
    }

    void stroke(cairo_t* cr, const Stroke& s) {
        if (!usable(m_) || s.style.alpha * alpha_ <= 0) return;
        cairo_save(cr);
        setMatrix(cr, m_);
        cairo_new_path(cr);
        addPath(cr, s.ops);
        setRgba(cr, s.style.color, unitAlpha(s.style.alpha) * alpha_);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        if (s.style.thickness > 0) {
            cairo_set_line_width(cr, s.style.thickness);
        } else {
            // A hairline stays one pixel wide at any scale.
            cairo_identity_matrix(cr);
            // The path was already transformed when it was built, so resetting the matrix changes
            // only the unit of the line width. Above 0 the width scales instead: thickness 2 under
            // a threefold matrix gives 6 pixels.
            cairo_set_line_width(cr, 1);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    cairo_t* cr_;
    Matrix m_;
    double alpha_;
    bool smoothBitmaps_;
    const ImageSurfaces& images_;
    Fill fill_ = Fill::NONE;
    display::Graphics::SolidFill solid_{};
    display::Graphics::BitmapFill bitmap_{};
    display::Graphics::GradientFill gradient_{};
    std::optional<display::Graphics::LineStyle> line_;
    std::vector<PathOp> fillOps_;
    std::vector<PathOp> strokeOps_;
    std::vector<Stroke> strokes_;
    double penX_ = 0;
    double penY_ = 0;
};

}  // namespace

// path.graphics must not be null. The player lasts for this one call, so no fill, style or pen
// position carries over to the next path.
void drawPath(cairo_t* cr, const PathItem& path, const ImageSurfaces& images) {
    GraphicsPlayer(cr, path, images).play(*path.graphics);
}

}  // namespace platform::render
