// The Engine's start on the game data: which scene begin and loadScene load,
// and the stop when no scene can be had.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "support/TraceCapture.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"

namespace {

using namespace trelvox::engine;
using trelvox::testing::TraceCapture;

class FakeData final : public GameDataPort {
public:
    void open() override {
        calls.push_back("open");
        if (failOpen) throw trelvox::base::ScriptText("assets/data/game.qel: bad header");
    }
    bool hasScene(int id) const override { return scenes.count(id) > 0; }
    std::vector<int> activeAtlases() const override { return atlases; }
    trelvox::base::MapRef gameAttributes() const override { return attributes; }
    void loadScene(int id) override { calls.push_back("load " + std::to_string(id)); }
    void unloadScene(int id) override { calls.push_back("unload " + std::to_string(id)); }
    void reset() override { calls.push_back("reset"); }

    std::set<int> scenes;
    std::vector<int> atlases;
    trelvox::base::MapRef attributes;
    bool failOpen = false;
    std::vector<std::string> calls;
};

class SceneStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedDefines_ = Config::defines;
        Config::reset();
        Config::defines = {{"desktop", "1"}};
        Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"scales":["1x"],"initSceneID":4})");
        stage = std::make_shared<platform::display::Stage>(640, 480);
    }
    void TearDown() override {
        if (Engine::engine) Engine::resetStatics();
        Universal::engineServices = {};
        Config::defines = savedDefines_;
        Config::reset();
    }
    Engine* start() {
        universal = std::make_shared<Universal>();
        stage->addChild(universal);
        Universal::engineServices = {&clock, &random, "opengl", &data, [this](int id) { stops.push_back(id); }};
        universal->preloaderComplete();
        engine = universal->engine().get();
        if (engine) engine->stageLog = &log;
        return engine;
    }
    void frame(double ms) {
        clock.advance(ms);
        stage->dispatchEvent("enterFrame");
    }

    std::map<std::string, std::string> savedDefines_;
    TraceCapture traces;
    platform::system::VirtualClock clock;
    platform::system::Random random{3};
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<Universal> universal;
    FakeData data;
    Engine* engine = nullptr;
    std::vector<int> stops;
    std::vector<EngineStage> log;
};

TEST_F(SceneStartTest, BeginOpensTheDataThenLoadsTheInitialScene) {
    data.scenes = {4, 8};
    ASSERT_TRUE(start());
    EXPECT_EQ(data.calls, (std::vector<std::string>{"open", "load 4"}));
    EXPECT_TRUE(engine->hasScene());
    EXPECT_EQ(engine->loadedSceneID(), 4);
    EXPECT_TRUE(engine->isRunning());
    frame(20);
    EXPECT_EQ(std::count(log.begin(), log.end(), EngineStage::Step), 1);
    EXPECT_TRUE(stops.empty());
}

TEST_F(SceneStartTest, BeginTakesTheActiveAtlasesAndTheDefaultAttributes) {
    data.scenes = {4};
    data.atlases = {3, 1};
    data.attributes = std::make_shared<trelvox::base::ValueMap>();
    auto list = std::make_shared<trelvox::base::ValueList>();
    data.attributes->set("lives", trelvox::base::Value(3));
    data.attributes->set("levels", trelvox::base::Value(list));
    ASSERT_TRUE(start());
    EXPECT_EQ(engine->atlasesToLoad, (std::map<int, int>{{1, 1}, {3, 3}}));
    EXPECT_EQ(engine->gameAttributes->keys(), (std::vector<std::string>{"lives", "levels"}));
    EXPECT_EQ(engine->gameAttributes->get("lives").asInt(), 3);
    // Shared, not copied: the game changes the model's list in place.
    EXPECT_EQ(engine->gameAttributes->get("levels").listRef(), list);
    EXPECT_NE(engine->gameAttributes, data.attributes);
}

TEST_F(SceneStartTest, UnknownIdsFallBackToTheInitialScene) {
    data.scenes = {4, 8};
    start();
    struct C {
        int requested, loaded;
    };
    for (C c : {C{8, 8}, C{-1, 4}, C{99, 4}, C{4, 4}}) {
        SCOPED_TRACE(c.requested);
        const int before = engine->loadedSceneID();
        data.calls.clear();
        engine->cleanup();
        engine->loadScene(c.requested);
        EXPECT_EQ(data.calls,
                  (std::vector<std::string>{"unload " + std::to_string(before), "load " + std::to_string(c.loaded)}));
        EXPECT_EQ(engine->loadedSceneID(), c.loaded);
        EXPECT_TRUE(engine->isRunning());
    }
    EXPECT_FALSE(traces.contains("Could not load scene"));
}

TEST_F(SceneStartTest, CleanupUnloadsTheLoadedSceneOnce) {
    data.scenes = {4};
    start();
    data.calls.clear();
    engine->cleanup();
    engine->cleanup();
    EXPECT_EQ(data.calls, std::vector<std::string>{"unload 4"});
    EXPECT_FALSE(engine->hasScene());
    EXPECT_EQ(engine->loadedSceneID(), -1);
}

TEST_F(SceneStartTest, AMissingInitialSceneStopsTheEngine) {
    data.scenes = {8};
    ASSERT_TRUE(start());
    EXPECT_TRUE(traces.contains("Could not load scene: 4"));
    EXPECT_EQ(stops, std::vector<int>{4});
    EXPECT_FALSE(engine->hasScene());
    EXPECT_FALSE(engine->isRunning());
    EXPECT_EQ(data.calls, std::vector<std::string>{"open"});
    // The stage no longer drives it: no frame runs, not even the hand-over.
    frame(50);
    frame(50);
    EXPECT_TRUE(log.empty());
    // Its other stage listeners stay until the engine is detached.
    Engine::resetStatics();
}

TEST_F(SceneStartTest, ALaterMissingSceneTracesTheRequestedId) {
    data.scenes = {4};
    start();
    data.scenes.clear();  // the data no longer holds any scene
    engine->cleanup();
    engine->loadScene(9);
    EXPECT_TRUE(traces.contains("Could not load scene: 9"));
    EXPECT_EQ(stops, std::vector<int>{9});
    EXPECT_FALSE(engine->isRunning());
}

TEST_F(SceneStartTest, ADataErrorGoesUpOutOfTheStart) {
    data.scenes = {4};
    data.failOpen = true;
    universal = std::make_shared<Universal>();
    stage->addChild(universal);
    Universal::engineServices = {&clock, &random, "opengl", &data, {}};
    try {
        universal->preloaderComplete();
        FAIL() << "nothing thrown";
    } catch (const trelvox::base::ScriptText& e) {
        EXPECT_EQ(e.text(), "assets/data/game.qel: bad header");
    }
    EXPECT_EQ(data.calls, std::vector<std::string>{"open"});
    // Nothing points at the engine that was never made.
    EXPECT_EQ(Engine::engine, nullptr);
    frame(20);
}

TEST_F(SceneStartTest, WithoutDataEveryIdButMinusOneIsAnEmptyScene) {
    Universal::engineServices = {&clock, &random, "opengl"};
    universal = std::make_shared<Universal>();
    stage->addChild(universal);
    universal->preloaderComplete();
    engine = universal->engine().get();
    ASSERT_TRUE(engine);
    EXPECT_EQ(engine->loadedSceneID(), 4);
    engine->cleanup();
    engine->loadScene(-1);
    EXPECT_EQ(engine->loadedSceneID(), 4);
    engine->cleanup();
    engine->loadScene(12);
    EXPECT_EQ(engine->loadedSceneID(), 12);
}

}  // namespace
