/*
 * Runs one engine on a root sprite: it enters and leaves scenes and turns each enterFrame event
 * into fixed-size simulation steps followed by one drawing. The constructor registers callbacks
 * and stage listeners, then begin builds the display layers and enters the first scene. A frame
 * goes through onUpdate, advanceFrame and postUpdate, which calls update once per step and draw
 * once per frame. A scene is built by loadScene and taken apart by cleanup, and in both the order
 * of physics, layers, actors and behaviours matters. The camera, screen size, scale and the engine
 * pointer are static, so what the constructor registers must be undone through detach.
 */
#include "trelvox/engine/Engine.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <utility>

#include "platform/gl/HeadlessContext.h"
#include "platform/system/Process.h"
#include "trelvox/base/Record.h"
#include "trelvox/base/Value.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/engine/graphics/G.h"
#include "trelvox/engine/graphics/GLUtil.h"
#include "trelvox/engine/graphics/fonts/BitmapFont.h"
#include "trelvox/engine/graphics/shaders/PostProcess.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/engine/input/Key.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/Animation.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/Tileset.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"
#include "trelvox/utils/Utils.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine {

namespace {

// Indexed by the numeric value of EngineStage, so the order must follow the enumerators. Two
// swapped entries still compile and only show up as wrong stage names.
constexpr std::array<const char*, 36> kStageNames = {
    "HandOver",
    "Step",
    "InputUpdate",
    "ActorPass",
    "Draw",
    "Tweens",
    "PhysicsActiveArea",
    "MousePosition",
    "MousePressed",
    "MouseReleased",
    "MouseMoved",
    "TimedTasks",
    "KeyStates",
    "UpdateListeners",
    "PhysicsStep",
    "Regions",
    "ClearDisableCollisionList",
    "ClearCollisionPairs",
    "AnimationTimers",
    "Actors",
    "EndKeyPoll",
    "DisableCollisions",
    "AnimatedTiles",
    "TransitionUpdate",
    "LayerScroll",
    "DebugLayer",
    "ScreenShake",
    "ClearOverlays",
    "BindTransitionLayer",
    "ActorDrawing",
    "TileLayers",
    "EndTileUpdate",
    "SceneDrawing",
    "StringCache",
    "TransitionDraw",
    "ShaderCapture",
};
// Holds only while ShaderCapture is the last enumerator: its value 35 plus one gives the 36 names.
// A stage added behind it would pass this check and be named "?".
static_assert(kStageNames.size() == std::size_t(EngineStage::ShaderCapture) + 1);

// A function-local static is built on first use, so engines without a clock of their own share
// this one.
const platform::system::Clock& defaultClock() {
    static const platform::system::RealClock clock;
    return clock;
}

// An unqualified trunc in this namespace finds this one before the global function of cmath, so
// the results here are int, not double.
int trunc(double d) { return base::truncateToInt(d); }

}  // namespace

// The cast to an unsigned index also turns a negative value into a large one, so one comparison
// covers both ends of the range.
const char* stageName(EngineStage s) {
    auto i = std::size_t(s);
    return i < kStageNames.size() ? kStageNames[i] : "?";
}

// ---- listener runners ----

void Engine::invokeListeners(NoArgListeners& list) { list.walk(invokeSite(0)); }

// The index is the number of event arguments, one less than the runner's suffix: 0 for
// invokeListeners, 1 for invokeListeners2, 2 for invokeListeners3. The entries stay on separate
// lines so that each has its own position.
base::TraceSite Engine::invokeSite(int eventArguments) {
    // One trace position per runner, so a traced text tells which arity walked.
    static const std::array<base::TraceSite, 6> sites = {{
        TRELVOX_TRACE_SITE,  // invokeListeners
        TRELVOX_TRACE_SITE,  // invokeListeners2
        TRELVOX_TRACE_SITE,  // invokeListeners3
        TRELVOX_TRACE_SITE,  // invokeListeners4
        TRELVOX_TRACE_SITE,  // invokeListeners5
        TRELVOX_TRACE_SITE,  // invokeListeners6
    }};
    // A count outside the table borrows the first position instead of reading past the array.
    if (eventArguments < 0 || eventArguments >= int(sites.size())) return sites[0];
    return sites[std::size_t(eventArguments)];
}

// ---- construction ----

Engine::Engine(Universal& rootSprite, EngineServices services) : services_(std::move(services)) {
    const std::string& kind = services_.renderContextKind;
    // Both conditions are needed: a known context kind and a context that is current. Otherwise
    // the engine goes on without GL setup and with no upload callback set here.
    if ((kind == "opengl" || kind == "opengles" || kind == "webgl") && platform::gl::hasCurrentContext()) {
        graphics::GLUtil::initialize();
        // Disposed images go to the context's textures as they load.
        models::actor::Animation::uploadTexture = [](platform::display::BitmapData& frame) {
            graphics::GLUtil::uploadTexture(frame, true);
        };
    } else {
        TRACE("WARNING: Unexpectedly running without a GL context.");
    }
    // Made before begin, which adds it to the root together with the layers it creates itself.
    shaderLayer = std::make_shared<platform::display::Sprite>();
    rootSprite.setMouseEnabled(false);
    rootSprite.setMouseChildren(false);
    // Can only switch the flag on; with the setting off, a value set earlier stays.
    if (Config::debugDraw) DEBUG_DRAW = true;
    // The newest engine takes over both pointers. The detach method clears each one only while it
    // still holds this engine, so an older engine that dies later does not disturb its successor.
    engine = this;
    ScriptState::engine = this;
    behaviors = newBehaviorSet();
    root = &rootSprite;
    physics = std::make_unique<EnginePhysics>(*this);
    isFullScreen = Config::startInFullScreen;
    unzoomedScaleX = screenScaleX = rootSprite.scaleX();
    unzoomedScaleY = screenScaleY = rootSprite.scaleY();
    screenOffsetX = trunc(rootSprite.x());
    screenOffsetY = trunc(rootSprite.y());
    // Has to be set before begin, because loadSettings passes the flag on to the data while it
    // loads.
    NO_PHYSICS = Config::physicsMode == PhysicsMode::SIMPLE_PHYSICS;
    // What the data reads of the engine while it loads, and the one thing it
    // tells the engine back.
    models::LoadSettings::setSource(&Engine::loadSettings);
    graphics::fonts::BitmapFont::install();
    // The returned handle is kept because detach needs it to remove this listener, whose lambda
    // captures this engine.
    tilesetListener_ =
        models::scene::Tileset::reloadListeners.add([this](base::ListenerList<>&) { tileUpdated = true; });
    models::actor::Sprite::onReloaded = [this](int spriteID, int animID) { reloadSpriteActors(spriteID, animID); };
    models::background::ImageBackground::onReloaded = [this](models::background::ImageBackground& b) {
        reloadBackgroundLayers(b);
    };

    // Without a stage no listener is added, so no frame event reaches this engine and its owner
    // has to call advanceFrame. The stage is remembered in listenedStage_, so detach does not
    // depend on the static pointer still being the same.
    if (stage) {
        listenedStage_ = stage;
        auto add = [this](const std::string& type, std::function<void()> f) {
            // The type is stored with the id because removal needs both, and stopFrames finds its
            // entry by the type.
            stageListeners_.emplace_back(type, stage->addEventListener(type, [f](platform::display::Event&) { f(); }));
        };
        add("enterFrame", [this] { onUpdate(); });
        add("deactivate", [this] { onFocusLost(); });
        add("activate", [this] { onFocus(); });
        add("resize", [this] { onWindowResize(); });
    }
    // The window's restore, maximize and full-screen events join here with the application window.
    try {
        // Comes last because it loads the first scene, which relies on the pointers, physics and
        // callbacks set above.
        begin(Config::initSceneID);
    } catch (...) {
        // No destructor runs for a failed construction: detach here, or the
        // stage and Engine::engine would keep pointing at freed memory.
        detach();
        throw;
    }
}

// May run more than once for one engine, for example from resetStatics and again from the
// destructor: each handle is cleared once it has been released, so a second call finds nothing to
// do.
void Engine::detach() {
    if (listenedStage_)
        for (const auto& [type, id] : stageListeners_) listenedStage_->removeEventListener(type, id);
    stageListeners_.clear();
    listenedStage_ = nullptr;
    if (tilesetListener_) models::scene::Tileset::reloadListeners.remove(tilesetListener_);
    tilesetListener_ = nullptr;
    // The callbacks are shared by all engines. When a newer engine has been built they are already
    // its own, and clearing them here would cut it off.
    if (engine == this) {
        dropChannels();
        engine = nullptr;
        models::actor::Sprite::onReloaded = nullptr;
        models::background::ImageBackground::onReloaded = nullptr;
        models::actor::Animation::uploadTexture = nullptr;
    }
    if (ScriptState::engine == this) {
        ScriptState::engine = nullptr;
        // The last created actor is this engine's: held past it, it would be
        // destroyed among the process's statics, after the tween lists.
        ScriptState::forgetLastCreated();
    }
}

// A snapshot of the statics at the moment of the call. The function itself is registered as the
// source, so a later call picks up a changed SCALE or IMG_BASE.
models::LoadSettings Engine::loadSettings() {
    models::LoadSettings s;
    s.assetScale = SCALE;
    s.imgBase = IMG_BASE;
    s.physicsScale = physicsScale;
    s.noPhysics = NO_PHYSICS;
    s.disposeImages = Config::disposeImages;
    s.screenWidth = screenWidth;
    s.screenHeight = screenHeight;
    return s;
}

// The order matters: detach is last, so scripts and actors being destroyed can still reach the
// current engine through the static pointers.
Engine::~Engine() {
    // Scripts and actors go with their engine, whether or not a teardown
    // ran: a script may hold a group that holds its actor.
    if (behaviors) behaviors->destroy();
    cleanupActors();
    detach();
}

// Sets up the state that lasts across scenes, then enters the first one. Universal's logical size
// must be known by now, since the screen and scene sizes are read from it.
void Engine::begin(int initSceneID) {
    loadedAtlases.clear();
    atlasesToLoad.clear();
    atlasesToUnload.clear();
    input::Input::enable();
    input::Input::define(INTERNAL_SHIFT, {input::Key::SHIFT});
    input::Input::define(INTERNAL_CTRL, {input::Key::CONTROL});
    input::Input::define(INTERNAL_COMMAND, {input::Key::COMMAND});
    screenWidth = trunc(Universal::logicalWidth);
    screenHeight = trunc(Universal::logicalHeight);
    screenWidthHalf = trunc(Universal::logicalWidth / 2);
    screenHeightHalf = trunc(Universal::logicalHeight / 2);
    // With readsData off the engine runs without a game model: no atlases, no default attributes
    // and, in loadScene, no scene data.
    if (services_.readsData) {
        data::Data::get();
        data::GameModel& model = data::GameModel::get();
        model.loadScenes();
        for (const auto& [id, atlas] : model.atlases)
            if (atlas && atlas->active) atlasesToLoad[id] = id;
    }
    // The same drawing context under two forms: draw prepares it through gContext, and the drawing
    // listeners receive it as the script value g.
    gContext = std::make_shared<graphics::G>();
    g = base::Value(gContext);
    tileUpdated = false;
    shakeTimer = 0;
    shakeIntensity = 0.01;
    isShaking = false;
    enter.reset();
    leave.reset();
    cameraX = cameraY = 0;
    acc = 0;
    // Taken before the first scene loads, so the loading time counts into the first frame, where
    // advanceFrame cuts it to FRAME_CAP_MS.
    lastTime = now();
    // A default for running without data; loadScene replaces it with the size of the scene it
    // loads.
    sceneWidth = trunc(Universal::logicalWidth);
    sceneHeight = trunc(Universal::logicalHeight);

    colorLayer = std::make_shared<platform::display::Shape>();
    master = std::make_shared<platform::display::Sprite>();
    hudLayer = std::make_shared<models::scene::Layer>(-1, "__hud__", -1, 0, 0, 1, platform::display::BlendMode::NORMAL,
                                                      nullptr);
    transitionLayer = std::make_shared<platform::display::Sprite>();
    debugLayer = std::make_shared<platform::display::Sprite>();
    // The order of adding is the stacking order, from the colour behind the scene to the shader
    // layer, with the mask last when there is one. Moving a line changes what covers what.
    if (root) {
        root->addChild(colorLayer);
        root->addChild(master);
        root->addChild(hudLayer);
        root->addChild(transitionLayer);
        root->addChild(debugLayer);
        root->addChild(shaderLayer);
        if (root->maskLayer) root->addChild(root->maskLayer);
    }
    gameAttributes = std::make_shared<base::ValueMap>();
    setStatsVisible(Config::showConsole);
    // The values are shared, not copied: a list or map is the same object in both.
    if (services_.readsData)
        if (const base::MapRef& defaults = data::GameModel::get().gameAttributes)
            for (const auto& [key, value] : *defaults) gameAttributes->set(key, value);
    makeChannels();
    sceneToEnter = initSceneID;
    // Adds the scene's number to the failure. The constructor then detaches this engine and passes
    // the error on.
    try {
        loadScene(initSceneID);
    } catch (const std::exception& e) {
        throw InitialSceneError(initSceneID, e.what());
    }
    sceneInitialized = true;
}

// Returns the static state to its starting values. The engine object stays with its owner, so it
// is detached first, while engine and stage still point where detach and the overlay's removal
// expect them.
void Engine::resetStatics() {
    if (Engine* e = engine) {
        e->detach();
        if (e->stats && e->stats->parent()) e->stats->parent()->removeChild(e->stats.get());
    }
    NO_PHYSICS = false;
    DEBUG_DRAW = false;
    events.reset();
    IMG_BASE.clear();
    SCALE = 1.0;
    engine = nullptr;
    cameraX = cameraY = 0;
    screenScaleX = screenScaleY = unzoomedScaleX = unzoomedScaleY = 0;
    screenOffsetX = screenOffsetY = 0;
    screenWidth = screenHeight = sceneWidth = sceneHeight = screenWidthHalf = screenHeightHalf = 0;
    paused = false;
    ITERATIONS = 3;
    preservePadding = false;
    physicsScale = 10.0;
    paddingLeft = paddingRight = paddingTop = paddingBottom = 0;
    stage = nullptr;
    STEP_SIZE = 10;
    MS_PER_SEC = 1000;
    elapsedTime = 0;
    timeScale = 1.0;
    totalElapsedTime = 0;
}

// Milliseconds as a double, so the differences and the step accumulator are computed in floating
// point.
double Engine::now() const {
    const platform::system::Clock& c = services_.clock ? *services_.clock : defaultClock();
    return double(c.nowMs());
}

// The camera is held in scaled pixels: dividing by SCALE gives scene pixels, and dividing by
// physicsScale gives physics units. With cameraX 200, SCALE 2, both side paddings 20, screenWidth
// 640 and physicsScale 10, lowerX is (100 - 20) / 10 = 8 and upperX is 8 + 680 / 10 = 76.
Engine::PhysicsBox Engine::physicsActiveArea() {
    PhysicsBox b;
    b.lowerX = (cameraX / SCALE - paddingLeft) / physicsScale;
    b.lowerY = (cameraY / SCALE - paddingTop) / physicsScale;
    // Summed in floating point: a configured screen size plus script paddings
    // may pass the integer range. Below it the sums are exact either way.
    b.upperX = b.lowerX + (double(paddingLeft) + screenWidth + paddingRight) / physicsScale;
    b.upperY = b.lowerY + (double(paddingTop) + screenHeight + paddingBottom) / physicsScale;
    return b;
}

// Takes scene pixels, without SCALE. The left and top edges are inclusive, the right and bottom
// ones exclusive: with the camera at 0, no padding and a width of 640, a box from -32 to 0 counts
// as visible, one starting at 640 does not.
bool Engine::boxOnScreen(double x, double y, double width, double height) {
    const double left = cameraX / SCALE - paddingLeft;
    const double top = cameraY / SCALE - paddingTop;
    const double right = cameraX / SCALE + screenWidth + paddingRight;
    const double bottom = cameraY / SCALE + screenHeight + paddingBottom;
    return x + width >= left && y + height >= top && x < right && y < bottom;
}

// ---- scene ----

bool Engine::knowsScene(int sceneID) const {
    // -1 stands for no scene, the value cleanup leaves in loadedSceneID_. Without data every other
    // number is accepted.
    if (sceneID == -1) return false;
    if (!services_.readsData) return true;
    // Asking must not build the model: before begin no scene is known.
    if (!data::GameModel::exists()) return false;
    const auto& scenes = data::GameModel::get().scenes;
    auto it = scenes.find(sceneID);
    // An entry whose pointer is null counts as unknown, so loadScene can use the model it finds
    // without a further check.
    return it != scenes.end() && it->second;
}

// Takes away only the frame event; focus and resize listeners stay until detach.
void Engine::stopFrames() {
    running_ = false;
    for (auto it = stageListeners_.begin(); it != stageListeners_.end(); ++it) {
        if (it->first != "enterFrame") continue;
        if (listenedStage_) listenedStage_->removeEventListener(it->first, it->second);
        // The erase invalidates the iterator, so the loop must end here. Dropping the entry also
        // keeps detach from removing the same listener again.
        stageListeners_.erase(it);
        break;
    }
}

void Engine::loadScene(int sceneID) {
    // A load that fails part way lets go of what it made: no static keeps an
    // actor of a scene that never started.
    struct ForgetOnFailure {
        // Comparing counts, not asking whether any exception is in flight, detects a failure of
        // this load even when it is called while another exception is being handled by a
        // destructor.
        int before = std::uncaught_exceptions();
        ~ForgetOnFailure() {
            if (std::uncaught_exceptions() > before) ScriptState::forgetLastCreated();
        }
    } forget;
    resetSceneBehaviors();
    int id = sceneID;
    // An unknown scene falls back to the configured first one: asked for 7 with only 0 known and
    // initSceneID 0, scene 0 is loaded and recorded. If that is unknown too, the frames stop and
    // the callback gets the number first asked for.
    if (!knowsScene(id)) id = Config::initSceneID;
    if (!knowsScene(id)) {
        TRACE("Could not load scene: " + std::to_string(sceneID));
        stopFrames();
        if (services_.stopped) services_.stopped(sceneID);
        return;
    }
    // What was decoded ahead for the scene before, which it did not take and
    // this one was not asked for, goes.
    std::vector<std::string> leftover = std::exchange(preloadedForScene_, std::exchange(preloading_, {}));
    // By now preloadedForScene_ holds what was asked for this scene and leftover what the one
    // before had. With {a, b} before and {b, c} now, only a is forgotten.
    std::erase_if(leftover, [&](const std::string& p) {
        return std::find(preloadedForScene_.begin(), preloadedForScene_.end(), p) != preloadedForScene_.end();
    });
    models::GameAssets::forgetPreloaded(leftover);
    // Counted down by advanceFrame. Zero means nothing is waiting, so the later loading is skipped
    // altogether.
    laterIn_ = laterImages_.empty() && laterStreams_.empty() ? 0 : kLaterFrames;
    if (services_.readsData) {
        auto& data = data::Data::get();
        // Emptied as it is read, so a prepared entry serves one load only and cannot leak into the
        // next.
        if (auto entering = std::exchange(entering_, std::nullopt)) {
            // The scene left lets go of its backgrounds and large sprites
            // first: this one's are decoded into the blocks they gave up.
            data.beginScene(entering->shows);
            data.releaseUnusedGraphics(true);
            models::GameAssets::preload(entering->atStart);
            // Recorded so that the following loadScene can forget those it does not ask for again.
            preloadedForScene_.insert(preloadedForScene_.end(), entering->atStart.begin(), entering->atStart.end());
        } else {
            data.beginScene();
        }
        // The lookup cannot fail, as knowsScene has accepted this id. The member scene is assigned
        // only after load has returned, so a load that throws leaves it as it was.
        std::shared_ptr<data::Scene> model = data::GameModel::get().scenes.at(id);
        model->load();
        scene = std::move(model);
        sceneWidth = scene->sceneWidth;
        sceneHeight = scene->sceneHeight;
    }
    cameraX = cameraY = 0;
    loadedSceneID_ = id;
    // Fresh tables must stand before physics, actors and behaviours are created, since these are
    // what the new scene's scripts work with.
    listeners = std::make_shared<SceneListeners>();
    behaviors = newBehaviorSet();
    makeActorTables();
    // The physics world and gravity, the layers, the terrain outlines,
    // regions and terrain regions, the actors, the camera, then the joints
    // between them; deferred actors join last and the scene's actors start.
    physics->beginScene(scene.get());
    gravityX = scene ? scene->gravityX : 0;
    gravityY = scene ? scene->gravityY : 0;
    initLayers();
    if (scene) {
        physics->loadTerrain(*scene);
        physics->loadRegions(*scene);
        physics->loadTerrainRegions(*scene);
    }
    loadActors();
    loadCamera();
    if (scene)
        physics->loadJoints(*scene, [this](int32_t actorID) -> b2Body* {
            // Looked up only when a joint asks for it, which is why the actors have to be loaded
            // before the joints. An unknown actor gives a null body.
            ActorPtr actor = getActor(actorID);
            return actor ? actor->body : nullptr;
        });
    loadDeferredActors();
    // The scene's behaviours start before the actors' own.
    startSceneBehaviors();
    startSceneActors();
    if (services_.readsData) {
        // What the scenes before it showed and it does not goes now.
        data::Data::get().releaseUnusedGraphics();
        // Only a scene left behind has freed enough to give back; at the
        // first scene the trim would cost the start and return nothing.
        if (std::exchange(sceneLeft_, false)) platform::system::giveBackFreedHeap();
    }
    // Reached only when every step above has succeeded; a load that throws leaves the flag as it
    // was.
    sceneLoaded_ = true;
    base::Record::event("sceneEntered", {{"scene", std::int64_t(id)}});
}

void Engine::announceSceneEnd() {
    if (!listeners) return;
    // Kept alive and emptied after the walk: a second announcement (the
    // end of the run after a teardown's) calls nobody again.
    std::shared_ptr<SceneListeners> lists = listeners;
    // The local pointer keeps the tables alive even if a listener causes the member to be reset
    // during the walk.
    invokeListeners(lists->whenSceneEndsListeners);
    lists->whenSceneEndsListeners.clear();
}

// Takes the scene apart in reverse dependence: listeners and scripts first, then the physics
// contents, the actors, and the tables that refer to the layers. The engine and its root layers
// remain for the next loadScene.
void Engine::cleanup() {
    // While everything of the scene still stands.
    announceSceneEnd();
    if (physics->debugDrawer && debugLayer) debugLayer->graphics().clear();
    for (const auto& layer : interactiveLayers) layer->clear();
    if (hudLayer) hudLayer->clear();
    if (master) master->removeChildren();
    cleanupBehaviors();
    // Every joint, then every body, before the actors go.
    physics->destroyWorldContents();
    cleanupActors();
    physics->endScene();
    layers.clear();
    layersByName.clear();
    layersToDraw.clear();
    interactiveLayers.clear();
    backgroundLayers.clear();
    animatedTiles.clear();
    terrainGrids.clear();
    dynamicTiles.clear();
    listeners.reset();
    // The model is unloaded while the pointer still holds it; dropping the pointer alone would
    // leave it loaded wherever the game model shares it.
    if (scene) scene->unload();
    scene.reset();
    loadedSceneID_ = -1;
    sceneLoaded_ = false;
    // Tells the next loadScene that a scene has been freed, which makes it give heap memory back
    // once.
    sceneLeft_ = true;
    input::Input::update();
}

// ---- frame loop ----

void Engine::onUpdate() {
    // For an engine that no shared pointer owns, lock yields null and the frame runs without this
    // hold.
    auto keep = weak_from_this().lock();  // a game reload may drop this engine's owner
    const double t = now();
    if (stats) stats->frame(t);
    advanceFrame(t);
}

void Engine::advanceFrame(double currentTime) {
    models::GameAssets::frameStarted();
    // The waiting images and streams are handled on the kLaterFrames-th frame after the load,
    // spreading the work away from the scene's start.
    if (laterIn_ > 0 && --laterIn_ == 0) {
        laterForScene_ = std::exchange(laterImages_, {});
        models::GameAssets::preload(laterForScene_);
        // The list is emptied before the walk, and a resource that is not a sound is passed over.
        for (int32_t id : std::exchange(laterStreams_, {}))
            if (auto sound = std::dynamic_pointer_cast<models::Sound>(data::Data::get().resource(id)))
                sound->prepareStream();
    }
    // A false result means the game was reloaded. This engine must not go on with the frame,
    // because its successor may already be in place.
    if (Config::hasPendingChanges() && !applyConfigChanges(Config::takePendingChanges())) return;
    if (services_.http) services_.http->deliver();
    // Saves are written off this thread; a write that failed is said here.
    utils::Utils::reportSaveFailures();
    double elapsed = currentTime - lastTime;
    // Bounds the steps a single frame has to catch up on after a long pause; the time above the
    // cap is dropped, not carried over.
    if (elapsed > FRAME_CAP_MS) elapsed = FRAME_CAP_MS;
    acc += elapsed;
    elapsedTime = elapsed;
    // A 32-bit count: it wraps after about 24 days of running, where a plain
    // signed addition would overflow.
    totalElapsedTime = int(std::uint32_t(totalElapsedTime) + std::uint32_t(trunc(elapsed)));
    mark(EngineStage::HandOver);
    // A false result ends the frame before any step or drawing.
    if (!handOver()) return;
    postUpdate(currentTime);
}

void Engine::postUpdate(double currentTime) {
    // Strictly greater, so a full step can stay behind: with STEP_SIZE 10, 35 gives three steps
    // and leaves 5, while 30 gives two and leaves 10 for the next frame.
    while (acc > STEP_SIZE) {
        mark(EngineStage::Step);
        update(STEP_SIZE);
        acc -= STEP_SIZE;
        mark(EngineStage::InputUpdate);
        // Inside the loop, so input advances once per step and not once per frame. A frame too
        // short for a step leaves the input as it is for the next one.
        input::Input::update();
    }
    lastTime = currentTime;
    mark(EngineStage::ActorPass);
    actorPass();
    mark(EngineStage::Draw);
    draw();
}

void Engine::update(double elapsed) {
    if (!hasScene()) return;
    // Held as a plain pointer for the whole step, so nothing called from here may replace the
    // listener tables before the step ends.
    SceneListeners* l = listeners.get();

    mark(EngineStage::Tweens);
    utils::motion::TweenManager::update(trunc(elapsed));

    mark(EngineStage::PhysicsActiveArea);
    if (!NO_PHYSICS) physics->moveActiveArea();

    mark(EngineStage::MousePosition);
    // Whole scene pixels: at SCALE 2 a mouse at 100 or 101 gives 50, so that movement does not
    // call the moved listeners.
    const double x = trunc(input::Input::mouseX / SCALE), y = trunc(input::Input::mouseY / SCALE);
    // Read once, so a listener that changes the input state cannot alter which of the mouse groups
    // below are called in this step.
    const bool mousePressed = input::Input::mousePressed, mouseReleased = input::Input::mouseReleased,
               mouseDown = input::Input::mouseDown;

    mark(EngineStage::MousePressed);
    // Where the button went down and up, on the screen, for the scripts.
    if (mousePressed) {
        ScriptState::mpx = x;
        ScriptState::mpy = y;
        if (l) invokeListeners(l->whenMousePressedListeners);
    }
    mark(EngineStage::MouseReleased);
    if (mouseReleased) {
        ScriptState::mrx = x;
        ScriptState::mry = y;
        if (l) invokeListeners(l->whenMouseReleasedListeners);
    }
    mark(EngineStage::MouseMoved);
    if (x != mx || y != my) {
        mx = x;
        my = y;
        if (l) invokeListeners(l->whenMouseMovedListeners);
        // The step in which the button goes down is not a drag; dragging starts with a later
        // movement while it is held.
        if (mouseDown && !mousePressed && l) invokeListeners(l->whenMouseDraggedListeners);
    }

    mark(EngineStage::TimedTasks);
    runTimedTasks();

    mark(EngineStage::KeyStates);
    runKeyStates();
    if (l) events.deliver(l->nativeListeners);

    mark(EngineStage::UpdateListeners);
    if (l) invokeListeners2(l->whenUpdatedListeners, elapsed);

    mark(EngineStage::PhysicsStep);
    // After the update listeners, so what they set on bodies takes effect in this same step.
    if (!NO_PHYSICS) physics->step();
    mark(EngineStage::Regions);
    // Regions get the mouse in raw screen pixels, unlike x and y above, which are already divided
    // by SCALE.
    physics->updateRegions(RegionMouse{input::Input::mouseX, input::Input::mouseY, input::Input::mousePressed,
                                       input::Input::mouseReleased, input::Input::mouseDown});
    mark(EngineStage::ClearDisableCollisionList);
    // Cleared here and read after stepActors, so only actors entered in between lose their
    // collision handling.
    if (actors) actors->disableCollisionList.clear();
    mark(EngineStage::ClearCollisionPairs);
    physics->clearCollisionPairs();
    mark(EngineStage::AnimationTimers);
    models::actor::Animation::updateAll(elapsed);
    mark(EngineStage::Actors);
    stepActors(elapsed);

    mark(EngineStage::EndKeyPoll);
    // The flag set by runKeyStates is therefore true only from the key stage to the end of the
    // actors' step.
    keyPollOccurred = false;

    mark(EngineStage::DisableCollisions);
    if (actors)
        for (const ActorPtr& a : actors->disableCollisionList) a->handlesCollisions = false;
    mark(EngineStage::AnimatedTiles);
    for (const auto& tile : animatedTiles) {
        // A paused game keeps its tiles' frames.
        if (!paused) tile->update(elapsed);
        // Only ever raised here and lowered by draw, so a tile change in the first of several
        // steps still leads to a redraw.
        tileUpdated = tileUpdated || tile->updateSource;
    }

    mark(EngineStage::TransitionUpdate);
    // A leaving transition takes precedence: the entering one does not advance until it is
    // finished. The same choice is made in draw.
    if (leave && leave->isActive())
        leave->update(elapsed);
    else if (enter && enter->isActive())
        enter->update(elapsed);

    mark(EngineStage::LayerScroll);
    if (!layers.empty()) {
        const models::ViewSettings v = view();
        // After listeners and actors, so the layers follow the camera position this step ended
        // with.
        for (const auto& [id, layer] : layers) layer->updatePosition(v, cameraX, cameraY, elapsed);
    }

    mark(EngineStage::DebugLayer);
    if (!NO_PHYSICS && DEBUG_DRAW && debugLayer) {
        debugLayer->setX(-cameraX);
        debugLayer->setY(-cameraY);
    }

    mark(EngineStage::ScreenShake);
    runScreenShake();
}

void Engine::runKeyStates() {
    SceneListeners* l = listeners.get();
    if (!l || !l->hasKeyPressedListeners) return;
    // By index and with the size read again each round, so controls added by a listener are
    // reached too. The name is not used after the listeners have run.
    for (std::size_t i = 0; i < l->whenKeyPressedListeners.size(); ++i) {
        const std::string& name = l->whenKeyPressedListeners.keyAt(i);
        const bool pressed = input::Input::pressed(name), released = input::Input::released(name);
        // Only a change calls the listeners; a key that is merely held does not. Both flags can be
        // true when a key goes down and up within one step.
        if (pressed || released) invokeListeners3(l->whenKeyPressedListeners.listAt(i), pressed, released);
    }
    keyPollOccurred = true;
}

void Engine::runScreenShake() {
    if (!isShaking) return;
    shakeTimer -= STEP_SIZE;
    if (shakeTimer > 0) {
        platform::system::Random& r = random();
        // Drawn in two separate statements so that x gets the first number and y the second;
        // inside one expression the order could vary and a seeded run would differ.
        const double r1 = r.next();
        const double r2 = r.next();
        // Multiplied left to right: grouping the products differently rounds
        // differently, and the offsets must be exact.
        master->setX((r1 * 2 * screenWidth * shakeIntensity - screenWidth * shakeIntensity) * SCALE);
        master->setY((r2 * 2 * screenHeight * shakeIntensity - screenHeight * shakeIntensity) * SCALE);
    } else {
        stopShakingScreen();
    }
}

// Only draws; the positions come from the steps before. Overlays are cleared first, because
// listeners and actors draw into them afresh each frame.
void Engine::draw() {
    mark(EngineStage::ClearOverlays);
    for (const auto& layer : interactiveLayers) layer->overlay->graphics().clear();
    if (hudLayer) hudLayer->overlay->graphics().clear();

    mark(EngineStage::BindTransitionLayer);
    if (transitionLayer) {
        // A plain pointer into the transition layer, set again before the scene's own drawing
        // because drawing the actors may point it elsewhere.
        gContext->graphics = &transitionLayer->graphics();
        transitionLayer->graphics().clear();
    }
    gContext->resetGraphicsSettings();

    mark(EngineStage::ActorDrawing);
    drawActors();

    mark(EngineStage::TileLayers);
    if (!interactiveLayers.empty()) {
        const models::ViewSettings v = view();
        for (const auto& layer : interactiveLayers) {
            // A layer is redrawn when its own camera position changed or when any tile did;
            // tileUpdated affects every layer.
            if (!layer->cameraMoved && !tileUpdated) continue;
            // The scroll factor is applied to the camera before rounding: a camera at 101 with a
            // factor of 0.5 draws the tiles from 50.
            if (layer->tiles)
                layer->tiles->draw(v, trunc(cameraX * layer->scrollFactorX), trunc(cameraY * layer->scrollFactorY));
            layer->cameraMoved = false;
        }
    }

    mark(EngineStage::EndTileUpdate);
    // Lowered only after the loop, so that each layer has seen it.
    tileUpdated = false;

    mark(EngineStage::SceneDrawing);
    if (transitionLayer) gContext->graphics = &transitionLayer->graphics();
    gContext->translateToScreen();
    gContext->resetGraphicsSettings();
    if (listeners) invokeListeners4(listeners->whenDrawingListeners, g, 0.0, 0.0);

    mark(EngineStage::StringCache);
    graphics::G::visitStringCache();

    mark(EngineStage::TransitionDraw);
    if (leave && leave->isActive())
        leave->draw();
    else if (enter && enter->isActive())
        enter->draw();

    mark(EngineStage::ShaderCapture);
    // Last in the frame, so the capture comes after everything above has been drawn; only the
    // first shader captures.
    if (shaders && !shaders->empty()) shaders->front()->capture();
}

// ---- screen ----

void Engine::shakeScreen(double intensity, double seconds) {
    // In milliseconds, counted down by STEP_SIZE in runScreenShake: 0.5 seconds gives 500, which
    // at a step of 10 means 49 shaken steps, and the 50th stops it.
    shakeTimer = trunc(MS_PER_SEC * seconds);
    isShaking = true;
    shakeIntensity = intensity;
}

void Engine::stopShakingScreen() {
    shakeTimer = 0;
    isShaking = false;
    // Without this the scene would stay at the last random offset.
    if (master) {
        master->setX(0);
        master->setY(0);
    }
}

// The old values are kept first because initScreen may replace them, and each costly part below
// runs only when its own value differs. The listeners come last and so read the finished sizes and
// scale.
void Engine::reloadScreen() {
    const std::string oldBase = IMG_BASE;
    const double oldScale = SCALE;
    const int oldWidth = screenWidth, oldHeight = screenHeight;
    if (root) root->initScreen(isFullScreen);
    screenWidth = trunc(Universal::logicalWidth);
    screenWidthHalf = trunc(screenWidth / 2.0);
    screenHeight = trunc(Universal::logicalHeight);
    screenHeightHalf = trunc(screenHeight / 2.0);
    const bool sizeChanged = screenWidth != oldWidth || screenHeight != oldHeight;
    setColorBackground(scene ? scene->colorBackground.get() : nullptr);
    // A cut made by an earlier zoom follows the new view: kept, it would hide part of it.
    if (root && root->scrollRect()) clipRootToView();
    if (IMG_BASE != oldBase && data::Data::exists()) data::Data::get().reloadScaledResources();
    if (SCALE != oldScale) {
        // The debug drawer's scale, the drawing context and the actors' transforms join with their areas.
        if (root) {
            const models::ViewSettings v = view();
            utils::Utils::applyToAllChildren(*root, [&v](const std::shared_ptr<platform::display::DisplayObject>& o) {
                if (auto* listener = dynamic_cast<models::EngineScaleUpdateListener*>(o.get()))
                    listener->updateScale(v);
            });
        }
        // The camera position is held in scaled pixels, so it is worked out again from the
        // camera's own coordinates under the new scale.
        if (camera) moveCamera(camera->realX, camera->realY);
    }
    if (root) {
        unzoomedScaleX = screenScaleX = root->scaleX();
        unzoomedScaleY = screenScaleY = root->scaleY();
        screenOffsetX = trunc(root->x());
        screenOffsetY = trunc(root->y());
    }
    if (stats && stage) {
        stats->setX(stage->stageWidth() - stats->width());
        stats->setY(0);
    }
    resetShaders();
    if (listeners) {
        if (SCALE != oldScale) invokeListeners(listeners->gameScaleListeners);
        if (sizeChanged) invokeListeners(listeners->screenSizeListeners);
    }
}

void Engine::setStatsVisible(bool visible) {
    // The overlay's existence is the visible state, so a repeated call changes nothing and cannot
    // add a second one.
    if (visible == bool(stats)) return;
    if (visible) {
        stats = std::make_shared<StatsOverlay>();
        if (stage) {
            stage->addChild(stats);
            stats->setX(stage->stageWidth() - stats->width());
        }
    } else {
        if (stats->parent()) stats->parent()->removeChild(stats.get());
        stats.reset();
    }
}

// Returns false only after a game reload, which includes the screen; no member is touched after
// that call, as this engine may already have lost its owner.
bool Engine::applyConfigChanges(const ConfigChanges& c) {
    if (c.debugDraw) {
        DEBUG_DRAW = Config::debugDraw;
        // Nothing draws over the old outlines once the drawing is off, so they would stay on the
        // screen.
        if (!DEBUG_DRAW && debugLayer) debugLayer->graphics().clear();
    }
    if (c.inputKeys) input::Input::loadInputConfig();
    if (c.tracing) Universal::setupTracing(!Config::releaseMode);
    if (c.showConsole) setStatsVisible(Config::showConsole);
    if (c.reload == ReloadAction::Game) {
        Universal::reloadGame();
        return false;
    }
    if (c.reload == ReloadAction::Screen) reloadScreen();
    return true;
}

}  // namespace trelvox::engine
