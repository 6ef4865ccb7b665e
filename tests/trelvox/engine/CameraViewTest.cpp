// The view of a compiled scene on a stage wider and taller than the game:
// the camera following an actor, and a zoom that cuts the root to the view,
// drawn headless and compared with golden images.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "compiler/CompilerFixture.h"
#include "platform/display/BitmapData.h"
#include "platform/render/BitmapDraw.h"
#include "support/EngineHarness.h"
#include "support/Golden.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"

namespace {

using namespace trelvox::engine;
using compiler::testing::Installed;
using compiler::testing::SourceFolder;
using platform::display::BitmapData;

// A 16-pixel tile of one colour with a darker frame.
void paintTile(BitmapData& sheet, int x0, std::uint32_t colour) {
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            sheet.setPixel32(x0 + x, y, x == 0 || y == 0 || x == 15 || y == 15 ? 0xFF202020 : colour);
}

constexpr const char* kConfig =
    R"({"stageWidth": 96, "stageHeight": 64, "gameScale": 1, "scales": ["1x"], "initSceneID": 0})";
// The stage is larger than the game: what lies beyond the game's 96 x 64 shows there unless cut.
constexpr int kStageWidth = 128, kStageHeight = 80;

class CameraViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        src.write("config/game-config.json", kConfig);
        BitmapData sheet(32, 16, true, 0);
        paintTile(sheet, 0, 0xFF3C8C3C);
        paintTile(sheet, 16, 0xFF707890);
        src.writePng("art/ground-1x.png", sheet);
        BitmapData box(8, 8, true, 0xFFD03030);
        for (int i = 1; i < 3; ++i)
            for (int j = 1; j < 3; ++j) box.setPixel32(i, j, 0xFFFFFFFF);
        src.writePng("art/box-1x.png", box);
        src.write("resources/art.json", R"({
          "tilesets": [{"id": 20, "name": "Ground", "tileSize": [16, 16], "image": "../art/ground-{scale}.png"}],
          "actorTypes": [{"id": 1, "name": "Box", "physics": "simple",
            "sprite": {"id": 11, "animations": [{"id": 0, "name": "idle", "image": "../art/box-{scale}.png"}]}}]
        })");
        src.write("scenes/start.json", R"({
          "id": 0, "name": "Start", "size": [192, 96], "tileSize": [16, 16], "background": "#405060",
          "layers": [{"id": 0, "name": "Front"},
            {"id": 1, "name": "Ground", "tiles": {
              "legend": {"g": ["Ground", 0], "s": ["Ground", 1]},
              "rows": ["gs..gs..gs..",
                       "s..gs..gs..g",
                       "..gs..gs..gs",
                       ".gs..gs..gs.",
                       "gs..gs..gs..",
                       "ssssssssssss"]}}],
          "actors": [{"id": 1, "type": "Box", "layer": "Front", "x": 100, "y": 40}]
        })");
        installed = std::make_unique<Installed>(src.compile());
        harness.stage->setStageSize(kStageWidth, kStageHeight);
        engine = &harness.start();
    }
    void TearDown() override { harness.stop(); }
    void settle() {
        engine->update(Engine::STEP_SIZE);
        engine->postUpdate(engine->now());
    }
    BitmapData frame() {
        BitmapData out(kStageWidth, kStageHeight, false, 0xFF000000);
        platform::render::draw(out, *harness.stage);
        return out;
    }
    // Whether anything but the cleared black lies in the strips right of and below the game.
    static bool drawnOutsideTheGame(const BitmapData& f) {
        for (int y = 0; y < kStageHeight; ++y)
            for (int x = 0; x < kStageWidth; ++x)
                if ((x >= 96 || y >= 64) && f.getPixel32(x, y) != 0xFF000000u) return true;
        return false;
    }
    static bool golden(const BitmapData& f, const std::string& name) {
        return trelvox::testing::matchesGolden(f, "tests/trelvox/engine/golden/" + name + ".png");
    }

    trelvox::testing::EngineHarness harness{kConfig, 96, 64};
    trelvox::testing::TraceCapture traces;
    SourceFolder src;
    std::unique_ptr<Installed> installed;
    Engine* engine = nullptr;
};

TEST_F(CameraViewTest, TheCameraFollowsTheCentreOfAnActorsBoxHeldToTheScene) {
    ActorPtr box = engine->getActor(1);
    ASSERT_TRUE(box);
    struct Case {
        const char* name;
        double x, y;              // where the box's corner is put
        double cameraX, cameraY;  // the view's corner that follows
    } cases[] = {
        {"camera-follow", 100, 40, 104 - 48, 44 - 32},
        {"camera-follow-held", 180, 2, 192 - 96, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        box->setX(c.x);
        box->setY(c.y);
        engine->cameraFollow(*box);
        // Exactly: the camera's body holds floats, and a place a hair below
        // would put the tile layers a pixel off the actors.
        EXPECT_EQ(Engine::cameraX, c.cameraX);
        EXPECT_EQ(Engine::cameraY, c.cameraY);
        settle();
        const BitmapData f = frame();
        EXPECT_TRUE(golden(f, c.name));
        EXPECT_TRUE(drawnOutsideTheGame(f)) << "no zoom, no cut: the scene goes on past the game";
    }
}

TEST_F(CameraViewTest, AZoomCutsTheRootToTheViewItLeaves) {
    ActorPtr box = engine->getActor(1);
    EXPECT_FALSE(engine->root->scrollRect()) << "no cut before a zoom";
    engine->setZoom(2);
    ASSERT_TRUE(engine->root->scrollRect());
    EXPECT_EQ(*engine->root->scrollRect(), (platform::geom::Rectangle{0, 0, 48, 32}));
    EXPECT_EQ(engine->root->scaleX(), 2);
    engine->cameraFollow(*box);
    EXPECT_EQ(Engine::cameraX, 104 - 24);
    EXPECT_EQ(Engine::cameraY, 44 - 16);
    settle();
    const BitmapData zoomed = frame();
    EXPECT_TRUE(golden(zoomed, "camera-zoomed"));
    EXPECT_FALSE(drawnOutsideTheGame(zoomed)) << "the cut keeps the doubled scene inside the game";

    // A zoom out shows more of the scene in the same place on the stage.
    engine->setZoom(0.75);
    EXPECT_EQ(*engine->root->scrollRect(), (platform::geom::Rectangle{0, 0, 128, 85}));
    engine->cameraFollow(*box);
    settle();
    const BitmapData out = frame();
    EXPECT_TRUE(golden(out, "camera-zoomed-out"));
    EXPECT_FALSE(drawnOutsideTheGame(out));

    // A new screen set-up shows no zoom; the cut follows the view it makes,
    // rather than hiding a part of it.
    engine->reloadScreen();
    EXPECT_EQ(engine->zoomMultiplier, 0.75);
    EXPECT_EQ(engine->root->scaleX(), 1);
    EXPECT_EQ(*engine->root->scrollRect(), (platform::geom::Rectangle{0, 0, 96, 64}));
}

}  // namespace
