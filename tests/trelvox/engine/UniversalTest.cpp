/*
 * Checks how the root sprite turns the configuration into a window, a scale and a position, and
 * how the preloader hands over to the engine. A fake screen records the size and full-screen
 * requests, while the fixture installs it and a stage in the static state that the code under test
 * reads. Adding the root to the stage runs the screen set-up, so the configuration must be loaded
 * before that. Later tests go on from there to tracing, engine creation, reload hooks and the
 * preloader's completion, with and without an advertisement.
 */
#include "trelvox/engine/Universal.h"

#include <gtest/gtest.h>

#include "support/TraceCapture.h"
#include "trelvox/engine/TrelvoxPreloader.h"

namespace {

using namespace trelvox::engine;
using platform::display::Graphics;
using platform::display::Stage;
using trelvox::testing::TraceCapture;

// Stands in for the real window. Requests change its state as well as being recorded, so a size
// read after a request reflects it.
class FakeScreen : public ScreenDevice {
public:
    std::vector<std::string> calls;
    double screenW = 1920, screenH = 1080;
    bool full = false, minimized = false;
    void resize(int width, int height) override {
        calls.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
        w = width;
        h = height;
    }
    void setFullScreen(bool f) override {
        calls.push_back(f ? "full" : "normal");
        full = f;
    }
    bool isFullScreen() const override { return full; }
    bool isMinimized() const override { return minimized; }
    double fullScreenWidth() const override { return screenW; }
    double fullScreenHeight() const override { return screenH; }
    // The windowed size is kept apart from the full-screen size, so leaving full screen brings the
    // earlier width and height back even before a resize.
    int width() const override { return full ? int(screenW) : w; }
    int height() const override { return full ? int(screenH) : h; }
    int w = 640, h = 480;
};

class UniversalTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = Config::defines;
        Config::defines = {{"desktop", "1"}};
        Config::reset();
        // The set-up reads the screen through this static pointer, so it must be in place before a
        // root is added to the stage. It points into the fixture and is cleared in TearDown before
        // the fixture dies.
        Universal::window = &screen;
        stage = std::make_shared<Stage>(640, 480);
        stage->setColor(0x102030);
    }
    void TearDown() override {
        // Only some tests create an engine, so its statics are reset only when there is one. The
        // assignments after it undo what the screen set-up alone leaves behind.
        if (Engine::engine) Engine::resetStatics();
        Engine::stage = nullptr;
        Engine::SCALE = 1;
        Engine::IMG_BASE.clear();
        Universal::window = nullptr;
        Universal::engineServices = {};
        Config::defines = saved_;
        Config::reset();
        // The release mode test ends by changing this global switch. Tests that read traces depend
        // on it being on.
        trelvox::base::setTraceEnabled(true);
    }
    // Adding the sprite to the stage is what triggers initScreen, so traces and screen calls made
    // by the set-up appear during this call.
    std::shared_ptr<Universal> addRoot() {
        auto u = std::make_shared<Universal>();
        stage->addChild(u);
        return u;
    }
    std::map<std::string, std::string> saved_;
    FakeScreen screen;
    std::shared_ptr<Stage> stage;
};

TEST_F(UniversalTest, PlainWindowTracesItsSetUp) {
    Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x"]})");
    TraceCapture t;
    auto u = addRoot();
    // The complete list is compared, so an added, missing or reordered trace fails here.
    EXPECT_EQ(t.messages(),
              (std::vector<std::string>{"initScreen", "Game Width: 640", "Game Height: 480", "Game Scale: 1",
                                        "Window Width: 640", "Window Height: 480", "FullScreen Width: 1920",
                                        "FullScreen Height: 1080", "Enabled Scales: [1x]", "Scale Mode: NO_SCALING",
                                        "Theoretical Scale: 1", "Asset Scale: 1x", "Logical Width: 640",
                                        "Logical Height: 480", "Scale X: 1", "Scale Y: 1"}));
    // The window leaves full screen first and is resized after that.
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"normal", "resize 640x480"}));
    EXPECT_EQ(Engine::stage, stage.get());
    EXPECT_EQ(u->x(), 0);
    EXPECT_EQ(u->scaleX(), 1);
    ASSERT_TRUE(u->maskLayer);
    EXPECT_TRUE(u->maskLayer->graphics().empty());
    // Only the first addition to the stage sets the screen up.
    t.clear();
    stage->removeChild(u);
    stage->addChild(u);
    EXPECT_TRUE(t.messages().empty());
}

TEST_F(UniversalTest, FullScreenLetterboxAppliesTheLayout) {
    Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x","2x"],
                               "scaleMode":"SCALE_TO_FIT_LETTERBOX","startInFullScreen":true})");
    TraceCapture t;
    auto u = addRoot();
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"full"}));
    EXPECT_EQ(Engine::SCALE, 2);
    EXPECT_EQ(Engine::IMG_BASE, "2x");
    // At asset scale 2 the game is 1280x960. The fitting factor is the smaller of 1920/1280 = 1.5
    // and 1080/960 = 1.125, so it is drawn 1440 pixels wide, leaving (1920 - 1440) / 2 = 240 on
    // each side and nothing above or below.
    EXPECT_EQ(u->x(), 240);
    EXPECT_EQ(u->y(), 0);
    EXPECT_EQ(u->scaleX(), 1.125);
    EXPECT_EQ(Engine::screenScaleX, 1.125);
    EXPECT_EQ(Universal::logicalWidth, 640);
    EXPECT_EQ(Universal::windowWidth, 1920);
    // Four bands filled in the stage's colour, at full opacity.
    const auto& cmds = u->maskLayer->graphics().commands();
    // Each band takes three drawing commands, so indices 3 and 4 are the fill and the rectangle of
    // the second one. It runs from -240 to 0 and is 480 * 2 = 960 high.
    ASSERT_EQ(cmds.size(), 12u);
    auto fill = std::get<Graphics::SolidFill>(cmds[3]);
    EXPECT_EQ(fill.color, 0x102030u);
    EXPECT_EQ(fill.alpha, 1);
    auto left = std::get<Graphics::Rect>(cmds[4]);
    EXPECT_EQ(left.x, -240);
    EXPECT_EQ(left.width, 240);
    EXPECT_EQ(left.height, 960);
    EXPECT_TRUE(t.contains("Scale Mode: SCALE_TO_FIT_LETTERBOX"));
    EXPECT_TRUE(t.contains("Enabled Scales: [1x,2x]"));

    // Leaving full screen clears the bands.
    u->initScreen(false);
    EXPECT_TRUE(u->maskLayer->graphics().empty());
    EXPECT_EQ(screen.calls.back(), "resize 640x480");
}

TEST_F(UniversalTest, TracingFollowsReleaseMode) {
    Config::loadFromString(R"({"releaseMode":true})");
    // Without an explicit choice, release mode turns tracing off. An explicit true overrides that,
    // while an explicit false does not silence a build outside release mode, as the last check
    // shows.
    Universal::setupTracing(std::nullopt);
    EXPECT_FALSE(trelvox::base::traceEnabled());
    Universal::setupTracing(true);
    EXPECT_TRUE(trelvox::base::traceEnabled());
    Universal::setupTracing(false);
    EXPECT_FALSE(trelvox::base::traceEnabled());
    Config::loadFromString(R"({"releaseMode":false})");
    Universal::setupTracing(false);
    EXPECT_TRUE(trelvox::base::traceEnabled());
}

TEST_F(UniversalTest, PreloaderCompleteCreatesTheEngineAndTellsItTheSize) {
    Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x"],
                               "startInFullScreen":true})");
    TraceCapture t;
    auto u = addRoot();
    std::vector<std::string> events;
    // The listeners are added after the root, so they hear only what preloaderComplete sends and
    // not the earlier set-up.
    stage->addEventListener("resize", [&](platform::display::Event&) { events.push_back("resize"); });
    stage->addEventListener("fullScreen", [&](platform::display::Event&) { events.push_back("fullScreen"); });
    Universal::engineServices.renderContextKind = "opengl";
    u->preloaderComplete();
    ASSERT_TRUE(u->engine());
    EXPECT_EQ(Engine::engine, u->engine().get());
    EXPECT_EQ(u->engine()->root, u.get());
    EXPECT_EQ(events, (std::vector<std::string>{"resize", "fullScreen"}));
}

TEST_F(UniversalTest, ReloadHooksReachTheApplication) {
    std::vector<std::function<void()>> listeners;
    int reloads = 0;
    ApplicationHooks hooks;
    hooks.reloadGame = [&] { ++reloads; };
    hooks.reloadListeners = &listeners;
    Universal::reloadGame();  // no application yet: nothing happens
    // This is a plain pointer to a local object, and TearDown does not clear it, so the test sets
    // it back to null before the hooks go out of scope.
    Universal::am = &hooks;
    Universal::addReloadListener([] {});
    Universal::reloadGame();
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(listeners.size(), 1u);
    Universal::am = nullptr;
}

// ---- preloader ----

TEST_F(UniversalTest, PreloaderUnloadsAtOnceWithoutAnAdvertisement) {
    TraceCapture t;
    auto u = std::make_shared<Universal>();
    stage->addChild(u);
    auto p = TrelvoxPreloader::create(*stage);
    EXPECT_EQ(stage->getChildIndex(p), stage->getChildIndex(u) + 1);  // above the root sprite
    bool wasOnStage = true;
    int completions = 0;
    // The callback notes whether the preloader still has a parent at the moment of completion,
    // which a check made afterwards could not tell.
    p->onComplete.push_back([&] {
        wasOnStage = p->parent() != nullptr;
        ++completions;
    });
    // Progress alone does not complete anything, whatever the byte counts; onLoaded does.
    p->onUpdate(5, 10);
    EXPECT_EQ(p->bytesLoaded, 5);
    EXPECT_EQ(completions, 0);
    p->onLoaded();
    EXPECT_TRUE(p->ready);
    EXPECT_EQ(completions, 1);
    EXPECT_FALSE(wasOnStage);  // removed before the Engine is made
    p->adFinished();           // a late call does not complete twice
    EXPECT_EQ(completions, 1);
}

TEST_F(UniversalTest, PreloaderWaitsForTheAdvertisement) {
    auto p = TrelvoxPreloader::create(*stage);
    int completions = 0;
    p->onComplete.push_back([&] { ++completions; });
    // Completion needs both loading to be done and no advertisement playing. Whichever of the two
    // comes last triggers it, and the two halves of this test try both orders.
    p->adPlaying = true;
    p->onLoaded();
    EXPECT_EQ(completions, 0);
    p->adFinished();
    EXPECT_EQ(completions, 1);

    auto q = TrelvoxPreloader::create(*stage);
    int later = 0;
    q->onComplete.push_back([&] { ++later; });
    q->adPlaying = true;
    q->adFinished();  // before loading completes: only clears the flag
    EXPECT_EQ(later, 0);
    EXPECT_FALSE(q->adPlaying);
    q->onLoaded();
    EXPECT_EQ(later, 1);
}

}  // namespace
