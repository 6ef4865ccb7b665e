// A loaded scene's layer stack in the Engine: its order whatever the data's
// orders, the lookups and changes of the running scene, the colour
// background, the step that scrolls and animates it, and the teardown that
// leaves nothing of it behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "support/DataFixture.h"
#include "support/EngineHarness.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"

namespace {

using namespace trelvox::engine;
using trelvox::models::scene::Layer;
using trelvox::models::scene::RegularLayer;
using trelvox::models::scene::layers::BackgroundLayer;
using trelvox::testing::GameFixture;
using trelvox::testing::TraceCapture;
namespace rq = trelvox::records;

// One layer record of a scene: interactive unless it names a background.
struct LayerSpec {
    int32_t id;
    // In the data, order 0 is the front layer. The engine's own order runs the other way, with 0
    // at the back, so the two must not be mixed up.
    int32_t order;
    std::string name;
    bool background = false;
    // Used for both axes: 0.5 makes the layer move half as far as the camera.
    double scroll = 1;
};

// How a scene colours the area behind its layers.
enum class Colour { None, Solid, Gradient };

// A test describes its scenes with scene(), then start() writes them out as asset files and runs
// the engine on scene 1. Nothing reaches the engine before start(), so scenes have to be described
// first. Tests that run several cases clear scenes_, call start() and call stop() once per case.
class LayerTreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        game.sceneHeaders = {{1, "One"}, {2, "Two"}};
        // Tile 0 has no durations and stays still. Tile 1 has two frames of 100 each, which makes
        // it the animated tile that the tests look for.
        game.addTileset(20, "Ground", {{.id = 0}, {.id = 1, .durations = {100, 100}}}, 0, 32);
    }
    void TearDown() override {
        // Tests that loop over cases have already stopped the engine, so this may be a second stop
        // in a row. The values reset after it are global and would otherwise carry over into the
        // next test.
        stop();
        Universal::window = nullptr;
        Engine::limitCameraToScene = true;
        Engine::paused = false;
    }
    void scene(int32_t id, std::vector<LayerSpec> specs, Colour colour = Colour::None, int32_t width = 1280,
               int32_t height = 960) {
        // The lambda captures by value because it runs later, inside start(), when the arguments
        // of scene() are gone.
        scenes_.push_back({id,
                           [=](const trelvox::testing::Writer& w, rq::scene::QelScene& s) {
                               s.setDepth(id == 1 ? 1 : 0);  // scene 1 has a tile file of one block
                               // The records are gathered first because createLayers() needs their
                               // number up front. A colour or gradient record counts as one of
                               // them and goes ahead of the layers.
                               std::vector<trelvox::base::Value> records;
                               if (colour == Colour::Solid) {
                                   auto c = std::make_shared<rq::scene::layers::QelColorBackground>(w);
                                   c->allocateNew();
                                   c->setColor(0x336699);
                                   records.emplace_back(trelvox::base::ObjectRef(c));
                               } else if (colour == Colour::Gradient) {
                                   auto g = std::make_shared<rq::scene::layers::QelGradientBackground>(w);
                                   g->allocateNew();
                                   g->setColor1(0xFF0000);
                                   g->setColor2(0x0000FF);
                                   records.emplace_back(trelvox::base::ObjectRef(g));
                               }
                               for (const LayerSpec& l : specs) {
                                   std::shared_ptr<rq::scene::layers::QelLayer> r;
                                   if (l.background) {
                                       auto b = std::make_shared<rq::scene::layers::QelImageBackground>(w);
                                       b->allocateNew();
                                       b->setResourceID(-1);
                                       r = b;
                                   } else {
                                       auto i = std::make_shared<rq::scene::layers::QelInteractiveLayer>(w);
                                       i->allocateNew();
                                       r = i;
                                   }
                                   // Both kinds of layer share these fields, so they are set
                                   // through the base pointer. A background therefore takes part
                                   // in the ordering just as an interactive layer does.
                                   r->setId(l.id);
                                   r->setOrder(l.order);
                                   r->setName(l.name);
                                   r->setOpacity(100);
                                   r->setScrollFactorX(l.scroll);
                                   r->setScrollFactorY(l.scroll);
                                   records.emplace_back(trelvox::base::ObjectRef(r));
                               }
                               auto& list = s.createLayers(int32_t(records.size()));
                               for (auto& v : records) list.writeObject(v);
                           },
                           width, height});
    }
    Engine& start() {
        game.install();
        for (const auto& s : scenes_)
            game.assets->put(trelvox::testing::scenePath(s.id),
                             trelvox::testing::sceneFile(s.id, s.width, s.height, 32, s.fill));
        // This block belongs to layer 7: three of tile 1 and two of tile 0 from tileset 20, so a
        // layer with that ID ends up with 5 tiles. Tests that need tiles give their layer the ID 7
        // for this reason.
        game.assets->put(trelvox::testing::tilePath(1),
                         trelvox::testing::tileFile({{7, {{0, 20, 1, 3}, {0, 20, 0, 2}}}}));
        return harness.start();
    }
    void stop() { harness.stop(); }
    // The layers in master, back to front, by name.
    static std::vector<std::string> stack(Engine& e) {
        // Besides returning the names, this checks the engine's bookkeeping: a layer's order must
        // equal its child index, and layersToDraw must hold the same layer under that index.
        // Calling it after a change to the stack thus also tests the renumbering. A child that is
        // no RegularLayer shows up as "?".
        std::vector<std::string> names;
        for (int i = 0; i < e.master->numChildren(); ++i) {
            auto l = std::dynamic_pointer_cast<RegularLayer>(e.master->getChildAt(i));
            names.push_back(l ? l->layerName : "?");
            if (l) {
                EXPECT_EQ(l->order, i) << "orders follow the children";
                EXPECT_EQ(e.layersToDraw.at(i), l);
            }
        }
        EXPECT_EQ(e.layersToDraw.size(), names.size());
        return names;
    }
    // A missing layer becomes a readable text, so a failed comparison prints it instead of
    // dereferencing null.
    static std::string name(const std::shared_ptr<RegularLayer>& l) { return l ? l->layerName : "(none)"; }

    struct SceneSpec {
        int32_t id;
        // Run by start() when the scene file is built, not when the scene is described.
        std::function<void(const trelvox::testing::Writer&, rq::scene::QelScene&)> fill;
        int32_t width, height;
    };
    std::vector<SceneSpec> scenes_;
    // The 640 by 480 stage is the base of the camera numbers below: at zoom 1 the view's centre
    // lies 320 and 240 from its corner. initSceneID makes scene 1 the one that start() opens.
    trelvox::testing::EngineHarness harness{R"({"stageWidth":640,"stageHeight":480,"scales":["1x"],"initSceneID":1})",
                                            640, 480};
    TraceCapture traces;
    GameFixture game;
};

TEST_F(LayerTreeTest, DataOrdersBecomeOneContiguousStack) {
    struct Case {
        const char* name;
        std::vector<LayerSpec> layers;
        // The reverse of the data's orders. In the gapped case the orders 9, 0 and 4 put P at the
        // back, R in the middle and Q in front.
        std::vector<std::string> backToFront;
        // Backgrounds are passed over here. With an even number of interactive layers the middle
        // is the one nearer the front: B out of A, B, C and D, and P when a background lies
        // between P and R.
        std::string top, middle, bottom;
    } cases[] = {
        {"in order", {{0, 0, "P"}, {1, 1, "Q"}, {2, 2, "R"}}, {"R", "Q", "P"}, "P", "Q", "R"},
        {"reversed", {{0, 2, "P"}, {1, 1, "Q"}, {2, 0, "R"}}, {"P", "Q", "R"}, "R", "Q", "P"},
        {"gapped", {{4, 9, "P"}, {5, 0, "Q"}, {6, 4, "R"}}, {"P", "R", "Q"}, "Q", "R", "P"},
        {"duplicate orders, the lower id in front",
         {{3, 1, "A"}, {4, 1, "B"}, {5, 0, "C"}},
         {"B", "A", "C"},
         "C",
         "A",
         "B"},
        {"a background between", {{0, 0, "P"}, {1, 1, "G", true}, {2, 2, "R"}}, {"R", "G", "P"}, "P", "P", "R"},
        {"four interactive", {{0, 0, "A"}, {1, 1, "B"}, {2, 2, "C"}, {3, 3, "D"}}, {"D", "C", "B", "A"}, "A", "B", "D"},
        {"no layers", {}, {"default"}, "default", "default", "default"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the previous case's scene 1 would stay in the list that start() writes
        // out.
        scenes_.clear();
        scene(1, c.layers);
        Engine& e = start();
        EXPECT_EQ(stack(e), c.backToFront);
        EXPECT_EQ(name(e.topLayer), c.top);
        EXPECT_EQ(name(e.middleLayer), c.middle);
        EXPECT_EQ(name(e.bottomLayer), c.bottom);
        EXPECT_EQ(e.layers.size(), c.backToFront.size()) << "no layer is lost";
        stop();
    }
    // The capture spans all the cases, so this finds the trace left by the three-layer cases with
    // gapped or duplicate orders.
    EXPECT_TRUE(traces.contains("Scene 1: layer orders are not 0 to 2; the layers are stacked by their order."));
}

TEST_F(LayerTreeTest, TheDefaultLayerSpansTheScene) {
    scene(1, {});
    Engine& e = start();
    ASSERT_EQ(e.layers.size(), 1u);
    auto l = std::dynamic_pointer_cast<Layer>(e.layers.at(0));
    ASSERT_TRUE(l);
    EXPECT_EQ(l->ID, 0);
    // The scene is 1280 by 960 with tiles of 32, which gives 40 columns and 30 rows.
    EXPECT_EQ(l->tiles->numCols, 40);
    EXPECT_EQ(l->tiles->numRows, 30);
    EXPECT_EQ(e.interactiveLayers.size(), 1u);
}

TEST_F(LayerTreeTest, LookupsFallBackToTheTopLayer) {
    scene(1, {{0, 0, "Front"}, {3, 1, "Back"}, {7, 2, "Sky", true}});
    Engine& e = start();
    EXPECT_EQ(name(e.getLayerById(3)), "Back");
    EXPECT_EQ(name(e.getLayerByName("Sky")), "Sky");
    // -1 means no layer: it gives null with no trace and no fallback, although warnings are on. An
    // unknown ID such as 9 falls back to the top layer instead.
    EXPECT_EQ(e.getLayerById(-1), nullptr);
    EXPECT_FALSE(traces.contains("does not exist"));
    // The silent lookups have to come before the warning ones, because captured traces accumulate
    // and a later check for their absence would find the earlier text.
    EXPECT_EQ(e.getLayerById(9, false), nullptr);
    EXPECT_EQ(e.getLayerByName("Nope", false), nullptr);
    EXPECT_FALSE(traces.contains("does not exist")) << "no trace with warn off";

    EXPECT_EQ(name(e.getLayerById(9)), "Front");
    EXPECT_TRUE(traces.contains("Layer ID \"9\" does not exist"));
    EXPECT_EQ(name(e.getLayerByName("Nope")), "Front");
    EXPECT_TRUE(traces.contains("Layer name \"Nope\" does not exist"));
    EXPECT_TRUE(traces.contains("Assuming top layer"));
    // The number chooses front, middle or back and is not a stack index: index 2 belongs to Front.
    // Sky lies further back still but is a background, so the answer is Back.
    EXPECT_EQ(name(e.getLayerByOrder(2)), "Back");
    EXPECT_EQ(name(e.getLayerByOrder(5)), "Front");
    EXPECT_TRUE(traces.contains("Layer order identifier \"5\" is not FRONT, MIDDLE, or BACK."));
    // The first argument selects the kind of lookup: 0 reads the text as an ID, 1 takes it as a
    // name.
    EXPECT_EQ(name(e.getLayer(0, "3")), "Back");
    EXPECT_EQ(name(e.getLayer(0, "zero")), "Front") << "text that is no number reads as id 0";
    EXPECT_EQ(name(e.getLayer(1, "Sky")), "Sky");
    EXPECT_EQ(e.getTopLayer(), 0);
    // The ID of the rearmost interactive layer; Sky with ID 7 is behind it but does not count.
    EXPECT_EQ(e.getBottomLayer(), 3);
    // One more than the highest ID in use, backgrounds included: 7 + 1.
    EXPECT_EQ(e.getNextLayerID(), 8);
    EXPECT_EQ(e.getNumberOfLayers(), 3);
    EXPECT_EQ(e.getNumberOfActorsWithinLayer(*e.getLayerById(7)), 0);

    e.setScrollFactor(3, 0.5);
    EXPECT_EQ(e.getLayerById(3)->scrollFactorY, 0.5) << "one factor sets both";
    // Here -1 does not fall back to the top layer, so a call without a valid layer cannot change
    // the front one by accident.
    e.setScrollFactor(-1, 0.25);
    EXPECT_EQ(e.topLayer->scrollFactorX, 1) << "id -1 changes nothing";
}

TEST_F(LayerTreeTest, AStackOfBackgroundsOnlyHasNoTopLayer) {
    scene(1, {{0, 0, "Sky", true}});
    Engine& e = start();
    // A background is enough to keep the default layer from being added, so the scene has no
    // interactive layer at all. Callers must expect null from topLayer and -1 from the lookups
    // that return IDs.
    EXPECT_EQ(e.topLayer, nullptr);
    EXPECT_EQ(e.getTopLayer(), -1);
    EXPECT_EQ(e.getLayerById(5), nullptr) << "the fallback is none";
    EXPECT_EQ(e.getMiddleLayer(), -1);
}

TEST_F(LayerTreeTest, InsertingMovingAndRemovingLayersRenumbersTheStack) {
    scene(1, {{0, 0, "A"}, {1, 1, "B"}, {2, 2, "C"}, {3, 3, "G", true}});
    Engine& e = start();
    EXPECT_EQ(stack(e), (std::vector<std::string>{"G", "C", "B", "A"}));
    auto added = std::make_shared<Layer>(e.getNextLayerID(), "New", 0, 1, 1, 1, std::nullopt, nullptr);
    // The position counts from the back, so 0 puts the new layer behind the background G. This is
    // the opposite of the data's orders.
    e.insertLayer(added, 0);
    EXPECT_EQ(stack(e), (std::vector<std::string>{"New", "G", "C", "B", "A"}));
    EXPECT_EQ(name(e.bottomLayer), "New");
    EXPECT_EQ(name(e.getLayerByName("New")), "New");
    EXPECT_EQ(e.getLayerById(4), added);

    auto a = e.getLayerByName("A");
    // Positions out of range are held to the ends of the stack: -5 acts as 0, the back, and 99 as
    // the last index, the front.
    e.moveLayerToOrder(a, -5);
    EXPECT_EQ(stack(e), (std::vector<std::string>{"A", "New", "G", "C", "B"}));
    e.moveLayerToOrder(a, 99);
    EXPECT_EQ(stack(e), (std::vector<std::string>{"New", "G", "C", "B", "A"}));

    auto late = std::make_shared<Layer>(9, "Late", 0, 1, 1, 1, std::nullopt, nullptr);
    // With five layers the valid positions are 0 to 5, where 5 appends. 42 is therefore taken as 5
    // and Late becomes the new front and top layer.
    e.insertLayer(late, 42);
    EXPECT_TRUE(traces.contains("Layer order 42 is outside 0 to 5; using 5."));
    EXPECT_EQ(stack(e).back(), "Late");
    EXPECT_EQ(name(e.topLayer), "Late");

    e.removeLayer(late);
    e.removeLayer(added);
    EXPECT_EQ(stack(e), (std::vector<std::string>{"G", "C", "B", "A"}));
    EXPECT_EQ(e.getLayerById(9, false), nullptr);
    // G is rearmost in the stack, but as a background it cannot be the bottom layer, so C is.
    EXPECT_EQ(name(e.bottomLayer), "C");
    EXPECT_EQ(name(e.topLayer), "A");
    EXPECT_EQ(e.interactiveLayers.size(), 3u);
    e.moveLayerToOrder(late, 0);
    EXPECT_EQ(stack(e), (std::vector<std::string>{"G", "C", "B", "A"})) << "a layer out of the stack is not moved";
}

TEST_F(LayerTreeTest, SwitchingScenesLeavesNothingBehind) {
    scene(1, {{7, 0, "Ground"}, {8, 1, "Sky", true}});
    scene(2, {{0, 0, "Other"}});
    Engine& e = start();
    // This reference keeps the layer alive through cleanup(), so the test can see that its tiles
    // and actors were really removed and not just dropped from the engine's lists.
    auto ground = std::dynamic_pointer_cast<Layer>(e.getLayerById(7));
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->tiles->tileCount(), 5);
    // Tile 1 is placed three times but is listed once, so its placements advance together.
    ASSERT_EQ(e.animatedTiles.size(), 1u);
    EXPECT_TRUE(e.animatedTiles[0]->updateSource) << "the scene start marks its tiles";
    EXPECT_EQ(e.terrainGrids.size(), 1u);
    // Added by hand so that both containers have something for cleanup() to remove.
    ground->actorContainer->addChild(std::make_shared<platform::display::Sprite>());
    e.hudLayer->actorContainer->addChild(std::make_shared<platform::display::Sprite>());

    e.cleanup();
    EXPECT_EQ(e.master->numChildren(), 0);
    EXPECT_TRUE(e.layers.empty() && e.layersByName.empty() && e.layersToDraw.empty());
    EXPECT_TRUE(e.interactiveLayers.empty() && e.backgroundLayers.empty() && e.animatedTiles.empty());
    EXPECT_EQ(ground->actorContainer->numChildren(), 0);
    EXPECT_EQ(ground->tiles->tileCount(), 0);
    EXPECT_EQ(e.hudLayer->actorContainer->numChildren(), 0) << "the HUD layer is emptied too";
    EXPECT_FALSE(e.camera);

    // Possible without another start(), since start() wrote the files of both scenes. The old
    // scene is torn down first, by the cleanup() above.
    e.loadScene(2);
    EXPECT_EQ(stack(e), (std::vector<std::string>{"Other"}));
    EXPECT_EQ(e.getLayerById(7, false), nullptr);
    EXPECT_TRUE(e.animatedTiles.empty());
    // After the change of scene the HUD must still be directly in front of master, or the new
    // layers could cover it.
    EXPECT_EQ(e.root->getChildIndex(e.hudLayer.get()), e.root->getChildIndex(e.master.get()) + 1);
}

TEST_F(LayerTreeTest, TheColourLayerShowsTheSceneBackgroundOrBlack) {
    struct Case {
        const char* name;
        Colour colour;
        bool gradient;
        // Not read when gradient is set.
        std::uint32_t solid;
    } cases[] = {{"none draws black", Colour::None, false, 0x000000},
                 {"a colour", Colour::Solid, false, 0x336699},
                 {"a gradient", Colour::Gradient, true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenes_.clear();
        scene(1, {{0, 0, "Main"}}, c.colour);
        Engine& e = start();
        const auto& cmds = e.colorLayer->graphics().commands();
        // Fatal, because front() on an empty list would be undefined behaviour.
        ASSERT_FALSE(cmds.empty());
        if (c.gradient) {
            EXPECT_TRUE(std::holds_alternative<platform::display::Graphics::GradientFill>(cmds.front()));
        } else {
            auto* fill = std::get_if<platform::display::Graphics::SolidFill>(&cmds.front());
            ASSERT_TRUE(fill);
            EXPECT_EQ(fill->color, c.solid);
        }
        auto bounds = e.colorLayer->graphics().bounds();
        // The fill covers the view of 640 by 480, not the scene of 1280 by 960.
        EXPECT_EQ(bounds.width, 640);
        EXPECT_EQ(bounds.height, 480);
        stop();
    }
}

TEST_F(LayerTreeTest, TheStepScrollsTheLayersAndTheDrawRedrawsMovedOnes) {
    scene(1, {{7, 0, "Ground"}, {3, 1, "Far", false, 0.5}});
    Engine& e = start();
    auto ground = std::dynamic_pointer_cast<Layer>(e.getLayerById(7));
    auto far = std::dynamic_pointer_cast<Layer>(e.getLayerById(3));
    ASSERT_TRUE(ground && far);
    // One full step and draw clears the flags set by loading, so the checks after the camera move
    // see the effect of that move alone.
    e.update(Engine::STEP_SIZE);
    e.draw();
    EXPECT_FALSE(ground->cameraMoved) << "the first drawing pass places the tiles";
    EXPECT_FALSE(e.tileUpdated);

    // The arguments are the point to centre on, while cameraX and cameraY are the view's corner:
    // 500 - 320 = 180 and 400 - 240 = 160.
    e.moveCamera(500, 400);
    EXPECT_EQ(Engine::cameraX, 180);
    EXPECT_EQ(Engine::cameraY, 160);
    e.update(Engine::STEP_SIZE);
    EXPECT_EQ(ground->x(), -180);
    // Far has a scroll factor of 0.5, so it moves by half of 180. Its overlay takes the full
    // camera offset, without the factor.
    EXPECT_EQ(far->x(), -90);
    EXPECT_EQ(far->overlay->x(), 180);
    EXPECT_TRUE(ground->cameraMoved);
    e.draw();
    EXPECT_FALSE(ground->cameraMoved);
    EXPECT_FALSE(far->cameraMoved);
}

TEST_F(LayerTreeTest, AnimatedTilesAdvanceOnTheEngineClockUnlessPaused) {
    scene(1, {{7, 0, "Ground"}});
    Engine& e = start();
    ASSERT_EQ(e.animatedTiles.size(), 1u);
    auto& water = *e.animatedTiles[0];
    // Drawing first clears tileUpdated, so the flag seen after the steps can come from the steps
    // alone.
    e.draw();
    for (int i = 0; i < 10; ++i) e.update(Engine::STEP_SIZE);
    EXPECT_EQ(water.currFrame, 0);
    EXPECT_FALSE(e.tileUpdated) << "no frame changed";
    // Ten steps leave the first frame showing; the eleventh brings the change and raises
    // tileUpdated, which the next draw clears.
    e.update(Engine::STEP_SIZE);
    EXPECT_EQ(water.currFrame, 1);
    EXPECT_TRUE(e.tileUpdated);
    e.draw();
    EXPECT_FALSE(e.tileUpdated);

    Engine::paused = true;
    // Nearly three times the steps that changed the frame before, so a clock still running would
    // show in currFrame.
    for (int i = 0; i < 30; ++i) e.update(Engine::STEP_SIZE);
    EXPECT_EQ(water.currFrame, 1) << "a paused game keeps its tiles' frames";
    EXPECT_EQ(water.currTime, 10);
    Engine::paused = false;
}

TEST_F(LayerTreeTest, TheCameraIsHeldToTheSceneAlsoUnderZoom) {
    struct Case {
        const char* name;
        int32_t sceneW, sceneH;
        bool limit;
        double zoom;
        // The point to centre on. The expected corner is this point less half the view, held to
        // the scene when limit is set. Unlimited, 5000 - 320 = 4680 and -100 - 240 = -340.
        double x, y;
        // Zoom 2 shrinks the view to 320 by 240, so the furthest corner is 1280 - 320 = 960 and
        // 960 - 240 = 720. At zoom 0.25 the view is 2560 wide, more than the scene, and the corner
        // stays at 0.
        double cameraX, cameraY;
    } cases[] = {
        {"inside", 1280, 960, true, 1, 500, 400, 180, 160},
        {"far right and low", 1280, 960, true, 1, 5000, 5000, 640, 480},
        {"far left and high", 1280, 960, true, 1, -300, -10, 0, 0},
        {"a scene smaller than the view", 320, 240, true, 1, 900, 900, 0, 0},
        {"not limited", 1280, 960, false, 1, 5000, -100, 4680, -340},
        {"zoomed in, far right", 1280, 960, true, 2, 5000, 5000, 960, 720},
        {"zoomed in, inside", 1280, 960, true, 2, 500, 400, 340, 280},
        {"zoomed out, wider than the scene", 1280, 960, true, 0.25, 500, 400, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scenes_.clear();
        scene(1, {{0, 0, "Main"}}, Colour::None, c.sceneW, c.sceneH);
        Engine& e = start();
        Engine::limitCameraToScene = c.limit;
        // Set before the move, so that the camera is centred with the zoomed view's half size.
        e.setZoom(c.zoom);
        e.moveCamera(c.x, c.y);
        EXPECT_EQ(Engine::cameraX, c.cameraX);
        EXPECT_EQ(Engine::cameraY, c.cameraY);
        Engine::limitCameraToScene = true;
        stop();
    }
}

TEST_F(LayerTreeTest, ZoomScalesTheRootAndKeepsTheHudItsSize) {
    scene(1, {{0, 0, "Main"}});
    Engine& e = start();
    e.moveCamera(5000, 5000);
    e.setZoom(2);
    EXPECT_EQ(e.root->scaleX(), 2);
    EXPECT_EQ(Engine::screenWidth, 320);
    // Half of the zoomed height: 480 / 2 = 240, then 120.
    EXPECT_EQ(Engine::screenHeightHalf, 120);
    // The HUD sits under the root, so 0.5 cancels the root's scale of 2.
    EXPECT_EQ(e.hudLayer->scaleX(), 0.5);
    // The far right for the narrower view: 1280 - 320. Zooming around the old view's centre would
    // give 800 instead.
    EXPECT_EQ(Engine::cameraX, 960) << "the camera is held again with the new view";
    EXPECT_EQ(e.colorLayer->graphics().bounds().width, 320);
    // The factor is absolute: setting 2 twice leaves 2, not 4.
    e.setZoom(2);
    e.setZoom(0);
    EXPECT_TRUE(traces.contains("You cannot set Zoom less than or equal to 0"));
    // NaN compares false with everything, so a plain test for zero or less would let it through.
    e.setZoom(std::nan(""));
    EXPECT_EQ(e.zoomMultiplier, 2) << "neither 0 nor NaN is taken";
}

// The window the engine's screen set-up drives, with a state of its own.
class FakeWindow : public ScreenDevice {
public:
    bool full = false, minimized = false;
    int switches = 0, w = 0, h = 0;
    // Stores the windowed size alone. width() and height() report 1920 by 1080 while full is set,
    // and return to the stored size afterwards.
    void resize(int width, int height) override {
        w = width;
        h = height;
    }
    // Changes the state without sending an event, so the tests dispatch "resize" themselves where
    // the engine should notice.
    void setFullScreen(bool f) override {
        full = f;
        ++switches;
    }
    double fullScreenWidth() const override { return 1920; }
    double fullScreenHeight() const override { return 1080; }
    bool isFullScreen() const override { return full; }
    bool isMinimized() const override { return minimized; }
    int width() const override { return full ? 1920 : w; }
    int height() const override { return full ? 1080 : h; }
};

TEST_F(LayerTreeTest, FullScreenOnAndOffFollowsTheWindow) {
    FakeWindow window;
    // Set before start(), so that the engine's screen set-up already finds this window.
    Universal::window = &window;
    scene(1, {{0, 0, "Main"}});
    Engine& e = start();
    int heard = 0;
    e.listeners->fullscreenListeners.add([&](auto&) { ++heard; });

    e.setFullScreen(true);
    EXPECT_TRUE(e.isFullScreen);
    EXPECT_TRUE(e.isInFullScreen());
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(traces.contains("Set fullScreen: true"));
    EXPECT_FALSE(e.ignoreResize);
    e.setFullScreen(true);
    EXPECT_EQ(heard, 1) << "already in full screen";

    // The user leaves full screen by other means; a minimised window's resize does not count.
    window.full = false;
    window.minimized = true;
    harness.stage->dispatchEvent("resize");
    EXPECT_TRUE(e.isFullScreen);
    e.onWindowRestore();
    EXPECT_TRUE(window.full) << "restoring brings the window back to full screen";
    window.full = false;
    window.minimized = false;
    harness.stage->dispatchEvent("resize");
    EXPECT_FALSE(e.isFullScreen);
    // One call for entering and one for leaving; the minimised resize and the restore in between
    // added none.
    EXPECT_EQ(heard, 2);

    // The fake window still reports that it is not full, so the engine's flag follows this call
    // and not the window's state.
    e.onWindowFullScreen();
    EXPECT_TRUE(e.isFullScreen);
    e.toggleFullScreen();
    EXPECT_FALSE(e.isFullScreen);
    EXPECT_FALSE(window.full);
    // The window is a local and is gone before TearDown stops the engine, so the global pointer
    // must be cleared here.
    Universal::window = nullptr;
}

}  // namespace
