#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Filters.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "trelvox/base/ListenerList.h"
#include "trelvox/base/ListenerRegistrations.h"
#include "trelvox/base/MemberTable.h"
#include "trelvox/base/Value.h"
#include "trelvox/engine/ScaleNames.h"
#include "trelvox/engine/graphics/BitmapAnimation.h"
#include "trelvox/models/BehaviorDefs.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Animation.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/actor/Collision.h"
#include "trelvox/models/collision/Masks.h"
#include "trelvox/models/physics/BodyOwner.h"
#include "trelvox/models/physics/PhysicsDefs.h"
#include "trelvox/utils/motion/Tween.h"

namespace platform::system {
template <class T>
struct ArenaAllocator;
}  // namespace platform::system

namespace trelvox::engine::graphics {
class BitmapWrapper;
class G;
}  // namespace trelvox::engine::graphics
namespace trelvox::engine::graphics::fonts {
class Label;
}  // namespace trelvox::engine::graphics::fonts
namespace trelvox::models::actor {
class Group;
}  // namespace trelvox::models::actor
namespace trelvox::models::scene {
class Layer;
class RegularLayer;
}  // namespace trelvox::models::scene

namespace trelvox::engine {

class Engine;
class Actor;
class BehaviorSet;
class BroadPhase;
class RegionBase;
using ActorPtr = std::shared_ptr<Actor>;

// The four tweens every actor owns, for its position, angle, opacity and scale.
struct ActorTweenProperties {
    utils::motion::TweenFloat2 xy;
    utils::motion::TweenFloat angle;
    utils::motion::TweenFloat alpha;
    utils::motion::TweenFloat2 realScaleXY;

    void pause();
    void unpause();
    // Stops the running ones without a callback: the actor keeps what they applied last.
    void cancel();
};

// The collision shape an actor is built with: none, a number (which counts
// as none), one rigid-body shape, a list of them, or a simple-mode mask.
using ActorShape = std::variant<std::monostate, double, std::shared_ptr<const b2Shape>,
                                std::vector<std::shared_ptr<const b2Shape>>, std::shared_ptr<models::collision::Mask>>;

// What an actor is built from. Width and height serve actors without a
// sprite (a box of that size, or the size of a mask).
struct ActorSpec {
    int32_t ID = 0;
    int32_t groupID = 0;
    double x = 0;
    double y = 0;
    int32_t layerID = -1;
    double width = 32;
    double height = 32;
    std::shared_ptr<models::actor::Sprite> sprite;
    models::BehaviorMapRef behaviorValues;
    std::shared_ptr<models::actor::ActorType> actorType;
    std::optional<models::physics::B2BodyDef> bodyDef;
    bool isSensor = false;
    bool isStationary = false;
    bool isKinematic = false;
    bool canRotate = false;
    ActorShape shape;
    bool autoScale = true;
    bool ignoreGravity = false;
    int32_t physicsMode = PhysicsMode::NORMAL_PHYSICS;
};

// The game object: a display sprite that shows one of its sprite's
// animations, is placed by its origin point (realX, realY) in scene pixels,
// turns and scales about that point, and is updated every step by the
// Engine that holds it. The Engine keeps actors by shared_ptr; a destroyed
// actor keeps its memory, with `destroyed` set, while anything refers to it.
//
// In the rigid-body mode the actor owns a body of the scene's physics world,
// which places it; without that world (no scene, or the simple physics of the
// configuration) it has no body and is placed the way a simple-mode actor is.
class Actor : public platform::display::Sprite,
              public base::Object,
              public models::collision::MaskParent,
              public models::physics::BodyOwner {
public:
    // The listener lists an actor runs; each callable gets its event
    // arguments followed by the list.
    using CreatedListeners = base::ListenerList<>;
    using UpdatedListeners = base::ListenerList<double>;
    using DrawingListeners = base::ListenerList<const base::Value&, double, double>;
    using KilledListeners = base::ListenerList<>;
    using MouseListeners = base::ListenerList<int>;
    using PositionListeners = base::ListenerList<bool, bool, bool, bool>;
    using CollisionListeners = base::ListenerList<const base::Value&>;

    static constexpr double DEG_TO_RAD = 0.01745329251994278;
    static constexpr double RAD_TO_DEG = 57.29577951308402;
    static constexpr const char* RECYCLING_DEFAULT = "recyclingDefault";

    // An actor built and put on the layer `spec` names. `engine` may be
    // null for an actor that lives outside a running scene.
    static ActorPtr make(Engine* engine, ActorSpec spec);
    // Where actors and the parts each frame reads of them are made: side by
    // side in huge pages, since a frame walks thousands of them.
    static platform::system::ArenaAllocator<Actor> allocator();
    // Builds the actor without placing it on a layer.
    Actor(Engine* engine, ActorSpec spec);
    ~Actor() override;

    std::string typeName() const override { return "Actor"; }
    std::string toString() const override;
    ActorPtr self() { return std::static_pointer_cast<Actor>(shared_from_this()); }

    // ---- members by name (ActorMembers.cpp) ----
    // The operations scripts reach by name: identity, layers and pausing,
    // the mouse queries, tweens, drawing, behaviours and death, and the
    // simulation flags.
    using MemberTable = base::MemberTableOf<Actor>;
    static const MemberTable& table();
    // A field's value, or a callable bound to this actor for an operation;
    // null for a name the table does not hold.
    base::Value getByName(const std::string& name);
    // Writes a field; any other name throws the text "Invalid field:" + name.
    void setByName(const std::string& name, const base::Value& value);
    // The operation called with the arguments, or the callable a field holds;
    // `found` is false (and nothing is called) when there is neither.
    base::Value callByName(const std::string& name, const base::ValueList& args, bool& found);

    // ---- fields. What every step and frame reads comes first, together,
    // so that walking thousands of actors touches few cache lines. ----
    Engine* engine;
    bool paused = false;
    bool isCamera = false;
    bool dying = false;
    bool dead = false;
    bool destroyed = false;
    bool recycled = false;
    bool isHUD = false;
    bool alwaysSimulate = false;
    bool killLeaveScreen = false;
    bool ignoreGravity;
    bool fixedRotation = false;
    bool updateMatrix = true;
    bool resetOrigin = true;
    bool smoothMove = false;
    bool isOnScreenCache = false;
    bool drawActor = true;
    bool continuousCollision = false;
    bool snapOnSet = false;
    int32_t physicsMode;
    int32_t typeID;
    int32_t groupID;
    int32_t positionListenerCount = 0;
    int32_t collisionListenerCount = 0;
    // One more than the largest key of simpleCollisions; 0 when it is empty.
    int32_t collisionsCount = 0;
    bool collidable = true;
    bool handlesCollisions = true;
    // The rigid body; the world keeps it in step (null once the world dropped it).
    b2Body* body = nullptr;
    double realX = 0, realY = 0;
    double realAngle = 0;
    double realScaleX = 1, realScaleY = 1;
    double lastX = -1000, lastY = -1000;
    double lastAngle = 0;
    platform::geom::Point lastScale{1, 1};
    // The collision box's corner; written by recomputeCol, or followed by
    // noteBoxChanged, so the groups' broad phases keep up with it.
    double colX = 0, colY = 0;
    double xSpeed = 0, ySpeed = 0;
    double rSpeed = 0;
    double cacheWidth = 0, cacheHeight = 0;
    platform::geom::Point currOffset;
    std::shared_ptr<graphics::BitmapAnimation> currAnimation;
    // The groups' broad phases that bin this actor's box, with its slot in each.
    std::vector<std::pair<BroadPhase*, uint32_t>> broadPhaseSlots;
    void noteBoxChanged();
    // The text shown in place of the actor's picture (Labels).
    std::shared_ptr<graphics::fonts::Label> label;
    std::shared_ptr<models::collision::Mask> HITBOX;

private:
    std::shared_ptr<models::collision::Mask> mask_;

public:
    UpdatedListeners whenUpdatedListeners;
    // Last: a step reads no more of it than whether it is empty.
    MouseListeners mouseOverListeners;
    // ---- what the actor pass reads besides ----
    double drawX = 0, drawY = 0;
    platform::geom::Point currOrigin;
    DrawingListeners whenDrawingListeners;
    platform::geom::Point transformPoint;
    platform::geom::Matrix transformMatrix;
    // ---- the end of what every frame reads ----

    double createTime = 0;
    int32_t ID;
    std::shared_ptr<models::actor::ActorType> type;
    // The layer that holds the actor, and the one a HUD actor returns to.
    // The layer holds the actor, not the other way round.
    std::weak_ptr<models::scene::Layer> layer;
    std::weak_ptr<models::scene::Layer> cachedLayer;
    bool isRegion = false;
    bool isTerrainRegion = false;
    bool isTerrain = false;
    bool autoScale;
    bool defaultGravity;
    bool solid;
    std::string currAnimationName;
    graphics::FilterListRef bitmapFilters;
    std::shared_ptr<models::actor::Sprite> sprite;
    std::optional<std::string> defaultAnim;
    // Minus the current animation's display position, shared with the
    // images attached to the actor, which place themselves by it.
    std::shared_ptr<platform::geom::Point> cacheAnchor = std::make_shared<platform::geom::Point>();
    platform::geom::Matrix drawMatrix;
    std::vector<std::shared_ptr<graphics::BitmapWrapper>> attachedImages;
    bool firstMove = false;
    double moveMultiplier = 0.33;
    double moveXDistance = 0, moveYDistance = 0;
    double minMove = 3;
    double maxMove = 99999;
    models::BehaviorMapRef behaviorValues;  // what the behaviours are made from
    bool customizedBehaviors = false;
    base::MapRef registry = std::make_shared<base::ValueMap>();
    // The actor's behaviours, made from behaviorValues with the actor and
    // started by initScripts; never null.
    std::shared_ptr<BehaviorSet> behaviors;
    // Every callable put into a list on this actor's behalf, to take out
    // again when it dies or is recycled.
    base::ListenerRegistrations listenerRegistrations;
    CreatedListeners whenCreatedListeners;
    KilledListeners whenKilledListeners;
    PositionListeners positionListeners;
    CollisionListeners collisionListeners;
    int32_t mouseState = 0;
    bool lastScreenState = false;
    bool lastSceneState = false;
    // The body definition of the rigid-body mode; none in the other modes.
    std::unique_ptr<models::physics::B2BodyDef> bodyDef;
    // The mass record of a body built from its type's body definition.
    std::optional<b2MassData> md;
    platform::geom::Point bodyScale{1, 1};
    double _x = 0, _y = 0;

    // The four tweens, made when first asked for.
    ActorTweenProperties& tweenProps();
    bool hasTweens() const { return bool(tweens_); }

    // The other actor of the collision handed out last; no actor after any
    // actor was destroyed.
    static inline std::weak_ptr<Actor> lastCollided;
    // The placeholder animation every actor registers as "recyclingDefault".
    static const std::shared_ptr<models::actor::Animation>& recycledAnimation();
    static void resetStatics();

    // ---- the six operations of derived actors ----
    virtual void innerUpdate(double elapsed, bool hudCheck);
    virtual double getWidth() const { return cacheWidth; }
    virtual double getHeight() const { return cacheHeight; }
    // Puts the left and top edge at (x, y).
    virtual void setLocation(double x, double y);

    // ---- construction helpers, scripts and teardown ----
    void addAnim(const std::shared_ptr<models::actor::Animation>& animation);
    void addAnimation(const std::string& name, std::shared_ptr<graphics::BitmapAnimation> animation);
    const std::string& getAnimation() const { return currAnimationName; }
    // Runs the creation listeners; in the minimal mode nothing starts.
    void initScripts();
    // Empties every listener list but the creation listeners.
    void resetListeners();
    // Tears the actor down once: its animations, tweens, lists and tables go.
    void destroy();
    void cancelTweens() {
        if (tweens_) tweens_->cancel();
    }
    const std::shared_ptr<models::collision::Mask>& get_shape() const { return mask_; }
    const std::shared_ptr<models::collision::Mask>& set_shape(std::shared_ptr<models::collision::Mask> mask);
    void resetReal(double x, double y);

    // ---- simple-mode collision records (see ActorCollision.cpp) ----
    using CollisionPtr = std::shared_ptr<models::actor::Collision>;
    // This actor's records by key; walked in ascending key order.
    models::physics::IntTable<CollisionPtr> simpleCollisions;
    // Marks every record, and the other actor's view of it, for removal.
    void clearCollisionInfoList();
    void clearCollidedList() {
        collidedList.clear();
        listChecked = 0;
    }
    void fillCollisionInfo(models::actor::Collision& info, Actor& other, double xDir, double yDir);
    int32_t alreadyCollided(const models::actor::Collision& info) const;
    CollisionPtr addCollision(const CollisionPtr& info);
    // The new entries of collidedList as records in both actors' tables; the
    // last solid one, or null.
    CollisionPtr getAllCollisionInfo(double xDir, double yDir);
    void handleCollisionsSimple();
    void disposeRemovedCollisionInfo();
    // Whether this actor's mask meets the region's box where both stand.
    bool meetsRegion(const RegionBase& region) const;
    // The longest walk of one axis of a move, in pixels: a move past it
    // stops there, so a runaway speed costs one step, not a hang.
    static constexpr double MAX_STEPPED_PIXELS = 65536;

    // ---- simple-mode overlap queries: the actor tried at (x, y) ----
    models::collision::MaskParent::Box maskBox() const override {
        return {colX, colY, cacheWidth, cacheHeight, currOffset.x, currOffset.y};
    }
    int32_t maskGroupID() const override { return groupID; }
    // The first actor of the group overlapping this one; sets colMask.
    ActorPtr collide(int32_t groupID, double x, double y);
    // Every overlapping actor of the group that the list does not hold yet.
    void collideInto(int32_t groupID, double x, double y, std::vector<ActorPtr>& list);
    // collideInto for each group but regions, into collidedList; the last added, or null.
    ActorPtr collideTypes(const std::vector<int32_t>& types, double x, double y);
    ActorPtr collideWith(const ActorPtr& actor, double x, double y);
    // The distance from the origin to the edge of the box last hit.
    double adjustByWidth(bool toRight) const;
    double adjustByHeight(bool toBottom) const;
    models::collision::Mask* maskOrHitbox() const { return mask_ ? mask_.get() : HITBOX.get(); }
    // The other actor's mask hit by the last collide.
    models::collision::Mask* colMask = nullptr;
    std::vector<ActorPtr> collidedList;
    std::size_t listChecked = 0;

    // ---- animation ----
    void switchAnimation(const std::string& name, bool forced = false);
    void setAnimation(const std::string& name) { switchAnimation(name); }
    void switchToDefaultAnimation();
    bool defaultShapeChanged() const;
    bool isAnimationPlaying() const { return currAnimation && !currAnimation->isFinished(); }
    int32_t getCurrentFrame() const { return currAnimation ? currAnimation->getCurrentFrame() : 0; }
    int32_t getNumFrames() const { return currAnimation ? currAnimation->getNumFrames() : 0; }
    void setCurrentFrame(int32_t frame);
    void setOriginPoint(int32_t x, int32_t y);
    void reloadAnimationGraphics(int32_t animID);
    void updateChildrenPositions();
    void removeAttachedImages();
    // The frame player registered under the name, or null.
    std::shared_ptr<graphics::BitmapAnimation> animationNamed(const std::string& name) const;

    // ---- the pointer (ActorMouse.cpp) ----
    // Whether the pointer is over the actor's scaled and turned box; regions
    // have their own test.
    virtual bool isMouseOver();
    bool isMouseHover();
    bool isMouseDown();
    bool isMousePressed();
    bool isMouseReleased();
    // One step of the mouse-state machine: the listeners hear 1 (entered),
    // 3 (pressed), 4 (held), 5 (released) and -1 (left).
    void updateMouseState();

    // ---- the step ----
    void update(double elapsed) { innerUpdate(elapsed, true); }
    void internalUpdate(double elapsed, bool animate);
    void checkScreenState();
    bool isOnScreen() const;
    bool isInScene() const;

    // ---- position, size and origin ----
    double getX(bool rounded = true) const;
    double getY(bool rounded = true) const;
    double getXCenter() const;
    double getYCenter() const;
    double getScreenX() const;
    double getScreenY() const;
    void setX(double x, bool resetSpeed = false, bool noCollision = false);
    void setY(double y, bool resetSpeed = false, bool noCollision = false);
    void setXY(double x, double y, bool resetSpeed = false, bool noCollision = false);
    void setXCenter(double x) { setX(x - getWidth() / 2); }
    void setYCenter(double y) { setY(y - getHeight() / 2); }
    void setScreenX(double x);
    void setScreenY(double y);
    double getPhysicsWidth() const;
    double getPhysicsHeight() const;
    void enableSmoothMotion() { smoothMove = true; }
    void setAngle(double angle, bool inRadians = true);
    double getAngleInDegrees() const;
    // The simple-mode move in pixels (see ActorCollision.cpp). With
    // noCollision false it stops at the first solid mask of a group the
    // actor collides with; alwaysStep walks the move pixel by pixel.
    void moveActorBy(double dx, double dy, bool noCollision = true, bool alwaysStep = false);
    void moveActorTo(double x, double y, bool noCollision = true, bool alwaysStep = false) {
        moveActorBy(x - realX, y - realY, noCollision, alwaysStep);
    }
    void moveActorTowards(double x, double y, double distance, bool noCollision = true, bool alwaysStep = false);
    // Hooks of the simple-mode move, called with the record and the distance
    // of a blocked axis by nothing here: they do nothing.
    void moveCollideX(const models::actor::Collision* /*collision*/, double /*value*/) {}
    void moveCollideY(const models::actor::Collision* /*collision*/, double /*value*/) {}
    void setIgnoreGravity(bool value);
    // The scale tween started from the present scale; 0 seconds applies it at once.
    void growTo(double scaleX = 1, double scaleY = 1, double seconds = 1,
                const utils::motion::EasingFunction* easing = nullptr);

    // ---- tween callbacks ----
    void updateTweenXY();
    void updateTweenAngle();
    void updateTweenAlpha();
    void updateTweenScaleXY();
    void updateBodyScale();

    // ---- drawing ----
    // Rebuilds the display transform: the origin point at the drawn
    // position, the image scaled and turned about it.
    void updateDrawingMatrix(bool force = false);
    void enableActorDrawing();
    void disableActorDrawing();
    bool drawsImage() const { return drawActor; }
    platform::display::BitmapDataPtr getCurrentImage() const;
    // Adds to the filters of every frame shown; they accumulate until clearFilters.
    void setFilter(const graphics::FilterList& filters);
    void clearFilters();
    void resetBlendMode() { Sprite::setBlendMode(platform::display::BlendMode::NORMAL); }
    bool isAnchoredToScreen() const { return isHUD; }
    // Onto the engine's HUD layer, where the camera does not move it, and back.
    void anchorToScreen();
    void unanchorFromScreen();
    // Draws the current frame through the context, turned by the actor's angle.
    void drawImage(graphics::G& g);

    // ---- motion: velocities in physics units per second, angles in
    // radians, directions in degrees ----
    double getXVelocity() const;
    double getYVelocity() const;
    void setXVelocity(double v);
    void setYVelocity(double v);
    void setVelocity(double angle, double speed);
    void accelerateX(double dv);
    void accelerateY(double dv);
    void accelerate(double angle, double amount);
    double getAngle() const;
    void rotate(double angle, bool inRadians = true);
    double getAngularVelocity() const;
    void setAngularVelocity(double w);
    void changeAngularVelocity(double dw);
    void push(double dirX, double dirY, double magnitude);
    void pushInDirection(double angle, double magnitude);
    void applyImpulse(double dirX, double dirY, double magnitude);
    void applyImpulseInDirection(double angle, double magnitude);
    void applyTorque(double torque);
    // A rigid-body follower of an actor without a body stays where it is.
    void follow(const Actor* other);
    void followWithOffset(const Actor* other, int32_t offsetX, int32_t offsetY);

    // ---- body properties; material ones exist only in the rigid-body mode ----
    b2Body* getBody() const { return physicsMode == PhysicsMode::NORMAL_PHYSICS ? body : nullptr; }
    void enableRotation();
    void disableRotation();
    bool ignoresGravity() const;
    double getFriction() const;
    double getBounciness() const;
    void setFriction(double value);
    void setBounciness(double value);
    // Without a mass record (a body not made from a body definition) the
    // mass reads 0 and setting it does nothing.
    double getMass() const;
    double getAngularMass() const;
    void setMass(double mass);
    void setAngularMass(double inertia);
    double getLinearDamping() const;
    double getAngularDamping() const;
    void setLinearDamping(double value);
    void setAngularDamping(double value);
    // A box of that size in pixels, centred on the body's origin.
    static std::shared_ptr<b2PolygonShape> createBox(double width, double height);
    // Scales a circle's radius, or a polygon's vertices about `center`.
    static void scaleShape(b2Shape& shape, const b2Vec2& center, double factor);

    // ---- extra shapes, in pixels; the fixtures exist only in the rigid-body mode ----
    void addRectangularShape(double x, double y, double w, double h);
    void addCircularShape(double x, double y, double r);
    void addVertex(std::vector<b2Vec2>& vertices, double x, double y) const;
    void addPolygonalShape(const std::vector<b2Vec2>& vertices);
    // A fixture of the shape with the body definition's material; null without a body.
    b2Fixture* createFixture(const b2Shape& shape);
    b2Fixture* getLastCreatedFixture() const;

    // ---- rigid-body contacts ----
    // The step's collision records to the actor's listeners and the engine's.
    void handleCollisions();
    // The body leaves the world's contacts and simulation, kept for reuse.
    void disableBody();
    void enableBody();

    // ---- the body's owner ----
    int32_t ownerID() const override { return ID; }
    int32_t ownerTypeID() const override { return typeID; }
    int32_t ownerGroupID() const override { return groupID; }
    bool isRecycled() const override { return recycled; }
    bool deliversCollisions() const override { return handlesCollisions; }
    Placement placement() const override { return {realX, realY, cacheWidth, cacheHeight}; }
    std::shared_ptr<models::physics::BodyOwner> ownerRef() override;
    base::ObjectRef ownerObject() override;

    // ---- identity and pausing ----
    int32_t getID() const { return ID; }
    const std::string& getName() const { return name(); }
    int32_t getGroupID() const;
    // The scene's group of getGroupID(), or null.
    std::shared_ptr<models::actor::Group> getGroup() const;
    const std::shared_ptr<models::actor::ActorType>& getType() const { return type; }
    // An actor without a type takes no part in pausing.
    bool isPausable() const { return type && type->pausable; }
    bool isPaused() const { return paused; }
    bool getIsRegion() const { return isRegion; }
    bool getIsTerrainRegion() const { return isTerrainRegion; }
    void pause();
    void unpause();
    // The layer queries of an actor on no layer answer -1 and "".
    std::shared_ptr<models::scene::Layer> getLayer() const { return layer.lock(); }
    int32_t getLayerID() const;
    const std::string& getLayerName() const;
    int32_t getLayerOrder() const;
    // Moves between the scene's layers; a HUD actor stays where it is.
    void moveToLayer(const std::shared_ptr<models::scene::RegularLayer>& target);
    void bringToFront();
    void sendToBack();
    void bringForward();
    void sendBackward();
    // The drawing order within the actor's container; an actor without one
    // is left alone and answers -1.
    void moveToTop();
    void moveToBottom();
    void moveUp();
    void moveDown();
    int32_t getZIndex() const;
    void setZIndex(int32_t index);

    // ---- behaviours, named values, messages, listeners and death (ActorBehaviors.cpp) ----
    // Adds a behaviour (a Behavior of the behaviour library) to the actor's
    // set as it stands, unstarted; another object adds nothing.
    void addBehavior(const base::ObjectRef& behavior);
    bool hasBehavior(const std::string& name) const;
    // Starts the behaviour's script first when it never started.
    void enableBehavior(const std::string& name);
    void disableBehavior(const std::string& name);
    bool isBehaviorEnabled(const std::string& name) const;
    // Flags every behaviour enabled; a script never started stays unstarted.
    void enableAllBehaviors();
    base::Value getValue(const std::string& behaviorName, const std::string& attributeName);
    void setValue(const std::string& behaviorName, const std::string& attributeName, const base::Value& value);
    // One behaviour by name; every enabled one in the order added.
    base::Value say(const std::string& behaviorName, const std::string& msg, const base::ValueList& args = {});
    base::Value shout(const std::string& msg, const base::ValueList& args = {});
    void setActorValue(const std::string& name, base::Value value);
    // Null for a name never stored.
    base::Value getActorValue(const std::string& name) const;
    // A stored null counts as none.
    bool hasActorValue(const std::string& name) const;
    // Records a callable put into a list on this actor's behalf.
    void registerListener(const base::ListenerRecord& record) { listenerRegistrations.record(record); }
    // Takes every recorded callable out of its list, each occurrence.
    void removeAllListeners() { listenerRegistrations.removeAll(); }
    // Marks the actor dying and runs its death listeners, then those of its
    // type and its group; then its callables leave every list. The engine
    // removes it after the steps of the frame.
    void die();
    // The actor's own death listeners, then those of its type and of its
    // group (both looked up first): what dying and recycling run.
    void runDeathListeners();
    bool isDying() const { return dying; }
    bool isAlive() const { return !dead && !dying && !recycled; }

    // ---- tweens: seconds, truncated to whole milliseconds; no easing is linear ----
    void moveTo(double x, double y, double seconds = 1, const utils::motion::EasingFunction* easing = nullptr);
    void moveBy(double dx, double dy, double seconds = 1, const utils::motion::EasingFunction* easing = nullptr);
    // Degrees; no angle is wrapped to a shortest turn.
    void spinTo(double angle, double seconds = 1, const utils::motion::EasingFunction* easing = nullptr);
    void spinBy(double angle, double seconds = 1, const utils::motion::EasingFunction* easing = nullptr);
    void fadeTo(double alpha, double seconds = 1, const utils::motion::EasingFunction* easing = nullptr);

    // ---- simulation flags and status ----
    void makeAlwaysSimulate(bool alterBody = true);
    void makeSometimesSimulate(bool alterBody = true);
    bool alwaysSimulates() const { return alwaysSimulate; }
    void killSelfAfterLeavingScreen() { killLeaveScreen = true; }
    static ActorPtr getLastCollidedActor() { return lastCollided.lock(); }

    // Asks for the memory a step reads (or, with `pass`, what the actor pass
    // reads): the actor's own state; then, once that has arrived, its
    // current animation and its first update listener.
    void prefetchState(bool pass = false) const {
        const auto first = reinterpret_cast<std::uintptr_t>(&engine) & ~std::uintptr_t(63);
        const auto end = pass ? reinterpret_cast<std::uintptr_t>(&transformMatrix + 1)
                              : reinterpret_cast<std::uintptr_t>(&mouseOverListeners) + 16;
        // The object's first line too: its virtual table and display state.
        __builtin_prefetch(this);
        for (std::uintptr_t line = first; line < end; line += 64)
            __builtin_prefetch(reinterpret_cast<const void*>(line));
    }
    void prefetchParts() const {
        if (const graphics::BitmapAnimation* player = currAnimation.get()) player->prefetchState();
        whenUpdatedListeners.prefetchFirst();
    }

    // The rigid-body mode with its body: the body places the actor.
    bool onBody() const { return physicsMode == PhysicsMode::NORMAL_PHYSICS && body; }
    // Simple-mode shapes of one animation (the rigid-body ones join with the
    // physics world). The minimal mode keeps an empty list.
    using FixtureList = std::vector<std::shared_ptr<models::physics::B2FixtureDef>>;
    struct Shapes {
        std::shared_ptr<models::collision::Masklist> masks;
        FixtureList fixtures;
    };
    // The animation's rigid-body shapes; null when it has none registered.
    const FixtureList* shapeFixtures(const std::string& animationName) const;
    // Whether a body shaped by `from` must be rebuilt for `to`: a list is
    // missing, the lengths differ, there is more than one shape, or the only
    // shapes differ in sensor flag, group, kind or geometry.
    static bool bodyShapesDiffer(const FixtureList* from, const FixtureList* to);
    static bool fixturesDiffer(const models::physics::B2FixtureDef* a, const models::physics::B2FixtureDef* b);

protected:
    void bodyChanged(b2Body* b) override { body = b; }

private:
    struct AnimEntry {
        std::string name;
        std::shared_ptr<models::actor::Animation> model;
        mutable std::shared_ptr<graphics::BitmapAnimation> player;
        std::optional<platform::geom::Point> origin;
        std::optional<Shapes> shapes;
        int32_t animID = -1;
    };
    const AnimEntry* entry(const std::string& name) const;
    static const std::shared_ptr<graphics::BitmapAnimation>& playerOf(const AnimEntry& e);
    void recomputeCol();
    // The left and top edges that are given, by the physics mode's way.
    void place(std::optional<double> x, std::optional<double> y, bool resetSpeed, bool noCollision);
    // Someone listens to this actor's collisions, or to its type's or group's.
    bool wantsCollisions() const;
    // The rigid-body mode in a scene with the physics world.
    bool inRigidWorld() const { return physicsMode == PhysicsMode::NORMAL_PHYSICS && world(); }
    // floor(cacheWidth / 2) and floor(cacheHeight / 2) as whole numbers.
    double halfWidth() const;
    double halfHeight() const;
    // The rigid-body part of construction: the body from the type's body
    // definition, or one of the shape given.
    void initBody(const ActorSpec& spec);
    void initBodyFromShape(int32_t group, bool isSensor, bool isStationary, bool isKinematic, bool canRotate,
                           const ActorShape& shape, double width, double height);
    models::physics::PhysicsWorld* world() const;
    // The body's fixtures made again from the animation's shapes.
    void rebuildBody(const FixtureList* shapes, const std::optional<platform::geom::Point>& origin, double offsetX,
                     double offsetY);
    void scaleBody(double scaleX, double scaleY);
    b2FixtureDef materialFixture(const b2Shape& shape) const;
    // The body's velocity with one change, handed back and woken.
    void changeVelocity(double x, double y);
    void moveBodyTo(double x, double y);

    std::vector<AnimEntry> animations_;
    std::unique_ptr<ActorTweenProperties> tweens_;
};

}  // namespace trelvox::engine

namespace trelvox::base {

// The platform's images and filters as values.
template <>
struct ValueName<platform::display::BitmapData> {
    static constexpr const char* value = "BitmapData";
};
template <>
struct ValueName<platform::display::BitmapFilter> {
    static constexpr const char* value = "BitmapFilter";
};

// A blend mode by its number or its name; anything else is the normal mode.
template <>
struct Convert<platform::display::BlendMode> {
    static platform::display::BlendMode from(const Value& v);
    static Value to(platform::display::BlendMode m) { return Value(int(m)); }
};

}  // namespace trelvox::base
