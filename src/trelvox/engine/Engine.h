#pragma once

#include <cstdint>
#include <functional>
#include <type_traits>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/display/Shape.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/net/HttpClient.h"
#include "platform/render/ThreadPool.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "platform/system/UrlOpener.h"
#include "trelvox/base/Trace.h"
#include "trelvox/base/Value.h"
#include "trelvox/engine/BehaviorPort.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/EngineListeners.h"
#include "trelvox/engine/StatsOverlay.h"
#include "trelvox/engine/TimedTask.h"
#include "trelvox/engine/event/EventMaster.h"
#include "trelvox/models/scene/Placements.h"
#include "trelvox/models/ViewSettings.h"

namespace trelvox::models {
struct LoadSettings;
}
namespace trelvox::models::actor {
class ActorType;
}
namespace trelvox::models::background {
class Background;
class ImageBackground;
}  // namespace trelvox::models::background
namespace trelvox::models::collision {
class Grid;
}
namespace trelvox::models::scene {
class Layer;
class RegularLayer;
class Tile;
class TileLayer;
namespace layers {
class BackgroundLayer;
}
}  // namespace trelvox::models::scene
namespace trelvox::data {
class Scene;
}
namespace trelvox::engine::graphics {
class G;
}
namespace trelvox::engine::graphics::shaders {
class PostProcess;
}
namespace platform::audio {
class Mixer;
}

namespace trelvox::models::actor {
class Group;
}
namespace trelvox::models::physics {
class BodyOwner;
}

namespace trelvox::engine {

using Group = models::actor::Group;
class Universal;
class SoundChannel;
class EnginePhysics;
class Actor;
struct SceneActors;
using ActorPtr = std::shared_ptr<Actor>;

// What the scene hand-over and the step need of a scene transition. The
// graphics transitions provide it.
class TransitionPort {
public:
    virtual ~TransitionPort() = default;
    virtual void start() = 0;
    virtual void deactivate() = 0;
    virtual void cleanup() = 0;
    virtual bool isActive() const = 0;
    virtual bool isComplete() const = 0;
    virtual void update(double elapsedMs) = 0;
    virtual void draw() = 0;
    virtual void reset() = 0;
    virtual double getDuration() const = 0;
};

// The stages of a frame, a step and the drawing pass, in the order they run.
// A test can have them written to Engine::stageLog.
enum class EngineStage {
    // frame
    HandOver,
    Step,
    InputUpdate,
    ActorPass,
    Draw,
    // step
    Tweens,
    PhysicsActiveArea,
    MousePosition,
    MousePressed,
    MouseReleased,
    MouseMoved,
    TimedTasks,
    KeyStates,
    UpdateListeners,
    PhysicsStep,
    Regions,
    ClearDisableCollisionList,
    ClearCollisionPairs,
    AnimationTimers,
    Actors,
    EndKeyPoll,
    DisableCollisions,
    AnimatedTiles,
    TransitionUpdate,
    LayerScroll,
    DebugLayer,
    ScreenShake,
    // drawing pass
    ClearOverlays,
    BindTransitionLayer,
    ActorDrawing,
    TileLayers,
    EndTileUpdate,
    SceneDrawing,
    StringCache,
    TransitionDraw,
    ShaderCapture,
};
const char* stageName(EngineStage s);

// The initial scene could not be loaded when the engine began (its files
// are missing or malformed): the run cannot start. The text is the scene
// load's own.
class InitialSceneError : public std::runtime_error {
public:
    InitialSceneError(int sceneID, const std::string& what) : std::runtime_error(what), sceneID_(sceneID) {}
    int sceneID() const { return sceneID_; }

private:
    int sceneID_;
};

// The platform pieces the Engine reads; absent ones fall back to a real
// clock, a fresh random source and no rendering context.
struct EngineServices {
    const platform::system::Clock* clock = nullptr;
    platform::system::Random* random = nullptr;
    std::string renderContextKind;  // "opengl", "opengles", "webgl" or empty
    // begin opens the data registry and the game model (from the installed
    // game assets) and scenes are the game model's. Without, every scene id
    // but -1 stands for an empty scene: unit tests of the loop need no data.
    bool readsData = false;
    // Told once the engine has stopped because no scene could be loaded, with
    // the requested id: the application ends rather than showing a frozen frame.
    std::function<void(int sceneID)> stopped{};
    // Where the sound channels play; none plays nothing.
    platform::audio::Mixer* mixer = nullptr;
    // The browser and the web requests of the scripting API; without, the
    // engine makes its own when first asked: web requests go out, but links
    // are only kept (the application gives the system's browser).
    std::shared_ptr<platform::system::UrlOpener> urlOpener{};
    std::shared_ptr<platform::net::HttpClient> http{};
};

// The scene runtime: one per run of the game, reached through Engine::engine.
class Engine : public std::enable_shared_from_this<Engine> {
public:
    // ---- statics ----
    static inline const std::string INTERNAL_SHIFT = "iSHIFT";
    static inline const std::string INTERNAL_CTRL = "iCTRL";
    static inline const std::string INTERNAL_COMMAND = "iCOMMAND";
    static inline bool NO_PHYSICS = false;
    // The native platform services' events, delivered in the step.
    static inline event::EventMaster events;
    static inline bool DEBUG_DRAW = false;
    static inline std::string IMG_BASE;
    static inline double SCALE = 1.0;
    static inline Engine* engine = nullptr;
    static inline bool limitCameraToScene = true;
    static inline double cameraX = 0, cameraY = 0;
    static inline double screenScaleX = 0, screenScaleY = 0;
    static inline double unzoomedScaleX = 0, unzoomedScaleY = 0;
    static inline int screenOffsetX = 0, screenOffsetY = 0;
    static inline int screenWidth = 0, screenHeight = 0;
    static inline int sceneWidth = 0, sceneHeight = 0;
    static inline int screenWidthHalf = 0, screenHeightHalf = 0;
    static inline bool paused = false;
    static inline bool inFocus = true;
    static inline int ITERATIONS = 3;
    static inline double physicsScale = 10.0;
    static inline bool preservePadding = false;
    static inline int paddingLeft = 0, paddingRight = 0, paddingTop = 0, paddingBottom = 0;
    static inline platform::display::Stage* stage = nullptr;
    static inline int STEP_SIZE = 10;
    static inline int MS_PER_SEC = 1000;
    static inline double elapsedTime = 0;
    static inline double timeScale = 1.0;
    static inline int totalElapsedTime = 0;

    static constexpr double FRAME_CAP_MS = 200;
    static constexpr double PHYSICS_STEP_SECONDS = 0.01;

    // Pixels to physics units and back.
    static double toPhysicalUnits(double value) { return value / physicsScale; }
    static double toPixelUnits(double value) { return value * physicsScale; }

    // ---- members ----
    double zoomMultiplier = 1.0;
    bool isHUDZoomable = false;
    double gravityX = 0, gravityY = 0;
    double physicalWidth = 0, physicalHeight = 0;
    std::shared_ptr<TransitionPort> leave, enter;
    int sceneToEnter = 0;
    int shakeTimer = 0;
    double shakeIntensity = 0;
    bool isShaking = false;
    bool sceneInitialized = false;
    // The running scene's model; none while no scene (or an empty one) is loaded.
    std::shared_ptr<data::Scene> scene;
    Universal* root = nullptr;  // owns this engine
    std::shared_ptr<platform::display::Shape> colorLayer;
    std::shared_ptr<platform::display::Sprite> master;
    std::shared_ptr<models::scene::Layer> hudLayer;  // never scrolls; not in the layer tables
    std::shared_ptr<platform::display::Sprite> transitionLayer;
    std::shared_ptr<platform::display::Sprite> debugLayer;
    // The drawing context handed to drawing listeners, and the same as a value.
    std::shared_ptr<graphics::G> gContext;
    base::Value g;
    bool tileUpdated = false;
    std::map<int, int> loadedAtlases, atlasesToLoad, atlasesToUnload;
    base::MapRef gameAttributes;
    double lastTime = 0;
    double acc = 0;
    double mx = 0, my = 0;
    bool keyPollOccurred = false;
    // The running scene's lists; none while no scene is loaded. Shared so
    // that a registration can be recorded weakly by the actor that made it.
    std::shared_ptr<SceneListeners> listeners;
    std::shared_ptr<platform::display::Sprite> shaderLayer;
    // The enabled shader passes, first to last: none until the first
    // addShader, an empty list after clearShaders.
    std::optional<std::vector<std::shared_ptr<graphics::shaders::PostProcess>>> shaders;
    bool isFullScreen = false;
    bool ignoreResize = false;
    // The frame-rate and memory overlay while it is shown.
    std::shared_ptr<StatsOverlay> stats;
    // The scene's physics world, regions, terrain regions and joints.
    std::unique_ptr<EnginePhysics> physics;

    // The running scene's actor tables; none while no scene is loaded.
    std::unique_ptr<SceneActors> actors;
    // Creations queued for the next scene; they outlive the scene change.
    std::vector<models::scene::DeferredActor> actorsToCreateInNextScene;

    // ---- the running scene's layer tree: filled by initLayers, emptied by cleanup ----
    std::map<int32_t, std::shared_ptr<models::scene::RegularLayer>> layers;  // by ID
    std::map<std::string, std::shared_ptr<models::scene::RegularLayer>> layersByName;
    std::map<int32_t, std::shared_ptr<models::scene::RegularLayer>> layersToDraw;  // by order, 0 the back
    std::vector<std::shared_ptr<models::scene::Layer>> interactiveLayers;
    std::vector<std::shared_ptr<models::scene::layers::BackgroundLayer>> backgroundLayers;
    // The frontmost, middle and backmost interactive layers; none when the
    // scene has only background layers.
    std::shared_ptr<models::scene::Layer> topLayer, middleLayer, bottomLayer;
    std::vector<std::shared_ptr<models::scene::Tile>> animatedTiles;
    // The static bodies of solid tiles placed by scripts, by their key.
    std::map<std::string, ActorPtr> dynamicTiles;
    // The solid grids of the tile layers, mounted for the scene's terrain.
    std::vector<std::shared_ptr<models::collision::Grid>> terrainGrids;

    // The scene's camera actor: its position is the view's centre, in scene
    // units. None while no scene is loaded.
    ActorPtr camera;

    // When set, every stage that runs is appended here (tests read the order).
    std::vector<EngineStage>* stageLog = nullptr;

    explicit Engine(Universal& root, EngineServices services = {});
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    void begin(int initSceneID);
    static void resetStatics();
    // The settings loading reads, from the statics and the configuration as
    // they are now; the constructor installs this as their source.
    static models::LoadSettings loadSettings();

    // ---- frame loop ----
    void onUpdate();                // "enterFrame": reads the platform timer
    void advanceFrame(double now);  // the frame at that platform time
    // Tables of this many actors have their drawing matrices made side by side.
    static constexpr std::size_t kSideBySideActors = 4096;
    platform::system::UrlOpener& urlOpener();
    // Its answers are delivered at the start of every frame.
    platform::net::HttpClient& http();
    void postUpdate(double currentTime);
    void update(double elapsedMs);  // one fixed step
    void draw();

    // ---- listener runners: each walks with its own trace position ----
    static void invokeListeners(NoArgListeners& list);
    template <class A>
    static void invokeListeners2(base::ListenerList<A>& list, std::type_identity_t<A> a);
    template <class A, class B>
    static void invokeListeners3(base::ListenerList<A, B>& list, std::type_identity_t<A> a, std::type_identity_t<B> b);
    template <class A, class B, class C>
    static void invokeListeners4(base::ListenerList<A, B, C>& list, std::type_identity_t<A> a,
                                 std::type_identity_t<B> b, std::type_identity_t<C> c);
    template <class A, class B, class C, class D>
    static void invokeListeners5(base::ListenerList<A, B, C, D>& list, std::type_identity_t<A> a,
                                 std::type_identity_t<B> b, std::type_identity_t<C> c, std::type_identity_t<D> d);
    template <class A, class B, class C, class D, class E>
    static void invokeListeners6(base::ListenerList<A, B, C, D, E>& list, std::type_identity_t<A> a,
                                 std::type_identity_t<B> b, std::type_identity_t<C> c, std::type_identity_t<D> d,
                                 std::type_identity_t<E> e);
    // Trace positions of the runners, by number of event arguments (0 to 5).
    static base::TraceSite invokeSite(int eventArguments);

    // The physics world's active area for this step, in physics units: the
    // view widened by the paddings.
    struct PhysicsBox {
        double lowerX, lowerY, upperX, upperY;
    };
    static PhysicsBox physicsActiveArea();
    // The step's on-screen test of an actor's box (scene units): the view
    // widened by the paddings, left and top edges inclusive, right and bottom strict.
    static bool boxOnScreen(double x, double y, double width, double height);

    // ---- scene (filled in by scene loading) ----
    bool hasScene() const { return sceneLoaded_; }
    // The id of the loaded scene; -1 when none is loaded.
    int loadedSceneID() const { return loadedSceneID_; }
    // False once no scene could be loaded: the stage no longer drives the engine.
    bool isRunning() const { return running_; }
    void loadScene(int sceneID);
    // Tells the scene's end listeners, once, that the scene goes; the
    // teardown does it first, and the end of the run with the scene still up.
    void announceSceneEnd();
    void cleanup();

    // ---- actors (EngineActors.cpp) ----
    // The actor of a scene placement, entered in the tables; its scripts
    // are not started. The flag is accepted and has no effect.
    ActorPtr createActor(const models::scene::ActorInstance& instance, bool unused = false);
    // A complete new actor of the type: scripts started, created listeners run.
    ActorPtr createActorOfType(const std::shared_ptr<models::actor::ActorType>& type, double x, double y, int layerID);
    void createActorInNextScene(std::shared_ptr<models::actor::ActorType> type, double x, double y, int layer);
    ActorPtr getActor(int ID) const;
    // Without the rigid-body world: a terrain actor (id 100000000, group 1)
    // at the scene's origin whose mask is the grid.
    void mountGridActor(const std::shared_ptr<models::collision::Grid>& grid);
    // Points the masks at the game's group tables.
    static void useGameCollisionRules();
    // The type's actors, live or recycled, as they are at the call; empty for
    // a type without actors. A copy: a walk over it may create and remove
    // actors of the type.
    std::vector<ActorPtr> getActorsOfType(const std::shared_ptr<models::actor::ActorType>& type) const;
    // The type's pool, or null.
    const std::vector<ActorPtr>* getRecycledActorsOfType(const std::shared_ptr<models::actor::ActorType>& type) const;
    // Retires the actor into its type's pool for reuse.
    void recycleActor(const ActorPtr& actor);
    // A recycled actor of the type handed out again, or a new one.
    ActorPtr getRecycledActorOfTypeOnLayer(const std::shared_ptr<models::actor::ActorType>& type, int layerID, double x,
                                           double y);
    // Takes the actor out of the scene for good and destroys it.
    void removeActor(const ActorPtr& actor);
    // Removes every recycled actor of every pool for good.
    void optimizePool();
    // The scene's group of that ID; for INHERIT_ID with an owner, the owner's group.
    std::shared_ptr<Group> getGroup(int ID, const models::physics::BodyOwner* actor = nullptr) const;
    // The group of that name; the actors' group (3) when none has it.
    std::shared_ptr<Group> getGroupByName(const std::string& name) const;
    // The actor onto the layer of that ID (the top layer, traced, when the
    // ID names no actor layer); -1 leaves it where it is.
    void placeActorOnLayer(Actor& actor, int layerID);
    // Appends the actor to the layer's actors, out of its old layer; onto
    // the HUD layer it becomes a HUD actor. Nothing for its own layer or none.
    void moveActorToLayer(Actor& actor, const std::shared_ptr<models::scene::Layer>& layer);
    // Takes the actor out of the layer when it is the actor's.
    void removeActorFromLayer(Actor& actor, const std::shared_ptr<models::scene::Layer>& layer);
    // Into the bottom or top layer, or the nearest actor layer behind or in
    // front of the actor's own; nothing for a HUD actor or one on no layer.
    void sendToBack(Actor& actor);
    void bringToFront(Actor& actor);
    void sendBackward(Actor& actor);
    void bringForward(Actor& actor);
    // A recycled actor of the type on the layer FRONT 0, MIDDLE 1 or BACK 2;
    // paused at once while the game is paused.
    ActorPtr getRecycledActorOfType(const std::shared_ptr<models::actor::ActorType>& type, double x, double y,
                                    int layerOrder);

    // ---- layers ----
    // The view the scene's display objects are drawn for, from the statics
    // and the configuration as they are now.
    static models::ViewSettings view();
    // Builds the layer stack of the loaded scene: the colour background, the
    // animated tiles, the tables, the layers in master back to front. The
    // data's orders are sorted (0 is the front) and numbered again without
    // gaps; layers that share an order keep the order of their ids, the
    // lower id in front.
    void initLayers();
    // After a layer was added, removed or moved: orders follow master's children.
    void refreshLayers();
    // Lookups that fall back to the top layer (traced) unless warn is off.
    std::shared_ptr<models::scene::RegularLayer> getLayerById(int32_t id, bool warn = true);
    std::shared_ptr<models::scene::RegularLayer> getLayerByName(const std::string& name, bool warn = true);
    // FRONT 0, MIDDLE 1, BACK 2.
    std::shared_ptr<models::scene::RegularLayer> getLayerByOrder(int32_t identifier);
    // Old scripts: refType 0 looks ref up as an id, any other as a name.
    std::shared_ptr<models::scene::RegularLayer> getLayer(int32_t refType, const std::string& ref);
    // The ids of the top, bottom and middle layers; -1 when there is none.
    int32_t getTopLayer() const;
    int32_t getBottomLayer() const;
    int32_t getMiddleLayer() const;
    int32_t getNumberOfLayers() const;
    int32_t getOrderOfLayer(const models::scene::RegularLayer& layer) const;
    int32_t getNumberOfActorsWithinLayer(const models::scene::RegularLayer& layer) const;
    int32_t getNextLayerID() const;
    // Puts the layer at that child index of master (held within 0 and the
    // number of layers, traced when it was outside).
    void insertLayer(const std::shared_ptr<models::scene::RegularLayer>& layer, int32_t order);
    void removeLayer(const std::shared_ptr<models::scene::RegularLayer>& layer);
    void moveLayerToOrder(const std::shared_ptr<models::scene::RegularLayer>& layer, int32_t order);
    // y absent: both factors become x.
    void setScrollFactor(int32_t layerID, double x, std::optional<double> y = std::nullopt);
    void setLayerScrollFactor(models::scene::RegularLayer& layer, double x, std::optional<double> y = std::nullopt);
    // Draws the background over the whole view on the colour layer; none
    // draws black.
    void setColorBackground(models::background::Background* background);

    // ---- camera ----
    void loadCamera();
    // Centres the view on (x, y) in scene units, held to the scene when
    // limitCameraToScene is set.
    void moveCamera(double x, double y);
    // Centres the view on the centre of the actor's box.
    void cameraFollow(const Actor& actor);
    // Zooms the view by zoom (1: none); updateSize makes the view that much
    // smaller in scene units. The root is cut to the view from then on.
    void setZoom(double zoom, bool updateSize = true);
    void setFullScreen(bool value);
    void toggleFullScreen();
    bool isInFullScreen() const;

    // ---- behaviours, game attributes and timed tasks (EngineBehaviors.cpp) ----
    // The scene's behaviours; a new set with each scene, never null.
    std::shared_ptr<BehaviorSet> behaviors;
    // The scene's timed tasks, advanced once a step; a new list with each scene.
    std::vector<TimedTaskPtr> tasks;
    // Installed by whoever wires the game (the executable, a test); without
    // one every owner's behaviours are an empty set.
    static inline std::shared_ptr<BehaviorFactory> behaviorFactory;
    static std::shared_ptr<BehaviorSet> newBehaviorSet();
    static void initBehaviors(BehaviorSet& set, const models::BehaviorMapRef& values, const BehaviorParent& parent,
                              bool initialize);
    void addTask(TimedTaskPtr task);
    // The stored value itself, or null for a name never set.
    base::Value getGameAttribute(const std::string& name) const;
    void setGameAttribute(const std::string& name, base::Value value);
    base::Value getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const base::Value& value);
    base::Value say(const std::string& behaviorName, const std::string& msg, const base::ValueList& args = {});
    base::Value shout(const std::string& msg, const base::ValueList& args = {});
    void setOffscreenTolerance(int top, int left, int bottom, int right);

    // ---- screen ----
    void shakeScreen(double intensity, double seconds);
    void stopShakingScreen();
    void reloadScreen();
    void setStatsVisible(bool visible);
    // The random source of the run: the screen shake's and the scripts'.
    platform::system::Random& random() { return services_.random ? *services_.random : ownRandom_; }

    // ---- shader chain (EngineShaders.cpp) ----
    // Puts the chain that ends with the pass's shader on the screen, first
    // to last, in place of any chain on it.
    void addShader(const std::shared_ptr<graphics::shaders::PostProcess>& pass);
    void clearShaders();
    // Swaps the shader layer and the HUD layer: the HUD then lies over the passes' result.
    void toggleShadersForHUD();
    void resetShaders();

    // ---- configuration changes, applied at the start of a frame ----
    // Returns false when the change rebuilt the game: this engine is retired.
    bool applyConfigChanges(const ConfigChanges& changes);

    // ---- switching, pausing and focus (EngineScenes.cpp) ----
    // Asks for the scene after the leave transition; ignored while a
    // transition runs. Absent or zero-length transitions get plain ones.
    void switchScene(int sceneID, std::shared_ptr<TransitionPort> leave = nullptr,
                     std::shared_ptr<TransitionPort> enter = nullptr);
    // The hand-over now: the enter transition started, the leave one taken
    // off, the old scene torn down and the next one loaded.
    void enterScene();
    bool isTransitioning() const;
    bool isTransitioningOut() const;
    void pause();
    void unpause();
    static bool isPaused() { return paused; }
    void focusChanged(bool lost);

    // ---- saved progress (EngineSaves.cpp) ----
    // Every game attribute into the slot, then the slot written; told
    // whether it was.
    void saveGame(const std::string& fileName, const std::function<void(bool)>& onComplete);
    // Every field of the slot into the game attributes. A slot whose values
    // are not of the kinds the game's attributes hold is reported, kept
    // aside and left out whole: the attributes keep their values and the
    // answer is false.
    void loadGame(const std::string& fileName, const std::function<void(bool)>& onComplete);

    // ---- sound (EngineSound.cpp) ----
    // The 32 channels, made by begin and kept across scene changes.
    std::vector<std::shared_ptr<SoundChannel>> channels;
    // A sound played once reached its end on the channel: its listeners run.
    void soundFinished(int channelNum);
    // The master volume, taken at once by every playing channel.
    void setVolumeForAllSounds(double volume);

    // ---- handlers the constructor registers ----
    void onFocus();
    void onFocusLost();
    void onWindowResize();
    void onWindowRestore();
    void onWindowMaximize();
    void onWindowFullScreen();

    double now() const;

private:
    void mark(EngineStage s) {
        if (stageLog) stageLog->push_back(s);
    }
    bool handOver();
    void actorPass();
    // The actor steps of a scene load and teardown, and of each step and drawing pass.
    void makeActorTables();
    void loadActors();
    void loadDeferredActors();
    void startSceneActors();
    void cleanupActors();
    void stepActors(double elapsed);
    void drawActors();
    void reloadSpriteActors(int spriteID, int animID);
    void runCreatedListeners(const ActorPtr& actor);
    void runKeyStates();
    void runScreenShake();
    // Cuts the root to the view: a scroll rectangle from (0, 0) of the view's size in display units.
    void clipRootToView();
    // The behaviour steps of a scene load and teardown, and the task pass.
    void resetSceneBehaviors();
    void startSceneBehaviors();
    void cleanupBehaviors();
    void runTimedTasks();
    void mountGrid(models::scene::TileLayer& tiles);
    void reloadBackgroundLayers(models::background::ImageBackground& background);
    // Layers in master back to front as their orders; picks top, middle and bottom.
    void stackOrders();

    EngineServices services_;
    platform::system::Random ownRandom_;
    bool knowsScene(int sceneID) const;
    // Removes the stage listeners and leaves Engine::engine if it is this one.
    void detach();
    void stopFrames();
    void makeChannels();
    void dropChannels();

    bool sceneLoaded_ = false;
    // A scene was let go since the last one was loaded.
    bool sceneLeft_ = false;
    // Whether the last actor pass met an actor that draws, or ran code that
    // could have given one a drawing listener: the drawing pass that follows
    // it walks the actors only then.
    bool actorsMayDraw_ = true;
    std::unique_ptr<platform::render::ThreadPool> sideBySide_;
    int loadedSceneID_ = -1;
    // The images asked of the preloader for the scene being switched to, and
    // for the scene shown, which may take them as it goes.
    std::vector<std::string> preloading_, preloadedForScene_;
    // Known at the switch: the backgrounds and large sprites of the scene
    // being switched to that wait for its start, when the scene left has let
    // go of as much, and the resources its start shows.
    struct Entering {
        std::vector<std::string> atStart;
        std::vector<int32_t> shows;
    };
    std::optional<Entering> entering_;
    // What the scene being switched to may bring up as it runs, and, once it
    // runs, what was asked for it: asked for kLaterFrames after its start,
    // so that its start does not pay for them, and let go when it is left.
    static constexpr int kLaterFrames = 30;
    std::vector<std::string> laterImages_, laterForScene_;
    // The streamed sounds it may play, opened with its later images.
    std::vector<int32_t> laterStreams_;
    int laterIn_ = 0;
    bool running_ = true;
    std::vector<std::pair<std::string, platform::display::EventDispatcher::ListenerId>> stageListeners_;
    base::ListenerList<>::Entry tilesetListener_;
    platform::display::Stage* listenedStage_ = nullptr;
};

// ---- runner definitions: the trace position of each is the line of its walk ----

template <class A>
void Engine::invokeListeners2(base::ListenerList<A>& list, std::type_identity_t<A> a) {
    list.walk(invokeSite(1), a);
}
template <class A, class B>
void Engine::invokeListeners3(base::ListenerList<A, B>& list, std::type_identity_t<A> a, std::type_identity_t<B> b) {
    list.walk(invokeSite(2), a, b);
}
template <class A, class B, class C>
void Engine::invokeListeners4(base::ListenerList<A, B, C>& list, std::type_identity_t<A> a, std::type_identity_t<B> b,
                              std::type_identity_t<C> c) {
    list.walk(invokeSite(3), a, b, c);
}
template <class A, class B, class C, class D>
void Engine::invokeListeners5(base::ListenerList<A, B, C, D>& list, std::type_identity_t<A> a,
                              std::type_identity_t<B> b, std::type_identity_t<C> c, std::type_identity_t<D> d) {
    list.walk(invokeSite(4), a, b, c, d);
}
template <class A, class B, class C, class D, class E>
void Engine::invokeListeners6(base::ListenerList<A, B, C, D, E>& list, std::type_identity_t<A> a,
                              std::type_identity_t<B> b, std::type_identity_t<C> c, std::type_identity_t<D> d,
                              std::type_identity_t<E> e) {
    list.walk(invokeSite(5), a, b, c, d, e);
}

}  // namespace trelvox::engine
