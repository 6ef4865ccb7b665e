#include "platform/render/DirectCompositor.h"

#include <cairo.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <functional>

#include "platform/render/PixelBlend.h"
#include "platform/render/VectorPaths.h"

namespace platform::render {

namespace {

// cairo's 16.16 conversion: to nearest, ties to even.
pixman_fixed_t fixed1616(double d) { return pixman_fixed_t(std::nearbyint(d * 65536.0)); }

bool isTranslation(const cairo_matrix_t& m) { return m.xx == 1.0 && m.yx == 0.0 && m.xy == 0.0 && m.yy == 1.0; }

// Quarter turns and flips: the fixed-point matrix is exact and needs no correction.
bool unityScale(const cairo_matrix_t& m) {
    constexpr double kEpsilon = 1.0 / 256;
    double det = m.xx * m.yy - m.yx * m.xy;
    if (!(std::fabs(det * det - 1.0) < kEpsilon)) return false;
    return (std::fabs(m.xy) < kEpsilon && std::fabs(m.yx) < kEpsilon) ||
           (std::fabs(m.xx) < kEpsilon && std::fabs(m.yy) < kEpsilon);
}

constexpr double kLimit = 16384;

// The image pixels a quad samples: its source rectangle, or all of an image
// held cropped (whose pixels sit at cropX, cropY in the source rectangle).
struct Held {
    int x, y, w, h;
};
Held heldOf(const Quad& q) {
    if (q.cropped) return {0, 0, q.cropW, q.cropH};
    return {q.sx, q.sy, q.sw, q.sh};
}

}  // namespace

bool directable(const Quad& q) {
    const geom::Matrix& m = q.matrix;
    if (m.a == 1 && m.b == 0 && m.c == 0 && m.d == 1) return std::fabs(m.tx) < kLimit && std::fabs(m.ty) < kLimit;
    double det = m.a * m.d - m.b * m.c;
    if (!(det != 0) || !std::isfinite(det)) return false;
    double ia = m.d / det, ib = -m.b / det, ic = -m.c / det, id = m.a / det;
    double itx = -(ia * m.tx + ic * m.ty), ity = -(ib * m.tx + id * m.ty);
    for (double v : {m.a, m.b, m.c, m.d, m.tx, m.ty, ia, ib, ic, id, itx, ity})
        if (!(std::fabs(v) < kLimit)) return false;
    return true;
}

// ---- the cache ----

std::size_t DirectCache::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.pixels) ^ std::hash<std::uint64_t>()(k.version) * 31u;
    for (int v : {k.width, k.height, k.sx, k.sy, k.sw, k.sh}) h = h * 1000003u ^ std::size_t(v);
    return h;
}

DirectCache::~DirectCache() {
    for (auto& [k, v] : views_) pixman_image_unref(v.image);
    for (pixman_image_t* m : masks_)
        if (m) pixman_image_unref(m);
}

void DirectCache::beginFrame(const DrawList& list) {
    ++frame_;
    list_ = &list;
    whole_.assign(list.images.size(), nullptr);
    for (auto it = views_.begin(); it != views_.end();) {
        if (it->second.used + 1 < frame_) {
            pixman_image_unref(it->second.image);
            it = views_.erase(it);
        } else {
            ++it;
        }
    }
}

DirectCache::View* DirectCache::find(const Key& k) {
    auto [it, added] = views_.try_emplace(k);
    View& v = it->second;
    if (added) {
        const std::uint32_t* first = k.pixels + std::size_t(k.sy) * std::size_t(k.width) + std::size_t(k.sx);
        // pixman only reads these pixels: the view is of the image's own premultiplied copy.
        v.image = pixman_image_create_bits(PIXMAN_a8r8g8b8, k.sw, k.sh, const_cast<std::uint32_t*>(first), k.width * 4);
        if (!v.image) {
            views_.erase(it);
            return nullptr;
        }
    }
    v.used = frame_;
    return &v;
}

DirectCache::View* DirectCache::view(const Quad& q) {
    const ImageSource& img = list_->images[q.image];
    const Held held = heldOf(q);
    bool whole = held.x == 0 && held.y == 0 && held.w == img.width && held.h == img.height;
    if (whole && whole_[q.image]) return whole_[q.image];
    View* v = find({img.bitmap, img.pixels, img.version, img.width, img.height, held.x, held.y, held.w, held.h});
    if (whole) whole_[q.image] = v;
    return v;
}

pixman_image_t* DirectCache::mask(std::uint8_t alpha) {
    pixman_image_t*& m = masks_[alpha];
    if (!m) {
        pixman_color_t c{0, 0, 0, std::uint16_t(alpha * 257)};
        m = pixman_image_create_solid_fill(&c);
    }
    return m;
}

// ---- compositing ----

namespace {

// How a quad is sampled: the device-to-source matrix, and for a move by
// whole pixels, that move.
struct Placing {
    bool masked = false;
    std::uint8_t alpha = 255;
    cairo_matrix_t pm{};
    bool smooth = false;
    bool moved = false;
    int ix = 0, iy = 0;
};

// cairo's thresholds: an alpha this low draws nothing, one this high needs
// no mask.
constexpr double kClearAlpha = 255.0 / 65535.0;
constexpr double kOpaqueAlpha = 65280.0 / 65535.0;

// False when the quad draws nothing.
bool place(const Quad& q, Placing& p) {
    if (q.alpha <= kClearAlpha) return false;
    p.masked = q.alpha < kOpaqueAlpha;
    p.alpha = drawnAlpha(q.alpha);

    // The device-to-source matrix, built with cairo's own arithmetic (for a
    // move, what that arithmetic comes to).
    const geom::Matrix& qm = q.matrix;
    cairo_matrix_t& pm = p.pm;
    if (qm.a == 1 && qm.b == 0 && qm.c == 0 && qm.d == 1) {
        cairo_matrix_init(&pm, 1, 0, 0, 1, -qm.tx + -double(q.ox), -qm.ty + -double(q.oy));
    } else {
        cairo_matrix_t inv = toCairo(qm);
        if (cairo_matrix_invert(&inv) != CAIRO_STATUS_SUCCESS) return false;
        cairo_matrix_init_translate(&pm, -q.ox, -q.oy);
        cairo_matrix_multiply(&pm, &inv, &pm);
    }

    p.smooth = q.smooth;
    // A move: whole pixels when unsmoothed (rounded as pixman's nearest
    // sampling rounds) or when it moves by whole pixels.
    if (isTranslation(pm)) {
        // The quad is placed well within int range (directable), so whole
        // pixels are found without calls into the maths library.
        auto ceilOf = [](double v) {
            int i = int(v);
            return double(i) < v ? i + 1 : i;
        };
        double tx = pm.x0, ty = pm.y0;
        if (!p.smooth) {
            p.ix = ceilOf(tx - 0.5);
            p.iy = ceilOf(ty - 0.5);
            p.moved = true;
        } else if (double(int(tx)) == tx && double(int(ty)) == ty) {
            p.ix = int(tx);
            p.iy = int(ty);
            p.moved = true;
        }
        if (p.moved) {
            pm.x0 = p.ix;
            pm.y0 = p.iy;
            p.smooth = false;
        }
    }
    return true;
}

// A quad moved by whole pixels (ix, iy) from the device to the source.
Sprite spriteOf(const Quad& q, const ImageSource& img, std::uint8_t alpha, int ix, int iy) {
    Sprite s;
    s.alpha = alpha;
    s.stride = img.width;
    // The source rectangle's pixels the image holds, in its own coordinates;
    // a cropped image's pixel (0, 0) is source pixel (cropX, cropY).
    const int hx = q.cropped ? q.cropX : -q.sx, hy = q.cropped ? q.cropY : -q.sy;
    const PixelBox held = PixelBox{hx, hy, hx + img.width, hy + img.height}.intersect(PixelBox{0, 0, q.sw, q.sh});
    s.box = PixelBox{held.x0 - ix, held.y0 - iy, held.x1 - ix, held.y1 - iy}.intersect(q.bounds);
    s.pixels = img.pixels;
    s.opaque = img.bitmap && !img.bitmap->transparent();
    if (!s.box.empty()) s.pixels += std::ptrdiff_t(s.box.y0 + iy - hy) * img.width + (s.box.x0 + ix - hx);
    return s;
}

}  // namespace

bool sprite(const Quad& q, const ImageSource& img, Sprite& out) {
    Placing p;
    if (!place(q, p) || !p.moved) return false;
    out = spriteOf(q, img, p.alpha, p.ix, p.iy);
    return !out.box.empty();
}

void blendSprite(const Sprite& s, std::uint32_t* dst, int stride, int dstX, int dstY, const PixelBox& region) {
    PixelBox r = s.box.intersect(region);
    if (r.empty()) return;
    const std::uint32_t* in = s.pixels + std::ptrdiff_t(r.y0 - s.box.y0) * s.stride + (r.x0 - s.box.x0);
    if (s.opaque && s.alpha == 255) {
        // An opaque pixel OVER anything is itself.
        std::uint32_t* out = dst + std::ptrdiff_t(r.y0 - dstY) * stride + (r.x0 - dstX);
        for (int y = r.y0; y < r.y1; ++y, out += stride, in += s.stride)
            std::memcpy(out, in, std::size_t(r.x1 - r.x0) * sizeof(std::uint32_t));
        return;
    }
    blendOver(dst + std::ptrdiff_t(r.y0 - dstY) * stride + (r.x0 - dstX), stride, in, s.stride, r.x1 - r.x0,
              r.y1 - r.y0, s.alpha);
}

std::uint8_t drawnAlpha(double alpha) {
    if (alpha <= kClearAlpha) return 0;
    return std::uint8_t(alpha < kOpaqueAlpha ? std::uint16_t(alpha * 65535.0 + 0.5) >> 8 : 255);
}

bool sampling(const Quad& q, const PixelBox& layer, Sampling& out) {
    Placing p;
    if (!place(q, p)) return false;
    out.alpha = p.alpha;
    out.masked = p.masked;
    out.smooth = p.smooth;
    out.moved = p.moved;
    out.ix = p.ix;
    out.iy = p.iy;
    if (p.moved) return true;
    const cairo_matrix_t& pm = p.pm;
    const bool smooth = p.smooth;

    // The device pixels the source can reach.
    double x1 = 0, y1 = 0, x2 = q.sw, y2 = q.sh;
    if (smooth) {
        x1 -= 0.5;
        y1 -= 0.5;
        x2 += 0.5;
        y2 += 0.5;
    }
    cairo_matrix_t back = pm;
    if (cairo_matrix_invert(&back) != CAIRO_STATUS_SUCCESS) return false;
    auto reachOf = [&back](double x1, double y1, double x2, double y2) {
        const double xs[4] = {x1, x2, x1, x2}, ys[4] = {y1, y1, y2, y2};
        double ex0 = HUGE_VAL, ey0 = HUGE_VAL, ex1 = -HUGE_VAL, ey1 = -HUGE_VAL;
        for (int i = 0; i < 4; ++i) {
            double x = xs[i], y = ys[i];
            cairo_matrix_transform_point(&back, &x, &y);
            ex0 = std::min(ex0, x);
            ex1 = std::max(ex1, x);
            ey0 = std::min(ey0, y);
            ey1 = std::max(ey1, y);
        }
        return PixelBox{int(std::floor(ex0)), int(std::floor(ey0)), int(std::ceil(ex1)), int(std::ceil(ey1))};
    };
    // The matrix is rounded as for the whole source rectangle; a cropped
    // image then reaches only the device pixels its held part can reach.
    const PixelBox reach = reachOf(x1, y1, x2, y2);
    out.reach = reach;
    if (q.cropped) {
        const double e = smooth ? 0.5 : 0;
        out.reach = reach.intersect(reachOf(q.cropX - e, q.cropY - e, q.cropX + q.cropW + e, q.cropY + q.cropH + e));
    }
    if (out.reach.intersect(q.bounds).empty()) return false;

    // Whole-pixel offsets keep the fixed-point translation small.
    cairo_matrix_t m = pm;
    int xo = 0, yo = 0;
    if (m.x0 != 0.0 || m.y0 != 0.0) {
        double tx = m.x0, ty = m.y0, norm = std::max(std::fabs(tx), std::fabs(ty));
        for (int i = -1; i < 2; i += 2)
            for (int j = -1; j < 2; j += 2) {
                double den = (m.xx + i) * (m.yy + j) - m.xy * m.yx;
                if (std::fabs(den) < DBL_EPSILON) continue;
                double x = (m.xy * m.y0 - (m.yy + j) * m.x0) / den;
                double y = (m.yx * m.x0 - (m.xx + i) * m.y0) / den;
                double n = std::max(std::fabs(x), std::fabs(y));
                if (norm > n) {
                    norm = n;
                    tx = x;
                    ty = y;
                }
            }
        tx = std::floor(tx);
        ty = std::floor(ty);
        xo = int(-tx);
        yo = int(-ty);
        cairo_matrix_translate(&m, tx, ty);
    }
    out.xo = xo;
    out.yo = yo;
    pixman_transform_t& t = out.transform;
    t.matrix[0][0] = fixed1616(m.xx);
    t.matrix[0][1] = fixed1616(m.xy);
    t.matrix[0][2] = fixed1616(m.x0);
    t.matrix[1][0] = fixed1616(m.yx);
    t.matrix[1][1] = fixed1616(m.yy);
    t.matrix[1][2] = fixed1616(m.y0);
    t.matrix[2][0] = 0;
    t.matrix[2][1] = 0;
    t.matrix[2][2] = pixman_fixed_1;
    cairo_matrix_t minv = m;
    PixelBox fix = reach.intersect(layer);
    if (!unityScale(m) && !fix.empty() && cairo_matrix_invert(&minv) == CAIRO_STATUS_SUCCESS) {
        // Rounding the matrix moves the image further the further it is
        // from the origin; agree with the exact matrix at one point.
        double xc = fix.x0 + (fix.x1 - fix.x0) / 2.0, yc = fix.y0 + (fix.y1 - fix.y0) / 2.0;
        for (int i = 0; i < 5; ++i) {
            pixman_vector_t v{{fixed1616(xc), fixed1616(yc), pixman_fixed_1}};
            if (!pixman_transform_point_3d(&t, &v)) break;
            double x = pixman_fixed_to_double(v.vector[0]), y = pixman_fixed_to_double(v.vector[1]);
            cairo_matrix_transform_point(&minv, &x, &y);
            x -= xc;
            y -= yc;
            cairo_matrix_transform_distance(&m, &x, &y);
            pixman_fixed_t dx = fixed1616(x), dy = fixed1616(y);
            t.matrix[0][2] -= dx;
            t.matrix[1][2] -= dy;
            if (dx == 0 && dy == 0) break;
        }
    }
    // Whole pixels move the held part to where it sits in the source, exactly.
    if (q.cropped) {
        t.matrix[0][2] -= pixman_int_to_fixed(q.cropX);
        t.matrix[1][2] -= pixman_int_to_fixed(q.cropY);
    }
    return true;
}

namespace {

// Samples the quad's source as `s` places it into `dst` (whose pixel (0, 0)
// is device pixel (dstX, dstY)), over device pixels r.
void sample(pixman_image_t* source, const Sampling& s, pixman_op_t op, pixman_image_t* mask, pixman_image_t* dst,
            int dstX, int dstY, const PixelBox& r) {
    pixman_image_set_transform(source, &s.transform);
    pixman_image_composite32(op, source, mask, dst, r.x0 + s.xo, r.y0 + s.yo, 0, 0, r.x0 - dstX, r.y0 - dstY,
                             r.x1 - r.x0, r.y1 - r.y0);
}

}  // namespace

// ---- resampled quads ----

std::size_t ResampledQuads::KeyHash::operator()(const Key& k) const {
    std::size_t h = std::hash<const void*>()(k.pixels) ^ std::hash<std::uint64_t>()(k.version) * 31u;
    for (int v :
         {k.width, k.height, k.sx, k.sy, k.sw, k.sh, k.xo, k.yo, int(k.smooth), k.box.x0, k.box.y0, k.box.x1, k.box.y1})
        h = h * 1000003u ^ std::size_t(v);
    for (pixman_fixed_t v : k.transform) h = h * 1000003u ^ std::size_t(std::uint32_t(v));
    return h;
}

void ResampledQuads::beginFrame() {
    // Two targets drawn a frame (a window's frame and its overlay) keep theirs.
    constexpr std::uint64_t kKeptFrames = 4;
    ++frame_;
    for (auto it = quads_.begin(); it != quads_.end();) {
        if (it->second.used + kKeptFrames < frame_) {
            bytes_ -= it->second.pixels.size() * sizeof(std::uint32_t);
            it = quads_.erase(it);
        } else {
            ++it;
        }
    }
}

bool ResampledQuads::sprite(const Quad& q, const ImageSource& img, const PixelBox& layer, Sprite& out) {
    Sampling s;
    if (!img.pixels || !sampling(q, layer, s) || s.moved) return false;
    const PixelBox box = s.reach.intersect(q.bounds);
    if (box.empty()) return false;
    const auto& t = s.transform.matrix;
    const Key key{img.pixels, img.version, img.width,
                  img.height, q.sx,        q.sy,
                  q.sw,       q.sh,        {t[0][0], t[0][1], t[0][2], t[1][0], t[1][1], t[1][2]},
                  s.xo,       s.yo,        s.smooth,
                  box};
    auto [it, added] = quads_.try_emplace(key);
    Resampled& r = it->second;
    const bool again = !added && r.used < frame_;
    r.used = frame_;
    const int w = box.x1 - box.x0, h = box.y1 - box.y0;
    if (r.pixels.empty()) {
        const std::size_t size = std::size_t(w) * std::size_t(h);
        if (!again || bytes_ + size * sizeof(std::uint32_t) > kMostBytes) return false;
        const Held held = heldOf(q);
        const std::uint32_t* first = img.pixels + std::size_t(held.y) * std::size_t(img.width) + std::size_t(held.x);
        pixman_image_t* source =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, held.w, held.h, const_cast<std::uint32_t*>(first), img.width * 4);
        if (!source) return false;
        r.pixels.assign(size, 0);
        pixman_image_t* into = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, r.pixels.data(), w * 4);
        if (!into) {
            pixman_image_unref(source);
            r.pixels = {};
            return false;
        }
        pixman_image_set_filter(source, s.smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        // What OVER would have blended, before its alpha: the samples themselves.
        sample(source, s, PIXMAN_OP_SRC, nullptr, into, box.x0, box.y0, box);
        pixman_image_unref(into);
        pixman_image_unref(source);
        bytes_ += size * sizeof(std::uint32_t);
        r.opaque = std::all_of(r.pixels.begin(), r.pixels.end(), [](std::uint32_t p) { return p >= 0xFF000000u; });
    }
    out.box = box;
    out.pixels = r.pixels.data();
    out.stride = w;
    out.alpha = s.alpha;
    out.opaque = r.opaque;
    return true;
}

void compositeQuad(DirectCache& cache, const Quad& q, pixman_image_t* dst, int dstX, int dstY, const PixelBox& region,
                   const PixelBox& layer) {
    Sampling s;
    if (!sampling(q, layer, s)) return;
    if (s.moved) {
        // Whole pixels over whole pixels: pixman's OVER, without its per-call setup.
        blendSprite(spriteOf(q, cache.source(q), s.alpha, s.ix, s.iy), pixman_image_get_data(dst),
                    pixman_image_get_stride(dst) / 4, dstX, dstY, region);
        return;
    }
    const PixelBox r = s.reach.intersect(region);
    if (r.empty()) return;
    DirectCache::View* view = cache.view(q);
    if (!view) return;
    if (!view->filtered || view->smooth != s.smooth)
        pixman_image_set_filter(view->image, s.smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    view->filtered = true;
    view->smooth = s.smooth;
    sample(view->image, s, PIXMAN_OP_OVER, s.masked ? cache.mask(s.alpha) : nullptr, dst, dstX, dstY, r);
}

}  // namespace platform::render
