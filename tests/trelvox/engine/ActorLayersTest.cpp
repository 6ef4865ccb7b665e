// Actors of a compiled game on the scene's layers: drawn headless and
// compared with golden images, sorted by their order in layer, moved
// between layers and onto the HUD, recycled off their layer, drawing
// through the drawing context, and gone after a scene change.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "compiler/CompilerFixture.h"
#include "platform/display/BitmapData.h"
#include "platform/render/BitmapDraw.h"
#include "support/EngineHarness.h"
#include "support/Golden.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/scene/Layers.h"

namespace {

using namespace trelvox::engine;
using compiler::testing::Installed;
using compiler::testing::SourceFolder;
using platform::display::BitmapData;
using trelvox::base::Value;
using trelvox::models::scene::Layer;

// A w x h frame of one colour with a darker edge and a white mark in its
// top-left corner, so that turns and flips show.
void paintFrame(BitmapData& sheet, int x0, int w, int h, std::uint32_t colour) {
    // Paints one frame at x0, so a sheet can be filled with frames side by side. The mark covers
    // pixels 1 and 2 in both directions, inside the one pixel edge, and lies off centre so that a
    // mirrored or turned frame cannot look like the upright one.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
            bool mark = x >= 1 && x < 3 && y >= 1 && y < 3;
            sheet.setPixel32(x0 + x, y, mark ? 0xFFFFFFFF : edge ? 0xFF202020 : colour);
        }
}

// Used twice, for the compiled game and for the harness, so that both agree on a stage of 96 by
// 64.
constexpr const char* kConfig =
    R"({"stageWidth": 96, "stageHeight": 64, "gameScale": 1, "scales": ["1x"], "initSceneID": 0})";

// Compiles a small game from sources written on the spot, installs it and starts the engine on it.
// Scene 0 is entered at the start; tests that need scene 1 or 2 call enter. The actor IDs in the
// scenes are what the tests use to look actors up.
class ActorLayersTest : public ::testing::Test {
protected:
    void SetUp() override {
        src.write("config/game-config.json", kConfig);
        BitmapData box(8, 8, true, 0);
        paintFrame(box, 0, 8, 8, 0xFFD03030);
        src.writePng("art/box-1x.png", box);
        // Two frames of 12 by 6 in different colours lie side by side, matching the "across" and
        // "count" of 2 in the walker's animation.
        BitmapData walker(24, 6, true, 0);
        paintFrame(walker, 0, 12, 6, 0xFF30B040);
        paintFrame(walker, 12, 12, 6, 0xFFE0D020);
        src.writePng("art/walker-1x.png", walker);
        BitmapData tall(6, 10, true, 0);
        paintFrame(tall, 0, 6, 10, 0xFF3050E0);
        src.writePng("art/tall-1x.png", tall);
        BitmapData sky(8, 8, true, 0xFF101820);
        src.writePng("art/sky-1x.png", sky);
        src.write("resources/actors.json", R"({"actorTypes": [
          {"id": 1, "name": "Box", "physics": "simple", "pausable": true,
           "sprite": {"id": 11, "animations": [{"id": 0, "name": "idle", "image": "../art/box-{scale}.png"}]}},
          {"id": 2, "name": "Walker", "physics": "simple",
           "sprite": {"id": 12, "animations": [{"id": 0, "name": "walk", "image": "../art/walker-{scale}.png",
                                                "across": 2, "count": 2, "durations": [50, 50]}]}},
          {"id": 3, "name": "Tall", "physics": "minimal",
           "sprite": {"id": 13, "animations": [{"id": 0, "name": "stand", "image": "../art/tall-{scale}.png",
                                                "origin": [0, 0]}]}}
        ],
        "backgrounds": [{"id": 4, "name": "Sky", "image": "../art/sky-{scale}.png"}]})");
        // At 192 by 96 the scene is larger than the stage, which leaves room to move the camera.
        // On the Back layer the order values differ from the order of the list, so actor 2 has to
        // end up behind actor 1.
        src.write("scenes/start.json", R"({
          "id": 0, "name": "Start", "size": [192, 96], "tileSize": [16, 16], "background": "#405060",
          "layers": [{"id": 0, "name": "Front"}, {"id": 1, "name": "Back", "opacity": 60}],
          "actors": [
            {"id": 1, "type": "Box", "layer": "Back", "x": 10, "y": 10, "order": 1},
            {"id": 2, "type": "Walker", "layer": "Back", "x": 14, "y": 14, "order": 0},
            {"id": 3, "type": "Tall", "layer": "Back", "x": 40, "y": 20, "angle": 90, "scale": [2, 1], "order": 2},
            {"id": 4, "type": "Box", "layer": "Front", "x": 16, "y": 12},
            {"id": 5, "type": "Walker", "layer": "Front", "x": 60, "y": 30, "scale": [-1, 1]},
            {"id": 6, "type": "Tall", "layer": "Front", "x": 80, "y": 8}
          ]})");
        // Layers are listed from front to back, with Top first. The background layer at the end
        // gives the tests something behind Low that cannot take actors.
        src.write("scenes/stack.json", R"({
          "id": 1, "name": "Stack", "size": [96, 64],
          "layers": [{"id": 10, "name": "Top"}, {"id": 11, "name": "Mid"}, {"id": 12, "name": "Low"},
                     {"id": 13, "name": "Sky", "background": "Sky"}],
          "actors": [{"id": 1, "type": "Box", "layer": "Low", "x": 0, "y": 0},
                     {"id": 2, "type": "Box", "layer": "Mid", "x": 0, "y": 0}]})");
        // The orders repeat (0 and 2 twice) and leave a gap before 9, for the sorting test.
        src.write("scenes/orders.json", R"({
          "id": 2, "name": "Orders", "size": [96, 64], "layers": [{"id": 0, "name": "Main"}],
          "actors": [{"id": 1, "type": "Box", "x": 0, "order": 2}, {"id": 2, "type": "Box", "x": 10, "order": 0},
                     {"id": 3, "type": "Box", "x": 20, "order": 2}, {"id": 4, "type": "Box", "x": 30, "order": 9},
                     {"id": 5, "type": "Box", "x": 40, "order": 0}]})");
        files = src.compile();
        // The compiled files must be installed before the harness starts the engine, which enters
        // the initial scene at once.
        installed = std::make_unique<Installed>(files);
        engine = &harness.start();
    }
    // The paused flag is static and would outlive the test, so it is cleared here for tests that
    // set it.
    void TearDown() override {
        Engine::paused = false;
        harness.stop();
    }
    // Draws the whole stage over opaque black, in the stage's own size, so pixel positions in the
    // result are screen positions.
    BitmapData frame() {
        BitmapData out(96, 64, false, 0xFF000000);
        platform::render::draw(out, *harness.stage);
        return out;
    }
    // The old scene is cleaned up before the new one loads, as in a scene change.
    void enter(int sceneID) {
        engine->cleanup();
        engine->loadScene(sceneID);
    }
    std::shared_ptr<trelvox::models::actor::ActorType> type(int id) {
        return std::dynamic_pointer_cast<trelvox::models::actor::ActorType>(
            trelvox::data::Data::get().resources.get(id));
    }
    // Gives null for a background layer as well as for a missing one, since the cast accepts just
    // layers that hold actors.
    std::shared_ptr<Layer> layer(const std::string& name) {
        return std::dynamic_pointer_cast<Layer>(engine->getLayerByName(name, false));
    }
    // Lists actor IDs in child order, which is drawing order from back to front. Children that are
    // no actors are passed over.
    static std::vector<int32_t> idsOn(const Layer& l) {
        std::vector<int32_t> out;
        for (const auto& child : l.actorContainer->children())
            if (auto a = std::dynamic_pointer_cast<Actor>(child)) out.push_back(a->ID);
        return out;
    }

    // Members are destroyed in reverse order, so the installation goes before the files it was
    // made from, and the harness goes last.
    trelvox::testing::EngineHarness harness{kConfig, 96, 64};
    trelvox::testing::TraceCapture traces;
    SourceFolder src;
    compiler::GameFiles files;
    std::unique_ptr<Installed> installed;
    Engine* engine = nullptr;
};

// Three types on two layers, turned, scaled, flipped and animated, then
// with the camera moved and one box anchored to the screen.
TEST_F(ActorLayersTest, ActorsOfThreeTypesOnTwoLayersMatchTheGolden) {
    EXPECT_EQ(idsOn(*layer("Back")), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(idsOn(*layer("Front")), (std::vector<int32_t>{4, 5, 6}));
    // Six steps must be longer than the first frame's duration of 50 and too short to come round
    // to it again.
    for (int i = 0; i < 6; ++i) engine->update(Engine::STEP_SIZE);  // the walkers' second frame
    engine->postUpdate(engine->now());
    EXPECT_EQ(engine->getActor(2)->getCurrentFrame(), 1);
    EXPECT_TRUE(trelvox::testing::matchesGolden(frame(), "tests/trelvox/engine/golden/actors-two-layers.png"));

    engine->getActor(4)->anchorToScreen();
    // The middle of the stage is 48, 32, so this looks 40 pixels further right. The layers scroll
    // with it, while box 4 keeps its place on the screen because it was anchored before the move.
    engine->moveCamera(48 + 40, 32);
    engine->update(Engine::STEP_SIZE);
    engine->postUpdate(engine->now());
    EXPECT_TRUE(trelvox::testing::matchesGolden(frame(), "tests/trelvox/engine/golden/actors-scrolled-hud.png"));
}

TEST_F(ActorLayersTest, OrdersInLayerSortStablyWhateverTheirGapsAndRepeats) {
    enter(2);
    // Order 0 holds 2 and 5, order 2 holds 1 and 3, and 9 holds 4. Actors of equal order keep the
    // sequence in which the scene lists them.
    EXPECT_EQ(idsOn(*layer("Main")), (std::vector<int32_t>{2, 5, 1, 3, 4}));
    EXPECT_EQ(engine->actors->allActors.size(), 5u);
}

TEST_F(ActorLayersTest, ActorsMoveBetweenLayersAndOntoTheHud) {
    enter(1);
    auto low = engine->getActor(1), mid = engine->getActor(2);
    ASSERT_EQ(low->getLayer(), layer("Low"));
    EXPECT_EQ(low->getLayerName(), "Low");
    EXPECT_EQ(low->getLayerOrder(), 1) << "the background layer lies behind it";
    low->sendBackward();
    EXPECT_EQ(low->getLayer(), layer("Low")) << "behind it there is only a background layer";
    // From Mid the next layer to the front is Top. This also puts an actor there before the other
    // one arrives, which the z index below depends on.
    mid->bringForward();
    EXPECT_EQ(mid->getLayer(), layer("Top"));
    low->bringToFront();
    EXPECT_EQ(low->getLayer(), layer("Top"));
    // Actor 2 is already on Top at index 0, so index 1 means that the newcomer was added in front
    // of it.
    EXPECT_EQ(low->getZIndex(), 1) << "frontmost in its new layer";
    low->moveToLayer(engine->getLayerByName("Sky"));
    EXPECT_EQ(low->getLayer(), layer("Top")) << "a background layer holds no actors";
    low->sendToBack();
    EXPECT_EQ(low->getLayer(), layer("Low"));

    // Anchoring moves the actor to the HUD layer and remembers the layer it left, here Low, in
    // cachedLayer. The calls below must not disturb that memory, since unanchoring uses it to find
    // the way back.
    low->anchorToScreen();
    EXPECT_TRUE(low->isAnchoredToScreen());
    EXPECT_EQ(low->getLayer(), engine->hudLayer);
    low->bringToFront();
    low->moveToLayer(layer("Mid"));
    EXPECT_EQ(low->getLayer(), engine->hudLayer) << "layer moves leave a HUD actor alone";
    low->unanchorFromScreen();
    EXPECT_FALSE(low->isAnchoredToScreen());
    EXPECT_EQ(low->getLayer(), layer("Low")) << "back on the layer it was anchored from";
    // The remembered layer is cleared after use, so a later anchoring starts afresh.
    EXPECT_FALSE(low->cachedLayer.lock());

    engine->removeLayer(layer("Top"));
    mid->sendBackward();
    EXPECT_EQ(mid->getLayer(), layer("Mid")) << "the removed layer's actor stays on it";
}

TEST_F(ActorLayersTest, APlacementOnABackgroundLayerGoesToTheTopLayer) {
    enter(1);
    // Layer 13 is the Sky background. The actor is still created, on the top layer, and the trace
    // says why it is not where it was asked to be.
    auto a = engine->createActorOfType(type(1), 5, 5, 13);
    EXPECT_EQ(a->getLayer(), layer("Top"));
    EXPECT_TRUE(traces.contains("Layer ID \"13\" is not a layer of actors"));
    auto b = engine->createActorOfType(type(1), 5, 5, 77);
    EXPECT_EQ(b->getLayer(), layer("Top")) << "an ID that names no layer, as the layer lookup falls back";
}

TEST_F(ActorLayersTest, RecycledActorsLeaveTheirLayerAndComeBackWhereAsked) {
    enter(1);
    auto a = engine->createActorOfType(type(1), 5, 5, 11);
    // Recycling takes the actor off its layer but keeps the object for reuse, so Mid is left with
    // actor 2, which the scene put there.
    engine->recycleActor(a);
    EXPECT_FALSE(a->getLayer());
    EXPECT_EQ(idsOn(*layer("Mid")), (std::vector<int32_t>{2}));
    // Set before the actor is asked for, so that it comes out of the pool into a game already
    // paused. The Box type is pausable, so the actor must be paused as well.
    Engine::paused = true;
    // The last argument is a position among the layers here, not a layer ID as in
    // createActorOfType above: 2 asks for the back layer.
    auto again = engine->getRecycledActorOfType(type(1), 20, 30, 2);
    EXPECT_EQ(again, a);
    EXPECT_EQ(again->getLayer(), layer("Low")) << "BACK";
    EXPECT_TRUE(again->isPaused()) << "handed out while the game is paused";
    EXPECT_EQ(again->getX(), 20);
}

TEST_F(ActorLayersTest, DrawingListenersDrawOverTheirActorsAndTheScene) {
    auto box = engine->getActor(4);
    std::vector<const platform::display::Graphics*> targets;
    box->whenDrawingListeners.add([&](const Value& gv, double, double, Actor::DrawingListeners&) {
        auto g = gv.as<trelvox::engine::graphics::G>();
        targets.push_back(g->graphics);
        EXPECT_EQ(g->actor, box);
        // A 3 by 3 square from 2 to 4 in the actor's own coordinates. The test later reads the
        // pixel at 3, 3 from the actor's corner, which is its middle.
        g->fillColor = 0xFFFFFF;
        g->fillRect(2, 2, 3, 3);
    });
    engine->listeners->whenDrawingListeners.add([&](const Value& gv, double, double, DrawListeners&) {
        auto g = gv.as<trelvox::engine::graphics::G>();
        targets.push_back(g->graphics);
        // Drawing for the scene has no actor, so its coordinates count from the corner of the
        // screen and the square stays put when the camera moves.
        EXPECT_FALSE(g->drawActor);
        g->fillColor = 0x00FF00;
        g->fillRect(90, 0, 6, 6);
    });
    // The first position leaves the camera at the origin and the second moves it 10 pixels to the
    // right, which separates drawing that follows the actor from drawing that is fixed to the
    // screen.
    for (double cx : {48.0, 48.0 + 10}) {
        SCOPED_TRACE(cx);
        targets.clear();
        engine->moveCamera(cx, 32);
        engine->update(Engine::STEP_SIZE);
        engine->postUpdate(engine->now());
        ASSERT_EQ(targets.size(), 2u);
        // The actor's listener runs first and draws on the overlay of its own layer. The scene's
        // listener draws on the transition layer.
        EXPECT_EQ(targets[0], &layer("Front")->overlay->graphics());
        EXPECT_EQ(targets[1], &engine->transitionLayer->graphics());
        const BitmapData f = frame();
        // The camera is taken off to turn scene positions into screen positions. With the box at
        // 16, 12 and no scroll the pixel is 19, 15; with a scroll of 10 it is 9, 15.
        const int x = int(box->getX() - Engine::cameraX) + 3, y = int(box->getY() - Engine::cameraY) + 3;
        EXPECT_EQ(f.getPixel32(x, y), 0xFFFFFFFFu) << "over the box wherever the camera is";
        EXPECT_EQ(f.getPixel32(93, 3), 0xFF00FF00u) << "the scene draws on the screen";
    }
}

// Drawing listeners given or taken in a step, and actors dying in it, are
// seen by that frame's drawing.
TEST_F(ActorLayersTest, TheDrawingPassFollowsTheListenersOfEachFrame) {
    auto box = engine->getActor(4);
    auto doomed = engine->getActor(5);
    int draws = 0;
    // Keeps what add returned, since that is needed to remove the same listener in a later step.
    Actor::DrawingListeners::Entry drawing;
    auto draw = [&](const Value&, double, double, Actor::DrawingListeners&) { ++draws; };
    std::function<void()> duringStep;
    // Runs the given action in the middle of an update and then forgets it, so it takes effect in
    // one frame and the next frame shows what lasts.
    engine->listeners->whenUpdatedListeners.add([&](double, UpdateListeners&) {
        if (duringStep) duringStep();
        duringStep = nullptr;
    });
    auto runFrame = [&] {
        draws = 0;
        engine->update(Engine::STEP_SIZE);
        engine->postUpdate(engine->now());
        return draws;
    };
    EXPECT_EQ(runFrame(), 0);
    duringStep = [&] { drawing = box->whenDrawingListeners.add(draw); };
    // The second frame adds nothing and still expects one draw, so the listener must stay in the
    // drawing pass without being added twice.
    EXPECT_EQ(runFrame(), 1) << "given in the step";
    EXPECT_EQ(runFrame(), 1);
    duringStep = [&] { box->whenDrawingListeners.remove(drawing); };
    EXPECT_EQ(runFrame(), 0) << "taken in the step";
    duringStep = [&] {
        box->whenDrawingListeners.add(draw);
        doomed->whenDrawingListeners.add(draw);
        doomed->dying = true;
    };
    // Two actors were given a listener in this step, but actor 5 is also marked as dying and must
    // be removed before drawing starts, so one draw is left.
    EXPECT_EQ(runFrame(), 1) << "a dying actor is gone before the drawing";
    EXPECT_FALSE(engine->getActor(5));
}

TEST_F(ActorLayersTest, ASceneChangeLeavesNoActorBehind) {
    std::vector<ActorPtr> before;
    // The pointers taken here keep the old actors alive past the scene change, so their destroyed
    // flag can still be read.
    engine->actors->allActors.walk([&](Actor& a) { before.push_back(a.self()); });
    auto pooled = engine->createActorOfType(type(1), 0, 0, 0);
    // A recycled actor waits in the pool and is on no layer, so the scene change has to destroy it
    // separately from the active ones.
    engine->recycleActor(pooled);
    ASSERT_EQ(before.size(), 6u);
    enter(2);
    for (const auto& a : before) EXPECT_TRUE(a->destroyed);
    EXPECT_TRUE(pooled->destroyed);
    std::vector<int32_t> now;
    engine->actors->allActors.walk([&](Actor& a) { now.push_back(a.ID); });
    // The old scene used IDs 1 to 6, so the numbers alone would not tell old actors from new. The
    // destroyed flags above settle that, and the missing 6 shows that nothing was carried over.
    EXPECT_EQ(now, (std::vector<int32_t>{1, 2, 3, 4, 5})) << "only the new scene's actors";
    // The new scene places boxes alone, so any walker found here would come from the old one.
    EXPECT_TRUE(engine->getActorsOfType(type(2)).empty());
    EXPECT_EQ(engine->hudLayer->actorContainer->numChildren(), 0);
}

}  // namespace
