#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "platform/render/Canvas.h"
#include "platform/render/DirectCompositor.h"
#include "platform/render/Renderer.h"
#include "platform/render/ThreadPool.h"

namespace platform::render {

namespace {

// Below this many pixels of drawing a frame is not worth splitting.
constexpr long long kBandWork = 150000;
// The fewest rows a band holds.
constexpr int kBandRows = 16;
// The fewest quads one thread looks over before the bands are drawn.
constexpr std::size_t kPrepareChunk = 2048;
// Lists of this many quads and paths cost a repaint a noticeable time to
// compare with the last frame's; when most of their frame changed, they are
// drawn whole without comparing for up to this many frames.
constexpr std::size_t kComparedPieces = 4096;
constexpr int kLongestWait = 31;
// A sprite's pixel is blended for about this share of what sampling a
// pixel costs: a frame of still sprites is worth fewer bands.
constexpr long long kSpriteShare = 8;

long long area(const PixelBox& b) { return b.empty() ? 0 : (long long)(b.x1 - b.x0) * (b.y1 - b.y0); }

// A stretch of the list drawn in one go: quads [first, first + count) of a
// QUADS command, or commands [begin, end).
struct Item {
    bool quads;
    std::uint32_t begin, end;
    std::uint32_t first, count;
};

// Items drawn band by band (parallel) or by one thread over the whole frame.
struct Step {
    bool parallel;
    std::vector<Item> items;
};

}  // namespace

struct SoftwareRenderer::State {
    SoftwareSettings settings;
    DrawList list;
    std::unique_ptr<ThreadPool> pool;
    std::vector<std::unique_ptr<DirectCache>> caches;
    // Per worker: the quads of a run found in its band.
    std::vector<std::vector<std::uint32_t>> picked;
    std::vector<Step> steps;
    // Per quad of the list: the rows it reaches, first << 16 | end, so that
    // each band finds its quads in a few cache lines.
    std::vector<std::uint32_t> rows;
    // Per quad of the list: whether it goes straight to pixman.
    std::vector<std::uint8_t> direct;
    // Per quad of the list: the sprite it is (pixels set), drawn without looking at the quad again.
    std::vector<Sprite> sprites;
    ResampledQuads resampled;
    // Where drawing starts: an opaque sprite over the whole frame hides all
    // that comes before it (the first command and quad drawn), and leaves
    // no pixel to clear.
    std::uint32_t startCommand = 0, startQuad = 0;
    bool covered = false;
    int lastBands = 1;
    // The repaint's pieces of the list, what changed, and the boxes drawn.
    std::vector<Piece> pieces;
    Region damage;
    std::vector<PixelBox> repainted;

    // Threads drawing, the caller's included: those asked for until the pool
    // is made, then those it could start.
    int threadCount = 1;
    int threads() const { return threadCount; }

    void makePool() {
        if (pool) return;
        pool = std::make_unique<ThreadPool>(threadCount);
        threadCount = pool->size();
    }

    // Whether drawing a quad band by band gives the same pixels: pixman's
    // sampling is fixed to the whole layer, cairo's to what it is asked to draw.
    bool bandable(std::uint32_t quad) const { return !direct.empty() && direct[quad]; }

    // Whether commands [begin, end) can be drawn band by band.
    bool bandable(std::uint32_t begin, std::uint32_t end) const {
        for (std::uint32_t i = begin; i < end; ++i) {
            const Command& c = list.commands[i];
            switch (c.kind) {
                case CommandKind::QUADS:
                    for (std::uint32_t q = c.first; q < c.first + c.count; ++q)
                        if (!bandable(q)) return false;
                    break;
                case CommandKind::TILES:
                    if (!list.clips[c.item].aligned) return false;
                    for (std::uint32_t q = c.first; q < c.first + c.count; ++q)
                        if (!bandable(q)) return false;
                    break;
                case CommandKind::PATH:
                    // Patterned fills are sampled relative to the area cairo is asked to fill.
                    if (list.paths[c.item].patterned) return false;
                    break;
                case CommandKind::PUSH_GROUP:
                    // The alpha mode keeps what lies below within the ink of the whole group.
                    if (list.groups[c.item].mode == display::BlendMode::ALPHA) return false;
                    break;
                case CommandKind::POP_GROUP:
                    break;
            }
        }
        return true;
    }

    void add(bool parallel, const Item& item) {
        if (steps.empty() || steps.back().parallel != parallel) steps.push_back({parallel, {}});
        steps.back().items.push_back(item);
    }

    // Splits the list into steps, in order.
    void plan() {
        steps.clear();
        const auto n = std::uint32_t(list.commands.size());
        for (std::uint32_t i = startCommand; i < n;) {
            const Command& c = list.commands[i];
            if (c.kind == CommandKind::QUADS) {
                for (std::uint32_t q = std::max(c.first, startQuad); q < c.first + c.count;) {
                    bool parallel = bandable(q);
                    std::uint32_t e = q + 1;
                    while (e < c.first + c.count && bandable(e) == parallel) ++e;
                    add(parallel, {true, i, i + 1, q, e - q});
                    q = e;
                }
                ++i;
                continue;
            }
            std::uint32_t end = c.kind == CommandKind::PUSH_GROUP ? list.groups[c.item].end + 1 : i + 1;
            add(bandable(i, end), {false, i, end, 0, 0});
            i = end;
        }
    }

    // `quadWork`: the pixels the list's quads can touch.
    int chooseBands(long long quadWork) const {
        int rows = list.frame.y1 - list.frame.y0;
        int most = std::max(1, rows / kBandRows);
        if (settings.bands > 0) return std::min(settings.bands, std::max(1, rows));
        if (settings.bands == 0 && threads() > 1) {
            long long work = quadWork;
            for (std::uint32_t i = startCommand; i < list.commands.size(); ++i) {
                const Command& c = list.commands[i];
                if (c.kind == CommandKind::PATH) work += area(list.paths[c.item].bounds);
                if (c.kind == CommandKind::PUSH_GROUP) work += area(list.groups[c.item].box);
            }
            if (work >= kBandWork) return std::min(2 * threads(), most);
        }
        return 1;
    }

    DirectCache& cache(int worker) {
        while (int(caches.size()) <= worker) caches.push_back(std::make_unique<DirectCache>());
        return *caches[std::size_t(worker)];
    }

    static void drawItem(Canvas& canvas, const Item& item) {
        if (item.quads)
            canvas.drawQuads(item.first, item.count);
        else
            canvas.draw(item.begin, item.end);
    }

    // A parallel step's items in one band: of a quad run, only the quads
    // that reach the band's rows, picked out first without a branch per quad
    // (whether a quad reaches a band is a coin toss to the branch predictor).
    void drawBand(Canvas& canvas, const Step& step, const PixelBox& band, std::vector<std::uint32_t>& picked) const {
        const auto y0 = std::uint32_t(band.y0), y1 = std::uint32_t(band.y1);
        for (const Item& item : step.items) {
            if (!item.quads) {
                canvas.draw(item.begin, item.end);
                continue;
            }
            picked.resize(item.count);
            std::size_t n = 0;
            for (std::uint32_t q = item.first; q < item.first + item.count; ++q) {
                std::uint32_t r = rows[q];
                picked[n] = q;
                n += ((r >> 16) < y1) & ((r & 0xFFFF) > y0);
            }
            for (std::size_t i = 0; i < n; ++i) {
                std::uint32_t q = picked[i];
                if (sprites[q].pixels)
                    canvas.drawSprite(sprites[q]);
                else
                    canvas.drawQuadAt(q);
            }
        }
    }
};

SoftwareRenderer::SoftwareRenderer(const SoftwareSettings& settings) : state_(std::make_unique<State>()) {
    state_->settings = settings;
    state_->threadCount = settings.threads > 0 ? settings.threads : ThreadPool::defaultSize();
}

SoftwareRenderer::~SoftwareRenderer() = default;

const DrawList& SoftwareRenderer::lastList() const { return state_->list; }
int SoftwareRenderer::lastBands() const { return state_->lastBands; }

void SoftwareRenderer::render(const display::DisplayObject& root, Surface& target, const geom::Matrix& matrix,
                              const RenderOptions& options) {
    State& s = *state_;
    // Large containers are walked on the threads too, unless drawing is kept to one pass.
    Parallel parallel = [&s](int count, const std::function<void(int)>& task) {
        s.pool->run(count, [&](int index, int) { task(index); });
    };
    if (s.settings.bands != 1 && s.threads() > 1) s.makePool();
    const bool threaded = s.settings.bands != 1 && s.threads() > 1;
    buildDrawList(s.list, frameBox(target.width(), target.height(), options), root, matrix, options,
                  threaded ? &parallel : nullptr);
    execute(target);
}

void SoftwareRenderer::render(const display::BitmapData& image, Surface& target, const geom::Matrix& matrix,
                              const RenderOptions& options) {
    buildDrawList(state_->list, frameBox(target.width(), target.height(), options), image, matrix, options);
    execute(target);
}

const std::vector<PixelBox>& SoftwareRenderer::lastRepainted() const { return state_->repainted; }

void SoftwareRenderer::repaint(const display::DisplayObject& root, Surface& target, std::uint32_t background,
                               PaintedFrame& painted) {
    State& s = *state_;
    Parallel parallel = [&s](int count, const std::function<void(int)>& task) {
        s.pool->run(count, [&](int index, int) { task(index); });
    };
    if (s.settings.bands != 1 && s.threads() > 1) s.makePool();
    const bool threaded = s.settings.bands != 1 && s.threads() > 1;
    const PixelBox frame{0, 0, target.width(), target.height()};
    buildDrawList(s.list, frame, root, {}, RenderOptions{}, threaded ? &parallel : nullptr);
    s.lastBands = 1;
    const long long quadWork = prepare();
    s.repainted.clear();
    const bool known = painted.valid_ && painted.target_ == &target && painted.width_ == target.width() &&
                       painted.height_ == target.height() && painted.background_ == background;
    // A large list that kept changing nearly all over is not compared for a
    // while: comparing it costs more than it saves.
    const bool large = s.list.quads.size() + s.list.paths.size() >= kComparedPieces;
    const bool compared = !large || painted.wait_ == 0;
    if (!compared) --painted.wait_;
    bool all = true;
    if (compared) {
        listPieces(s.list, s.direct, s.pieces);
        if (known) {
            damageBetween(painted.pieces_, s.pieces, frame, s.damage);
            all = double(s.damage.area()) > s.settings.repaintShare * double(area(frame));
            painted.backOff_ = all && large ? std::min(2 * painted.backOff_ + 1, kLongestWait) : 0;
            painted.wait_ = painted.backOff_;
        }
    }
    if (all) {
        if (!s.covered) target.clear(background);
        if (!s.list.commands.empty()) drawAll(target, quadWork);
        s.repainted.push_back(frame);
    } else if (!s.damage.empty()) {
        DirectCache& cache = s.cache(0);
        cache.beginFrame(s.list);
        for (const PixelBox& box : s.damage.boxes()) {
            if (!s.covered) target.clear(background, box.x0, box.y0, box.x1, box.y1);
            PixelTarget pt{target.data(), target.width(), target.height(), target.strideBytes(), target.cairoSurface()};
            Canvas canvas(pt, s.list, box, true, cache, s.direct, s.sprites);
            canvas.startAt(s.startQuad);
            canvas.draw(s.startCommand, std::uint32_t(s.list.commands.size()));
            canvas.finish();
            s.repainted.push_back(box);
        }
    }
    painted.valid_ = compared;
    if (!compared) return;
    painted.pieces_.swap(s.pieces);
    painted.target_ = &target;
    painted.width_ = target.width();
    painted.height_ = target.height();
    painted.background_ = background;
}

void SoftwareRenderer::execute(Surface& target) {
    State& s = *state_;
    s.lastBands = 1;
    if (s.list.commands.empty()) return;
    drawAll(target, prepare());
}

long long SoftwareRenderer::prepare() {
    State& s = *state_;
    const DrawList& list = s.list;
    // One pass over the quads: which go straight to pixman, which rows they reach.
    const std::size_t nq = list.quads.size();
    s.direct.resize(s.settings.directCompositing ? nq : 0);
    s.rows.resize(nq);
    s.sprites.resize(nq);
    // Also the pixels the quads can touch, for choosing the bands.
    auto prepare = [&s, &list](std::size_t from, std::size_t to) {
        long long work = 0;
        for (std::size_t i = from; i < to; ++i) {
            const Quad& q = list.quads[i];
            bool direct = s.settings.directCompositing && directable(q);
            if (s.settings.directCompositing) s.direct[i] = direct;
            Sprite& sp = s.sprites[i];
            if (!direct || q.colorTransform || !sprite(q, list.images[q.image], sp)) sp = Sprite{};
            // Bounds lie within the frame, so within 16 bits.
            const PixelBox& b = sp.pixels ? sp.box : q.bounds;
            s.rows[i] = b.empty() ? 0 : std::uint32_t(b.y0) << 16 | std::uint32_t(b.y1);
            work += sp.pixels ? area(sp.box) / kSpriteShare : area(q.bounds);
        }
        return work;
    };
    long long quadWork = 0;
    // Sampled quads that stay as they were are drawn from their resampled
    // pixels: those drawn straight onto the frame (inside a group their
    // sampling follows the group's box), in lists short enough that looking
    // each up costs little.
    s.startCommand = s.startQuad = 0;
    s.covered = false;
    auto resample = [&s, &list, &quadWork] {
        s.resampled.beginFrame();
        int depth = 0;
        for (std::uint32_t ci = 0; ci < list.commands.size(); ++ci) {
            const Command& c = list.commands[ci];
            if (c.kind == CommandKind::PUSH_GROUP) ++depth;
            if (c.kind == CommandKind::POP_GROUP) --depth;
            if (depth > 0 || (c.kind != CommandKind::QUADS && c.kind != CommandKind::TILES)) continue;
            // A tile map's tiles are sampled as in a layer of its clip's box,
            // when that box is their clip.
            const bool tiles = c.kind == CommandKind::TILES;
            bool direct = !tiles || list.clips[c.item].aligned;
            for (std::uint32_t i = c.first; tiles && direct && i < c.first + c.count; ++i) direct = s.direct[i];
            if (!direct) continue;
            const PixelBox& layer = tiles ? list.clips[c.item].box : list.frame;
            for (std::uint32_t i = c.first; i < c.first + c.count; ++i) {
                const Quad& q = list.quads[i];
                Sprite& sp = s.sprites[i];
                if (!sp.pixels && s.direct[i] && !q.colorTransform &&
                    s.resampled.sprite(q, list.images[q.image], layer, sp)) {
                    s.rows[i] = std::uint32_t(sp.box.y0) << 16 | std::uint32_t(sp.box.y1);
                    quadWork += area(sp.box) / kSpriteShare - area(q.bounds);
                }
                const PixelBox& f = list.frame;
                if (!tiles && sp.pixels && sp.opaque && sp.alpha == 255 && sp.box.x0 <= f.x0 && sp.box.y0 <= f.y0 &&
                    sp.box.x1 >= f.x1 && sp.box.y1 >= f.y1) {
                    s.startCommand = ci;
                    s.startQuad = i;
                    s.covered = true;
                }
            }
        }
        // What is hidden is no work.
        for (std::uint32_t i = 0; i < s.startQuad; ++i) {
            const Sprite& sp = s.sprites[i];
            quadWork -= sp.pixels ? area(sp.box) / kSpriteShare : area(list.quads[i].bounds);
        }
    };
    if (s.settings.directCompositing && nq < kComparedPieces) {
        quadWork = prepare(0, nq);
        resample();
    } else if (s.pool && nq >= kPrepareChunk * 4) {
        int parts = int(std::min<std::size_t>(64, nq / kPrepareChunk));
        std::array<long long, 64> work{};
        s.pool->run(parts, [&](int p, int) {
            work[std::size_t(p)] =
                prepare(nq * std::size_t(p) / std::size_t(parts), nq * std::size_t(p + 1) / std::size_t(parts));
        });
        for (long long w : work) quadWork += w;
    } else {
        quadWork = prepare(0, nq);
    }
    return quadWork;
}

void SoftwareRenderer::drawAll(Surface& target, long long quadWork) {
    State& s = *state_;
    const DrawList& list = s.list;
    const auto& direct = s.direct;
    // Taken here, on the calling thread: it flushes cairo's view of the target.
    PixelTarget pt{target.data(), target.width(), target.height(), target.strideBytes(), target.cairoSurface()};
    int bands = s.chooseBands(quadWork);
    if (bands <= 1) {
        DirectCache& cache = s.cache(0);
        cache.beginFrame(list);
        Canvas canvas(pt, list, list.frame, true, cache, direct, s.sprites);
        canvas.startAt(s.startQuad);
        canvas.draw(s.startCommand, std::uint32_t(list.commands.size()));
        canvas.finish();
        return;
    }
    s.lastBands = bands;
    if (s.threads() > 1) s.makePool();
    const int threads = s.threads();
    for (int w = 0; w < threads; ++w) s.cache(w).beginFrame(list);
    s.picked.resize(std::size_t(threads));
    s.plan();
    const PixelBox& f = list.frame;
    auto band = [&](int b) {
        int rows = f.y1 - f.y0;
        return PixelBox{f.x0, f.y0 + int((long long)rows * b / bands), f.x1,
                        f.y0 + int((long long)rows * (b + 1) / bands)};
    };
    for (const Step& step : s.steps) {
        if (!step.parallel) {
            Canvas canvas(pt, list, f, true, s.cache(0), direct, s.sprites);
            for (const Item& item : step.items) State::drawItem(canvas, item);
            canvas.finish();
            continue;
        }
        auto task = [&](int b, int worker) {
            PixelBox box = band(b);
            if (box.empty()) return;
            Canvas canvas(pt, list, box, false, *s.caches[std::size_t(worker)], direct, s.sprites);
            s.drawBand(canvas, step, box, s.picked[std::size_t(worker)]);
            canvas.finish();
        };
        if (threads > 1)
            s.pool->run(bands, task);
        else
            for (int b = 0; b < bands; ++b) task(b, 0);
    }
}

}  // namespace platform::render
