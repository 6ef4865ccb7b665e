// links: platform_render
// N transformed, alpha-blended bitmaps drawn into a 640 x 480 frame.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilemap.h"
#include "platform/render/BitmapDraw.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"

using namespace platform::display;

namespace {

// Each benchmark sets up a display tree before its timed loop and then repeatedly clears a 640 x
// 480 frame and draws the tree into it. The small image made here is shared by all the bitmaps of
// a scene, while the tile benchmark uses an atlas of its own. Placement comes from fixed seeds or
// plain arithmetic, so every run draws the same picture. The clear is part of each measured frame,
// and one pixel is read afterwards so that the drawing counts as used.
std::shared_ptr<BitmapData> sprite32() {
    auto bd = std::make_shared<BitmapData>(32, 32, true, 0);
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            int dx = x - 16, dy = y - 16;
            // Opaque within 15 pixels of (16, 16) and a quarter opaque outside: the corner (0, 0)
            // has 256 + 256 = 512, so it gets 0x40. The blending therefore meets both solid and
            // translucent pixels.
            std::uint32_t a = dx * dx + dy * dy < 225 ? 0xFF : 0x40;
            // x and y reach 31, and 31 * 8 = 248 still fits a byte, so no channel spills into the
            // next.
            bd->setPixel32(x, y, a << 24 | std::uint32_t(x * 8) << 16 | std::uint32_t(y * 8) << 8 | 0x80);
        }
    return bd;
}

void BM_RenderBitmaps(benchmark::State& state) {
    const int n = int(state.range(0));
    const bool smooth = state.range(1) != 0;
    const bool turned = state.range(2) != 0;
    Stage stage(640, 480);
    auto img = sprite32();
    std::uint32_t seed = 12345;
    // A small generator that wraps at 32 bits, which is well defined for unsigned values. The
    // lowest bits of such a generator vary the least, so they are shifted away before the
    // remainder, which is 0 to m - 1. The library may call the benchmark several times to settle
    // the iteration count, and the fixed seed gives the same scene each time.
    auto rnd = [&seed](int m) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(m));
    };
    for (int i = 0; i < n; ++i) {
        auto b = std::make_shared<Bitmap>(img, smooth);
        // Positions go up to 639 and 479, so some of the 32-pixel bitmaps hang over the right or
        // bottom edge and have to be clipped.
        b->setX(rnd(640));
        b->setY(rnd(480));
        // These three extra draws shift the random sequence, so after the first bitmap's position
        // the turned and the moved scenes are laid out differently.
        if (turned) {
            b->setRotation(rnd(360));
            // Scales run from 0.5 to 1.49.
            b->setScaleX(0.5 + rnd(100) / 100.0);
            b->setScaleY(0.5 + rnd(100) / 100.0);
        }
        // Alpha runs from 0.3 to 0.99, so no bitmap can be drawn as fully opaque.
        b->setAlpha(0.3 + rnd(70) / 100.0);
        stage.addChild(b);
    }
    platform::render::Surface frame(640, 480);
    platform::render::SoftwareRenderer renderer;
    for (auto _ : state) {
        // Without the clear, each frame would blend over the one before.
        frame.clear(0xFF000000);
        renderer.render(stage, frame, {});
        benchmark::DoNotOptimize(frame.pixel(320, 240));
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// turned 1: rotated and scaled; turned 0: moved only (the fast path of most game sprites).
BENCHMARK(BM_RenderBitmaps)
    ->ArgNames({"n", "smooth", "turned"})
    ->Args({100, 0, 1})
    ->Args({1000, 0, 1})
    ->Args({10000, 0, 1})
    ->Args({100, 1, 1})
    ->Args({1000, 1, 1})
    ->Args({10000, 1, 1})
    ->Args({1000, 0, 0})
    ->Args({10000, 0, 0})
    ->Unit(benchmark::kMillisecond);

// 1000 moved bitmaps in one sprite: cut 0 without a scroll rectangle, 1 with
// one that covers the frame (nothing to cut), 2 with one that cuts it to
// 560 x 420 (the view of a zoomed game in a larger window), drawn through a
// layer of its own.
void BM_RenderScrollRect(benchmark::State& state) {
    const int cut = int(state.range(0));
    Stage stage(640, 480);
    auto root = std::make_shared<Sprite>();
    stage.addChild(root);
    auto img = sprite32();
    std::uint32_t seed = 12345;
    auto rnd = [&seed](int m) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % std::uint32_t(m));
    };
    // The seed and the order of the draws match the moved case of BM_RenderBitmaps, so positions
    // and alphas are the same as for its 1000 bitmaps.
    for (int i = 0; i < 1000; ++i) {
        auto b = std::make_shared<Bitmap>(img);
        b->setX(rnd(640));
        b->setY(rnd(480));
        b->setAlpha(0.3 + rnd(70) / 100.0);
        root->addChild(b);
    }
    if (cut == 1) root->setScrollRect(platform::geom::Rectangle{0, 0, 640, 480});
    if (cut == 2) root->setScrollRect(platform::geom::Rectangle{0, 0, 560, 420});
    platform::render::Surface frame(640, 480);
    platform::render::SoftwareRenderer renderer;
    for (auto _ : state) {
        frame.clear(0xFF000000);
        renderer.render(stage, frame, {});
        benchmark::DoNotOptimize(frame.pixel(320, 240));
    }
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_RenderScrollRect)->ArgName("cut")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// A 640 x 480 map of 16 x 16 tiles from one atlas (1200 tiles), half of them faded.
void BM_RenderTilemap(benchmark::State& state) {
    auto atlas = std::make_shared<BitmapData>(256, 256, true, 0xFF336699);
    auto ts = std::make_shared<Tileset>(atlas);
    // Cuts the atlas row by row into 256 rectangles, as many as the i % 256 below can ask for.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ts->addRect({x * 16.0, y * 16.0, 16, 16});
    auto map = std::make_shared<Tilemap>(640, 480, ts, false);
    int i = 0;
    // i runs on across the rows, to 1200 in all. Row 2, column 5 is i = 85, placed at (80, 32). A
    // row has 40 tiles, an even number, so the faded odd ones form whole columns.
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 40; ++x, ++i) {
            auto t = std::make_shared<Tile>(i % 256, x * 16.0, y * 16.0);
            if (i % 2) t->alpha = 0.5;
            map->addTile(t);
        }
    Stage stage(640, 480);
    stage.addChild(map);
    platform::render::Surface frame(640, 480);
    platform::render::SoftwareRenderer renderer;
    for (auto _ : state) {
        frame.clear(0xFF000000);
        renderer.render(stage, frame, {});
        benchmark::DoNotOptimize(frame.pixel(320, 240));
    }
    state.SetItemsProcessed(state.iterations() * map->numTiles());
}
BENCHMARK(BM_RenderTilemap)->Unit(benchmark::kMillisecond);

}  // namespace

namespace {

// The fixed cost of a frame drawn through render::draw (copy in, render, copy back), 100 bitmaps.
void BM_DrawStageIntoBitmap(benchmark::State& state) {
    const bool transparent = state.range(0) != 0;
    Stage stage(640, 480);
    auto img = sprite32();
    // The bitmaps run down a diagonal, the last at (594, 396), so all of them lie wholly inside
    // the frame.
    for (int i = 0; i < 100; ++i) {
        auto b = std::make_shared<Bitmap>(img);
        b->setX(i * 6);
        b->setY(i * 4);
        stage.addChild(b);
    }
    BitmapData frame(640, 480, transparent, 0xFF000000);
    for (auto _ : state) {
        // Filled with opaque black for both settings, so only the kind of bitmap differs between
        // the runs.
        frame.fillRect(frame.rect(), 0xFF000000);
        platform::render::draw(frame, stage);
        benchmark::DoNotOptimize(frame.getPixel32(320, 240));
    }
}
BENCHMARK(BM_DrawStageIntoBitmap)->ArgName("transparent")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
