#pragma once

// An Engine started on a stage as the application starts it (root sprite,
// preloader done), on a virtual clock, under a configuration of the test's;
// the configuration is put back and the engine detached afterwards.

#include <map>
#include <memory>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/display/InputEvents.h"
#include "platform/display/Stage.h"
#include "platform/net/HttpClient.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "platform/system/UrlOpener.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/engine/input/Input.h"

namespace trelvox::testing {

class EngineHarness {
public:
    // config: the configuration's JSON text, read as a desktop build reads it.
    EngineHarness(const std::string& config, int stageWidth, int stageHeight)
        : stage(std::make_shared<platform::display::Stage>(stageWidth, stageHeight)) {
        saved_ = engine::Config::defines;
        engine::Config::reset();
        engine::Config::defines = {{"desktop", "1"}};
        engine::Config::loadFromString(config);
    }
    ~EngineHarness() {
        stop();
        engine::Universal::engineServices = {};
        engine::Config::defines = saved_;
        engine::Config::reset();
    }
    EngineHarness(const EngineHarness&) = delete;
    EngineHarness& operator=(const EngineHarness&) = delete;

    // readsData: the engine opens the installed game data.
    engine::Engine& start(bool readsData = true) {
        stop();
        universal = std::make_shared<engine::Universal>();
        stage->addChild(universal);
        engine::Universal::engineServices = {&clock, &random, "opengl", readsData, {}, mixer, urlOpener, http};
        universal->preloaderComplete();
        return *universal->engine();
    }
    void stop() {
        // The input state is the process's: each test starts from none.
        engine::input::Input::resetStatics();
        if (engine::Engine::engine) engine::Engine::resetStatics();
        // The scripts' statics too: the last created actor, kept past the
        // run, would be freed at exit after the tween lists its tweens are
        // in, and the mouse positions would reach the next test.
        engine::ScriptState::reset();
        if (universal) stage->removeChild(universal.get());
        universal.reset();
    }

    // A mouse event at a stage point, as the window sends one: the pointer
    // is there first. `down` is whether the button is held.
    void mouse(const std::string& type, double x, double y, bool down) {
        stage->setPointer(x, y);
        platform::display::MouseEvent e(type);
        e.stageX = e.localX = x;
        e.stageY = e.localY = y;
        e.buttonDown = down;
        stage->dispatchEvent(e);
    }
    // A frame as the application runs one: the clock moved on by `ms`, then
    // the stage's enterFrame.
    void frame(double ms) {
        clock.advance(ms);
        stage->dispatchEvent("enterFrame");
    }

    platform::system::VirtualClock clock;
    platform::system::Random random{3};
    // Where the engine's sound channels play; none plays nothing.
    platform::audio::Mixer* mixer = nullptr;
    // The browser, which only keeps the links it is given, and the web
    // requests (none makes the system's own).
    std::shared_ptr<platform::system::UrlOpener> urlOpener = std::make_shared<platform::system::RecordingUrlOpener>();
    std::shared_ptr<platform::net::HttpClient> http;
    std::shared_ptr<platform::display::Stage> stage;
    std::shared_ptr<engine::Universal> universal;

private:
    std::map<std::string, std::string> saved_;
};

}  // namespace trelvox::testing
