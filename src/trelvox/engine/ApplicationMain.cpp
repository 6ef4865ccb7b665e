#include "trelvox/engine/ApplicationMain.h"

#include <cstdio>

#include "platform/assets/AssetSource.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Config.h"
#include "trelvox/utils/Utils.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine {

namespace {

// The platform window as the screen set-up sees it.
class WindowScreen final : public ScreenDevice {
public:
    explicit WindowScreen(platform::app::Window& w) : w_(w) {}
    void resize(int width, int height) override { w_.resize(width, height); }
    void setFullScreen(bool on) override {
        if (w_.isFullScreen() != on) w_.setFullScreen(on);
    }
    double fullScreenWidth() const override { return w_.screenWidth(); }
    double fullScreenHeight() const override { return w_.screenHeight(); }

private:
    platform::app::Window& w_;
};

std::unique_ptr<WindowScreen> screen;
std::unique_ptr<platform::assets::FileAssetSource> gameFiles;
platform::system::Random shakeRandom;
ApplicationHooks hooks;

}  // namespace

platform::app::WindowConfig ApplicationMain::windowConfig() {
    platform::app::WindowConfig c;
    c.title = "My Game";
    c.width = 640;
    c.height = 480;
    c.resizable = true;
    c.fullScreen = false;
    c.vsync = true;
    c.depth = true;
    c.stencil = true;
    c.antialiasing = Config::antialias ? 2 : 0;
    c.frameRate = 65;
    return c;
}

int ApplicationMain::run(const StartOptions& options) {
    try {
        return main(options);
    } catch (const std::exception& e) {
        if (!Config::releaseMode) uncaughtErrorHandler(e);
        std::printf("Error : %s\n", e.what());
        std::fflush(stdout);
        return 255;
    } catch (...) {
        std::printf("Error : %s\n", "null");
        std::fflush(stdout);
        return 255;
    }
}

int ApplicationMain::main(const StartOptions& options) {
    hooks.reloadGame = [] { reloadGame(); };
    hooks.reloadListeners = &reloadListeners;
    Universal::am = &hooks;
    Universal::setupTracing(true);

    gameFiles = std::make_unique<platform::assets::FileAssetSource>(
        options.gameFolder.empty() ? platform::assets::FileAssetSource::defaultRoot() : options.gameFolder);
    // Embedded texts first, then the game folder's own copy.
    Config::textSource = [](const std::string& path) -> std::optional<std::string> {
        if (auto t = utils::Utils::getConfigText(path)) return t;
        return gameFiles->text(path);
    };
    Config::load();
    // Input.loadInputConfig() defines the controls from Config::keys once input joins.
    Universal::setupTracing(std::nullopt);
    return create(options);
}

int ApplicationMain::create(const StartOptions& options) {
    platform::app::WindowConfig config = windowConfig();
    app = options.headless ? platform::app::Application::createHeadless(config)
                           : platform::app::Application::createWindowed(config);
    // The platform reads assets by path from the game folder; there is no manifest to load.
    meta = {{"build", "1"},       {"company", "Trelvox"}, {"file", "My Game"},
            {"name", "My Game"}, {"packageName", "com.trelvox.mygame"}, {"version", "1.0.0"}};

    screen = std::make_unique<WindowScreen>(app->window());
    Universal::initWindow(screen.get());
    Universal::engineServices = {&app->clock(), &shakeRandom, app->isHeadless() ? "" : "opengl"};
    // The window's own events reach whichever Engine is running.
    app->onWindow.add([](const platform::app::WindowEvent& e) {
        Engine* eng = Engine::engine;
        if (!eng) return;
        using T = platform::app::WindowEvent::Type;
        if (e.type == T::Restore) eng->onWindowRestore();
        else if (e.type == T::Maximize) eng->onWindowMaximize();
        else if (e.type == T::FullScreen) eng->onWindowFullScreen();
    });

    universal = std::make_shared<Universal>();
    app->stage().addChild(universal);

    // The preload list ("config/preloadPaths.txt", IMG_BASE replaced by the scale
    // folder) marks assets of libraries already loaded; at start there are none.

    preloader = TrelvoxPreloader::create(app->stage());
    preloader->onComplete.push_back([] {
        if (universal) universal->preloaderComplete();
    });
    // Assets are read from files on demand: loading is complete at once.
    preloader->onUpdate(0, 0);
    preloader->onLoaded();
    return app->run(options.frames);
}

void ApplicationMain::reloadGame() {
    auto listeners = reloadListeners;
    for (auto& f : listeners)
        if (f) f();
    // Each area resets its statics here as it joins, in this order: scripts,
    // drawing, actors, fonts, game model, joystick, sound channels, animations,
    // collisions, tiles; then tweens and utilities; data and input; the Engine last.
    utils::motion::TweenManager::resetStatics();
    utils::Utils::resetStatics();
    Engine::resetStatics();
    if (universal && universal->parent()) universal->parent()->removeChild(universal.get());
    // Input.loadInputConfig() defines the controls again once input joins.
    universal = std::make_shared<Universal>();
    if (app) app->stage().addChild(universal);
    universal->preloaderComplete();
}

void ApplicationMain::uncaughtErrorHandler(const std::exception& error) { TRACE(error.what()); }

void ApplicationMain::shutdown() {
    if (Engine::engine) Engine::resetStatics();
    preloader.reset();
    universal.reset();
    app.reset();
    screen.reset();
    Universal::window = nullptr;
    Universal::am = nullptr;
    Universal::engineServices = {};
    reloadListeners.clear();
}

}  // namespace trelvox::engine
