// links: trelvox_models platform_render
// A scene's ground on a 640 x 480 screen, per frame: the step's work on the
// layers (tile clocks, following the camera), the redraw of the tiles and
// the render into the frame.
//   BM_TileLayerScroll: a 200 x 200 layer of 32-pixel tiles, four animated
//     kinds among still ones, scrolled across the screen 3 pixels a frame.
//   BM_TilesRenderOnly: the same screen of tiles placed once and only
//     rendered: the simplest path, the peer of the one above.
//   BM_ParallaxBackgrounds: four repeating backgrounds at different parallax
//     factors (one also scrolling by itself) under a moving camera.
//   BM_BackgroundRenderOnly: one screen-sized image rendered, its peer.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilemap.h"
#include "platform/display/Stage.h"
#include "platform/render/Renderer.h"
#include "platform/render/Surface.h"
#include "trelvox/base/Trace.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/TileLayer.h"
#include "trelvox/models/scene/Tileset.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"

namespace {

using namespace trelvox::models;
using platform::display::BitmapData;

// Scenes are built from generated images and held in memory, then moved and rendered in software.
// Ground and Backgrounds do the building in their constructors and put their layers on a stage of
// their own, so the timed loops hold only per-frame work. In the moving benchmarks the layers are
// positioned first, tiles are placed again if needed, and only then is the frame cleared and
// rendered. The other two benchmarks render a picture that stays the same. The fixtures also
// change program-wide settings, which their destructors set back.
constexpr int kW = 640, kH = 480, kTile = 32, kCells = 200;

// The scene is 200 * 32 = 6400 pixels on each side, so the 640 x 480 screen shows a small part of
// it.
ViewSettings view() {
    ViewSettings v;
    v.screenWidth = kW;
    v.screenHeight = kH;
    v.sceneWidth = kCells * kTile;
    v.sceneHeight = kCells * kTile;
    return v;
}

// Fills an image with noise that depends only on the seed, which is passed by value. With holes,
// the 16-pixel squares whose column and row add up to a multiple of 3 are transparent, in diagonal
// bands: the square at (1, 2) is clear, the one at (1, 1) is solid.
std::shared_ptr<BitmapData> pattern(int w, int h, std::uint32_t seed, bool holes = false) {
    auto b = std::make_shared<BitmapData>(w, h, true, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            seed = seed * 1103515245u + 12345u;
            std::uint32_t a = holes && ((x / 16 + y / 16) % 3 == 0) ? 0 : 0xFF;
            b->setPixel32(x, y, a << 24 | (seed >> 8 & 0xFFFFFF));
        }
    return b;
}

// Eight still tiles on the sheet and four animated kinds of four frames.
struct Ground {
    // The fixture keeps its own pointer because images are still put in after the source has been
    // handed to GameAssets.
    std::shared_ptr<platform::assets::MemoryAssetSource> assets =
        std::make_shared<platform::assets::MemoryAssetSource>();
    std::shared_ptr<scene::Tileset> tileset;
    std::shared_ptr<scene::Layer> layer;
    // The very Tile objects that are set in the grid, so one update per kind serves every cell
    // that holds it.
    std::vector<std::shared_ptr<scene::Tile>> animated;
    platform::display::Stage stage{kW, kH};

    // The settings and the asset source are in place before the tileset is made and its images are
    // stored under the paths it gives.
    Ground() {
        trelvox::base::setTraceEnabled(false);
        LoadSettings s;
        s.imgBase = "1x";
        LoadSettings::use(s);
        GameAssets::setSource(assets);
        tileset = std::make_shared<scene::Tileset>(1, 0, "Ground", 4, 3, kTile, kTile, false,
                                                   std::vector<std::shared_ptr<scene::Tile>>{});
        assets->putImage(tileset->imagePath(), *pattern(4 * kTile, 3 * kTile, 7));
        // Tiles 0 to 7 are still and 8 to 11 are animated, filling the 4 x 3 sheet.
        for (int i = 0; i < 12; ++i) {
            // An animated tile has four entries here and a strip four tiles wide below; the two
            // have to agree.
            const bool moving = i >= 8;
            auto d = std::make_shared<const std::vector<int32_t>>(moving ? std::vector<int32_t>{100, 120, 80, 150}
                                                                         : std::vector<int32_t>{0});
            // The tile gets a plain pointer to its tileset, so the tileset has to outlive it.
            // Members are destroyed in reverse order, which lets the stage, the animated list and
            // the layer go before it.
            tileset->tiles.push_back(std::make_shared<scene::Tile>(i, -1, "", i, d, nullptr, nullptr, tileset.get()));
            if (moving) {
                assets->putImage(tileset->tiles.back()->imagePath(), *pattern(4 * kTile, kTile, 100 + i));
                animated.push_back(tileset->tiles.back());
            }
        }
        // Comes after the loop, once the sheet and all four strips are in the source.
        tileset->loadGraphics();
        auto tiles = std::make_shared<scene::TileLayer>(0, nullptr, kCells, kCells, kTile, kTile);
        std::uint32_t seed = 3;
        for (int r = 0; r < kCells; ++r)
            for (int c = 0; c < kCells; ++c) {
                // The fixed seed gives the same 40000 cells every time, drawn from all twelve
                // tiles, four of which are animated.
                seed = seed * 1103515245u + 12345u;
                tiles->setTileAt(r, c, tileset->tiles[(seed >> 16) % 12], false);
            }
        layer = std::make_shared<scene::Layer>(0, "Ground", 0, 1, 1, 1, std::nullopt, tiles);
        stage.addChild(layer);
    }
    // Sets fixed values and does not bring back earlier ones, so two of these must not be alive at
    // once: the first to go would take the asset source from the other.
    ~Ground() {
        GameAssets::setSource(nullptr);
        LoadSettings::use({});
        trelvox::base::setTraceEnabled(true);
    }
};

void BM_TileLayerScroll(benchmark::State& state) {
    Ground g;
    const ViewSettings v = view();
    platform::render::Surface frame(kW, kH);
    platform::render::SoftwareRenderer renderer;
    double x = 0, y = 0, dx = 3, dy = 2;
    // The farthest camera position that keeps the screen inside the scene: 5760 across and 5920
    // down.
    const double maxX = kCells * kTile - kW, maxY = kCells * kTile - kH;
    for (auto _ : state) {
        // A 60 Hz frame holds one or two 10 ms steps; one here, with its tile clocks.
        bool changed = false;
        // Every clock is advanced before changed is looked at, so one tile that has changed does
        // not keep the others from moving on.
        for (auto& t : g.animated) {
            t->update(10);
            changed = changed || t->updateSource;
        }
        x += dx;
        y += dy;
        // The direction turns after the edge is passed, so the camera is outside for one frame: x
        // goes 5760, 5763 and back to 5760.
        if (x < 0 || x > maxX) dx = -dx;
        if (y < 0 || y > maxY) dy = -dy;
        g.layer->updatePosition(v, x, y, 10);
        // Tiles are placed again only when the camera moved or an animated tile changed. The flag
        // is cleared here by the caller, or it would go on asking for a redraw.
        if (g.layer->cameraMoved || changed) {
            g.layer->tiles->draw(v, int(x), int(y));
            g.layer->cameraMoved = false;
        }
        frame.clear(0xFF000000);
        renderer.render(g.stage, frame, {});
        benchmark::DoNotOptimize(frame.pixel(320, 240));
    }
    int placed = 0;
    // Counts the tiles left from the last redraw. The cast is unchecked and relies on every child
    // of the tile layer being a Tilemap.
    for (const auto& m : g.layer->tiles->children()) placed += static_cast<platform::display::Tilemap&>(*m).numTiles();
    state.counters["tiles"] = placed;
}
BENCHMARK(BM_TileLayerScroll)->Unit(benchmark::kMillisecond);

void BM_TilesRenderOnly(benchmark::State& state) {
    Ground g;
    const ViewSettings v = view();
    // Placed once, outside the loop. 1000 / 32 is 31.25, so the screen edges cut through tiles, as
    // they mostly do while scrolling.
    g.layer->updatePosition(v, 1000, 1000, 10);
    g.layer->tiles->draw(v, 1000, 1000);
    platform::render::Surface frame(kW, kH);
    platform::render::SoftwareRenderer renderer;
    for (auto _ : state) {
        frame.clear(0xFF000000);
        renderer.render(g.stage, frame, {});
        benchmark::DoNotOptimize(frame.pixel(320, 240));
    }
}
BENCHMARK(BM_TilesRenderOnly)->Unit(benchmark::kMillisecond);

struct Backgrounds {
    platform::display::Stage stage{kW, kH};
    // Kept beside the stage with their own type, since updatePosition is called on them every
    // frame.
    std::vector<std::shared_ptr<scene::layers::BackgroundLayer>> layers;

    Backgrounds() {
        trelvox::base::setTraceEnabled(false);
        // Each background moves at its own factor. The plain ones take half of it for the second
        // direction, 0.9 and 0.45 for the last, and the scrolling one takes 0.
        const double factors[] = {0.1, 0.3, 0.6, 0.9};
        for (int i = 0; i < 4; ++i) {
            std::shared_ptr<background::ImageBackground> bg;
            if (i == 1)
                bg = std::make_shared<background::ScrollingBackground>(i, -1, "Clouds", std::vector<int32_t>{},
                                                                       factors[i], 0, true, -15, 0);
            else
                bg = std::make_shared<background::ImageBackground>(i, -1, "Hills", std::vector<int32_t>{}, factors[i],
                                                                   factors[i] / 2, true);
            // The images are set directly and marked as loaded, so no asset source is needed. This
            // has to be done before load() below. Only the first background, which lies at the
            // back, is solid; the holes in the others let it show through.
            bg->frames = {pattern(256, 192, 11 + i, i > 0)};
            bg->img = bg->frames.front();
            bg->graphicsLoaded = true;
            auto l =
                std::make_shared<scene::layers::BackgroundLayer>(i, "Back", 3 - i, 0, 0, 1, std::nullopt, -1, false);
            l->model = bg;
            l->load(view());
            stage.addChild(l);
            layers.push_back(l);
        }
    }
    ~Backgrounds() { trelvox::base::setTraceEnabled(true); }
};

void BM_ParallaxBackgrounds(benchmark::State& state) {
    Backgrounds b;
    const ViewSettings v = view();
    platform::render::Surface frame(kW, kH);
    platform::render::SoftwareRenderer renderer;
    double x = 0;
    for (auto _ : state) {
        // The camera never turns back here, as the backgrounds repeat. It moves 3 pixels across
        // and 1 down per frame.
        x += 3;
        for (auto& l : b.layers) l->updatePosition(v, x, x / 3, 10);
        frame.clear(0xFF000000);
        renderer.render(b.stage, frame, {});
        benchmark::DoNotOptimize(frame.pixel(320, 240));
    }
}
BENCHMARK(BM_ParallaxBackgrounds)->Unit(benchmark::kMillisecond);

void BM_BackgroundRenderOnly(benchmark::State& state) {
    platform::display::Stage stage(kW, kH);
    // Made without holes, so every pixel of the image is opaque.
    stage.addChild(std::make_shared<platform::display::Bitmap>(pattern(kW, kH, 5)));
    platform::render::Surface frame(kW, kH);
    platform::render::SoftwareRenderer renderer;
    for (auto _ : state) {
        frame.clear(0xFF000000);
        renderer.render(stage, frame, {});
        benchmark::DoNotOptimize(frame.pixel(320, 240));
    }
}
BENCHMARK(BM_BackgroundRenderOnly)->Unit(benchmark::kMillisecond);

}  // namespace
