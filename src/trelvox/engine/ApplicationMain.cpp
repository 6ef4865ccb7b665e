#include "trelvox/engine/ApplicationMain.h"

#include <cstdio>
#include <stdexcept>

#include "platform/assets/AssetSource.h"
#include "platform/storage/SaveStore.h"
#include "trelvox/base/Record.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/BehaviorPort.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/RecordFile.h"
#include "trelvox/engine/graphics/shaders/ShaderChain.h"
#include "trelvox/engine/SoundChannel.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/engine/input/Joystick.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/collision/CollisionInfo.h"
#include "trelvox/models/physics/ContactBookkeeping.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/utils/SharedObject.h"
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
    bool isFullScreen() const override { return w_.isFullScreen(); }
    bool isMinimized() const override { return w_.isMinimized(); }
    int width() const override { return w_.width(); }
    int height() const override { return w_.height(); }

private:
    platform::app::Window& w_;
};

std::unique_ptr<WindowScreen> screen;
std::shared_ptr<platform::assets::FileAssetSource> gameFiles;
// The game folder's copy of the configuration that load() read, if it read one.
std::optional<std::filesystem::path> folderConfig;
// The uncaught-error listener is in place (create, outside release mode);
// errors before that only reach the process entry.
bool errorListenerAdded = false;
platform::system::Random gameRandom;
ApplicationHooks hooks;
// Where the run record goes, while it is on.
std::shared_ptr<RecordFile> recordFile;

// The first link on the way from `root` to `relative` that leads nowhere.
std::optional<std::filesystem::path> danglingLink(const std::filesystem::path& root, const std::string& relative) {
    namespace fs = std::filesystem;
    fs::path at = root;
    for (const fs::path& part : fs::path(relative)) {
        at /= part;
        std::error_code ec;
        const fs::file_status own = fs::symlink_status(at, ec);
        if (ec || !fs::is_symlink(own)) {
            if (ec || !fs::exists(own)) return std::nullopt;
            continue;
        }
        if (!fs::exists(fs::status(at, ec))) return at;
    }
    return std::nullopt;
}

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
    c.background = 0x000000;  // what shows while loading and in the letterbox bands
    return c;
}

int ApplicationMain::run(const StartOptions& options) {
    try {
        return main(options);
    } catch (const platform::app::WindowError& e) {
        std::fprintf(stderr, "trelvox: %s\nRun with --headless to run without a display.\n", e.what());
        return StartOptions::NO_DISPLAY_STATUS;
    } catch (const InitialSceneError& e) {
        return reportError(&e, StartOptions::NO_SCENE_STATUS);
    } catch (const std::exception& e) {
        return reportError(&e, 255);
    } catch (...) {
        return reportError(nullptr, 255);
    }
}

int ApplicationMain::reportError(const std::exception* error, int status) {
    if (error && errorListenerAdded) uncaughtErrorHandler(*error);
    std::fprintf(stderr, "Error : %s\n", error ? error->what() : "null");
    std::fflush(stderr);
    return status;
}

int ApplicationMain::main(const StartOptions& options) {
    errorListenerAdded = false;
    hooks.reloadGame = [] { reloadGame(); };
    hooks.beforeExit = [] { shutdown(); };
    hooks.reloadListeners = &reloadListeners;
    Universal::am = &hooks;
    Universal::setupTracing(true);

    gameFiles = std::make_shared<platform::assets::FileAssetSource>(
        options.gameFolder.empty() ? platform::assets::FileAssetSource::defaultRoot() : options.gameFolder);
    // The data files and resource graphics are read from the same folder;
    // images asked for ahead are decoded on a worker.
    models::GameAssets::setSource(gameFiles);
    auto preloader = std::make_shared<platform::assets::ImagePreloader>(gameFiles);
    // About two milliseconds of decoding a frame: the images of a scene
    // still come in well within the fade that leaves the scene before.
    preloader->setFrameBudget(std::uint64_t(4) << 20);
    models::GameAssets::setPreloader(std::move(preloader));
    // A game folder that carries its own configuration replaces the embedded one.
    folderConfig.reset();
    Config::textSource = [](const std::string& path) -> std::optional<std::string> {
        if (auto t = gameFiles->text(path)) {
            folderConfig = gameFiles->resolve(path);
            return t;
        }
        // A link to nothing is a configuration that was meant to be there.
        if (auto link = danglingLink(gameFiles->root(), path))
            throw ConfigError(link->string(), "", link->string() + ": a link that leads nowhere");
        return utils::Utils::getConfigText(path);
    };
    try {
        Config::load();
        Config::checkStage();
    } catch (const ConfigError& e) {
        // Name the file that was read, not only its place in a game folder.
        if (!folderConfig) throw;
        std::string what = e.what();
        const std::string name = Config::FILE_NAME;
        if (what.rfind(name, 0) == 0) what = folderConfig->string() + what.substr(name.size());
        throw ConfigError(folderConfig->string(), e.key(), what);
    }
    input::Input::loadInputConfig();
    Universal::setupTracing(std::nullopt);
    return create(options);
}

int ApplicationMain::create(const StartOptions& options) {
    platform::app::WindowConfig config = windowConfig();
    if (options.headless) {
        platform::app::HeadlessOptions headless;
        // Only the frame a screenshot needs is drawn, unless every frame is asked for.
        headless.renderEveryFrame = options.paintEveryFrame;
        headless.touch = options.input && options.input->usesTouch();
        app = platform::app::Application::createHeadless(config, headless);
    } else {
        app = platform::app::Application::createWindowed(config);
    }
    input::Input::application = app.get();
    if (options.onApplication) options.onApplication(*app);
    if (options.input) options.input->attach(*app);
    errorListenerAdded = !Config::releaseMode;
    // The platform reads assets by path from the game folder; there is no manifest to load.
    meta = {{"build", "1"},
            {"company", "Trelvox"},
            {"file", "My Game"},
            {"name", "My Game"},
            {"packageName", "com.trelvox.mygame"},
            {"version", "1.0.0"}};

    recordFile.reset();
    if (options.record) {
        recordFile = std::make_shared<RecordFile>(*options.record);
        // A record with a hole in it would mislead: the first failed write ends the run.
        base::Record::setSink([file = recordFile](std::string_view line) {
            if (!file->write(line) && app) app->quit(255);
        });
        base::Record::setFrameSource([] { return app ? app->frameCount() : 0; });
    }
    gameRandom.seed(options.seed.value_or(platform::system::Random::DEFAULT_SEED));
    openSaveStore(options.gameFolder.empty() ? platform::assets::FileAssetSource::defaultRoot() : options.gameFolder);

    screen = std::make_unique<WindowScreen>(app->window());
    Universal::initWindow(screen.get());
    // Frames go through the Engine's shader passes wherever a GL context is.
    app->setFramePasses(&graphics::shaders::ShaderChain::get());
    // A headless run hands no link to the system: the record shows it.
    std::shared_ptr<platform::system::UrlOpener> urlOpener;
    if (options.headless)
        urlOpener = std::make_shared<platform::system::RecordingUrlOpener>();
    else
        urlOpener = std::make_shared<platform::system::SystemUrlOpener>();
    Universal::engineServices = {&app->clock(),
                                 &gameRandom,
                                 app->hasGl() ? "opengl" : "",
                                 options.gameData,
                                 [](int sceneID) {
                                     // Tracing may be silent (release mode): say it where it is seen.
                                     std::fprintf(stderr, "Could not load scene: %d\n", sceneID);
                                     std::fflush(stderr);
                                     if (app) app->quit(StartOptions::NO_SCENE_STATUS);
                                 },
                                 &app->mixer(),
                                 std::move(urlOpener)};
    // The window's own events reach whichever Engine is running.
    app->onWindow.add([](const platform::app::WindowEvent& e) {
        Engine* eng = Engine::engine;
        if (!eng) return;
        using T = platform::app::WindowEvent::Type;
        if (e.type == T::Restore)
            eng->onWindowRestore();
        else if (e.type == T::Maximize)
            eng->onWindowMaximize();
        else if (e.type == T::FullScreen)
            eng->onWindowFullScreen();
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

    std::optional<std::int64_t> frames = options.frames;
    if (!frames && options.headless) frames = StartOptions::DEFAULT_HEADLESS_FRAMES;
    int status = app->run(frames);
    if (recordFile && recordFile->failed()) throw std::runtime_error(recordFile->error());
    if (options.screenshot && status == 0) {
        const platform::display::BitmapData* frame = app->lastFrame();
        if (options.headless || !frame) frame = &app->renderFrame();
        frame->savePng(options.screenshot->string());
    }
    return status;
}

void ApplicationMain::reloadGame() {
    auto listeners = reloadListeners;
    for (auto& f : listeners)
        if (f) f();
    if (Engine::engine) Engine::engine->announceSceneEnd();
    // The game reads its save again from the same store; a failure is said before it.
    utils::Utils::waitForSaves();
    resetStatics();
    if (universal && universal->parent()) universal->parent()->removeChild(universal.get());
    input::Input::loadInputConfig();
    universal = std::make_shared<Universal>();
    if (app) app->stage().addChild(universal);
    universal->preloaderComplete();
}

void ApplicationMain::resetStatics() {
    // Each area resets its statics here as it joins, in this order: scripts,
    // drawing, actors, fonts, game model, joystick, sound channels, animations,
    // collisions; then tweens and utilities; data and input; the Engine last.
    // The game model and the data registry are dropped together and read
    // again by the new Engine's begin. The tile layers keep nothing across
    // scenes.
    ScriptState::reset();
    Actor::resetStatics();
    input::Joystick::resetStatics();
    SoundChannel::resetStatics();
    models::physics::ContactBookkeeping::resetStatics();
    data::resetGameData();
    models::actor::Collision::resetStatics();
    models::actor::CollisionPoint::resetStatics();
    models::collision::CollisionInfo::resetStatics();
    utils::motion::TweenManager::resetStatics();
    utils::Utils::resetStatics();
    input::Input::resetStatics();
    Engine::resetStatics();
}

void ApplicationMain::openSaveStore(const std::filesystem::path& gameFolder) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::weakly_canonical(gameFolder, ec);
    if (ec) folder = fs::absolute(gameFolder, ec);
    std::string name = folder.filename().string();
    if (name.empty()) name = "game";
    try {
        const fs::path saves = platform::storage::SaveStore::defaultFolder(name);
        // Opening the store removes what writes killed before their rename left behind.
        utils::Utils::setSharedObjectStore(
            std::make_shared<utils::SharedObjectStore>(platform::storage::SaveStore(saves)));
        utils::Utils::setLocalFolders(folder.string(), saves.string());
    } catch (const platform::storage::StorageError& e) {
        // The game runs; only its saves are lost, and it is said where it is seen.
        std::fprintf(stderr, "trelvox: %s; progress will not be saved\n", e.what());
        utils::Utils::setSharedObjectStore(nullptr);
        utils::Utils::setLocalFolders(folder.string(), "");
    }
}

void ApplicationMain::uncaughtErrorHandler(const std::exception& error) { TRACE(error.what()); }

void ApplicationMain::shutdown() {
    // The scene hears that the run ends while its saves and the record are
    // still open: what it has yet to write is written.
    if (Engine::engine) Engine::engine->announceSceneEnd();
    // The run ends only once every save handed over is on disk.
    utils::Utils::waitForSaves();
    base::Record::setSink(nullptr);
    base::Record::setFrameSource(nullptr);
    recordFile.reset();
    utils::Utils::setSharedObjectStore(nullptr);
    // Nothing reads the game's values again: lists that hold themselves go too.
    if (Engine::engine && Engine::engine->gameAttributes)
        utils::Utils::breakCycles(base::Value(Engine::engine->gameAttributes));
    // Whatever way the run ended (a failed load included), no static keeps an
    // engine object past the areas it refers to.
    resetStatics();
    input::Input::application = nullptr;
    preloader.reset();
    universal.reset();
    app.reset();
    screen.reset();
    Universal::window = nullptr;
    Universal::followWindow = false;
    Universal::am = nullptr;
    Universal::engineServices = {};
    reloadListeners.clear();
    data::resetGameData();
    models::GameAssets::setSource(nullptr);
    gameFiles.reset();
    folderConfig.reset();
}

}  // namespace trelvox::engine
