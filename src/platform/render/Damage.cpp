#include "platform/render/Damage.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <utility>
#include <variant>

#include "platform/display/Filters.h"
#include "platform/render/DirectCompositor.h"

namespace platform::render {

namespace {

// Folds values into a 64-bit number, each step mixed as splitmix64 mixes.
struct Key {
    std::uint64_t h = 0x243F6A8885A308D3u;

    Key& operator<<(std::uint64_t v) {
        std::uint64_t z = h + v + 0x9E3779B97F4A7C15u;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
        h = z ^ (z >> 31);
        return *this;
    }
    Key& operator<<(double d) {
        if (d == 0) d = 0;  // -0 draws as 0
        std::uint64_t bits;
        std::memcpy(&bits, &d, sizeof bits);
        return *this << bits;
    }
    Key& operator<<(int v) { return *this << std::uint64_t(std::uint32_t(v)); }
    Key& operator<<(bool v) { return *this << std::uint64_t(v); }
    Key& operator<<(const void* p) { return *this << std::uint64_t(reinterpret_cast<std::uintptr_t>(p)); }
    Key& operator<<(const geom::Matrix& m) { return *this << m.a << m.b << m.c << m.d << m.tx << m.ty; }
    Key& operator<<(const PixelBox& b) { return *this << b.x0 << b.y0 << b.x1 << b.y1; }
    Key& operator<<(const display::ColorTransform* ct) {
        if (!ct) return *this << std::uint64_t(0);
        return *this << std::uint64_t(1) << ct->redMultiplier << ct->greenMultiplier << ct->blueMultiplier
                     << ct->alphaMultiplier << ct->redOffset << ct->greenOffset << ct->blueOffset << ct->alphaOffset;
    }
    // An image by what it holds: every write gives it a new version.
    Key& operator<<(const display::BitmapData* bd) {
        if (!bd) return *this << std::uint64_t(0);
        return *this << static_cast<const void*>(bd) << bd->version() << bd->width() << bd->height();
    }
};

// A filter of a kind not known here counts as new every frame.
std::atomic<std::uint64_t> unknownFilters{0};

void addFilters(Key& k, const std::vector<std::shared_ptr<display::BitmapFilter>>* filters) {
    if (!filters) return;
    for (const auto& f : *filters) {
        if (const auto* cm = dynamic_cast<const display::ColorMatrixFilter*>(f.get())) {
            for (double v : cm->matrix) k << v;
        } else {
            k << static_cast<const void*>(f.get()) << ++unknownFilters;
        }
    }
}

void addGraphics(Key& k, const display::Graphics& g) {
    using G = display::Graphics;
    for (const G::Command& c : g.commands()) {
        k << std::uint64_t(c.index());
        std::visit(
            [&k](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, G::LineStyle>) {
                    k << v.thickness << std::uint64_t(v.color) << v.alpha;
                } else if constexpr (std::is_same_v<T, G::SolidFill>) {
                    k << std::uint64_t(v.color) << v.alpha;
                } else if constexpr (std::is_same_v<T, G::BitmapFill>) {
                    k << v.bitmap.get() << v.matrix << v.repeat << v.smooth;
                } else if constexpr (std::is_same_v<T, G::GradientFill>) {
                    for (std::uint32_t c : v.colors) k << std::uint64_t(c);
                    k << std::uint64_t(v.colors.size());
                    for (double a : v.alphas) k << a;
                    k << std::uint64_t(v.alphas.size());
                    for (double r : v.ratios) k << r;
                    k << std::uint64_t(v.ratios.size()) << v.matrix;
                } else if constexpr (std::is_same_v<T, G::MoveTo> || std::is_same_v<T, G::LineTo>) {
                    k << v.x << v.y;
                } else if constexpr (std::is_same_v<T, G::Rect>) {
                    k << v.x << v.y << v.width << v.height;
                } else if constexpr (std::is_same_v<T, G::RoundRect>) {
                    k << v.x << v.y << v.width << v.height << v.ellipseWidth << v.ellipseHeight;
                } else if constexpr (std::is_same_v<T, G::Circle>) {
                    k << v.x << v.y << v.radius;
                }
            },
            c);
    }
}

// Whether the path only fills rectangles with colour, neither turned nor
// skewed. cairo fills those as boxes, the same pixels whatever part of them
// it is asked to draw; any other outline goes through its scan converter,
// whose rounding changes with where the drawing is cut.
bool onlyFilledBoxes(const PathItem& p) {
    using G = display::Graphics;
    if (p.matrix.b != 0 || p.matrix.c != 0) return false;
    for (const G::Command& c : p.graphics->commands()) {
        if (const auto* line = std::get_if<G::LineStyle>(&c)) {
            if (!std::isnan(line->thickness)) return false;
        } else if (!std::holds_alternative<G::SolidFill>(c) && !std::holds_alternative<G::EndFill>(c) &&
                   !std::holds_alternative<G::Rect>(c)) {
            return false;
        }
    }
    return true;
}

// `direct`: drawn by pixman, which draws alike every alpha that comes to the
// same 8 bits, so that a slow fade changes the frame only when they change.
Key quadKey(const DrawList& list, const Quad& q, bool direct) {
    Key k;
    k << list.images[std::size_t(q.image)].bitmap << q.sx << q.sy << q.sw << q.sh << q.ox << q.oy << q.cropped
      << q.cropX << q.cropY << q.matrix;
    if (direct)
        k << std::uint64_t(drawnAlpha(q.alpha));
    else
        k << q.alpha;
    k << q.smooth << q.colorTransform << q.bounds;
    return k;
}

Key groupKey(const Group& g) {
    Key k;
    k << g.box << std::uint64_t(g.mode) << g.alpha << g.colorTransform;
    addFilters(k, g.filters);
    return k;
}

long long areaOf(const PixelBox& b) { return b.empty() ? 0 : (long long)(b.x1 - b.x0) * (b.y1 - b.y0); }

PixelBox unite(const PixelBox& a, const PixelBox& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

bool inside(const PixelBox& inner, const PixelBox& outer) {
    return inner.x0 >= outer.x0 && inner.y0 >= outer.y0 && inner.x1 <= outer.x1 && inner.y1 <= outer.y1;
}

// Drawing one box over two costs the pixels it adds; a pass over the list
// for a box costs about this many pixels.
constexpr long long kPassPixels = 2048;

}  // namespace

void listPieces(const DrawList& list, const std::vector<std::uint8_t>& direct, std::vector<Piece>& out) {
    out.clear();
    out.reserve(list.quads.size() + list.paths.size() + 2 * list.groups.size());
    auto isDirect = [&direct](std::uint32_t q) { return !direct.empty() && direct[q]; };
    // The boxes of the groups open at each command: what cairo draws in one
    // is sampled relative to its layer, which starts at the group's corner
    // only when all of the group is drawn.
    std::vector<PixelBox> open;
    auto wholeOf = [&open](const PixelBox& own) { return open.empty() ? own : open.back(); };
    for (const Command& c : list.commands) {
        switch (c.kind) {
            case CommandKind::QUADS:
                for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
                    const Quad& q = list.quads[i];
                    // A recoloured quad is drawn in a layer of its own bounds.
                    const PixelBox whole = isDirect(i) ? PixelBox{} : q.colorTransform ? q.bounds : wholeOf(q.bounds);
                    const bool alike = isDirect(i) && !q.colorTransform;
                    out.push_back({(quadKey(list, q, alike) << std::uint64_t(1)).h, q.bounds, whole});
                }
                break;
            case CommandKind::TILES: {
                const TileClip& clip = list.clips[c.item];
                bool parts = clip.aligned;
                for (std::uint32_t i = c.first; parts && i < c.first + c.count; ++i) parts = isDirect(i);
                Key ck;
                ck << clip.matrix << clip.width << clip.height << clip.aligned << clip.box;
                for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
                    const Quad& q = list.quads[i];
                    out.push_back({(quadKey(list, q, parts && !q.colorTransform) << std::uint64_t(2) << ck.h).h,
                                   q.bounds, parts ? PixelBox{} : wholeOf(q.bounds)});
                }
                break;
            }
            case CommandKind::PATH: {
                const PathItem& p = list.paths[c.item];
                Key k;
                k << std::uint64_t(3) << p.matrix << p.alpha << p.smoothBitmaps << p.bounds;
                addGraphics(k, *p.graphics);
                const bool parts = !p.patterned && onlyFilledBoxes(p);
                out.push_back({k.h, p.bounds, parts ? PixelBox{} : wholeOf(p.bounds)});
                break;
            }
            case CommandKind::PUSH_GROUP:
            case CommandKind::POP_GROUP: {
                const Group& g = list.groups[c.item];
                Key k = groupKey(g);
                k << std::uint64_t(c.kind == CommandKind::PUSH_GROUP ? 4 : 5);
                out.push_back({k.h, g.box, g.mode == display::BlendMode::ALPHA ? g.box : PixelBox{}});
                if (c.kind == CommandKind::PUSH_GROUP)
                    open.push_back(g.box);
                else
                    open.pop_back();
                break;
            }
        }
    }
}

// ---- the region ----

bool Region::touches(const PixelBox& box) const {
    for (const PixelBox& b : boxes_)
        if (!b.intersect(box).empty()) return true;
    return false;
}

bool Region::holds(const PixelBox& box) const {
    for (const PixelBox& b : boxes_)
        if (inside(box, b)) return true;
    return false;
}

long long Region::area() const {
    long long a = 0;
    for (const PixelBox& b : boxes_) a += areaOf(b);
    return a;
}

void Region::add(const PixelBox& box) {
    if (box.empty() || holds(box)) return;
    boxes_.push_back(box);
    mergeAt(boxes_.size() - 1);
    while (boxes_.size() > kMostBoxes) {
        // The two whose box together adds the fewest pixels.
        std::size_t bi = 0, bj = 1;
        long long best = -1;
        for (std::size_t i = 0; i < boxes_.size(); ++i)
            for (std::size_t j = i + 1; j < boxes_.size(); ++j) {
                long long grow = areaOf(unite(boxes_[i], boxes_[j])) - areaOf(boxes_[i]) - areaOf(boxes_[j]);
                if (best < 0 || grow < best) {
                    best = grow;
                    bi = i;
                    bj = j;
                }
            }
        boxes_[bi] = unite(boxes_[bi], boxes_[bj]);
        boxes_.erase(boxes_.begin() + std::ptrdiff_t(bj));
        mergeAt(bi);
    }
}

// Merges box i with every box it is worth drawing together with, and the
// merged box again with the others.
void Region::mergeAt(std::size_t i) {
    for (bool merged = true; merged;) {
        merged = false;
        for (std::size_t j = 0; j < boxes_.size(); ++j) {
            if (j == i) continue;
            const PixelBox u = unite(boxes_[i], boxes_[j]);
            const bool overlap = !boxes_[i].intersect(boxes_[j]).empty();
            if (!overlap && areaOf(u) > areaOf(boxes_[i]) + areaOf(boxes_[j]) + kPassPixels) continue;
            boxes_[j] = u;
            boxes_.erase(boxes_.begin() + std::ptrdiff_t(i));
            i = j < i ? j : j - 1;
            merged = true;
            break;
        }
    }
}

// ---- the damage ----

void damageBetween(const std::vector<Piece>& before, const std::vector<Piece>& now, const PixelBox& frame,
                   Region& out) {
    out.clear();
    std::size_t from = 0;
    const std::size_t nb = before.size(), nn = now.size();
    while (from < nb && from < nn && before[from] == now[from]) ++from;
    std::size_t eb = nb, en = nn;
    while (eb > from && en > from && before[eb - 1] == now[en - 1]) {
        --eb;
        --en;
    }
    if (eb > from || en > from) {
        // The rest is matched in order, each piece of `now` with the first
        // like piece of `before` after the last one matched: any such
        // matching leaves every pixel outside the unmatched pieces as it was.
        std::vector<std::pair<std::uint64_t, std::uint32_t>> byKey;
        byKey.reserve(eb - from);
        for (std::size_t i = from; i < eb; ++i) byKey.emplace_back(before[i].key, std::uint32_t(i));
        std::sort(byKey.begin(), byKey.end());
        std::vector<std::uint8_t> matched(eb - from, 0);
        std::size_t next = from;  // the first piece of `before` still free to match
        for (std::size_t i = from; i < en; ++i) {
            const Piece& p = now[i];
            auto it = std::lower_bound(byKey.begin(), byKey.end(), std::pair{p.key, std::uint32_t(next)});
            bool found = false;
            for (; it != byKey.end() && it->first == p.key; ++it)
                if (before[it->second] == p) {
                    matched[it->second - from] = 1;
                    next = it->second + 1;
                    found = true;
                    break;
                }
            if (!found) out.add(p.box.intersect(frame));
        }
        for (std::size_t i = from; i < eb; ++i)
            if (!matched[i - from]) out.add(before[i].box.intersect(frame));
    }
    for (bool grew = !out.empty(); grew;) {
        grew = false;
        for (const Piece& p : now) {
            if (p.whole.empty()) continue;
            const PixelBox b = p.whole.intersect(frame);
            if (b.empty() || !out.touches(p.box) || out.holds(b)) continue;
            out.add(b);
            grew = true;
        }
    }
}

}  // namespace platform::render
