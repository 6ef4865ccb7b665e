// A compiled scene put on screen by the engine and drawn headless: a
// gradient behind a repeating image background with parallax, and two
// overlapping tile layers (the back one faded, scrolling at half speed, with
// an animated tile), compared with golden images (see support/Golden.h).
// Drawn frame after frame as a window draws it, only what changed, it comes
// out as drawn whole after each kind of change the game makes.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compiler/CompilerFixture.h"
#include "platform/display/BitmapData.h"
#include "platform/render/BitmapDraw.h"
#include "platform/render/Renderer.h"
#include "support/EngineHarness.h"
#include "support/Golden.h"
#include "support/TestFonts.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EngineListeners.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/engine/graphics/transitions/FadeTransitions.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/actor/ActorType.h"

namespace {

using namespace trelvox::engine;
using compiler::testing::Installed;
using compiler::testing::SourceFolder;
using platform::display::BitmapData;

// A 16-pixel tile of one colour with a darker frame and a mark in a corner
// that tells which way up it is.
void paintTile(BitmapData& sheet, int x0, int y0, std::uint32_t colour) {
    // The frame is tested before the mark, and the mark spans 2 to 5 in both directions, so a
    // one-pixel ring of the tile colour stays between them. With the mark only at the top left, a
    // flipped or turned tile would look different.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            bool edge = x == 0 || y == 0 || x == 15 || y == 15;
            bool mark = x >= 2 && x < 6 && y >= 2 && y < 6;
            sheet.setPixel32(x0 + x, y0 + y, edge ? 0xFF202020 : mark ? 0xFFFFFFFF : colour);
        }
}

// Used twice: written into the source folder for the compiler and handed to the harness. Its 96 by
// 64 stage is also the size of the images and surfaces compared below, so these sizes have to
// change together.
constexpr const char* kConfig =
    R"({"stageWidth": 96, "stageHeight": 64, "gameScale": 1, "scales": ["1x"], "initSceneID": 0})";

class SceneRenderTest : public ::testing::Test {
protected:
    // Writes the images and the JSON that names them, then compiles the lot. Every test gets its
    // own folder and compiled files, so one test cannot affect another's data.
    void SetUp() override {
        src.write("config/game-config.json", kConfig);
        // Four tiles side by side, numbered from the left: the scene's legends refer to grass as
        // 0, earth as 1, stone as 2 and water as 3.
        BitmapData sheet(64, 16, true, 0);
        paintTile(sheet, 0, 0, 0xFF3C8C3C);   // grass
        paintTile(sheet, 16, 0, 0xFF8C6430);  // earth
        paintTile(sheet, 32, 0, 0xFF707890);  // stone
        paintTile(sheet, 48, 0, 0xFF2050C0);  // water, still
        src.writePng("art/ground-1x.png", sheet);
        // The two water frames. The first has the colour of the sheet's fourth tile, so a changed
        // picture shows that the second frame was reached.
        BitmapData water(32, 16, true, 0);
        paintTile(water, 0, 0, 0xFF2050C0);
        paintTile(water, 16, 0, 0xFF60A0F0);
        src.writePng("art/water-1x.png", water);
        // A cloud band with a transparent sky, so the gradient shows through.
        BitmapData sky(40, 24, true, 0);
        // The band's ends are ragged: row 6 runs from x 4 to 27 and row 8 from 6 to 29. The alpha
        // of 0xE0 lets a little of the gradient through the cloud itself, too.
        for (int y = 6; y < 14; ++y)
            for (int x = 4 + y % 3; x < 30 - y % 4; ++x) sky.setPixel32(x, y, 0xE0F0F0FF);
        src.writePng("art/sky-1x.png", sky);
        src.write("resources/art.json", R"({
          "tilesets": [{"id": 20, "name": "Ground", "tileSize": [16, 16], "image": "../art/ground-{scale}.png",
                        "tiles": [{"id": 3, "durations": [100, 100], "image": "../art/water-{scale}.png"}]}],
          "backgrounds": [{"id": 3, "name": "Clouds", "image": "../art/sky-{scale}.png", "repeats": true,
                           "parallax": [0.25, 0]}]
        })");
        // Two frames of 12 pixels: an opaque green one and a partly transparent yellow one. When
        // the second replaces the first, what lies behind has to be drawn again, or the green
        // would stay under the yellow.
        BitmapData walker(24, 6, true, 0);
        for (int x = 0; x < 24; ++x)
            for (int y = 0; y < 6; ++y) walker.setPixel32(x, y, x < 12 ? 0xFF30B040 : 0xC0E0D020);
        src.writePng("art/walker-1x.png", walker);
        src.write("resources/actors.json", R"({"actorTypes": [
          {"id": 30, "name": "Walker", "physics": "simple",
           "sprite": {"id": 31, "animations": [{"id": 0, "name": "walk", "image": "../art/walker-{scale}.png",
                                                "across": 2, "count": 2, "durations": [50, 50]}]}}]})");
        // The scene the transition leads to. It has a plain colour and no tiles, so anything left
        // over from the start scene would stand out.
        src.write("scenes/other.json", R"({"id": 1, "name": "Other", "size": [96, 64], "background": "#806040",
          "layers": [{"id": 0, "name": "Main"}]})");
        // Twice the screen's width and one and a half times its height, so there is room to
        // scroll. Each tile layer has 6 rows of 12 characters, which is 192 by 96 at 16 pixels a
        // tile.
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
    // The engine is stopped here and not left to the harness's destructor: members are destroyed
    // in reverse order, so the installed game files would already be gone by then.
    void TearDown() override { harness.stop(); }
    // The compiled files are installed before the harness starts the engine, which loads its first
    // scene from them.
    Engine& start() {
        installed = std::make_unique<Installed>(files);
        return harness.start();
    }
    // Draws the stage whole into a new image, without touching the surface and record that
    // repaintDiffers keeps between calls.
    BitmapData frame() {
        BitmapData out(96, 64, false, 0xFF000000);
        platform::render::draw(out, *harness.stage);
        return out;
    }
    // The stage drawn over the last frame, only what changed, as the
    // application draws it, and drawn whole: the first pixel where they differ.
    std::string repaintDiffers() {
        // The stage's colour with its alpha forced to opaque. Both drawings use the same value, so
        // a difference can come only from what is drawn over it.
        const std::uint32_t background = 0xFF000000u | harness.stage->color();
        // The surface and the record of what was painted carry over from call to call, so each
        // call tests the step from the previous call's frame to this one.
        renderer.repaint(*harness.stage, kept, background, painted);
        // The reference uses a new surface and a new renderer, so nothing remembered from earlier
        // frames can reach it.
        platform::render::Surface whole(96, 64);
        whole.clear(background);
        platform::render::SoftwareRenderer().render(*harness.stage, whole, {});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 96; ++x)
                if (kept.pixel(x, y) != whole.pixel(x, y))
                    return std::to_string(x) + "," + std::to_string(y) + " differs";
        // An empty string stands for equal frames. With a string in place of a bool, a failed
        // expectation prints the pixel's position.
        return "";
    }
    // Gives the repainted surface itself as an image, which a golden comparison needs in order to
    // judge the repainting and not a fresh drawing.
    BitmapData keptImage() const {
        BitmapData out(96, 64, false, 0xFF000000);
        out.setFromPremultiplied(kept.data(), kept.strideBytes());
        return out;
    }
    // Only what changed is drawn again, however much of the frame that is.
    static platform::render::SoftwareSettings onlyWhatChanged() {
        // Needs no fixture member, so it can be called while the fixture is still being
        // constructed, to initialise the renderer.
        platform::render::SoftwareSettings settings;
        settings.repaintShare = 1;
        return settings;
    }

    trelvox::testing::EngineHarness harness{kConfig, 96, 64};
    trelvox::testing::TraceCapture traces;
    SourceFolder src;
    compiler::GameFiles files;
    std::unique_ptr<Installed> installed;
    platform::render::SoftwareRenderer renderer{onlyWhatChanged()};
    // This surface and the record below describe the same last frame. Clearing or replacing one
    // without the other would make the next repaint start from a false picture.
    platform::render::Surface kept{96, 64};
    platform::render::PaintedFrame painted;
};

// Both shots use one engine, so time adds up: the first is taken at 10 ms and the second at 130
// ms, past the water's first 100 ms.
TEST_F(SceneRenderTest, TwoTileLayersOverAnImageBackground) {
    Engine& e = start();
    // A view of 96 by 64 fits inside the scene with its centre from 48 to 144 across and 32 to 64
    // down. Both shots ask for a centre outside that, so the images also fix what happens at the
    // edges.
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
        // Steps are run directly, not from a clock, so the animation is at the same point on every
        // machine.
        for (int i = 0; i < s.steps; ++i) e.update(Engine::STEP_SIZE);
        e.draw();
        EXPECT_TRUE(
            trelvox::testing::matchesGolden(frame(), std::string("tests/trelvox/engine/golden/") + s.name + ".png"));
    }
}

// The changes run in order on one engine and one kept surface, so each starts from the state the
// ones before it left.
TEST_F(SceneRenderTest, DrawingOnlyWhatChangedDrawsAsAWholeFrame) {
    Engine& e = start();
    auto font = std::make_shared<trelvox::models::Font>(5, -1, "mono", false);
    font->font = trelvox::testing::monoFont(4, 6);
    std::string text = "12";
    // The listener holds the text by reference: assigning to the variable is enough to change what
    // the next draw writes.
    e.listeners->whenDrawingListeners.add([&](const trelvox::base::Value& gv, double, double, DrawListeners&) {
        auto g = gv.as<trelvox::engine::graphics::G>();
        g->setFont(font);
        g->drawString(text, 60, 4);
    });
    // Id 30 is the Walker in actors.json. The cast gives null for any other kind of resource, and
    // the assertion then ends the test before an actor is made from it.
    auto type =
        std::dynamic_pointer_cast<trelvox::models::actor::ActorType>(trelvox::data::Data::get().resources.get(30));
    ASSERT_TRUE(type);
    ActorPtr walker = e.createActorOfType(type, 20, 30, 0);
    ActorPtr still = e.createActorOfType(type, 70, 40, 0);
    // Several steps share one draw, so a repaint may have to cover more than one step's changes at
    // once.
    auto frameOf = [&](int steps) {
        for (int i = 0; i < steps; ++i) e.update(Engine::STEP_SIZE);
        e.draw();
    };
    frameOf(1);
    // Fills the kept surface for the first time. It is an assertion because every later comparison
    // builds on this frame.
    ASSERT_EQ(repaintDiffers(), "");
    // Steps add up over the table. The animation entry runs from 60 to 120 ms, across the 100 ms
    // mark where the durations of both water and walker call for a new frame. The fade-out of 0.1
    // s takes ten steps, so its middle is seen after six and its end after twelve.
    struct Change {
        const char* name;
        std::function<void()> apply;
        int steps = 1;
    } changes[] = {
        {"nothing", [] {}},
        {"a move", [&] { walker->setX(walker->getX() + 3.5); }},
        {"a fade", [&] { still->fadeTo(0.3, 0.02); }, 3},
        {"an animation frame", [] {}, 6},
        {"a camera move", [&] { e.moveCamera(60, 40); }},
        {"a text change", [&] { text = "345"; }},
        {"a scale", [&] { walker->growTo(1.5, 1.5, 0); }},
        {"a death", [&] { e.recycleActor(still); }},
        {"the transition's start",
         [&] { e.switchScene(1, std::make_shared<trelvox::engine::graphics::transitions::FadeOutTransition>(0.1)); }},
        {"the transition's middle", [] {}, 5},
        {"the transition's end", [] {}, 6},
        {"the next scene", [] {}, 3},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        frameOf(c.steps);
        EXPECT_EQ(repaintDiffers(), "");
        // Equal pixels would also result from drawing everything again, so here the repainted area
        // itself must be empty. At 20 ms neither the walker's 50 ms nor the water's 100 ms frame
        // has run out.
        if (std::string(c.name) == "nothing") {
            EXPECT_TRUE(renderer.lastRepainted().empty());
        }
        // The comparison above would miss a fade that is wrong in both drawings, so this moment is
        // also held against a golden image.
        if (std::string(c.name) == "the transition's middle") {
            EXPECT_TRUE(
                trelvox::testing::matchesGolden(keptImage(), "tests/trelvox/engine/golden/scene-repainted-fading.png"));
        }
    }
}

}  // namespace
