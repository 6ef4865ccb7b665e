// The Engine's start on the game data: which scene begin and loadScene load,
// and the stop when no scene can be had.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/DataFixture.h"
#include "support/TraceCapture.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/Scene.h"

namespace {

using namespace trelvox::engine;
using trelvox::data::Data;
using trelvox::data::GameModel;
using trelvox::testing::GameFixture;
using trelvox::testing::TraceCapture;

// A test changes the game data first, then calls install, then start. Changes to the headers,
// atlases or attributes after install come too late for the files it has put in place.
class SceneStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration is static and shared by all tests in the program, so the defines are
        // saved before they are replaced and put back in TearDown.
        savedDefines_ = Config::defines;
        Config::reset();
        Config::defines = {{"desktop", "1"}};
        Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"scales":["1x"],"initSceneID":4})");
        stage = std::make_shared<platform::display::Stage>(640, 480);
        // Scene 4 is the configured initial scene and 8 is another one. A test may replace the
        // list before install.
        game.sceneHeaders = {{4, "Four"}, {8, "Eight"}};
    }
    void TearDown() override {
        // There may be no engine left to reset, as when the start threw.
        if (Engine::engine) Engine::resetStatics();
        // The services point at this fixture's clock and random source and hold a callback on the
        // fixture, so they must not outlive it.
        Universal::engineServices = {};
        Config::defines = savedDefines_;
        Config::reset();
    }
    // The data files and a record file for every scene header.
    void install() {
        game.install();
        for (const auto& [id, name] : game.sceneHeaders)
            game.assets->put(trelvox::testing::scenePath(id), trelvox::testing::sceneFile(id, 640, 480, 32, nullptr));
    }
    // Returns null if no engine was made. An error thrown on the way leaves the fixture's engine
    // pointer null, as the assignment is not reached.
    Engine* start(bool readsData = true) {
        universal = std::make_shared<Universal>();
        stage->addChild(universal);
        // Set before preloaderComplete, which makes and starts the engine. The callback collects
        // the scene ids the engine stops on, so an empty list means it did not stop.
        Universal::engineServices = {&clock, &random, "opengl", readsData, [this](int id) { stops.push_back(id); }};
        universal->preloaderComplete();
        engine = universal->engine().get();
        // Attached after the start, so the log holds only stages of later frames.
        if (engine) engine->stageLog = &log;
        return engine;
    }
    void frame(double ms) {
        clock.advance(ms);
        stage->dispatchEvent("enterFrame");
    }
    // Throws for an unknown id, where the index operator would quietly add an empty entry and
    // change the number of scenes.
    static std::shared_ptr<trelvox::data::Scene> model(int id) { return GameModel::get().scenes.at(id); }

    std::map<std::string, std::string> savedDefines_;
    TraceCapture traces;
    platform::system::VirtualClock clock;
    platform::system::Random random{3};
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<Universal> universal;
    GameFixture game;
    Engine* engine = nullptr;
    std::vector<int> stops;
    std::vector<EngineStage> log;
};

TEST_F(SceneStartTest, BeginOpensTheDataThenLoadsTheInitialScene) {
    install();
    ASSERT_TRUE(start());
    EXPECT_TRUE(Data::exists());
    EXPECT_EQ(GameModel::get().scenes.size(), 2u) << "the scene headers are made";
    ASSERT_TRUE(engine->scene);
    // The same object as in the game model, not an equal one: the engine works on the model's own
    // scene.
    EXPECT_EQ(engine->scene, model(4));
    EXPECT_TRUE(engine->scene->isLoaded());
    EXPECT_FALSE(model(8)->isLoaded());
    EXPECT_TRUE(engine->hasScene());
    EXPECT_EQ(engine->loadedSceneID(), 4);
    EXPECT_TRUE(engine->isRunning());
    frame(20);
    // Counts one kind of entry, so other stages in the log do not matter.
    EXPECT_EQ(std::count(log.begin(), log.end(), EngineStage::Step), 1);
    EXPECT_TRUE(stops.empty());
}

TEST_F(SceneStartTest, BeginTakesTheActiveAtlasesAndTheDefaultAttributes) {
    // Listed as 3, 1, 2 on purpose. Only those marked for all scenes are expected, so 2 drops out
    // and the map holds 1 and 3.
    game.atlases = {{.id = 3, .name = "Three", .members = {}, .allScenes = true},
                    {.id = 1, .name = "One", .members = {}, .allScenes = true},
                    {.id = 2, .name = "Level", .members = {}, .allScenes = false}};
    game.gameAttributes = {{"lives", trelvox::testing::constant(trelvox::base::Value(3))},
                           {"levels", trelvox::testing::dynamicList({1, 2})}};
    install();
    ASSERT_TRUE(start());
    EXPECT_EQ(engine->atlasesToLoad, (std::map<int, int>{{1, 1}, {3, 3}}));
    // The keys keep the order they were given in; sorted by name, "levels" would come first.
    EXPECT_EQ(engine->gameAttributes->keys(), (std::vector<std::string>{"lives", "levels"}));
    EXPECT_EQ(engine->gameAttributes->get("lives").asInt(), 3);
    // Shared, not copied: the game changes the model's list in place.
    const auto& defaults = GameModel::get().gameAttributes;
    EXPECT_EQ(engine->gameAttributes->get("levels").listRef(), defaults->get("levels").listRef());
    // The set of attributes is the engine's own object, even though the list inside it is shared.
    EXPECT_NE(engine->gameAttributes, defaults);
}

TEST_F(SceneStartTest, UnknownIdsFallBackToTheInitialScene) {
    install();
    start();
    struct C {
        int requested, loaded;
    };
    // A known id, minus one, an unknown id and the initial id itself. Each round starts with the
    // scene of the round before, so 8 is unloaded before minus one leads back to 4.
    for (C c : {C{8, 8}, C{-1, 4}, C{99, 4}, C{4, 4}}) {
        SCOPED_TRACE(c.requested);
        // Held here because cleanup makes the engine drop its own pointer.
        auto before = engine->scene;
        engine->cleanup();
        EXPECT_FALSE(before->isLoaded()) << "the teardown unloads the scene it had";
        engine->loadScene(c.requested);
        EXPECT_EQ(engine->scene, model(c.loaded));
        EXPECT_TRUE(engine->scene->isLoaded());
        EXPECT_EQ(engine->loadedSceneID(), c.loaded);
        EXPECT_TRUE(engine->isRunning());
    }
    // Falling back is not an error: no message is written for 99 either.
    EXPECT_FALSE(traces.contains("Could not load scene"));
}

TEST_F(SceneStartTest, CleanupUnloadsTheLoadedSceneOnce) {
    install();
    start();
    auto four = engine->scene;
    engine->cleanup();
    EXPECT_FALSE(four->isLoaded());
    EXPECT_FALSE(engine->scene) << "the engine lets go of the scene model";
    // Loaded by hand, so that a second unload would be noticed.
    four->load();
    engine->cleanup();
    EXPECT_TRUE(four->isLoaded()) << "a second teardown has no scene to unload";
    EXPECT_FALSE(engine->hasScene());
    EXPECT_EQ(engine->loadedSceneID(), -1);
}

TEST_F(SceneStartTest, AMissingInitialSceneStopsTheEngine) {
    // The configuration still asks for 4. The engine does not turn to 8 just because it is the one
    // scene there is.
    game.sceneHeaders = {{8, "Eight"}};
    install();
    // The start still gives an engine; it is stopped, not absent.
    ASSERT_TRUE(start());
    EXPECT_TRUE(traces.contains("Could not load scene: 4"));
    EXPECT_EQ(stops, std::vector<int>{4});
    EXPECT_FALSE(engine->hasScene());
    EXPECT_FALSE(engine->scene);
    EXPECT_FALSE(engine->isRunning());
    EXPECT_FALSE(model(8)->isLoaded());
    // The stage no longer drives it: no frame runs, not even the hand-over.
    frame(50);
    frame(50);
    // Proves that neither frame did anything, since the log was attached before both.
    EXPECT_TRUE(log.empty());
    // Its other stage listeners stay until the engine is detached.
    Engine::resetStatics();
}

TEST_F(SceneStartTest, ALaterMissingSceneTracesTheRequestedId) {
    install();
    start();
    engine->cleanup();
    // With the scenes gone the fallback to 4 fails as well, yet the message and the callback name
    // 9, the id that was asked for.
    GameModel::get().scenes.clear();  // the game model no longer holds any scene
    engine->loadScene(9);
    EXPECT_TRUE(traces.contains("Could not load scene: 9"));
    EXPECT_EQ(stops, std::vector<int>{9});
    EXPECT_FALSE(engine->isRunning());
}

TEST_F(SceneStartTest, ADataErrorGoesUpOutOfTheStart) {
    install();
    // Replaces the good file that install has just put there, so the start fails while reading it.
    game.assets->put(Data::GAME_FILE, std::string("not a data file"));
    try {
        start();
        // Reached only if start returns normally. An exception of another type is not caught below
        // and fails the test too.
        FAIL() << "nothing thrown";
    } catch (const trelvox::base::ScriptText&) {
        // The reader's own text about the file.
    }
    // A failed read must not leave a data object behind that later code would take for a usable
    // one.
    EXPECT_FALSE(Data::exists());
    // Nothing points at the engine that was never made.
    EXPECT_EQ(Engine::engine, nullptr);
    // The Universal is already on the stage, so a frame event must be harmless without an engine.
    frame(20);
}

// Nothing is installed. Unlike with data, the unknown id 12 is taken as it is; only minus one
// leads to the initial scene 4.
TEST_F(SceneStartTest, WithoutDataEveryIdButMinusOneIsAnEmptyScene) {
    ASSERT_TRUE(start(false));
    EXPECT_FALSE(Data::exists()) << "no data is read";
    EXPECT_EQ(engine->loadedSceneID(), 4);
    EXPECT_FALSE(engine->scene);
    engine->cleanup();
    engine->loadScene(-1);
    EXPECT_EQ(engine->loadedSceneID(), 4);
    engine->cleanup();
    engine->loadScene(12);
    EXPECT_EQ(engine->loadedSceneID(), 12);
}

}  // namespace
