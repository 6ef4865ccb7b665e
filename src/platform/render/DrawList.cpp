/*
 * Flattens a display tree, or one image, into a list of commands in paint order, which refer by
 * index to arrays of quads, clips, paths, groups and images. A builder walks the tree depth first,
 * carrying the combined matrix and alpha down and dropping what cannot reach the box on top of its
 * stack. Drawing that needs a layer of its own is bracketed by a push and a pop command, except a
 * recoloured bitmap, which becomes one quad. Large containers may be walked in chunks side by side
 * and their lists appended in child order. The list holds plain pointers to bitmaps, graphics,
 * filters and colour transforms, so these must outlive its use.
 */
#include "platform/render/DrawList.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/display/Bitmap.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tilemap.h"
#include "platform/render/Renderer.h"

namespace platform::render {

using display::BlendMode;
using geom::Matrix;

// Boxes that do not meet give an inverted box, not a zero one: x from 0 to 10 against 20 to 30
// gives x0 = 20 and x1 = 10. Callers that go on to draw test empty() first.
PixelBox PixelBox::intersect(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

// The chunks' lists are left alone here: inChunks clears each one before filling it, so their
// storage is reused from frame to frame.
void DrawList::clear(const PixelBox& f) {
    frame = f;
    commands.clear();
    quads.clear();
    images.clear();
    clips.clear();
    paths.clear();
    groups.clear();
    // Its values are positions in images, so the two have to be emptied together.
    imageIndex_.clear();
}

// The pixels flag counts only when the image is first added; an image already listed keeps the
// entry it has.
std::uint32_t DrawList::imageIndex(const display::BitmapData& bd, bool pixels) {
    // Most runs draw one image many times over.
    if (!images.empty() && images.back().bitmap == &bd) return std::uint32_t(images.size() - 1);
    // The index offered is the one the image would take if appended next; a bitmap already known
    // ignores it and returns its old one.
    auto [it, added] = imageIndex_.try_emplace(&bd, std::uint32_t(images.size()));
    if (added) images.push_back({&bd, pixels ? bd.premultiplied() : nullptr, bd.width(), bd.height(), bd.version()});
    return it->second;
}

bool usable(const Matrix& m) {
    // A zero determinant means the matrix flattens everything and has no inverse. An infinite or
    // NaN entry among a, b, c and d makes the determinant non-finite too, so only tx and ty need
    // tests of their own.
    double det = m.a * m.d - m.b * m.c;
    return det != 0 && std::isfinite(det) && std::isfinite(m.tx) && std::isfinite(m.ty);
}

namespace {

// m.transformRect(r) with the same arithmetic, and no loop over four corners
// when m neither turns nor skews (most sprites).
geom::Rectangle placed(const geom::Rectangle& r, const Matrix& m) {
    if (m.b != 0 || m.c != 0) return m.transformRect(r);
    double xa = m.a * r.x + m.tx, xb = m.a * r.right() + m.tx;
    double ya = m.d * r.y + m.ty, yb = m.d * r.bottom() + m.ty;
    // A negative scale swaps the edges, so they are sorted: x from 0 to 10 with a = -2 and tx = 5
    // gives 5 and -15, hence left -15 and width 20.
    double l = std::min(xa, xb), t = std::min(ya, yb);
    return {l, t, std::max(xa, xb) - l, std::max(ya, yb) - t};
}

// floor and ceil of v clamped to +-1e8 (NaN counts as 0), without a call
// into the maths library.
int floorIn(double v) {
    if (!(v == v)) return 0;
    // The clamp keeps the cast within int's range, and leaves room for the pixel that boxOf adds
    // afterwards.
    v = std::clamp(v, -1e8, 1e8);
    int i = int(v);
    // The cast cuts towards zero, which is already the floor except for negative fractions: 2.5
    // gives 2, while -2.5 gives -2 and is stepped down to -3.
    return double(i) > v ? i - 1 : i;
}
int ceilIn(double v) {
    if (!(v == v)) return 0;
    v = std::clamp(v, -1e8, 1e8);
    int i = int(v);
    // Here only positive fractions need the step: 2.5 is cut to 2 and raised to 3, while -2.5 is
    // cut to -2, already its ceiling.
    return double(i) < v ? i + 1 : i;
}

// The device pixels of a placed rectangle, with a pixel to spare.
PixelBox boxOf(const geom::Rectangle& r) {
    // A rectangle from 0.5 to 9.5 gives -1 to 11: rounded outward to 0 and 10, then widened by one
    // on each side.
    return {floorIn(r.x) - 1, floorIn(r.y) - 1, ceilIn(r.right()) + 1, ceilIn(r.bottom()) + 1};
}

// first, then second: geom's operator*, here where the walk can inline it.
Matrix then(const Matrix& f, const Matrix& s) {
    // The order matters, since the first matrix's offset goes through the second's scale: an
    // offset of 10, then a scale of 2 with offset 3, lands at 23.
    return {f.a * s.a + f.b * s.c, f.a * s.b + f.b * s.d,          f.c * s.a + f.d * s.c,
            f.c * s.b + f.d * s.d, f.tx * s.a + f.ty * s.c + s.tx, f.tx * s.b + f.ty * s.d + s.ty};
}

}  // namespace

PixelBox deviceBox(const geom::Rectangle& local, const Matrix& m) {
    if (!usable(m) || local.isEmpty()) return {};
    return boxOf(placed(local, m));
}

PixelBox frameBox(int width, int height, const RenderOptions& options) {
    PixelBox box{0, 0, width, height};
    // The clip is rounded outward and held inside the frame: x = 10.4 with width 5.2 covers pixels
    // 10 to 16. A clip wholly to the right gives x0 = x1 = width, so nothing is drawn. Width and
    // height must not be negative, because std::clamp needs its low bound not above its high one.
    if (options.clipRect) {
        const geom::Rectangle& r = *options.clipRect;
        auto clampI = [](double v, int lo, int hi) {
            if (!(v == v)) return lo;
            return int(std::clamp(v, double(lo), double(hi)));
        };
        box.x0 = clampI(std::floor(r.x), 0, width);
        box.y0 = clampI(std::floor(r.y), 0, height);
        box.x1 = clampI(std::ceil(r.x + r.width), 0, width);
        box.y1 = clampI(std::ceil(r.y + r.height), 0, height);
    }
    return box;
}

namespace {

// The answer is stored with the path, and decides whether graphics() prepares its bitmap fills at
// once.
bool patterned(const display::Graphics& g) {
    for (const auto& c : g.commands())
        if (std::holds_alternative<display::Graphics::BitmapFill>(c) ||
            std::holds_alternative<display::Graphics::GradientFill>(c))
            return true;
    return false;
}

// A tile map's clip falls on pixel edges when its corners do once placed on
// the rasteriser's 1/256 pixel grid.
bool onPixelEdges(const Matrix& m, double w, double h, PixelBox& box) {
    // Only a matrix without turn or skew, or one turned by a quarter, keeps the rectangle's sides
    // level and upright. Two opposite corners then describe it fully.
    if (!((m.b == 0 && m.c == 0) || (m.a == 0 && m.d == 0))) return false;
    const geom::Point corners[] = {m.transformPoint({0, 0}), m.transformPoint({w, h})};
    int v[4];
    const double coords[] = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
    for (int i = 0; i < 4; ++i) {
        // 12.001 becomes 3072 on the grid, a multiple of 256, and counts as pixel 12; 12.01
        // becomes 3075 and is refused.
        double fixed = std::nearbyint(coords[i] * 256);
        // Written as a negated comparison so that NaN is refused too; the limit also keeps the
        // conversion to int in range.
        if (!(std::fabs(fixed) < 1e9) || std::fmod(fixed, 256) != 0) return false;
        v[i] = int(fixed / 256);
    }
    // A flip or a quarter turn can put the second corner before the first, so the edges are
    // sorted.
    box = {std::min(v[0], v[2]), std::min(v[1], v[3]), std::max(v[0], v[2]), std::max(v[1], v[3])};
    return true;
}

// Containers with at least this many children are walked in chunks of at
// least kChunk children when the walk may run side by side.
constexpr std::size_t kChunked = 4096;
constexpr std::size_t kChunk = 1024;

// The top of boxes_ is the area of the layer being drawn into, and the stack always holds at least
// the box given at construction. Each pushGroup that returns true needs one popGroup after its
// content; one that returns false needs none.
class Builder {
public:
    Builder(DrawList& list, const RenderOptions& options, const Parallel* parallel)
        : list_(list), opt_(options), parallel_(parallel) {
        boxes_.push_back(list.frame);
    }
    // A chunk's walk: into its own list, inside `box`, premultiplying nothing
    // (that is not safe side by side; the merge does it).
    Builder(DrawList& chunk, const RenderOptions& options, const PixelBox& box)
        : list_(chunk), opt_(options), parallel_(nullptr), chunk_(true) {
        // The chunk starts from the parent's current layer, so its children are culled and bounded
        // just as in an undivided walk.
        boxes_.push_back(box);
    }

    // The options group the whole drawing when they recolour or blend it.
    template <class Bounds, class Content>
    void root(const std::vector<std::shared_ptr<display::BitmapFilter>>* filters, Bounds bounds, Content content) {
        if (list_.frame.empty()) return;
        bool layer = opt_.blendMode != BlendMode::NORMAL || (filters && !filters->empty()) ||
                     (opt_.colorTransform && !opt_.colorTransform->isIdentity());
        if (!layer) {
            content();
            return;
        }
        // The bounds come as a callable so that a drawing without a layer never has to work them
        // out.
        if (!pushGroup(bounds(), opt_.blendMode, 1, opt_.colorTransform, filters)) return;
        content();
        popGroup();
    }

    // Draws what the object holds, not its effects: visibility, scroll rectangle, blend mode and
    // filters are the caller's business, and alpha is already the whole product to apply.
    void content(const display::DisplayObject& o, const Matrix& m, double alpha) {
        switch (o.kind()) {
            case display::DisplayKind::BITMAP: {
                const auto& b = static_cast<const display::Bitmap&>(o);
                if (b.bitmapData())
                    image(*b.bitmapData(), display::Bitmap::snapped(m, b.pixelSnapping()), alpha, b.smoothing(),
                          nullptr, 1, b.crop());
                break;
            }
            case display::DisplayKind::SHAPE:
                graphics(static_cast<const display::Shape&>(o).graphics(), m, alpha);
                break;
            case display::DisplayKind::TILEMAP:
                tiles(static_cast<const display::Tilemap&>(o), m, alpha);
                break;
            case display::DisplayKind::SPRITE:
                // A sprite's own graphics are listed before its children, which therefore paint
                // over them.
                graphics(static_cast<const display::Sprite&>(o).graphics(), m, alpha);
                [[fallthrough]];
            case display::DisplayKind::CONTAINER:
            case display::DisplayKind::STAGE: {
                const auto& children = static_cast<const display::DisplayObjectContainer&>(o).children();
                // A chunk's builder has no parallel_, so a large container inside a chunk is
                // walked in place, not split again.
                if (parallel_ && children.size() >= kChunked) {
                    inChunks(children, m, alpha);
                    break;
                }
                walk(children, 0, children.size(), m, alpha);
                break;
            }
            case display::DisplayKind::OBJECT:
                break;
        }
    }

    void walk(const std::vector<display::DisplayObjectPtr>& children, std::size_t from, std::size_t to, const Matrix& m,
              double alpha) {
        const std::size_t n = to;
        // Each stage comes five children after the one it relies on. For child 20, its node is
        // asked for at i = 5, its child array at i = 10 and its first child at i = 15, before it
        // is drawn at i = 20.
        for (std::size_t i = from; i < n; ++i) {
            // Children live apart on the heap: ask for the next ones' memory
            // early. A sprite's first child too (an actor's frame), in stages
            // that each read only what the one before asked for.
            if (i + 15 < n) prefetchNode(children[i + 15].get());
            if (i + 10 < n)
                if (const auto* inner = childrenOfSprite(children[i + 10].get()); inner && !inner->empty())
                    __builtin_prefetch(inner->data());
            if (i + 5 < n)
                if (const auto* inner = childrenOfSprite(children[i + 5].get()); inner && !inner->empty())
                    prefetchNode(inner->front().get());
            // Null children are skipped. The child's own matrix goes first, then the parent's.
            if (const auto& child = children[i]) node(*child, then(child->transformMatrix(), m), alpha);
        }
    }

    static const std::vector<display::DisplayObjectPtr>* childrenOfSprite(const display::DisplayObject* o) {
        if (!o || o->kind() != display::DisplayKind::SPRITE) return nullptr;
        return &static_cast<const display::DisplayObjectContainer&>(*o).children();
    }

    static void prefetchNode(const display::DisplayObject* o) {
        const char* p = reinterpret_cast<const char*>(o);
        if (!p) return;
        // These are hints that do not fault on a bad address, so the last ones may reach beyond a
        // small object. That last one aims at the fields a derived class adds after the base.
        __builtin_prefetch(p);
        __builtin_prefetch(p + 64);
        __builtin_prefetch(p + 128);
        __builtin_prefetch(p + sizeof(display::DisplayObject));
    }

    // Walks the children in chunks side by side, each into a list of its
    // own, then appends the chunks' lists in order.
    void inChunks(const std::vector<display::DisplayObjectPtr>& children, const Matrix& m, double alpha) {
        const std::size_t n = children.size();
        // 5000 children give 4 chunks, starting at 0, 1250, 2500 and 3750; 100000 would give 97
        // and are held to 64.
        const int count = int(std::min<std::size_t>(64, n / kChunk));
        auto& chunks = list_.chunks;
        // The vector must have its final size before the walks start, since growing it would move
        // lists that other threads are filling. It never shrinks, which keeps the storage for
        // later frames.
        if (int(chunks.size()) < count) chunks.resize(std::size_t(count));
        const PixelBox b = box();
        (*parallel_)(count, [&](int c) {
            DrawList& chunk = chunks[std::size_t(c)];
            chunk.clear(list_.frame);
            Builder(chunk, opt_, b)
                .walk(children, n * std::size_t(c) / std::size_t(count), n * std::size_t(c + 1) / std::size_t(count), m,
                      alpha);
        });
        // The parallel call has to have finished every chunk by the time it returns. Appending by
        // index, not by order of completion, keeps the paint order.
        for (int c = 0; c < count; ++c) append(chunks[std::size_t(c)]);
    }

    // Appends a chunk's list as if its commands had been listed here.
    void append(const DrawList& chunk) {
        std::vector<std::uint32_t>& images = remap_;
        images.clear();
        // Maps the chunk's image numbers to this list's, so an image used by several chunks ends
        // up with one entry.
        for (const ImageSource& img : chunk.images) images.push_back(list_.imageIndex(*img.bitmap));
        // These sizes are taken before anything is inserted, because they are what the chunk's own
        // indexes must be shifted by: with 100 quads already here, a chunk's run starting at 5
        // starts at 105.
        const auto quads = std::uint32_t(list_.quads.size()), clips = std::uint32_t(list_.clips.size()),
                   paths = std::uint32_t(list_.paths.size()), groups = std::uint32_t(list_.groups.size());
        list_.quads.insert(list_.quads.end(), chunk.quads.begin(), chunk.quads.end());
        for (std::size_t i = quads; i < list_.quads.size(); ++i) list_.quads[i].image = images[list_.quads[i].image];
        list_.clips.insert(list_.clips.end(), chunk.clips.begin(), chunk.clips.end());
        list_.paths.insert(list_.paths.end(), chunk.paths.begin(), chunk.paths.end());
        // The chunk's walk left this undone, so it is made up for here, on the merging thread.
        for (const PathItem& p : chunk.paths) premultiplyFills(*p.graphics);
        list_.groups.insert(list_.groups.end(), chunk.groups.begin(), chunk.groups.end());
        auto& cmds = list_.commands;
        for (Command c : chunk.commands) {
            switch (c.kind) {
                case CommandKind::QUADS:
                case CommandKind::TILES:
                    c.first += quads;
                    if (c.kind == CommandKind::TILES) c.item += clips;
                    // A run that goes on from the one before is one run.
                    if (!cmds.empty() && cmds.back().kind == c.kind && cmds.back().item == c.item &&
                        cmds.back().first + cmds.back().count == c.first) {
                        // A run of quads 90 to 99 followed by a chunk's run starting at 100
                        // becomes a single command; the chunk's command is then dropped.
                        cmds.back().count += c.count;
                        continue;
                    }
                    break;
                case CommandKind::PATH:
                    c.item += paths;
                    break;
                case CommandKind::PUSH_GROUP:
                    c.item += groups;
                    break;
                case CommandKind::POP_GROUP:
                    c.item += groups;
                    // The end is taken afresh from the merged list, not shifted by an offset,
                    // because joining runs makes the list shorter than the sum of its parts.
                    list_.groups[c.item].end = std::uint32_t(cmds.size());
                    break;
            }
            cmds.push_back(c);
        }
    }

    // With a colour transform the quad is drawn at full alpha into a layer
    // of its own, then composed with composeAlpha.
    void image(const display::BitmapData& bd, const Matrix& m, double alpha, bool smooth,
               const display::ColorTransform* ct = nullptr, double composeAlpha = 1,
               const std::optional<display::ImageCrop>& crop = std::nullopt) {
        // For a recoloured bitmap the alpha here is 1 and the real one travels as composeAlpha,
        // which node() has already found to be above zero.
        if (bd.width() <= 0 || bd.height() <= 0 || alpha <= 0 || !usable(m)) return;
        // A cropped image is placed, bounded and sampled as its whole image.
        const int w = crop ? crop->wholeWidth : bd.width(), h = crop ? crop->wholeHeight : bd.height();
        if (w <= 0 || h <= 0) return;
        geom::Rectangle r = placed({0, 0, double(w), double(h)}, m);
        if (culled(r)) return;
        Quad q;
        // Inside a chunk the image is listed without its premultiplied pixels.
        q.image = list_.imageIndex(bd, !chunk_);
        q.sw = w;
        q.sh = h;
        if (crop) {
            q.cropped = true;
            q.cropX = crop->x;
            q.cropY = crop->y;
            q.cropW = bd.width();
            q.cropH = bd.height();
        }
        q.matrix = m;
        q.alpha = ct ? composeAlpha : std::min(alpha, 1.0);
        q.smooth = smooth || opt_.smoothing;
        q.colorTransform = ct;
        // With a colour transform the quad is bounded by the whole current box, which layered()
        // has just narrowed to the bitmap's extent.
        q.bounds = ct ? box() : boxOf(r).intersect(box());
        addQuad(q, CommandKind::QUADS, 0);
    }

private:
    const PixelBox& box() const { return boxes_.back(); }

    // True when a local rectangle placed by m cannot reach the current layer.
    // Culling also keeps far-away coordinates out of the rasterisers' fixed-point maths.
    bool culled(const geom::Rectangle& local, const Matrix& m) const { return culled(placed(local, m)); }
    bool culled(const geom::Rectangle& r) const {
        const PixelBox& b = box();
        // Negated so that a rectangle with NaN edges is culled. The margin of one pixel matches
        // the spare pixel of boxOf: against a left edge of 0, a rectangle ending at -0.5 is kept
        // and one ending at -1 is dropped.
        return !(r.right() > b.x0 - 1 && r.x < b.x1 + 1 && r.bottom() > b.y0 - 1 && r.y < b.y1 + 1);
    }

    void node(const display::DisplayObject& o, const Matrix& m, double parentAlpha) {
        if (!o.visible()) return;
        double alpha = parentAlpha * o.alpha();
        // Alpha multiplies down the tree, so nothing below this object could show either, and the
        // whole branch is skipped.
        if (alpha <= 0) return;
        if (o.drawnPlainly()) {
            content(o, m, alpha);
            return;
        }
        if (o.scrollRect()) {
            scrolled(o, m, alpha);
            return;
        }
        layered(o, m, alpha);
    }

    // The object's drawing moved by its scroll rectangle and cut to it. The
    // cut is a group of the rectangle's device pixels (a pixel counts when
    // its centre lies inside), left out when the layer lies inside it anyway.
    void scrolled(const display::DisplayObject& o, const Matrix& m, double alpha) {
        const geom::Rectangle& r = *o.scrollRect();
        if (!usable(m) || !(r.width > 0) || !(r.height > 0)) return;
        const geom::Rectangle placedRect = placed({0, 0, r.width, r.height}, m);
        // Rounding to nearest is the pixel-centre rule: an edge at 2.4 gives 2, as the centre 2.5
        // lies inside, and an edge at 2.6 gives 3.
        auto edge = [](double v) { return floorIn(v + 0.5); };
        const PixelBox cut =
            PixelBox{edge(placedRect.x), edge(placedRect.y), edge(placedRect.right()), edge(placedRect.bottom())}
                .intersect(box());
        if (cut.empty()) return;
        // Moves the scroll rectangle's corner to where the object's origin was. With a = 2, tx =
        // 10 and r.x = 5, inner.tx is 0, so local x = 5 lands on 10.
        Matrix inner = m;
        inner.tx = m.tx - r.x * m.a - r.y * m.c;
        inner.ty = m.ty - r.x * m.b - r.y * m.d;
        const bool cuts = !(cut == box());
        if (cuts && !pushGroup(cut, BlendMode::NORMAL, 1, nullptr, nullptr)) return;
        // The cut does not replace the object's other effects; when it has some, their layer is
        // nested inside the cut.
        if (o.needsLayer())
            layered(o, inner, alpha);
        else
            content(o, inner, alpha);
        if (cuts) popGroup();
    }

    void layered(const display::DisplayObject& o, const Matrix& m, double alpha) {
        PixelBox bounds = deviceBox(o.localBounds(), m);
        if (o.kind() == display::DisplayKind::BITMAP && o.blendMode() == BlendMode::NORMAL && o.filters().empty()) {
            // A recoloured bitmap is one quad carrying its colour transform,
            // drawn in a layer of its own extent.
            const auto& b = static_cast<const display::Bitmap&>(o);
            PixelBox layer = bounds.intersect(box());
            if (layer.empty() || !b.bitmapData()) return;
            // Narrows the area for image() without listing a group, so it must be popped here by
            // hand and not through popGroup.
            boxes_.push_back(layer);
            image(*b.bitmapData(), display::Bitmap::snapped(m, b.pixelSnapping()), 1, b.smoothing(),
                  &o.colorTransform(), alpha, b.crop());
            boxes_.pop_back();
            return;
        }
        // The alpha belongs to the group and the content is drawn at 1, so overlapping parts do
        // not show through one another.
        if (!pushGroup(bounds, o.blendMode(), alpha, &o.colorTransform(), &o.filters())) return;
        content(o, m, 1);
        popGroup();
    }

    void tiles(const display::Tilemap& tm, const Matrix& m, double alpha) {
        const auto& ts = tm.tileset();
        if (!ts || !ts->bitmapData() || tm.width() <= 0 || tm.height() <= 0 || !usable(m) ||
            culled(tm.localBounds(), m))
            return;
        const display::BitmapData& bd = *ts->bitmapData();
        if (bd.width() <= 0 || bd.height() <= 0) return;
        TileClip clip;
        clip.matrix = m;
        clip.width = tm.width();
        clip.height = tm.height();
        clip.aligned = onPixelEdges(m, clip.width, clip.height, clip.box);
        // An aligned clip is exactly its pixel box. Otherwise the box is only an outer bound, with
        // a pixel to spare, and the matrix and size kept in the clip describe the true shape.
        clip.box = clip.aligned ? clip.box.intersect(box()) : deviceBox(tm.localBounds(), m).intersect(box());
        // The number the clip will have if it is added. It is added with the first tile that
        // survives, so a map with nothing to show leaves no clip behind.
        auto item = std::uint32_t(list_.clips.size());
        bool any = false;
        for (const auto& tile : tm.tiles()) {
            if (!tile || !tile->visible || !ts->hasRect(tile->id)) continue;
            double a = alpha * std::clamp(tile->alpha, 0.0, 1.0);
            geom::Rectangle r = ts->getRect(tile->id);
            // The tile's matrix applies first, then the map's.
            Matrix tmx = tile->transformMatrix() * m;
            if (a <= 0 || r.isEmpty() || !usable(tmx) || culled({0, 0, r.width, r.height}, tmx)) continue;
            // The part of the rectangle that lies on the image.
            int rx = int(std::floor(r.x)), ry = int(std::floor(r.y));
            int rx1 = int(std::ceil(r.x + r.width)), ry1 = int(std::ceil(r.y + r.height));
            int cx = std::max(rx, 0), cy = std::max(ry, 0);
            int cx1 = std::min(rx1, bd.width()), cy1 = std::min(ry1, bd.height());
            if (cx1 <= cx || cy1 <= cy) continue;
            Quad q;
            q.image = list_.imageIndex(bd, !chunk_);
            q.sx = cx;
            q.sy = cy;
            q.sw = cx1 - cx;
            q.sh = cy1 - cy;
            // Remembers how much was cut off on the left and top, so that the rest stays in place.
            // A rectangle from -3 to 13 is read from 0 to 13 and drawn from 3 in the tile's own
            // space.
            q.ox = cx - rx;
            q.oy = cy - ry;
            q.matrix = tmx;
            q.alpha = std::min(a, 1.0);
            q.smooth = tm.smoothing() || opt_.smoothing;
            q.bounds = deviceBox({double(q.ox), double(q.oy), double(q.sw), double(q.sh)}, tmx).intersect(clip.box);
            if (!any) list_.clips.push_back(clip);
            any = true;
            addQuad(q, CommandKind::TILES, item);
        }
    }

    void graphics(const display::Graphics& g, const Matrix& m, double alpha) {
        if (g.empty() || alpha <= 0 || !usable(m) || culled(g.bounds(), m)) return;
        PathItem p{&g, m, alpha, opt_.smoothing, patterned(g), deviceBox(g.bounds(), m).intersect(box())};
        // In a chunk this is left to append().
        if (p.patterned && !chunk_) premultiplyFills(g);
        // Takes the path's index before the path is pushed, so the two lines must stay in this
        // order.
        list_.commands.push_back({CommandKind::PATH, 0, 0, std::uint32_t(list_.paths.size())});
        list_.paths.push_back(p);
    }

    void addQuad(const Quad& q, CommandKind kind, std::uint32_t item) {
        auto& cmds = list_.commands;
        auto at = std::uint32_t(list_.quads.size());
        list_.quads.push_back(q);
        // The run grows only if it is the latest command, has the same kind and clip, and ends
        // where this quad begins. Any path or group command in between starts a new run, which
        // keeps the paint order.
        if (!cmds.empty() && cmds.back().kind == kind && cmds.back().item == item &&
            cmds.back().first + cmds.back().count == at) {
            ++cmds.back().count;
            return;
        }
        cmds.push_back({kind, at, 1, item});
    }

    bool pushGroup(const PixelBox& bounds, BlendMode mode, double alpha, const display::ColorTransform* ct,
                   const std::vector<std::shared_ptr<display::BitmapFilter>>* filters) {
        PixelBox b = bounds.intersect(box());
        if (b.empty()) return false;
        auto g = std::uint32_t(list_.groups.size());
        // The end stays 0 until popGroup or append knows where the group closes.
        list_.groups.push_back({b, mode, alpha, ct, filters, 0});
        list_.commands.push_back({CommandKind::PUSH_GROUP, 0, 0, g});
        boxes_.push_back(b);
        open_.push_back(g);
        return true;
    }

    void popGroup() {
        std::uint32_t g = open_.back();
        open_.pop_back();
        boxes_.pop_back();
        auto& cmds = list_.commands;
        // Empty groups nested inside have already removed themselves the same way, so this group
        // is the last one recorded and popping the back of both arrays removes the right entries.
        if (cmds.back().kind == CommandKind::PUSH_GROUP && cmds.back().item == g) {
            // Nothing was drawn in it: composing an empty layer changes nothing.
            cmds.pop_back();
            list_.groups.pop_back();
            return;
        }
        // The position of the pop command itself, which is pushed next.
        list_.groups[g].end = std::uint32_t(cmds.size());
        cmds.push_back({CommandKind::POP_GROUP, 0, 0, g});
    }

    // Bitmap fills read premultiplied pixels; make them while one thread runs.
    static void premultiplyFills(const display::Graphics& g) {
        for (const auto& c : g.commands())
            if (const auto* f = std::get_if<display::Graphics::BitmapFill>(&c); f && f->bitmap)
                f->bitmap->premultiplied();
    }

    DrawList& list_;
    const RenderOptions& opt_;
    const Parallel* parallel_;
    // True when walking a chunk: premultiplied pixels are then not asked for.
    bool chunk_ = false;
    // May be deeper than open_, as it also holds the starting box and the boxes layered() pushes
    // without a group.
    std::vector<PixelBox> boxes_;
    std::vector<std::uint32_t> open_;
    // Scratch space for append(), kept so that its storage is reused from chunk to chunk.
    std::vector<std::uint32_t> remap_;
};

}  // namespace

void buildDrawList(DrawList& list, const PixelBox& frame, const display::DisplayObject& root, const Matrix& matrix,
                   const RenderOptions& options, const Parallel* parallel) {
    list.clear(frame);
    Builder b(list, options, parallel);
    // The root goes straight to content(), so its own visibility, alpha, scroll rectangle and
    // blend mode are not applied here and the given matrix takes the place of its own. Its filters
    // are used, through the group for the whole drawing.
    b.root(
        &root.filters(), [&] { return deviceBox(root.localBounds(), matrix); }, [&] { b.content(root, matrix, 1); });
}

void buildDrawList(DrawList& list, const PixelBox& frame, const display::BitmapData& image, const Matrix& matrix,
                   const RenderOptions& options) {
    list.clear(frame);
    Builder b(list, options, nullptr);
    // A lone image has no filters, so only the options can call for a group around it.
    b.root(
        nullptr, [&] { return deviceBox(image.rect(), matrix); },
        [&] { b.image(image, matrix, 1, options.smoothing); });
}

}  // namespace platform::render
