#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/Filters.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "platform/net/HttpClient.h"
#include "trelvox/base/ListenerList.h"
#include "trelvox/base/ListenerRegistrations.h"
#include "trelvox/base/OrderedMap.h"
#include "trelvox/base/Value.h"
#include "trelvox/behavior/EngineNames.h"
#include "trelvox/behavior/MemberTable.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/BehaviorPort.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EngineListeners.h"
#include "trelvox/engine/PlatformServices.h"
#include "trelvox/engine/Region.h"
#include "trelvox/engine/TimedTask.h"
#include "trelvox/engine/graphics/ImageData.h"
#include "trelvox/engine/graphics/ImageDisplay.h"
#include "trelvox/models/Font.h"
#include "trelvox/utils/motion/Easing.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::models::scene {
class RegularLayer;
}
namespace trelvox::models {
class Sound;
}
namespace trelvox::models::actor {
class ActorType;
}
namespace trelvox::data {
class Scene;
}
namespace trelvox::engine::graphics::transitions {
class Transition;
}

namespace trelvox::behavior {

using eng::TimedTask;
using eng::TimedTaskPtr;

class Behavior;

// The base of every behaviour and event script. A Behavior creates its
// script by class name, writes the data's attribute values into it by name
// and runs its init; from then on the script acts through the listeners it
// registered, its timed tasks and the members other scripts call by name.
//
// The statics are the scripting API that game code calls.
// The image data and image display statics come with the two image bases.
class Script : public base::Object,
               public std::enable_shared_from_this<Script>,
               public engine::graphics::ImageData,
               public engine::graphics::ImageDisplay,
               public eng::PlatformServices {
public:
    using PropertyListeners = base::ListenerList<const base::Value&>;

    Script() = default;
    ~Script() override;
    Script(const Script&) = delete;
    Script& operator=(const Script&) = delete;

    std::string typeName() const override { return "Script"; }

    // ---- fields ----
    // The behaviour that made this script; null once it is gone.
    Behavior* wrapper = nullptr;
    base::OrderedMap<std::shared_ptr<PropertyListeners>> propertyChangeListeners;
    // A callable registered under two names, to the two lists it went into.
    std::map<PropertyListeners::Entry, std::vector<std::weak_ptr<PropertyListeners>>> equalityPairs;
    bool checkProperties = false;
    base::OrderedMap<std::shared_ptr<utils::motion::TweenFloat>> attributeTweens;
    bool scriptInit = false;

    // ---- what a class overrides ----
    virtual void forwardMessage(const std::string& msg);
    virtual void init();
    virtual void disableThisBehavior();

    // ---- members by name ----
    virtual const MemberTable& memberTable() const { return table(); }
    static const MemberTable& table();
    // A field's value, or a callable bound to this script for a member
    // function; null for a name no class of the chain has.
    base::Value getByName(const std::string& name);
    // Writes a field, converted to its type; any other name throws the text
    // "Invalid field:" + name.
    void setByName(const std::string& name, const base::Value& value);
    std::vector<std::string> fieldNames() const { return memberTable().fieldNames(); }
    // A message by name: the member function called with the arguments, or
    // the callable a field holds called with them (anything else in the
    // field throws "Null Function Pointer"). `found` is false when there is
    // no such member or the field holds null; nothing is called then.
    base::Value callByName(const std::string& name, const base::ValueList& args, bool& found);

    // The member that holds an attribute: the one the class's member table
    // maps it to, else the name itself.
    std::string toInternalName(const std::string& name) const;
    // Forgets the property-change listeners; no other list is touched.
    void clearListeners();
    // The group of one side of a collision: without the rigid-body world the
    // record's group of the actor's side; otherwise the fixture's group, or
    // for an inheriting fixture the group of its body's owner.
    std::shared_ptr<eng::Group> internalGetGroup(eng::Actor* actor, const b2Fixture* shape,
                                                 const models::actor::Collision* event) const;
    // Whether the behaviour holding this script is enabled: every listener
    // of a game script asks first.
    bool isEnabled() const;

    // ---- attribute change and attribute tweens ----
    void addPropertyChangeListener(const std::string& name, const std::string& otherName,
                                   PropertyListeners::Callable fn);
    void propertyChanged(const std::string& name, const base::Value& value);
    // Tweens the field from its value now to toValue over seconds (1 when
    // absent) along the easing (linear when absent).
    void tweenNumber(const std::string& attributeName, double toValue, std::optional<double> seconds = std::nullopt,
                     const utils::motion::EasingFunction* easing = nullptr);
    void abortTweenNumber(const std::string& attributeName);
    void pauseTweens();
    void unpauseTweens();

    // ---- listener registration on the engine's and the actors' lists ----
    // Each appends the callable to its list (nothing while no scene runs). An
    // actor script records the registration on its own actor, which takes it
    // out again when it dies or is recycled, wherever the list lives.
    //
    // On an actor's list; a null actor traces and registers nothing.
    void addWhenCreatedListener(eng::Actor* actor, eng::NoArgListeners::Callable fn);
    void addWhenKilledListener(eng::Actor* actor, eng::NoArgListeners::Callable fn);
    void addActorPositionListener(eng::Actor* actor, eng::Actor::PositionListeners::Callable fn);
    void addMouseOverActorListener(eng::Actor* actor, eng::Actor::MouseListeners::Callable fn);
    // A region's mouse states, as an actor's: 1, 3, 4, 5 and -1.
    void addMouseOverActorListener(eng::Region* region, eng::Actor::MouseListeners::Callable fn);
    void addCollisionListener(eng::Actor* actor, eng::Actor::CollisionListeners::Callable fn);
    // On the region's list; a null region traces and registers nothing.
    void addActorEntersRegionListener(eng::Region* region, eng::EventListeners::Callable fn);
    void addActorExitsRegionListener(eng::Region* region, eng::EventListeners::Callable fn);
    // On the actor's list; a null actor is the script's own actor, and the
    // scene's list for a scene script.
    void addWhenUpdatedListener(eng::Actor* actor, eng::UpdateListeners::Callable fn);
    void addWhenDrawingListener(eng::Actor* actor, eng::DrawListeners::Callable fn);
    void addWhenUpdatedListener(eng::UpdateListeners::Callable fn) { addWhenUpdatedListener(nullptr, std::move(fn)); }
    void addWhenDrawingListener(eng::DrawListeners::Callable fn) { addWhenDrawingListener(nullptr, std::move(fn)); }
    void addSwipeListener(eng::NoArgListeners::Callable fn);
    void addMultiTouchStartListener(eng::EventListeners::Callable fn);
    void addMultiTouchMoveListener(eng::EventListeners::Callable fn);
    void addMultiTouchEndListener(eng::EventListeners::Callable fn);
    void addKeyStateListener(const std::string& controlName, eng::KeyStateListeners::Callable fn);
    void addAnyKeyPressedListener(eng::EventListeners::Callable fn);
    void addAnyKeyReleasedListener(eng::EventListeners::Callable fn);
    void addAnyGamepadPressedListener(eng::GamepadListeners::Callable fn);
    void addAnyGamepadReleasedListener(eng::GamepadListeners::Callable fn);
    void addMousePressedListener(eng::NoArgListeners::Callable fn);
    void addMouseReleasedListener(eng::NoArgListeners::Callable fn);
    void addMouseMovedListener(eng::NoArgListeners::Callable fn);
    void addMouseDraggedListener(eng::NoArgListeners::Callable fn);
    // Keyed by the actor type or group object itself.
    void addWhenTypeGroupCreatedListener(const base::ObjectRef& typeOrGroup, eng::EventListeners::Callable fn);
    void addWhenTypeGroupKilledListener(const base::ObjectRef& typeOrGroup, eng::EventListeners::Callable fn);
    // Keyed by an actor type id, or a group id plus 1000000; a key that is
    // not a number counts as 0.
    void addActorTypeGroupPositionListener(const base::Value& key, eng::PositionListeners::Callable fn);
    void addSceneCollisionListener(const base::Value& key1, const base::Value& key2, eng::EventListeners::Callable fn);
    // A Sound keys the sound's list; any other value is a channel number.
    void addSoundListener(const base::Value& soundOrChannel, eng::NoArgListeners::Callable fn);
    void addFocusChangeListener(eng::BoolListeners::Callable fn);
    void addPauseListener(eng::BoolListeners::Callable fn);
    void addFullscreenListener(eng::NoArgListeners::Callable fn);
    void addGameScaleListener(eng::NoArgListeners::Callable fn);
    void addScreenSizeListener(eng::NoArgListeners::Callable fn);
    // Once, when the scene goes: before a switch or a reload tears it down,
    // or when the run ends with it.
    void addSceneEndListener(eng::NoArgListeners::Callable fn);
    // Native events of one kind (a TrelvoxEvent constant): keyboard and game
    // service events call fn with their text, ad events with nothing.
    void addMobileKeyboardListener(int kind, base::Function fn);
    void addMobileAdListener(int kind, base::Function fn);
    void addGameCenterListener(int kind, base::Function fn);

    // ---- statics: what the scripting API shares ----
    static inline Engine*& engine = eng::ScriptState::engine;
    static constexpr int FRONT = 0;
    static constexpr int MIDDLE = 1;
    static constexpr int BACK = 2;
    static constexpr int CHANNELS = 32;
    static inline base::Value& lastCreatedActor = eng::ScriptState::lastCreatedActor;
    static inline base::Value& lastCreatedJoint = eng::ScriptState::lastCreatedJoint;
    static inline base::Value& lastCreatedRegion = eng::ScriptState::lastCreatedRegion;
    static inline base::Value& lastCreatedTerrainRegion = eng::ScriptState::lastCreatedTerrainRegion;
    static inline double& mpx = eng::ScriptState::mpx;
    static inline double& mpy = eng::ScriptState::mpy;
    static inline double& mrx = eng::ScriptState::mrx;
    static inline double& mry = eng::ScriptState::mry;
    // Scratch objects, made once and reused by every call that uses them.
    static inline b2Vec2 dummyVec{0, 0};
    static inline bool& imageApiAutoscale = eng::ScriptState::imageApiAutoscale;
    static inline platform::geom::Rectangle dummyRect{0, 0, 1, 1};
    static inline platform::geom::Point dummyPoint{0, 0};
    static constexpr const char* BASE_64_ENCODINGS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr const char* BASE_64_PADDING = "=";

    // ---- scene behaviours, messages, game attributes and timing ----
    static bool sceneHasBehavior(const std::string& behaviorName);
    static void enableBehaviorForScene(const std::string& behaviorName);
    static void disableBehaviorForScene(const std::string& behaviorName);
    static bool isBehaviorEnabledForScene(const std::string& behaviorName);
    static base::Value getValueForScene(const std::string& behaviorName, const std::string& attributeName);
    static void setValueForScene(const std::string& behaviorName, const std::string& attributeName,
                                 const base::Value& value);
    static base::Value sayToScene(const std::string& behaviorName, const std::string& msg,
                                  const base::ValueList& args = {});
    static base::Value shoutToScene(const std::string& msg, const base::ValueList& args = {});
    static void setGameAttribute(const std::string& name, const base::Value& value);
    static base::Value getGameAttribute(const std::string& name);
    // Milliseconds of engine time, truncated toward zero. A task bound to an
    // actor ends with the actor's life and holds while it is paused.
    static TimedTaskPtr runLater(double delay, TimedTask::Callback toExecute, eng::Actor* actor = nullptr);
    static TimedTaskPtr runPeriodically(double interval, TimedTask::Callback toExecute, eng::Actor* actor = nullptr);
    static int getStepSize();

    // ---- input, camera and drawing layer ----
    // The view's top-left corner and centre, in scene pixels.
    static double getScreenX();
    static double getScreenY();
    static double getScreenXCenter();
    static double getScreenYCenter();
    static eng::ActorPtr getCamera();
    // Named controls; a name the configuration does not define is never held.
    static bool isKeyDown(const std::string& controlName);
    static bool isKeyPressed(const std::string& controlName);
    static bool isKeyReleased(const std::string& controlName);
    // Command counts as Control.
    static bool isCtrlDown();
    static bool isShiftDown();
    static void simulateKeyPress(const std::string& controlName);
    static void simulateKeyRelease(const std::string& controlName);
    static bool isMouseDown();
    static bool isMousePressed();
    static bool isMouseReleased();
    // On the screen, in scene pixels; the world forms add the camera.
    static double getMouseX();
    static double getMouseY();
    static double getMouseWorldX();
    static double getMouseWorldY();
    // Where the button last went down and up, on the screen.
    static double getMousePressedX();
    static double getMousePressedY();
    static double getMouseReleasedX();
    static double getMouseReleasedY();
    static void showCursor();
    static void hideCursor();
    // The one character of that code as UTF-8; empty for control characters
    // and for codes that name no character.
    static std::string charFromCharCode(int code);
    // Where the drawing context draws from now on: a layer's overlay, the
    // overlay of an actor's layer, or the scene's layer. A layer without an
    // overlay, or none, changes nothing.
    static void setDrawingLayer(models::scene::RegularLayer* layer);
    static void setDrawingLayerToActorLayer(eng::Actor* actor);
    static void setDrawingLayerToSceneLayer();

    // ---- actors, groups, regions and the physics world ----
    using ActorTypePtr = std::shared_ptr<models::actor::ActorType>;
    using RegionPtr = std::shared_ptr<eng::Region>;
    static eng::ActorPtr getLastCreatedActor();
    // On the layer of that ID; each of the three creations is remembered as
    // the last created actor, a failed one as none.
    static eng::ActorPtr createActor(const ActorTypePtr& type, double x, double y, int layerID);
    // On the layer FRONT, MIDDLE or BACK.
    static eng::ActorPtr createRecycledActor(const ActorTypePtr& type, double x, double y, int layerConst);
    static eng::ActorPtr createRecycledActorOnLayer(const ActorTypePtr& type, double x, double y,
                                                    const models::scene::RegularLayer& layer);
    static void recycleActor(const eng::ActorPtr& actor);
    static void createActorInNextScene(const ActorTypePtr& type, double x, double y, int layerID);
    // Null for a resource of another class.
    static ActorTypePtr getActorTypeByName(const std::string& typeName);
    static ActorTypePtr getActorType(int actorTypeID);
    static std::vector<ActorTypePtr> getAllActorTypes();
    // The type's actors as they are at the call (dead and recycled ones
    // included): a loop over them may create or remove actors of the type.
    static std::vector<eng::ActorPtr> getActorsOfType(const ActorTypePtr& type);
    static eng::ActorPtr getActor(int actorID);
    static std::shared_ptr<eng::Group> getActorGroup(int groupID);
    // The actors' group when no group has the name.
    static std::shared_ptr<eng::Group> getGroupByName(const std::string& groupName);
    static RegionPtr getLastCreatedRegion();
    static std::vector<RegionPtr> getAllRegions();
    static RegionPtr getRegion(int regionID);
    static void removeRegion(int regionID);
    // Remembered as the last created region.
    static RegionPtr createBoxRegion(double x, double y, double w, double h);
    static RegionPtr createCircularRegion(double x, double y, double r);
    static bool isInRegion(const eng::Actor* actor, const eng::Region* region);
    // An entry for each actor the region holds, null for one the scene no longer has.
    static std::vector<eng::ActorPtr> getActorsInRegion(const eng::Region& region);
    static void setGravity(double x, double y);
    // Without a world, dummyVec refreshed from the engine's gravity.
    static b2Vec2 getGravity();
    static void enableContinuousCollisions();
    static double toPhysicalUnits(double value) { return Engine::toPhysicalUnits(value); }
    static double toPixelUnits(double value) { return Engine::toPixelUnits(value); }
    static void makeActorNotPassThroughTerrain(eng::Actor* actor);
    static void makeActorPassThroughTerrain(eng::Actor* actor);

    // ---- value helpers ----
    static bool sameAs(const base::Value& one, const base::Value& two);
    static bool sameAsAny(const base::Value& o, const base::Value& one, const base::Value& two);
    static bool asBoolean(const base::Value& o);
    static bool strCompare(const std::string& one, const std::string& two, int whichWay);
    static bool strCompareBefore(const std::string& a, const std::string& b);
    static bool strCompareAfter(const std::string& a, const std::string& b);
    static double asNumber(const base::Value& o);
    static bool hasValue(const base::Value& o);
    static bool isPrimitive(const base::Value& o);
    static base::Value getDefaultValue(const base::Value& o);

    // ---- tile-layer display ----
    // No blend mode is the normal one.
    static void setBlendModeForLayer(models::scene::RegularLayer& layer,
                                     std::optional<platform::display::BlendMode> blendMode);
    static void showTileLayer(models::scene::RegularLayer& layer);
    static void hideTileLayer(models::scene::RegularLayer& layer);
    static void fadeTileLayerTo(models::scene::RegularLayer& layer, double alpha, double seconds,
                                const utils::motion::EasingFunction* easing = nullptr);
    // In percent.
    static double getTileLayerOpacity(const models::scene::RegularLayer& layer);

    // ---- fonts, links and text helpers ----
    // The font resource of that id; null for an id of another kind or none.
    static std::shared_ptr<models::Font> getFont(int fontID);
    // Hands the link to the browser; only http and https links get there, and
    // a refused one is traced. Both are written to the run record.
    static void openURLInBrowser(const std::string& url);
    // Hears the answer of a web request on the engine's thread, at the start
    // of a frame. A request that fails (refused, an error status, no answer
    // within the client's timeout, too large) calls nothing.
    using URLListener = std::function<void(const platform::net::HttpAnswer&)>;
    // A GET of the link; the listener is defaultURLHandler when absent. A link
    // that is not http or https traces "Cannot open URL." and sends nothing.
    static void visitURL(const std::string& url, URLListener onComplete = nullptr);
    // A POST of the link with data ("a=1&b=2") as its form, each name and value
    // sent percent-encoded.
    static void postToURL(const std::string& url, const std::string& data = "", URLListener onComplete = nullptr);
    static void defaultURLHandler(const platform::net::HttpAnswer& event);
    // Opens the share page with message, a space and url as the text to share.
    static void simpleTweet(const std::string& message, const std::string& url);
    static constexpr const char* SHARE_PAGE = "https://twitter.com/home";
    // Characters from 128 to 0xFFFF as "~x" and four upper-case hex digits.
    // Those beyond stay UTF-8, which the fonts read whole: longer escapes would
    // be read back as four digits and a stray one. Text that is not UTF-8 stays.
    static std::string convertToPseudoUnicode(const std::string& text);

    // ---- atlases, debug drawing, exit and colour filters (ScriptSystem.cpp) ----
    // Requests taken up by the next scene load, an unload winning over a load.
    static void loadAtlas(int atlasID);
    static void unloadAtlas(int atlasID);
    static bool atlasIsLoaded(int atlasID);
    // The flag, and a blank debug picture until the next physics step draws.
    static void enableDebugDrawing();
    static void disableDebugDrawing();
    // Ends the process now with status 0; the running frame does not finish.
    [[noreturn]] static void exitGame();
    using FilterPtr = std::shared_ptr<platform::display::ColorMatrixFilter>;
    static FilterPtr createGrayscaleFilter();
    static FilterPtr createSepiaFilter();
    static FilterPtr createNegativeFilter();
    // color is RGB.
    static FilterPtr createTintFilter(int color, double amount = 1);
    static FilterPtr createHueFilter(double h);         // degrees
    static FilterPtr createSaturationFilter(double s);  // percent
    static FilterPtr createBrightnessFilter(double b);  // percent

    // ---- backgrounds and layers (ScriptLayers.cpp) ----
    // A layer of the wrong kind, or none, makes an operation do nothing.
    using LayerArg = const models::scene::RegularLayer*;
    // Colours are RGB; TRANSPARENT (-2) for the first leaves no colour at
    // all, for the second a plain colour in place of a gradient.
    static void setColorBackground(int color, int color2 = -2);
    // No layer: every background layer.
    static void setScrollSpeedForBackground(LayerArg layer, double xSpeed, double ySpeed);
    static void setScrollFactorForLayer(models::scene::RegularLayer* layer, double scrollFactorX, double scrollFactorY);
    static void changeBackground(models::scene::RegularLayer* layer, const std::string& backgroundName);
    static void changeBackgroundImage(models::scene::RegularLayer* layer,
                                      const platform::display::BitmapDataPtr& image);
    static void addBackground(const std::string& backgroundName, const std::string& layerName, int order);
    static void addBackgroundFromImage(const platform::display::BitmapDataPtr& image, bool repeats,
                                       const std::string& layerName, int order);
    // An empty tile layer over the whole scene.
    static void addTileLayer(const std::string& layerName, int order);
    static int getTopLayer();
    static int getBottomLayer();
    static int getMiddleLayer();
    static std::shared_ptr<models::scene::TileLayer> getTileLayerAt(LayerArg layer);

    // ---- tiles (ScriptTiles.cpp) ----
    // Only a layer that carries tiles counts: a background layer or none
    // makes the changes do nothing and the queries answer for an empty cell.
    using TilePtr = std::shared_ptr<models::scene::Tile>;
    // -1 for a name that no tileset has.
    static int getTilesetIDByName(const std::string& tilesetName);
    // The cell emptied first; its collision follows the tile's: a dynamic
    // tile with the rigid-body world, the layer's solid grid without it.
    static void setTileAt(int row, int col, LayerArg layer, int tilesetID, int tileID);
    static void removeTileAt(int row, int col, LayerArg layer);
    static void createDynamicTile(const std::shared_ptr<b2PolygonShape>& shape, int layerID, double x, double y,
                                  double width, double height);
    // The key a dynamic tile is kept under in the Engine's table.
    static std::string dynamicTileKey(double x, double y, int layerID);
    static TilePtr getTileAt(int row, int col, LayerArg layer);
    static bool tileExistsAt(int row, int col, LayerArg layer);
    static int getTileIDAt(int row, int col, LayerArg layer);
    static int getTileColIDAt(int row, int col, LayerArg layer);
    static std::string getTileDataAt(int row, int col, LayerArg layer);
    static int getTilesetIDAt(int row, int col, LayerArg layer);
    // No layer: any tile layer of the scene with a solid tile there.
    static bool tileCollisionAt(int row, int col, LayerArg layer);
    // The column (axis 0) or row holding a pixel coordinate.
    static int getTilePosition(int axis, double value);
    // A point on a tile's edge counts in the tile the normal points away from.
    static TilePtr getTileForCollision(const models::actor::Collision& collision,
                                       const models::actor::CollisionPoint& point);
    static std::string getTileDataForCollision(const models::actor::Collision& collision,
                                               const models::actor::CollisionPoint& point);

    // ---- scenes and transitions (ScriptScenes.cpp) ----
    // The readers answer 0, empty or null while no scene is loaded.
    static std::shared_ptr<data::Scene> getScene();
    static int getCurrentScene();
    // The first scene of the game of that name; 0 when none has it.
    static int getIDForScene(const std::string& sceneName);
    static std::string getCurrentSceneName();
    static int getSceneWidth();
    static int getSceneHeight();
    static int getTileWidth();
    static int getTileHeight();
    using TransitionPtr = std::shared_ptr<engine::graphics::transitions::Transition>;
    static void switchScene(int sceneID, TransitionPtr leave = nullptr, TransitionPtr enter = nullptr);
    static void reloadCurrentScene(TransitionPtr leave = nullptr, TransitionPtr enter = nullptr);
    // Colours are ARGB, opaque black when left out; n has no effect.
    static TransitionPtr createPixelizeOut(double duration, int n = 0);
    static TransitionPtr createPixelizeIn(double duration, int n = 0);
    static TransitionPtr createBubblesOut(double duration, std::uint32_t color = 0xFF000000u);
    static TransitionPtr createBubblesIn(double duration, std::uint32_t color = 0xFF000000u);
    static TransitionPtr createBlindsOut(double duration, std::uint32_t color = 0xFF000000u);
    static TransitionPtr createBlindsIn(double duration, std::uint32_t color = 0xFF000000u);
    static TransitionPtr createRectangleOut(double duration, std::uint32_t color = 0xFF000000u);
    static TransitionPtr createRectangleIn(double duration, std::uint32_t color = 0xFF000000u);
    static TransitionPtr createCircleOut(double duration, std::uint32_t color = 0xFF000000u);
    static TransitionPtr createCircleIn(double duration, std::uint32_t color = 0xFF000000u);
    static TransitionPtr createFadeOut(double duration, std::uint32_t color = 0xFF000000u);
    static TransitionPtr createFadeIn(double duration, std::uint32_t color = 0xFF000000u);
    // Slides and the crossfade move the engine's own display objects: none
    // is made without an engine.
    static TransitionPtr createSlideTransition(double duration, const std::string& direction);
    static TransitionPtr createSlideUpTransition(double duration);
    static TransitionPtr createSlideDownTransition(double duration);
    static TransitionPtr createSlideLeftTransition(double duration);
    static TransitionPtr createSlideRightTransition(double duration);
    static TransitionPtr createCrossfadeTransition(double duration);

    // ---- sounds and channels (ScriptSounds.cpp) ----
    // A channel number outside 0 to 31 is traced and changes nothing.
    static void mute() {}
    static void unmute() {}
    static std::shared_ptr<models::Sound> getSound(int soundID);
    static std::shared_ptr<models::Sound> getSoundByName(const std::string& soundName);
    // On the lowest free channel, at volume 1 and centred.
    static void playSound(const std::shared_ptr<models::Sound>& clip);
    static void loopSound(const std::shared_ptr<models::Sound>& clip);
    static void playSoundOnChannel(const std::shared_ptr<models::Sound>& clip, int channelNum);
    static void loopSoundOnChannel(const std::shared_ptr<models::Sound>& clip, int channelNum);
    static void stopSoundOnChannel(int channelNum);
    static void pauseSoundOnChannel(int channelNum);
    static void resumeSoundOnChannel(int channelNum);
    static void setVolumeForChannel(double volume, int channelNum);
    static void setPanningForChannel(double pan, int channelNum);
    static void stopAllSounds();
    static void setVolumeForAllSounds(double volume);
    static void fadeInSoundOnChannel(int channelNum, double time);
    static void fadeOutSoundOnChannel(int channelNum, double time);
    // volume in percent.
    static void fadeSoundOnChannel(int channelNum, double time, double volume);
    static void fadeInForAllSounds(double time);
    static void fadeOutForAllSounds(double time);
    static void fadeForAllSounds(double time, double volume);
    // Milliseconds; 0 for any other channel number or an idle channel.
    static double getPositionForChannel(int channelNum);
    static void setPositionForChannel(int channelNum, int position);
    static double getSoundLengthForChannel(int channelNum);
    static double getSoundLength(const std::shared_ptr<models::Sound>& clip);

    // ---- saving and loading (ScriptSaves.cpp) ----
    using Completion = std::function<void(bool)>;
    static void saveGame(const std::string& fileName, const Completion& onComplete = nullptr);
    static void loadGame(const std::string& fileName, const Completion& onComplete = nullptr);
    static void saveData(const std::string& fileName, const std::string& tag, const base::Value& value,
                         const Completion& onComplete = nullptr);
    static base::Value loadData(const std::string& fileName, const std::string& tag,
                                const Completion& onComplete = nullptr);
    static bool checkData(const std::string& fileName, const std::string& tag);

    // ---- game state, screen and time (ScriptState.cpp) ----
    static void pause();
    static void unpause();
    // The flag alone: actors, tweens and bodies keep running.
    static void pauseAll() { Engine::paused = true; }
    static void unpauseAll() { Engine::paused = false; }
    static bool isTransitioning();
    static void toggleFullScreen();
    static int getScreenWidth() { return Engine::screenWidth; }
    static int getScreenHeight() { return Engine::screenHeight; }
    static int getStageWidth();
    static int getStageHeight();
    static void setOffscreenTolerance(int top, int left, int bottom, int right);
    static void startShakingScreen(double intensity = 0.05, double duration = 0.5);
    static void stopShakingScreen();
    // Kept, not applied: the step does not read it.
    static void setTimeScale(double scale) { Engine::timeScale = scale; }
    static double randomFloat();
    static double randomFloatBetween(double low, double high);
    static int randomInt(int low, int high);

    // The statics back to their start, for a reload of the whole game.
    static void resetStatics();

protected:
    // A callable of a member of this script that holds the script weakly,
    // so that nothing a listener list keeps keeps the script alive.
    template <class S>
    std::weak_ptr<S> weakSelf() {
        return std::static_pointer_cast<S>(shared_from_this());
    }

    // The actor an actor script belongs to; none for the scene's scripts.
    virtual eng::Actor* ownActor() const { return nullptr; }
    // Records a registration made through this script on its own actor.
    void recordListener(const base::ListenerRecord& record) {
        if (eng::Actor* a = ownActor()) a->registerListener(record);
    }
    // The actor's list as a shared reference that goes with the actor.
    template <class L>
    static std::shared_ptr<L> actorList(eng::Actor& actor, L eng::Actor::*member) {
        return std::shared_ptr<L>(actor.self(), &(actor.*member));
    }
    // The trace of a registration on a null actor or region.
    void nullTarget(const char* what) const;

    // Appends to a list and records the registration.
    template <class... A>
    void addTo(const std::shared_ptr<base::ListenerList<A...>>& list, typename base::ListenerList<A...>::Callable fn) {
        if (!list) return;
        auto entry = list->add(std::move(fn));
        recordListener(base::ListenerRecord(list, entry));
    }
    // The scene's list, shared with the scene's table of lists; null while no scene runs.
    template <class L>
    static std::shared_ptr<L> sceneList(L eng::SceneListeners::*member) {
        if (!engine || !engine->listeners) return nullptr;
        return std::shared_ptr<L>(engine->listeners, &((*engine->listeners).*member));
    }

private:
    // The add-listener family by name: each takes its arguments as values,
    // and the callable as a function value that hears the event's arguments.
    static void addListenerMembers(MemberTable& table);
    void addNativeListener(int family, int kind, base::Function fn);
    void removeFromPairs(const PropertyListeners::Callable* fn, const PropertyListeners* walked);
};

// The base of scene behaviours and scene event scripts; it adds nothing. A
// behaviour whose class cannot be made keeps an empty one of these, which
// answers every message with nothing.
class SceneScript : public Script {
public:
    TRELVOX_SCRIPT_CLASS("SceneScript")
};

}  // namespace trelvox::behavior
