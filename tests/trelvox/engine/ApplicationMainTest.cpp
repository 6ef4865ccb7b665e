/*
 * Starts the whole application headless from a game folder that each test fills, then checks the
 * exit status, what went to standard error and the state the run left behind. A test writes its
 * configuration first, and scene files if it asks for game data, since run reads them. The
 * application, the engine and the configuration are static and outlive run, which is how the tests
 * can inspect them and even run more frames. Shutdown takes them down, so a test that starts the
 * application several times calls it between the runs.
 */
#include "trelvox/engine/ApplicationMain.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "support/DataFixture.h"
#include "support/StartupTest.h"
#include "support/TraceCapture.h"
#include "support/Unprivileged.h"
#include "trelvox/base/Record.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/models/collision/CollisionInfo.h"
#include "trelvox/data/Scene.h"
#include "trelvox/utils/Utils.h"

namespace {

using namespace trelvox::engine;
namespace fs = std::filesystem;

class ApplicationMainTest : public trelvox::testing::StartupTest {
protected:
    // Headless for a fixed number of frames. gameData is left at its default, so these runs need
    // no scene files.
    StartOptions options(std::int64_t frames) { return StartOptions{dir_, true, frames}; }
};

// The stage of 320 x 240 at gameScale 2 gives the 640 x 480 window and the asset scale 2x that the
// tests expect.
const char* kConfig = R"({"stageWidth":320,"stageHeight":240,"initSceneID":2,"releaseMode":false,
  "config-desktop":{"gameScale":2.0,"scales":["1x","2x"],"scaleMode":"NO_SCALING"}})";

TEST_F(ApplicationMainTest, HeadlessStartRunsTheEngine) {
    writeConfig(kConfig);
    // Has to be in place before run, as the traces looked for below come during the start.
    trelvox::testing::TraceCapture t;
    EXPECT_EQ(ApplicationMain::run(options(4)), 0);
    ASSERT_TRUE(Engine::engine);
    // Just the ID taken from the configuration; no scene with that number has been written to the
    // folder.
    EXPECT_EQ(Engine::engine->sceneToEnter, 2);
    EXPECT_TRUE(Engine::engine->sceneInitialized);
    EXPECT_EQ(Engine::IMG_BASE, "2x");
    EXPECT_EQ(ApplicationMain::app->window().width(), 640);
    EXPECT_EQ(ApplicationMain::app->window().height(), 480);
    EXPECT_GT(Engine::totalElapsedTime, 0);
    EXPECT_FALSE(ApplicationMain::preloader->parent());  // gone before the Engine was made
    // The initScreen traces of create appear outside release mode, and before the Engine exists.
    EXPECT_TRUE(t.contains("initScreen"));
    EXPECT_TRUE(t.contains("Asset Scale: 2x"));
}

TEST_F(ApplicationMainTest, ReleaseModeSilencesTracingAfterTheConfiguration) {
    writeConfig(R"({"stageWidth":320,"stageHeight":240,"gameScale":1,"scales":["1x"],"releaseMode":true})");
    trelvox::testing::TraceCapture t;
    EXPECT_EQ(ApplicationMain::run(options(1)), 0);
    // The same trace is expected outside release mode in the test above, so its absence here comes
    // from releaseMode.
    EXPECT_FALSE(t.contains("initScreen"));
    EXPECT_FALSE(trelvox::base::traceEnabled());
}

TEST_F(ApplicationMainTest, AnEscapingErrorPrintsAndGives255) {
    // A game folder's configuration is named by its full path, with the place of the fault.
    const fs::path config = dir_ / "config" / "game-config.json";
    const std::string file = config.string();
    // A folder and a pipe share this message, because both are told by their file type and not by
    // a failed read.
    const std::string unreadable = "Error : Asset " + file + " is not a regular file";
    struct C {
        const char* name;
        std::function<void()> make;
        std::string expect;
    };
    // The broken text is 14 bytes long, so byte 15 is its end, where a value should have followed.
    // A pipe without a writer would block whoever opened it for reading, so this case also shows
    // that the start does not hang.
    for (const C& c : std::vector<C>{
             {"broken json", [&] { writeConfig(R"({"stageWidth":)"); },
              "Error : " + file + ": not valid JSON at byte 15"},
             {"wrong type", [&] { writeConfig(R"({"stageWidth":"x"})"); }, "Error : " + file + ": key \"stageWidth\""},
             {"missing", [] {}, "Error : config/game-config.json: configuration not found"},
             // There but not readable: reported, not replaced by the built-in configuration.
             {"a folder", [&] { fs::create_directories(config); }, unreadable},
             {"a pipe", [&] { ASSERT_EQ(::mkfifo(config.c_str(), 0600), 0); }, unreadable}}) {
        SCOPED_TRACE(c.name);
        // Clears whatever the last round left, be it a file, a folder or a pipe, so that the
        // missing case finds nothing there.
        fs::remove_all(config);
        c.make();
        trelvox::testing::TraceCapture t;
        ::testing::internal::CaptureStderr();
        int status = ApplicationMain::run(options(1));
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 255);
        // rfind from position 0 matches only at the beginning, so the message must start this way
        // and may go on with details.
        EXPECT_EQ(err.rfind(c.expect, 0), 0u) << err;
        EXPECT_EQ(err.back(), '\n');
        // The next round starts the application anew and must not meet what is left of this one.
        ApplicationMain::shutdown();
    }
}

TEST_F(ApplicationMainTest, AConfigurationThatMayNotBeReadIsAnError) {
    writeConfig(kConfig);
    const fs::path config = dir_ / "config" / "game-config.json";
    fs::permissions(config, fs::perms::none);
    // The superuser may read a file whatever its permission bits say, so the check goes through a
    // helper for an ordinary user; otherwise the start could succeed.
    trelvox::testing::expectAsOrdinaryUser(dir_, [&] {
        trelvox::testing::TraceCapture t;
        ::testing::internal::CaptureStderr();
        int status = ApplicationMain::run(options(1));
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, 255);
        // Compared in full: one line with the path and the system's reason, and nothing else on
        // standard error.
        EXPECT_EQ(err, "Error : Cannot open asset " + config.string() + ": Permission denied\n");
    });
}

// A game folder whose data holds scenes 2 and 5.
void writeTwoScenes(const fs::path& folder) {
    trelvox::testing::GameFixture game;
    // The headers make the scenes known to the game, and each one then needs its own scene file,
    // written below.
    game.sceneHeaders = {{2, "Two"}, {5, "Five"}};
    game.writeTo(folder);
    for (int id : {2, 5})
        game.writeFile(folder, trelvox::testing::scenePath(id), trelvox::testing::sceneFile(id, 320, 240, 32, nullptr));
}

TEST_F(ApplicationMainTest, HeadlessRunWithoutAFrameCountStopsAtTheDefault) {
    writeConfig(kConfig);
    writeTwoScenes(dir_);
    // With no frame count a headless run has nobody to close it, so the default count has to end
    // it.
    StartOptions o{dir_, true, std::nullopt};
    o.gameData = true;
    trelvox::testing::TraceCapture t;
    EXPECT_EQ(ApplicationMain::run(o), 0);
    EXPECT_EQ(ApplicationMain::app->frameCount(), StartOptions::DEFAULT_HEADLESS_FRAMES);
    ASSERT_TRUE(Engine::engine->scene);
    EXPECT_EQ(Engine::engine->scene->ID, 2);
    EXPECT_TRUE(Engine::engine->scene->isLoaded());
    // Called by the test itself so that the checks after it see what a shutdown leaves.
    ApplicationMain::shutdown();
    // The registry and the game model go with the application.
    EXPECT_FALSE(trelvox::data::Data::exists());
    EXPECT_FALSE(trelvox::data::GameModel::exists());
}

TEST_F(ApplicationMainTest, AMissingInitialSceneEndsTheRunWithAStatus) {
    // Release mode silences the trace; standard error still tells.
    writeConfig(
        R"({"stageWidth":320,"stageHeight":240,"gameScale":1,"initSceneID":7,"releaseMode":true,"scales":["1x"]})");
    // The folder holds scenes 2 and 5 while the configuration asks for 7.
    writeTwoScenes(dir_);
    StartOptions o{dir_, true, 100};
    o.gameData = true;
    o.screenshot = dir_ / "never.png";
    trelvox::testing::TraceCapture t;
    ::testing::internal::CaptureStderr();
    int status = ApplicationMain::run(o);
    std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, StartOptions::NO_SCENE_STATUS);
    EXPECT_EQ(err, "Could not load scene: 7\n");
    // The application object is still there to be asked, but it ended before its first frame.
    EXPECT_EQ(ApplicationMain::app->frameCount(), 0);
    // No other scene is loaded in place of the missing one.
    for (int id : {2, 5}) EXPECT_FALSE(trelvox::data::GameModel::get().scenes.at(id)->isLoaded());
    EXPECT_FALSE(fs::exists(dir_ / "never.png"));  // no picture of a game that did not start
}

TEST_F(ApplicationMainTest, AnInitialSceneWhoseFilesCannotBeReadEndsTheRunWithAStatus) {
    writeConfig(kConfig);
    // damage runs on a freshly written folder and spoils the initial scene; expect is the
    // beginning of the message.
    struct C {
        const char* name;
        std::function<void()> damage;
        std::string expect;
    } cases[] = {
        {"missing", [&] { fs::remove(dir_ / trelvox::testing::scenePath(2)); },
         "Error : Scene 2 (Two): Could not load assets/data/scene-2.qel.\n"},
        {"truncated", [&] { fs::resize_file(dir_ / trelvox::testing::scenePath(2), 20); }, "Error : "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Writes both scenes again, so the truncated case cuts a whole file although the round
        // before removed it.
        writeTwoScenes(dir_);
        c.damage();
        StartOptions o{dir_, true, 10};
        o.gameData = true;
        trelvox::testing::TraceCapture t;
        ::testing::internal::CaptureStderr();
        int status = ApplicationMain::run(o);
        std::string err = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(status, StartOptions::NO_SCENE_STATUS);
        // For the truncated file only the prefix is required, as the rest depends on where reading
        // stops.
        EXPECT_EQ(err.rfind(c.expect, 0), 0u) << err;
        // A start that fails this way leaves no engine behind.
        EXPECT_EQ(Engine::engine, nullptr);
        ApplicationMain::shutdown();
    }
}

TEST_F(ApplicationMainTest, ScreenshotOfTheLastHeadlessFrame) {
    writeConfig(kConfig);
    StartOptions o{dir_, true, 2};
    o.screenshot = dir_ / "shot.png";
    trelvox::testing::TraceCapture t;
    ASSERT_EQ(ApplicationMain::run(o), 0);
    // Read back from the disk, so the check covers the written file and not just the picture in
    // memory.
    auto png = platform::display::BitmapData::loadPng((dir_ / "shot.png").string());
    EXPECT_EQ(png->width(), 640);
    EXPECT_EQ(png->height(), 480);
    // Nothing of the scene is drawn yet: the window shows its black background.
    EXPECT_EQ(ApplicationMain::app->stage().color(), 0x000000u);
    // The first and the last pixel are opaque black. The stage colour carries no alpha, the
    // picture does.
    EXPECT_EQ(png->getPixel32(0, 0), 0xFF000000u);
    EXPECT_EQ(png->getPixel32(639, 479), 0xFF000000u);
}

// The end of the run tells the scene first, while the saves and the record
// are still open: what the scene has yet to write reaches them.
TEST_F(ApplicationMainTest, TheEndOfTheRunTellsTheSceneWhileSavesAndRecordAreOpen) {
    writeConfig(kConfig);
    StartOptions o = options(2);
    o.record = dir_ / "record.jsonl";
    ASSERT_EQ(ApplicationMain::run(o), 0);
    ASSERT_TRUE(Engine::engine && Engine::engine->listeners);
    std::vector<std::string> heard;
    // Added after the run has finished its frames, so only the shutdown can call it. It notes what
    // is open at that moment.
    Engine::engine->listeners->whenSceneEndsListeners.add([&](NoArgListeners&) {
        heard.push_back(std::string(trelvox::utils::Utils::sharedObjectStore() ? "saves" : "no saves") +
                        (trelvox::base::Record::enabled() ? ", record" : ", no record"));
        // Writing an event goes further than asking whether the record is enabled: the text has to
        // turn up in the file.
        trelvox::base::Record::event("ending");
    });
    ApplicationMain::shutdown();
    // Exactly one entry: the scene is told once, with both still open.
    EXPECT_EQ(heard, std::vector<std::string>{"saves, record"});
    // Read after the shutdown, when nothing more is being written to the record.
    std::ifstream in(dir_ / "record.jsonl");
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find(R"("event":"ending")"), std::string::npos) << text;
}

TEST_F(ApplicationMainTest, LiveReloadRebuildsTheGameOnce) {
    writeConfig(kConfig);
    trelvox::testing::TraceCapture t;
    ASSERT_EQ(ApplicationMain::run(options(2)), 0);
    // Kept to tell a screen reload, which leaves the engine in place, from a game reload, which
    // replaces it.
    Engine* first = Engine::engine;
    int listenerRuns = 0;
    Universal::addReloadListener([&] { ++listenerRuns; });
    // Set against its usual value, so that a reload that reset it would show.
    Engine::inFocus = false;
    Config::loadFromString(R"({"stageWidth":320,"stageHeight":240,"initSceneID":2,"releaseMode":false,
      "physicsMode":"SIMPLE_PHYSICS","config-desktop":{"gameScale":1.0,"scales":["1x","2x"]}})",
                           true);
    // physicsMode is new (not visited); gameScale changed: a screen reload only.
    EXPECT_EQ(ApplicationMain::app->run(2), 0);
    EXPECT_EQ(Engine::engine, first);
    EXPECT_EQ(listenerRuns, 0);
    EXPECT_EQ(Engine::IMG_BASE, "1x");
    EXPECT_EQ(ApplicationMain::app->window().width(), 320);

    // physicsMode now has an earlier value to differ from, so this change rebuilds the game.
    // gameScale changes in the same load, and still the listener runs only once.
    Config::loadFromString(R"({"stageWidth":320,"stageHeight":240,"initSceneID":2,"releaseMode":false,
      "physicsMode":"NORMAL_PHYSICS","config-desktop":{"gameScale":2.0,"scales":["1x","2x"]}})",
                           true);
    EXPECT_EQ(ApplicationMain::app->run(2), 0);
    EXPECT_NE(Engine::engine, nullptr);
    EXPECT_NE(Engine::engine, first);
    EXPECT_EQ(listenerRuns, 1);
    EXPECT_FALSE(Engine::inFocus);  // kept across the reload
    EXPECT_FALSE(Engine::NO_PHYSICS);
    EXPECT_EQ(ApplicationMain::universal->engine().get(), Engine::engine);
    // The same universal object is still on the stage, at the bottom, now with the new engine.
    EXPECT_EQ(ApplicationMain::app->stage().getChildIndex(ApplicationMain::universal), 0);
    Engine::inFocus = true;
}

TEST_F(ApplicationMainTest, AReloadOfTheGamePutsTheStaticsOfScriptsAndActorsBack) {
    writeConfig(kConfig);
    trelvox::testing::TraceCapture t;
    ASSERT_EQ(ApplicationMain::run(options(2)), 0);
    // Held weakly: the new engine may well take the old one's memory.
    std::weak_ptr<Engine> first = ApplicationMain::universal->engine();
    // If the pointer were empty from the start, the later check that the old engine is gone would
    // pass without proving anything.
    ASSERT_FALSE(first.expired());
    // From here to the reload the statics get values other than their defaults, so that each one
    // put back can be seen.
    ScriptState::mpx = 4;
    ScriptState::mry = 2;
    ScriptState::imageApiAutoscale = false;
    ScriptState::lastCreatedRegion = trelvox::base::Value(1);
    // This reference keeps the actor alive across the reload, so a missing last collided actor
    // means it was forgotten and not that it died.
    ActorPtr hit = Actor::make(nullptr, ActorSpec{});
    Actor::lastCollided = hit;
    // Leaves one spare record in the pool for the reload to clear out.
    trelvox::models::collision::CollisionInfo::recycle(std::make_shared<trelvox::models::collision::CollisionInfo>());
    ApplicationMain::reloadGame();
    ASSERT_NE(Engine::engine, nullptr);
    EXPECT_TRUE(first.expired()) << "the old engine is gone";
    EXPECT_EQ(Engine::engine, ApplicationMain::universal->engine().get());
    // Scripts hold their own pointer to the engine, which would otherwise still lead to the
    // destroyed one.
    EXPECT_EQ(ScriptState::engine, Engine::engine) << "the new engine is the one scripts reach";
    EXPECT_TRUE(trelvox::models::collision::CollisionInfo::infoArray.empty()) << "no spare collision records";
    EXPECT_EQ(ScriptState::mpx, 0);
    EXPECT_EQ(ScriptState::mry, 0);
    EXPECT_TRUE(ScriptState::imageApiAutoscale);
    EXPECT_TRUE(ScriptState::lastCreatedRegion.isNull());
    EXPECT_FALSE(Actor::getLastCollidedActor());
}

}  // namespace
