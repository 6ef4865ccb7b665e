#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <numbers>
#include <optional>
#include <unordered_map>
#include <variant>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/render/Renderer.h"

namespace platform::render {

using display::BlendMode;
using geom::Matrix;

namespace {

bool usable(const Matrix& m) {
    double det = m.a * m.d - m.b * m.c;
    return det != 0 && std::isfinite(det) && std::isfinite(m.tx) && std::isfinite(m.ty);
}

cairo_matrix_t toCairo(const Matrix& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    return cm;
}

void setMatrix(cairo_t* cr, const Matrix& m) {
    cairo_matrix_t cm = toCairo(m);
    cairo_set_matrix(cr, &cm);
}

// Drawing alphas above 1 count as 1 and NaN as 0, before the object's own
// alpha multiplies them.
double unitAlpha(double a) { return a >= 1 ? 1.0 : a > 0 ? a : 0.0; }

void setRgba(cairo_t* cr, std::uint32_t rgb, double alpha) {
    cairo_set_source_rgba(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0,
                          std::clamp(alpha, 0.0, 1.0));
}

std::uint32_t premul(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 255) return p;
    if (a == 0) return 0;
    auto m = [&](int s) { return (((p >> s) & 0xFF) * a + 127) / 255; };
    return a << 24 | m(16) << 16 | m(8) << 8 | m(0);
}

std::uint32_t unpremul(std::uint32_t p) {
    std::uint32_t a = p >> 24;
    if (a == 0) return 0;
    if (a == 255) return p;
    auto u = [&](int s) { return std::min<std::uint32_t>(255, (((p >> s) & 0xFF) * 255 + a / 2) / a); };
    return a << 24 | u(16) << 16 | u(8) << 8 | u(0);
}

// Device-space integer clip box.
struct Box {
    int x0, y0, x1, y1;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
};

// One drawing target: the caller's surface at the bottom, an offscreen
// group for every object that must be composed as a whole.
struct Layer {
    cairo_surface_t* surface;
    cairo_t* cr;
    bool owned;
    Box box;  // device pixels this layer covers
};

class Frame {
public:
    Frame(Surface& target, const RenderOptions& opt) : opt_(opt) {
        box_ = {0, 0, target.width(), target.height()};
        if (opt.clipRect) {
            const geom::Rectangle& r = *opt.clipRect;
            auto clampI = [](double v, int lo, int hi) {
                if (!(v == v)) return lo;
                return int(std::clamp(v, double(lo), double(hi)));
            };
            box_.x0 = clampI(std::floor(r.x), 0, target.width());
            box_.y0 = clampI(std::floor(r.y), 0, target.height());
            box_.x1 = clampI(std::ceil(r.x + r.width), 0, target.width());
            box_.y1 = clampI(std::ceil(r.y + r.height), 0, target.height());
        }
        cairo_t* cr = cairo_create(target.cairoSurface());
        clip(cr, box_);
        layers_.push_back({target.cairoSurface(), cr, false, box_});
    }
    ~Frame() {
        for (auto& l : layers_) {
            cairo_destroy(l.cr);
            if (l.owned) cairo_surface_destroy(l.surface);
        }
        for (auto& [k, s] : subImages_) cairo_surface_destroy(s);
        for (auto& [k, s] : images_) cairo_surface_destroy(s);
    }

    cairo_t* cr() const { return layers_.back().cr; }
    bool clippedAway() const { return box_.empty(); }
    // True when a local rectangle placed by m cannot reach the current layer.
    // Culling also keeps far-away coordinates out of cairo's fixed-point maths.
    bool culled(const geom::Rectangle& local, const Matrix& m) const {
        geom::Rectangle r = m.transformRect(local);
        const Box& b = layers_.back().box;
        return !(r.right() > b.x0 - 1 && r.x < b.x1 + 1 && r.bottom() > b.y0 - 1 && r.y < b.y1 + 1);
    }
    const RenderOptions& options() const { return opt_; }

    // The cairo view of an image's premultiplied pixels, made once per frame.
    cairo_surface_t* image(const display::BitmapData& bd) {
        auto it = images_.find(&bd);
        if (it != images_.end()) return it->second;
        const std::uint32_t* px = bd.premultiplied();
        cairo_surface_t* s =
            cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(px)),
                                                CAIRO_FORMAT_ARGB32, bd.width(), bd.height(), bd.width() * 4);
        images_.emplace(&bd, s);
        return s;
    }

    // A view of part of an image, made once per frame.
    cairo_surface_t* subImage(const display::BitmapData& bd, int x, int y, int w, int h) {
        SubKey key{&bd, x, y, w, h};
        auto it = subImages_.find(key);
        if (it != subImages_.end()) return it->second;
        cairo_surface_t* s = cairo_surface_create_for_rectangle(image(bd), x, y, w, h);
        subImages_.emplace(key, s);
        return s;
    }

    // A new offscreen layer over the part of the current one that `bounds`
    // (when known) covers. Returns false, pushing nothing, when that is empty.
    bool pushLayer(const std::optional<Box>& bounds) {
        Box b = layers_.back().box;
        if (bounds)
            b = {std::max(b.x0, bounds->x0), std::max(b.y0, bounds->y0), std::min(b.x1, bounds->x1),
                 std::min(b.y1, bounds->y1)};
        if (b.empty()) return false;
        cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, b.x1 - b.x0, b.y1 - b.y0);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return false;  // out of memory: the object is left out rather than drawn wrong
        }
        cairo_surface_set_device_offset(s, -b.x0, -b.y0);
        cairo_t* cr = cairo_create(s);
        clip(cr, b);
        layers_.push_back({s, cr, true, b});
        return true;
    }

    // Takes the top layer off and composes it onto the one below.
    void popLayer(BlendMode mode, double alpha, const display::ColorTransform* ct,
                  const std::vector<std::shared_ptr<display::BitmapFilter>>& filters) {
        Layer top = layers_.back();
        layers_.pop_back();
        cairo_destroy(top.cr);
        cairo_surface_flush(top.surface);
        const Box& lb = top.box;
        int w = lb.x1 - lb.x0, h = lb.y1 - lb.y0;
        auto* base = cairo_image_surface_get_data(top.surface);
        int stride = cairo_image_surface_get_stride(top.surface);
        bool recolour = (ct && !ct->isIdentity()) || !filters.empty();
        if (recolour) {
            for (int y = 0; y < h; ++y) {
                auto* row = reinterpret_cast<std::uint32_t*>(base + size_t(y) * size_t(stride));
                for (int x = 0; x < w; ++x) {
                    if (row[x] == 0) continue;  // only what the object drew is recoloured
                    std::uint32_t p = unpremul(row[x]);
                    if (ct && !ct->isIdentity()) p = ct->apply(p);
                    for (const auto& f : filters)
                        if (f) p = f->apply(p);
                    row[x] = premul(p);
                }
            }
            cairo_surface_mark_dirty(top.surface);
        }
        cairo_t* dst = cr();
        if (mode == BlendMode::SUBTRACT || mode == BlendMode::INVERT) {
            composePerPixel(top.surface, lb, mode, alpha);
        } else {
            cairo_save(dst);
            cairo_identity_matrix(dst);
            if (mode == BlendMode::ALPHA) {
                // Keeping the destination by the object's alpha is limited to the
                // object's extent; elsewhere the background stays as it was.
                Box ink = inkBox(base, stride, w, h);
                if (ink.empty()) {
                    cairo_restore(dst);
                    cairo_surface_destroy(top.surface);
                    return;
                }
                cairo_rectangle(dst, ink.x0 + lb.x0, ink.y0 + lb.y0, ink.x1 - ink.x0, ink.y1 - ink.y0);
                cairo_clip(dst);
            }
            cairo_set_operator(dst, cairoOperator(mode));
            cairo_set_source_surface(dst, top.surface, 0, 0);
            cairo_paint_with_alpha(dst, alpha);
            cairo_restore(dst);
        }
        cairo_surface_destroy(top.surface);
    }

private:
    static void clip(cairo_t* cr, const Box& b) {
        cairo_rectangle(cr, b.x0, b.y0, b.x1 - b.x0, b.y1 - b.y0);
        cairo_clip(cr);
    }

    // The bounding box of the non-empty pixels of a layer, in layer pixels.
    static Box inkBox(const unsigned char* base, int stride, int w, int h) {
        Box b{w, h, 0, 0};
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<const std::uint32_t*>(base + size_t(y) * size_t(stride));
            for (int x = 0; x < w; ++x)
                if (row[x]) {
                    b.x0 = std::min(b.x0, x);
                    b.x1 = std::max(b.x1, x + 1);
                    b.y0 = std::min(b.y0, y);
                    b.y1 = std::max(b.y1, y + 1);
                }
        }
        return b;
    }

    static cairo_operator_t cairoOperator(BlendMode m) {
        switch (m) {
            case BlendMode::ADD:
                return CAIRO_OPERATOR_ADD;
            case BlendMode::ALPHA:
                return CAIRO_OPERATOR_DEST_IN;
            case BlendMode::DARKEN:
                return CAIRO_OPERATOR_DARKEN;
            case BlendMode::DIFFERENCE:
                return CAIRO_OPERATOR_DIFFERENCE;
            case BlendMode::ERASE:
                return CAIRO_OPERATOR_DEST_OUT;
            case BlendMode::HARDLIGHT:
                return CAIRO_OPERATOR_HARD_LIGHT;
            case BlendMode::LIGHTEN:
                return CAIRO_OPERATOR_LIGHTEN;
            case BlendMode::MULTIPLY:
                return CAIRO_OPERATOR_MULTIPLY;
            case BlendMode::OVERLAY:
                return CAIRO_OPERATOR_OVERLAY;
            case BlendMode::SCREEN:
                return CAIRO_OPERATOR_SCREEN;
            default:
                return CAIRO_OPERATOR_OVER;
        }
    }

    // The separable-blend formula with B(cb, cs) = max(0, cb - cs) (subtract)
    // or 1 - cb (invert), in premultiplied terms:
    //   co = cs*as*(1-ab) + cb*ab*(1-as) + as*ab*B,  ao = as + ab - as*ab.
    void composePerPixel(cairo_surface_t* src, const Box& box, BlendMode mode, double alpha) {
        cairo_t* dst = cr();
        cairo_surface_t* dsurf = cairo_get_target(dst);
        cairo_surface_flush(dsurf);
        auto* sbase = cairo_image_surface_get_data(src);
        int sstride = cairo_image_surface_get_stride(src);
        auto* dbase = cairo_image_surface_get_data(dsurf);
        int dstride = cairo_image_surface_get_stride(dsurf);
        double ox = 0, oy = 0;
        cairo_surface_get_device_offset(dsurf, &ox, &oy);
        for (int y = box.y0; y < box.y1; ++y) {
            auto* srow = reinterpret_cast<const std::uint32_t*>(sbase + size_t(y - box.y0) * size_t(sstride));
            auto* drow = reinterpret_cast<std::uint32_t*>(dbase + size_t(y + int(oy)) * size_t(dstride));
            for (int x = box.x0; x < box.x1; ++x) {
                std::uint32_t s = srow[x - box.x0];
                if (s == 0) continue;
                std::uint32_t& d = drow[x + int(ox)];
                double sa = (s >> 24) / 255.0 * alpha, da = (d >> 24) / 255.0;
                if (sa <= 0) continue;
                double out[3];
                for (int c = 0; c < 3; ++c) {
                    int shift = 16 - 8 * c;
                    double S = ((s >> shift) & 0xFF) / 255.0 * alpha;  // premultiplied by sa
                    double D = ((d >> shift) & 0xFF) / 255.0;
                    double cs = S / sa, cb = da > 0 ? D / da : 0;
                    double B = mode == BlendMode::SUBTRACT ? std::max(0.0, cb - cs) : 1.0 - cb;
                    out[c] = S * (1 - da) + D * (1 - sa) + sa * da * B;
                }
                double oa = sa + da - sa * da;
                auto q = [](double v) { return std::uint32_t(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
                std::uint32_t A = q(oa);
                std::uint32_t R = std::min(q(out[0]), A), G = std::min(q(out[1]), A), Bc = std::min(q(out[2]), A);
                d = A << 24 | R << 16 | G << 8 | Bc;
            }
        }
        cairo_surface_mark_dirty(dsurf);
    }

    RenderOptions opt_;
    Box box_;
    std::vector<Layer> layers_;
    std::unordered_map<const display::BitmapData*, cairo_surface_t*> images_;
    struct SubKey {
        const display::BitmapData* bd;
        int x, y, w, h;
        bool operator==(const SubKey&) const = default;
    };
    struct SubKeyHash {
        size_t operator()(const SubKey& k) const {
            size_t h = std::hash<const void*>()(k.bd);
            for (int v : {k.x, k.y, k.w, k.h}) h = h * 1000003u ^ std::hash<int>()(v);
            return h;
        }
    };
    std::unordered_map<SubKey, cairo_surface_t*, SubKeyHash> subImages_;
};

cairo_filter_t filterFor(bool smooth) { return smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST; }

void drawImage(Frame& f, const display::BitmapData& bd, const Matrix& m, double alpha, bool smooth) {
    if (bd.width() <= 0 || bd.height() <= 0 || alpha <= 0 || !usable(m) || f.culled(bd.rect(), m)) return;
    cairo_t* cr = f.cr();
    cairo_save(cr);
    setMatrix(cr, m);
    cairo_set_source_surface(cr, f.image(bd), 0, 0);
    cairo_pattern_t* p = cairo_get_source(cr);
    cairo_pattern_set_filter(p, filterFor(smooth || f.options().smoothing));
    cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
    // A plain paint: the image's own edge bounds it, and no clip path has to be rasterised.
    cairo_paint_with_alpha(cr, std::min(alpha, 1.0));
    cairo_restore(cr);
}

void drawTiles(Frame& f, const display::Tilemap& tm, const Matrix& m, double alpha) {
    const auto& ts = tm.tileset();
    if (!ts || !ts->bitmapData() || tm.width() <= 0 || tm.height() <= 0 || !usable(m) || f.culled(tm.localBounds(), m))
        return;
    const display::BitmapData& bd = *ts->bitmapData();
    if (bd.width() <= 0 || bd.height() <= 0) return;
    cairo_t* cr = f.cr();
    cairo_filter_t filter = filterFor(tm.smoothing() || f.options().smoothing);
    cairo_save(cr);
    setMatrix(cr, m);
    cairo_rectangle(cr, 0, 0, tm.width(), tm.height());
    cairo_clip(cr);
    for (const auto& tile : tm.tiles()) {
        if (!tile || !tile->visible || !ts->hasRect(tile->id)) continue;
        double a = alpha * std::clamp(tile->alpha, 0.0, 1.0);
        geom::Rectangle r = ts->getRect(tile->id);
        Matrix tmx = tile->transformMatrix() * m;
        if (a <= 0 || r.isEmpty() || !usable(tmx) || f.culled({0, 0, r.width, r.height}, tmx)) continue;
        // The part of the rectangle that lies on the image, as a view into it.
        int rx = int(std::floor(r.x)), ry = int(std::floor(r.y));
        int rx1 = int(std::ceil(r.x + r.width)), ry1 = int(std::ceil(r.y + r.height));
        int cx = std::max(rx, 0), cy = std::max(ry, 0);
        int cx1 = std::min(rx1, bd.width()), cy1 = std::min(ry1, bd.height());
        if (cx1 <= cx || cy1 <= cy) continue;
        cairo_save(cr);
        setMatrix(cr, tmx);
        cairo_set_source_surface(cr, f.subImage(bd, cx, cy, cx1 - cx, cy1 - cy), cx - rx, cy - ry);
        cairo_pattern_t* p = cairo_get_source(cr);
        cairo_pattern_set_filter(p, filter);
        cairo_pattern_set_extend(p, CAIRO_EXTEND_NONE);
        cairo_paint_with_alpha(cr, std::min(a, 1.0));
        cairo_restore(cr);
    }
    cairo_restore(cr);
}

// ---- vector drawing ----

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
                if (!cairo_has_current_point(cr)) cairo_move_to(cr, 0, 0);
                cairo_line_to(cr, v[0], v[1]);
                break;
            case PathOp::RECT:
                cairo_rectangle(cr, v[0], v[1], v[2], v[3]);
                break;
            case PathOp::ROUND: {
                double x = v[0], y = v[1], w = v[2], h = v[3];
                double rx = std::min(std::fabs(v[4]) / 2, std::fabs(w) / 2),
                       ry = std::min(std::fabs(v[5]) / 2, std::fabs(h) / 2);
                if (rx <= 0 || ry <= 0) {
                    cairo_rectangle(cr, x, y, w, h);
                    break;
                }
                constexpr double kPi = std::numbers::pi;
                cairo_new_sub_path(cr);
                auto corner = [&](double cx, double cy, double a0) {
                    cairo_save(cr);
                    cairo_translate(cr, cx, cy);
                    cairo_scale(cr, rx, ry);
                    cairo_arc(cr, 0, 0, 1, a0, a0 + kPi / 2);
                    cairo_restore(cr);
                };
                corner(x + w - rx, y + ry, -kPi / 2);
                corner(x + w - rx, y + h - ry, 0);
                corner(x + rx, y + h - ry, kPi / 2);
                corner(x + rx, y + ry, kPi);
                cairo_close_path(cr);
                cairo_move_to(cr, x, y);
                break;
            }
            case PathOp::CIRCLE:
                if (v[2] <= 0) break;
                cairo_new_sub_path(cr);
                cairo_arc(cr, v[0], v[1], v[2], 0, 2 * std::numbers::pi);
                cairo_close_path(cr);
                break;
        }
    }
}

class GraphicsPlayer {
public:
    GraphicsPlayer(Frame& f, const Matrix& m, double alpha) : f_(f), m_(m), alpha_(alpha) {}

    void play(const display::Graphics& g) {
        for (const auto& cmd : g.commands()) std::visit([this](const auto& c) { on(c); }, cmd);
        flushFill();
        fill_ = Fill::NONE;
    }

private:
    enum class Fill { NONE, SOLID, BITMAP, GRADIENT };
    struct Stroke {
        display::Graphics::LineStyle style;
        std::vector<PathOp> ops;
    };

    static bool finite(std::initializer_list<double> vs) {
        for (double v : vs)
            if (!std::isfinite(v)) return false;
        return true;
    }

    void add(const PathOp& op) {
        if (fill_ != Fill::NONE) fillOps_.push_back(op);
        if (line_) strokeOps_.push_back(op);
    }
    void startPaths() {
        fillOps_.clear();
        fillOps_.push_back({PathOp::MOVE, {penX_, penY_}});
    }

    void on(const display::Graphics::LineStyle& s) {
        endStrokeSegment();
        if (s.thickness == s.thickness) {
            line_ = s;
            strokeOps_.push_back({PathOp::MOVE, {penX_, penY_}});
        } else {
            line_.reset();
        }
    }
    void on(const display::Graphics::SolidFill& s) {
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
        penX_ = c.x + c.radius;
        penY_ = c.y;
    }

    void endStrokeSegment() {
        if (line_ && strokeOps_.size() > 1) strokes_.push_back({*line_, std::move(strokeOps_)});
        strokeOps_.clear();
    }

    // Fills the outline gathered so far, then draws the outlines that belong to it.
    void flushFill() {
        cairo_t* cr = f_.cr();
        if (fill_ != Fill::NONE && fillOps_.size() > 1 && usable(m_)) {
            cairo_save(cr);
            setMatrix(cr, m_);
            cairo_new_path(cr);
            addPath(cr, fillOps_);
            cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
            fillPath(cr);
            cairo_restore(cr);
        }
        fillOps_.clear();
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
                pat = cairo_pattern_create_for_surface(f_.image(*bitmap_.bitmap));
                cairo_pattern_set_extend(pat, bitmap_.repeat ? CAIRO_EXTEND_REPEAT : CAIRO_EXTEND_PAD);
                cairo_pattern_set_filter(pat, filterFor(bitmap_.smooth || f_.options().smoothing));
                cairo_matrix_t pm = toCairo(bitmap_.matrix.inverted());
                cairo_pattern_set_matrix(pat, &pm);
                break;
            }
            case Fill::GRADIENT: {
                if (!usable(gradient_.matrix)) return;
                pat = cairo_pattern_create_linear(-819.2, 0, 819.2, 0);
                size_t n = std::min({gradient_.colors.size(), gradient_.alphas.size(), gradient_.ratios.size()});
                double last = 0;
                for (size_t i = 0; i < n; ++i) {
                    double r = gradient_.ratios[i];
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
            cairo_set_line_width(cr, 1);
        }
        cairo_stroke(cr);
        cairo_restore(cr);
    }

    Frame& f_;
    Matrix m_;
    double alpha_;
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

void drawGraphics(Frame& f, const display::Graphics& g, const Matrix& m, double alpha) {
    if (g.empty() || alpha <= 0 || !usable(m) || f.culled(g.bounds(), m)) return;
    GraphicsPlayer(f, m, alpha).play(g);
}

// ---- the tree walk ----

void drawNode(Frame& f, const display::DisplayObject& o, const Matrix& m, double alpha);

void drawContent(Frame& f, const display::DisplayObject& o, const Matrix& m, double alpha) {
    if (const auto* bmp = dynamic_cast<const display::Bitmap*>(&o)) {
        if (bmp->bitmapData())
            drawImage(f, *bmp->bitmapData(), display::Bitmap::snapped(m, bmp->pixelSnapping()), alpha,
                      bmp->smoothing());
    } else if (const auto* shape = dynamic_cast<const display::Shape*>(&o)) {
        drawGraphics(f, shape->graphics(), m, alpha);
    } else if (const auto* tm = dynamic_cast<const display::Tilemap*>(&o)) {
        drawTiles(f, *tm, m, alpha);
    } else if (const auto* c = dynamic_cast<const display::DisplayObjectContainer*>(&o)) {
        if (const auto* sp = dynamic_cast<const display::Sprite*>(c)) drawGraphics(f, sp->graphics(), m, alpha);
        for (const auto& child : c->children())
            if (child) drawNode(f, *child, child->transformMatrix() * m, alpha);
    }
}

// Device pixels a transformed rectangle can touch, with a pixel to spare for smoothing.
std::optional<Box> rectBounds(const geom::Rectangle& local, const Matrix& m) {
    if (!usable(m) || local.isEmpty()) return Box{0, 0, 0, 0};
    geom::Rectangle r = m.transformRect(local);
    auto lim = [](double v) { return v == v ? int(std::clamp(v, -1e8, 1e8)) : 0; };
    return Box{lim(std::floor(r.x)) - 1, lim(std::floor(r.y)) - 1, lim(std::ceil(r.right())) + 1,
               lim(std::ceil(r.bottom())) + 1};
}

// What a subtree can touch: its extent, placed on the device.
std::optional<Box> deviceBounds(const display::DisplayObject& o, const Matrix& m) {
    return rectBounds(o.localBounds(), m);
}

bool needsLayer(const display::DisplayObject& o) {
    return o.blendMode() != BlendMode::NORMAL || !o.filters().empty() || !o.colorTransform().isIdentity();
}

void drawNode(Frame& f, const display::DisplayObject& o, const Matrix& m, double parentAlpha) {
    if (!o.visible()) return;
    double alpha = parentAlpha * o.alpha();
    if (alpha <= 0) return;
    if (!needsLayer(o)) {
        drawContent(f, o, m, alpha);
        return;
    }
    if (!f.pushLayer(deviceBounds(o, m))) return;
    drawContent(f, o, m, 1);
    f.popLayer(o.blendMode(), alpha, &o.colorTransform(), o.filters());
}

void drawRoot(Frame& f, const std::vector<std::shared_ptr<display::BitmapFilter>>& filters,
              const std::function<std::optional<Box>()>& bounds, const std::function<void()>& content) {
    if (f.clippedAway()) return;
    const RenderOptions& opt = f.options();
    bool layer = opt.blendMode != BlendMode::NORMAL || !filters.empty() ||
                 (opt.colorTransform && !opt.colorTransform->isIdentity());
    if (!layer) {
        content();
        return;
    }
    if (!f.pushLayer(bounds())) return;
    content();
    f.popLayer(opt.blendMode, 1, opt.colorTransform, filters);
}

}  // namespace

void SoftwareRenderer::render(const display::DisplayObject& root, Surface& target, const Matrix& matrix,
                              const RenderOptions& options) {
    Frame f(target, options);
    drawRoot(
        f, root.filters(), [&] { return deviceBounds(root, matrix); }, [&] { drawContent(f, root, matrix, 1); });
}

void SoftwareRenderer::render(const display::BitmapData& image, Surface& target, const Matrix& matrix,
                              const RenderOptions& options) {
    Frame f(target, options);
    static const std::vector<std::shared_ptr<display::BitmapFilter>> kNone;
    drawRoot(
        f, kNone, [&] { return rectBounds(image.rect(), matrix); },
        [&] { drawImage(f, image, matrix, 1, options.smoothing); });
}

}  // namespace platform::render
