// A compiled scene put on screen by the engine and drawn headless: a
// gradient behind a repeating image background with parallax, and two
// overlapping tile layers (the back one faded, scrolling at half speed, with
// an animated tile), compared with golden images (see support/Golden.h).
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compiler/CompilerFixture.h"
#include "platform/display/BitmapData.h"
#include "platform/render/BitmapDraw.h"
#include "support/EngineHarness.h"
#include "support/Golden.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"

namespace {

using namespace trelvox::engine;
using compiler::testing::Installed;
using compiler::testing::SourceFolder;
using platform::display::BitmapData;

// A 16-pixel tile of one colour with a darker frame and a mark in a corner
// that tells which way up it is.
void paintTile(BitmapData& sheet, int x0, int y0, std::uint32_t colour) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            bool mark = x >= 2 && x < 6 && y >= 2 && y < 6;
            sheet.setPixel32(x0 + x, y0 + y, edge ? 0xFF202020 : mark ? 0xFFFFFFFF : colour);
        }
}

constexpr const char* kConfig =
    R"({"stageWidth": 96, "stageHeight": 64, "gameScale": 1, "scales": ["1x"], "initSceneID": 0})";

class SceneRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        src.write("config/game-config.json", kConfig);
        BitmapData sheet(64, 16, true, 0);
        paintTile(sheet, 0, 0, 0xFF3C8C3C);   // grass
        paintTile(sheet, 16, 0, 0xFF8C6430);  // earth
        paintTile(sheet, 32, 0, 0xFF707890);  // stone
        paintTile(sheet, 48, 0, 0xFF2050C0);  // water, still
        src.writePng("art/ground-1x.png", sheet);
        BitmapData water(32, 16, true, 0);
        paintTile(water, 0, 0, 0xFF2050C0);
        paintTile(water, 16, 0, 0xFF60A0F0);
        src.writePng("art/water-1x.png", water);
        // A cloud band with a transparent sky, so the gradient shows through.
        BitmapData sky(40, 24, true, 0);
        for (int y = 6; y < 14; ++y)
            for (int x = 4 + y % 3; x < 30 - y % 4; ++x) sky.setPixel32(x, y, 0xE0F0F0FF);
        src.writePng("art/sky-1x.png", sky);
        src.write("resources/art.json", R"({
          "tilesets": [{"id": 20, "name": "Ground", "tileSize": [16, 16], "image": "../art/ground-{scale}.png",
                        "tiles": [{"id": 3, "durations": [100, 100], "image": "../art/water-{scale}.png"}]}],
          "backgrounds": [{"id": 3, "name": "Clouds", "image": "../art/sky-{scale}.png", "repeats": true,
                           "parallax": [0.25, 0]}]
        })");
        src.write("scenes/start.json", R"({
          "id": 0, "name": "Start", "size": [192, 96], "tileSize": [16, 16],
          "background": {"gradient": ["#203040", "#C08060"]},
          "layers": [
            {"id": 0, "name": "Front", "tiles": {
              "legend": {"g": ["Ground", 0], "e": ["Ground", 1]},
              "rows": ["............",
                       "............",
                       "....gg......",
                       "...geeg...gg",
                       "gggeeeeggggg",
                       "eeeeeeeeeeee"]}},
            {"id": 1, "name": "Back", "opacity": 60, "scroll": [0.5, 0.5], "tiles": {
              "legend": {"s": ["Ground", 2], "w": ["Ground", 3]},
              "rows": ["............",
                       ".ss.........",
                       "ssss...sss..",
                       "swwss.sswws.",
                       "ssssssssssss",
                       "ssssssssssss"]}},
            {"id": 2, "name": "Sky", "background": "Clouds"}
          ]
        })");
        files = src.compile();
    }
    void TearDown() override { harness.stop(); }
    Engine& start() {
        installed = std::make_unique<Installed>(files);
        return harness.start();
    }
    BitmapData frame() {
        BitmapData out(96, 64, false, 0xFF000000);
        platform::render::draw(out, *harness.stage);
        return out;
    }

    trelvox::testing::EngineHarness harness{kConfig, 96, 64};
    trelvox::testing::TraceCapture traces;
    SourceFolder src;
    compiler::GameFiles files;
    std::unique_ptr<Installed> installed;
};

TEST_F(SceneRenderTest, TwoTileLayersOverAnImageBackground) {
    Engine& e = start();
    struct Shot {
        const char* name;
        double x, y;  // the camera's centre
        int steps;    // 10 ms each; the water changes frame after 100 ms
    } shots[] = {
        {"scene-layers-start", 0, 0, 1},
        {"scene-layers-scrolled", 110, 70, 12},
    };
    for (const Shot& s : shots) {
        SCOPED_TRACE(s.name);
        e.moveCamera(s.x, s.y);
        for (int i = 0; i < s.steps; ++i) e.update(Engine::STEP_SIZE);
        e.draw();
        EXPECT_TRUE(
            trelvox::testing::matchesGolden(frame(), std::string("tests/trelvox/engine/golden/") + s.name + ".png"));
    }
}

}  // namespace
