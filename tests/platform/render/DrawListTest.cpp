// The one traversal of a display tree: what it lists, in which order, with
// which matrices, and how groups nest.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/Filters.h"
#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/render/DrawList.h"
#include "platform/render/Renderer.h"
#include "platform/render/ThreadPool.h"

using namespace platform::display;
using namespace platform::render;
using platform::geom::Matrix;

namespace {

std::string fmt(const char* f, double a, double b = 0, double c = 0, double d = 0, double e = 0, double g = 0) {
    char text[128];
    std::snprintf(text, sizeof text, f, a, b, c, d, e, g);
    return text;
}

// The order is a b c d tx ty, so a sprite stretched to twice its width at the origin reads (2 0 0
// 1 0 0).
std::string matrix(const Matrix& m) { return fmt("(%g %g %g %g %g %g)", m.a, m.b, m.c, m.d, m.tx, m.ty); }

// Names a quad by its image's place in this list. An image one pixel wide reads "px" but still
// takes up a number: when it is listed first, the next image is img1, not img0.
std::string quad(const DrawList& list, const Quad& q) {
    std::string s = list.images[q.image].bitmap->width() == 1 ? "px" : fmt("img%g", q.image);
    // The rectangle is written only when its size differs from the image's, so a plain bitmap
    // stays short and a tile shows what part it takes. Only the size is compared, not the corner.
    if (q.sw != list.images[q.image].width || q.sh != list.images[q.image].height)
        s += fmt("[%g,%g %gx%g]", q.sx, q.sy, q.sw, q.sh);
    s += " " + matrix(q.matrix);
    // Alpha, smoothing and recolouring appear only when they differ from the plain case, so an
    // expected text without them also demands that they are absent.
    if (q.alpha != 1) s += fmt(" a%g", q.alpha);
    if (q.smooth) s += " smooth";
    if (q.colorTransform) s += " recoloured";
    return s;
}

// Turns a list into one line of text per command, in drawing order, so that a whole traversal can
// be compared with a few strings. What a command's item number points into depends on its kind:
// clips for tiles, paths for a path, groups for a push.
std::vector<std::string> describe(const DrawList& list) {
    std::vector<std::string> out;
    for (const Command& c : list.commands) {
        switch (c.kind) {
            case CommandKind::QUADS:
            case CommandKind::TILES: {
                std::string s = c.kind == CommandKind::QUADS ? "quads:" : "tiles";
                if (c.kind == CommandKind::TILES) {
                    const TileClip& clip = list.clips[c.item];
                    s += fmt(" in %gx%g", clip.width, clip.height) + matrix(clip.matrix) +
                         (clip.aligned ? " on pixels:" : ":");
                }
                // A run is the half-open range from first to first + count in the shared array of
                // quads; the first quad follows a space and later ones a bar, so a broken run
                // shows as two lines.
                for (std::uint32_t i = c.first; i < c.first + c.count; ++i)
                    s += (i == c.first ? " " : " | ") + quad(list, list.quads[i]);
                out.push_back(s);
                break;
            }
            case CommandKind::PATH: {
                const PathItem& p = list.paths[c.item];
                out.push_back("path " + matrix(p.matrix) + (p.alpha != 1 ? fmt(" a%g", p.alpha) : "") +
                              (p.patterned ? " patterned" : ""));
                break;
            }
            case CommandKind::PUSH_GROUP: {
                const Group& g = list.groups[c.item];
                // The box reads left,top..right,bottom, with the right and bottom edges outside
                // it: 8,8..11,10 is three pixels wide and two high.
                std::string s = "push " + std::string(blendModeName(g.mode)) +
                                fmt(" %g,%g..%g,%g", g.box.x0, g.box.y0, g.box.x1, g.box.y1);
                if (g.alpha != 1) s += fmt(" a%g", g.alpha);
                // A missing transform and an identity one read the same, as do missing and empty
                // filters, since neither changes what is drawn.
                if (g.colorTransform && !g.colorTransform->isIdentity()) s += " recoloured";
                if (g.filters && !g.filters->empty()) s += " filtered";
                out.push_back(s);
                break;
            }
            case CommandKind::POP_GROUP:
                out.push_back("pop");
                break;
        }
    }
    return out;
}

// Each call makes a new bitmap and so a new entry among a list's images; to see an image shared, a
// test has to pass the same pointer twice.
std::shared_ptr<BitmapData> image(int w, int h) { return std::make_shared<BitmapData>(w, h, true, 0xFF808080); }

std::shared_ptr<Bitmap> bitmapAt(std::shared_ptr<BitmapData> bd, double x, double y) {
    auto b = std::make_shared<Bitmap>(std::move(bd));
    b->setX(x);
    b->setY(y);
    return b;
}

// Each case builds a small tree and compares its whole description, so an extra command fails just
// as a lost one does.
TEST(DrawList, ASmallTreeInOrder) {
    struct Case {
        const char* name;
        // The builder is handed the options so that a case can change them along with its tree.
        std::function<std::shared_ptr<DisplayObject>(RenderOptions&)> build;
        std::vector<std::string> expected;
        // Where the root is placed. It comes last and defaults to the identity, so most cases can
        // leave it out.
        Matrix place = {};
    };
    auto one = image(1, 1), two = image(2, 2);
    const Case cases[] = {
        {"bitmaps share a run; alpha multiplies down; snapping applies",
         [&](RenderOptions&) {
             auto root = std::make_shared<Stage>(20, 10);
             root->addChild(bitmapAt(two, 1, 2));
             auto half = std::make_shared<Sprite>();
             half->setAlpha(0.5);
             half->setX(10);
             // The places add up to 10.4, 0.6 and snap to the nearest whole pixel, 10, 1. The
             // parent's alpha lands on the quad itself, so no group is needed and both bitmaps
             // stay in one run.
             half->addChild(bitmapAt(two, 0.4, 0.6));
             root->addChild(half);
             return root;
         },
         {"quads: img0 (1 0 0 1 1 2) | img0 (1 0 0 1 10 1) a0.5"}},
        {"a sprite draws before its children; a run breaks around it",
         [&](RenderOptions&) {
             auto root = std::make_shared<Sprite>();
             root->addChild(bitmapAt(one, 0, 0));
             auto sp = std::make_shared<Sprite>();
             sp->graphics().beginFill(0xFF0000);
             sp->graphics().drawRect(0, 0, 4, 4);
             // The scale reaches both the sprite's own drawing and its child, whose x of 1 becomes
             // 2. The path between them ends the first run, so the child starts another.
             sp->setScaleX(2);
             sp->addChild(bitmapAt(two, 1, 1));
             root->addChild(sp);
             return root;
         },
         {"quads: px (1 0 0 1 0 0)", "path (2 0 0 1 0 0)", "quads: img1 (2 0 0 1 2 1)"}},
        {"groups nest with their boxes; empty and unseen ones are left out",
         [&](RenderOptions&) {
             auto root = std::make_shared<Sprite>();
             auto mul = std::make_shared<Sprite>();
             // The children cover x 4 to 8 and y 0 to 2. The expected box is one pixel larger on
             // each side and then cut to the frame, which gives 3,0..9,3.
             mul->setBlendMode(BlendMode::MULTIPLY);
             mul->setX(4);
             mul->addChild(bitmapAt(two, 0, 0));
             auto add = bitmapAt(two, 2, 0);
             add->setBlendMode(BlendMode::ADD);
             // An object drawn as a group puts its alpha on the group, so the quad inside must
             // carry none; otherwise it would be faded twice.
             add->setAlpha(0.25);
             mul->addChild(add);
             // With nothing to draw inside, even a blend mode that needs a group must not leave a
             // push and pop behind.
             auto empty = std::make_shared<Sprite>();
             empty->setBlendMode(BlendMode::ERASE);
             mul->addChild(empty);
             root->addChild(mul);
             auto hidden = bitmapAt(two, 0, 0);
             hidden->setVisible(false);
             root->addChild(hidden);
             auto clear = bitmapAt(two, 0, 0);
             clear->setAlpha(0);
             root->addChild(clear);
             root->addChild(bitmapAt(two, 500, 0));  // off the frame
             // One pixel at 9,9 grows to 8..11 both ways, and the frame's height of 10 cuts the
             // lower edge.
             auto filtered = bitmapAt(one, 9, 9);
             filtered->setFilters({std::make_shared<ColorMatrixFilter>()});
             root->addChild(filtered);
             return root;
         },
         {"push multiply 3,0..9,3", "quads: img0 (1 0 0 1 4 0)", "push add 5,0..9,3 a0.25", "quads: img0 (1 0 0 1 6 0)",
          "pop", "pop", "push normal 8,8..11,10 filtered", "quads: px (1 0 0 1 9 9)", "pop"}},
        {"a recoloured bitmap is one quad carrying its transform and alpha",
         [&](RenderOptions&) {
             auto root = std::make_shared<Sprite>();
             auto b = bitmapAt(two, 3, 3);
             // Recolouring travels with the quad, so unlike a blend mode it neither opens a group
             // nor parts this bitmap from the plain one after it.
             b->setColorTransform(ColorTransform(0.5, 1, 1, 1));
             b->setAlpha(0.5);
             root->addChild(b);
             root->addChild(bitmapAt(two, 6, 3));
             return root;
         },
         {"quads: img0 (1 0 0 1 3 3) a0.5 recoloured | img0 (1 0 0 1 6 3)"}},
        {"the root is placed by the matrix alone; the options group everything",
         [&](RenderOptions& opt) {
             // The options hold only a pointer to the transform and are read after this builder
             // has returned, so it has to be static.
             static const ColorTransform tint(1, 0, 0, 1);
             opt.colorTransform = &tint;
             opt.blendMode = BlendMode::SCREEN;
             opt.smoothing = true;
             auto root = std::make_shared<Sprite>();
             // Neither this x nor the alpha of 0 may have an effect: the child lands at 1 + 2 = 3
             // from the placing matrix alone, and it is still drawn.
             root->setX(100);
             root->setAlpha(0);
             root->addChild(bitmapAt(two, 1, 1));
             return root;
         },
         {"push screen 2,2..6,6 recoloured", "quads: img0 (1 0 0 1 3 3) smooth", "pop"},
         Matrix(1, 0, 0, 1, 2, 2)},
        {"tile runs carry their map's clip; the tiles keep their rectangles",
         [&](RenderOptions&) {
             auto atlas = image(8, 4);
             auto ts = std::make_shared<Tileset>(atlas);
             ts->addRect({0, 0, 4, 4});
             ts->addRect({6, 2, 4, 4});  // runs off the image
             auto root = std::make_shared<Sprite>();
             auto on = std::make_shared<Tilemap>(8, 8, ts, false);
             // The tile arguments are the rectangle's number, then x and y, then the scales. The
             // second tile's rectangle starts at 6,2 in an 8x4 image, so only 2x2 of it is left.
             on->addTile(std::make_shared<Tile>(0, 1, 0));
             on->addTile(std::make_shared<Tile>(1, 0, 4, 0.5, 0.5));
             on->addTile(std::make_shared<Tile>(9));  // no such rectangle
             root->addChild(on);
             auto off = std::make_shared<Tilemap>(8, 8, ts, false);
             // Half a pixel off the grid, the clip no longer counts as lying on pixels, and the
             // tile keeps its 10.5 instead of being snapped. Each map has its own clip, so the two
             // cannot share a run.
             off->setX(10.5);
             off->addTile(std::make_shared<Tile>(0));
             root->addChild(off);
             return root;
         },
         {"tiles in 8x8(1 0 0 1 0 0) on pixels: img0[0,0 4x4] (1 0 0 1 1 0) | img0[6,2 2x2] (0.5 0 0 0.5 0 4)",
          "tiles in 8x8(1 0 0 1 10.5 0): img0[0,0 4x4] (1 0 0 1 10.5 0)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RenderOptions opt;
        // The tree has to be built first, because the builder may set options that both the frame
        // box and the traversal read.
        auto root = c.build(opt);
        DrawList list;
        buildDrawList(list, frameBox(20, 10, opt), *root, c.place, opt);
        EXPECT_EQ(describe(list), c.expected);
    }
}

TEST(DrawList, TheOptionsMatrixAndClipPlaceEverything) {
    auto root = std::make_shared<Sprite>();
    root->addChild(bitmapAt(image(2, 2), 1, 0));
    // The options keep the address of this rectangle, so it must outlive both builds. Its width of
    // 4.5 gives a frame five pixels wide.
    platform::geom::Rectangle clip{0, 0, 4.5, 3};
    RenderOptions opt;
    opt.clipRect = &clip;
    DrawList list;
    // The image at 1,0 lands at 1 * 2 + 1 = 3 and 0 * 2 + 1 = 1.
    buildDrawList(list, frameBox(20, 10, opt), *root, Matrix(2, 0, 0, 2, 1, 1), opt);
    EXPECT_EQ(list.frame, (PixelBox{0, 0, 5, 3}));
    EXPECT_EQ(describe(list), std::vector<std::string>{"quads: img0 (2 0 0 2 3 1)"});
    // Outside the clip nothing is listed.
    root->getChildAt(0)->setX(10);
    // At x 10 the image starts at 21, past the frame's edge at 5. The list is used again on
    // purpose: a build must drop what the one before it listed.
    buildDrawList(list, frameBox(20, 10, opt), *root, Matrix(2, 0, 0, 2, 1, 1), opt);
    EXPECT_TRUE(list.commands.empty());
}

// A scroll rectangle moves what lies inside by its corner and cuts it to its
// size: a group of its device pixels when that cuts the layer, none when the
// layer lies inside it anyway.
TEST(DrawList, AScrollRectMovesAndCutsWhatLiesInside) {
    struct Case {
        const char* name;
        std::optional<platform::geom::Rectangle> rect;
        double x, scale;  // the container's place and scale
        std::vector<std::string> expected;
    };
    // In the second case the image lands at 10 + 4 - 2 = 12 and 2 - 1 = 1, and the cut runs from
    // 10 to 10 + 6 = 16. Scaled by 1.5, the cut ends at 10 + 4.2 * 1.5 = 16.3, which becomes pixel
    // 16.
    const Case cases[] = {
        {"none", std::nullopt, 10, 1, {"quads: img0 (1 0 0 1 14 2)"}},
        {"moved and cut",
         platform::geom::Rectangle{2, 1, 6, 4},
         10,
         1,
         {"push normal 10,0..16,4", "quads: img0 (1 0 0 1 12 1)", "pop"}},
        {"scaled: the cut is the placed rectangle's pixels",
         platform::geom::Rectangle{0, 0, 4.2, 2},
         10,
         1.5,
         {"push normal 10,0..16,3", "quads: img0 (1.5 0 0 1.5 16 3)", "pop"}},
        {"covering the frame: nothing to cut",
         platform::geom::Rectangle{0, 0, 40, 10},
         0,
         1,
         {"quads: img0 (1 0 0 1 4 2)"}},
        {"empty: nothing is drawn", platform::geom::Rectangle{0, 0, 0, 5}, 10, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = std::make_shared<Stage>(20, 10);
        auto box = std::make_shared<Sprite>();
        box->setX(c.x);
        box->setScaleX(c.scale);
        box->setScaleY(c.scale);
        box->addChild(bitmapAt(image(2, 2), 4, 2));
        box->setScrollRect(c.rect);
        root->addChild(box);
        DrawList list;
        buildDrawList(list, {0, 0, 20, 10}, *root, {}, RenderOptions{});
        EXPECT_EQ(describe(list), c.expected);
    }
    // Points inside are moved the same way on their way to the stage.
    auto root = std::make_shared<Stage>(20, 10);
    auto box = std::make_shared<Sprite>();
    auto inner = bitmapAt(image(2, 2), 4, 2);
    box->setX(10);
    box->addChild(inner);
    box->setScrollRect(platform::geom::Rectangle{2, 1, 6, 4});
    root->addChild(box);
    // The same sum as for the drawn quad, 10 + 4 - 2 and 2 - 1, so pointing and drawing agree on
    // where the image is.
    EXPECT_EQ(inner->localToGlobal({0, 0}), (platform::geom::Point{12, 1}));
}

// A container too large for one walk is walked in chunks side by side; the
// list must be the one a single walk makes, whatever order the chunks run in.
TEST(DrawList, AChunkedWalkListsWhatOneWalkLists) {
    auto stage = std::make_shared<Stage>(640, 480);
    std::vector<std::shared_ptr<BitmapData>> images = {image(2, 2), image(26, 37), image(5, 3)};
    auto atlas = image(8, 8);
    auto ts = std::make_shared<Tileset>(atlas, std::vector<platform::geom::Rectangle>{{0, 0, 4, 4}, {4, 4, 4, 4}});
    // A fixed seed gives the same sequence on each run, so a failure can be repeated.
    std::uint32_t seed = 3;
    // Gives a number from 0 to n - 1; n must be above zero. The unsigned arithmetic wraps by
    // design, and the lowest eight bits are dropped because they repeat soonest in such a
    // generator.
    auto rnd = [&seed](int n) {
        seed = seed * 1664525u + 1013904223u;
        return int((seed >> 8) % std::uint32_t(n));
    };
    for (int i = 0; i < 10000; ++i) {
        std::shared_ptr<DisplayObject> o;
        // About one child in five is something other than a plain bitmap, which scatters groups,
        // paths, clips and recoloured quads over the chunks.
        switch (rnd(20)) {
            case 0: {
                // This child lists a push, a path, a quad and a pop, so joining the chunks must
                // keep groups paired and their item numbers right.
                auto g = std::make_shared<Sprite>();
                g->setBlendMode(BlendMode::ADD);
                g->addChild(bitmapAt(images[0], 1, 1));
                g->graphics().beginBitmapFill(images[2]);
                g->graphics().drawRect(0, 0, 3, 3);
                o = g;
                break;
            }
            case 1: {
                auto sh = std::make_shared<Shape>();
                sh->graphics().beginFill(0xFF0000);
                sh->graphics().drawCircle(0, 0, 4);
                o = sh;
                break;
            }
            case 2: {
                auto tm = std::make_shared<Tilemap>(8, 8, ts, false);
                tm->addTile(std::make_shared<Tile>(rnd(2), rnd(4), rnd(4)));
                tm->addTile(std::make_shared<Tile>(rnd(2), rnd(4), rnd(4)));
                o = tm;
                break;
            }
            case 3: {
                auto b = bitmapAt(images[1], 0, 0);
                b->setColorTransform(ColorTransform(0.5, 1, 1, 1));
                o = b;
                break;
            }
            default:
                o = bitmapAt(images[std::size_t(rnd(3))], 0, 0);
                o->setAlpha(rnd(4) == 0 ? 0.5 : 1);
                // Hidden children list nothing, so equal numbers of children do not give chunks of
                // equal length.
                o->setVisible(rnd(30) != 0);
                break;
        }
        // Places run from -30 to 669 across and -30 to 509 down, so some children fall outside the
        // frame and are left out.
        o->setX(rnd(700) - 30);
        o->setY(rnd(540) - 30);
        stage->addChild(o);
    }
    RenderOptions opt;
    DrawList once;
    buildDrawList(once, frameBox(640, 480, opt), *stage, {}, opt);
    // Keeps the comparison below from passing on a short or empty list.
    ASSERT_GT(once.quads.size(), 5000u);
    ThreadPool pool(3);
    // Runs the last chunk first on the calling thread, so a list joined in the order chunks finish
    // would fail each time, not just now and then as with real threads.
    const Parallel backwards = [](int count, const std::function<void(int)>& task) {
        for (int i = count - 1; i >= 0; --i) task(i);
    };
    const Parallel threaded = [&pool](int count, const std::function<void(int)>& task) {
        pool.run(count, [&](int i, int) { task(i); });
    };
    for (const Parallel* parallel : {&backwards, &threaded}) {
        DrawList chunked;
        // Twice: the second walk reuses the chunks' storage.
        for (int pass = 0; pass < 2; ++pass) buildDrawList(chunked, frameBox(640, 480, opt), *stage, {}, opt, parallel);
        // The texts contain image numbers, so these must also come out as in a single walk,
        // whichever chunk met an image first.
        EXPECT_EQ(describe(chunked), describe(once));
        // Equal sizes are asserted first, since the loop indexes both lists with one counter.
        ASSERT_EQ(chunked.quads.size(), once.quads.size());
        // Checks what the text leaves out: the bounds, and the bitmap and pixels behind each image
        // number.
        for (std::size_t i = 0; i < once.quads.size(); ++i) {
            const Quad &a = once.quads[i], &b = chunked.quads[i];
            ASSERT_EQ(a.bounds, b.bounds) << i;
            ASSERT_EQ(once.images[a.image].bitmap, chunked.images[b.image].bitmap) << i;
            ASSERT_EQ(chunked.images[b.image].pixels, once.images[a.image].pixels) << i;
        }
        ASSERT_EQ(chunked.groups.size(), once.groups.size());
        for (std::size_t i = 0; i < once.groups.size(); ++i) {
            // The end is not part of the text either; a value left relative to its own chunk would
            // show here.
            EXPECT_EQ(chunked.groups[i].end, once.groups[i].end);
            EXPECT_EQ(chunked.groups[i].box, once.groups[i].box);
        }
        // Counts are enough here: the text already covers each path and clip a command points to,
        // and this catches leftover entries that no command uses.
        EXPECT_EQ(chunked.paths.size(), once.paths.size());
        EXPECT_EQ(chunked.clips.size(), once.clips.size());
    }
}

}  // namespace
