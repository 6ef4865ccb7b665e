/*
 * Builds one game object, runs its life up to teardown, and handles its animations, pausing, layer
 * and stacking order. The physics mode chosen at construction decides whether its shapes are
 * fixtures for a rigid body or collision masks that point back to it. Construction goes from
 * animations to body or mask, then to the first animation, the position and the behaviours, whose
 * scripts start only with a later call. Creation goes through the factory function when a layer is
 * wanted, because the layer shares ownership. Teardown empties the object while others may still
 * hold it, and the destructor then removes the last pointers back to it.
 */
#include "trelvox/engine/Actor.h"

#include <cmath>

#include "platform/display/Bitmap.h"
#include "platform/system/HugePages.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/BroadPhase.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/BitmapWrapper.h"
#include "trelvox/models/physics/ContactBookkeeping.h"
#include "trelvox/models/physics/PhysicsWorld.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::engine {

using models::actor::Animation;
using utils::motion::TweenManager;

// ---- tweens ----

void ActorTweenProperties::pause() { xy.paused = angle.paused = alpha.paused = realScaleXY.paused = true; }

void ActorTweenProperties::unpause() { xy.paused = angle.paused = alpha.paused = realScaleXY.paused = false; }

void ActorTweenProperties::cancel() { TweenManager::cancelActive({&xy, &angle, &alpha, &realScaleXY}); }

// ---- statics ----

const std::shared_ptr<Animation>& Actor::recycledAnimation() {
    // Made on first use and then shared by all actors, so it must not be changed for one of them.
    static std::shared_ptr<Animation> placeholder =
        Animation::make(-1, RECYCLING_DEFAULT, nullptr, {}, {}, false, false, 1, 1, 0, 0, {10}, 1, 1, 1);
    return placeholder;
}

void Actor::resetStatics() {
    lastCollided.reset();
    models::physics::ContactBookkeeping::resetStatics();
}

// ---- construction ----

Actor::Actor(Engine* e, ActorSpec spec)
    : BodyOwner(Kind::Actor),
      engine(e),
      ignoreGravity(spec.ignoreGravity),
      physicsMode(spec.physicsMode),
      typeID(spec.actorType ? spec.actorType->ID : -1),
      groupID(spec.groupID),
      ID(spec.ID),
      type(std::move(spec.actorType)),
      autoScale(spec.autoScale),
      defaultGravity(spec.ignoreGravity),
      solid(!spec.isSensor),
      sprite(std::move(spec.sprite)) {
    // Without the rigid-body world every rigid-body actor runs in the simple mode.
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS && Engine::NO_PHYSICS) physicsMode = PhysicsMode::SIMPLE_PHYSICS;
    // Each actor starts with an empty mask of its own. The code below compares against it to tell
    // whether the spec brought another shape.
    HITBOX = std::make_shared<models::collision::Mask>();
    set_shape(HITBOX);
    setName("Unknown");

    if (sprite) {
        const int32_t defaultID = sprite->defaultAnimation;
        for (const auto& [id, animation] : sprite->animations) {
            if (!animation) continue;
            addAnim(animation);
            // The default is kept as a name, since animations are looked up by name; it stays
            // unset if the default id is missing or its animation is null.
            if (id == defaultID) defaultAnim = animation->animName;
        }
    }
    addAnim(recycledAnimation());

    // A mask shape makes a terrain actor; in the rigid-body mode the body
    // comes from the type's body definition or from the shape.
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS || !spec.bodyDef) {
        // No body is made from the definition on this path, so its bullet flag is carried over by
        // hand.
        if (spec.bodyDef) continuousCollision = spec.bodyDef->bullet;
        if (auto* mask = std::get_if<std::shared_ptr<models::collision::Mask>>(&spec.shape); mask && *mask) {
            set_shape(*mask);
            isTerrain = true;
        } else if (physicsMode == PhysicsMode::NORMAL_PHYSICS) {
            initBodyFromShape(groupID, spec.isSensor, spec.isStationary, spec.isKinematic, spec.canRotate, spec.shape,
                              spec.width, spec.height);
        }
    } else {
        // Works on a copy: the group and sleep settings below are for this actor and must not
        // reach the definition other actors may use.
        bodyDef = std::make_unique<models::physics::B2BodyDef>(*spec.bodyDef);
        bodyDef->groupID = groupID;
        bodyDef->allowSleep = false;
        initBody(spec);
    }

    if (defaultAnim) {
        // Comes after the body or mask is set up and after all animations are registered, since
        // the name has to be found among them.
        switchAnimation(*defaultAnim, defaultShapeChanged());
        if (currAnimation) currAnimation->setFrame(0);
    }

    if (sprite) {
        setLocation(spec.x, spec.y);
    } else if (std::holds_alternative<std::shared_ptr<models::collision::Mask>>(spec.shape) && mask_ != HITBOX) {
        // A terrain actor has no picture. A one-pixel bitmap at the far corner gives the container
        // an extent before its width and height are set.
        auto marker =
            std::make_shared<platform::display::Bitmap>(std::make_shared<platform::display::BitmapData>(1, 1, true, 0));
        marker->setX(spec.width);
        marker->setY(spec.height);
        addChild(marker);
        setWidth(spec.width);
        setHeight(spec.height);
        cacheWidth = spec.width;
        cacheHeight = spec.height;
    } else if (physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        // Without a body there is nothing to move, so only the stored position is set.
        if (body)
            moveBodyTo(spec.x, spec.y);
        else
            resetReal(spec.x, spec.y);
    }

    if (spec.behaviorValues) {
        // Values given with the placement replace those of the type as a whole; the two are not
        // merged.
        customizedBehaviors = true;
        behaviorValues = std::move(spec.behaviorValues);
    } else if (type) {
        behaviorValues = type->behaviorValues;
    }
    // Made now, started by initScripts once the actor is complete.
    behaviors = Engine::newBehaviorSet();
    Engine::initBehaviors(*behaviors, behaviorValues, BehaviorParent{engine, this}, false);
}

// One arena serves both the actors and their animation players, as allocate_shared rebinds the
// allocator to the type it needs. With a null arena, address sanitizer builds do not use the arena
// at all.
platform::system::ArenaAllocator<Actor> Actor::allocator() {
    // Never freed: actors may outlive every static. A sanitizer's own heap
    // finds a use after free that reused slots would hide.
    static platform::system::HugePageArena* const arena =
        platform::system::kAddressSanitizer ? nullptr : new platform::system::HugePageArena();
    return platform::system::ArenaAllocator<Actor>(arena);
}

ActorPtr Actor::make(Engine* engine, ActorSpec spec) {
    // Read before the spec is moved into the constructor below. A value of -1 leaves the actor on
    // no layer.
    const int32_t layerID = spec.layerID;
    auto actor = std::allocate_shared<Actor>(allocator(), engine, std::move(spec));
    // On its layer once it is shared: the layer holds it by shared_ptr.
    if (layerID != -1 && engine) engine->placeActorOnLayer(*actor, layerID);
    return actor;
}

// Clears what could still point here. The parent is compared first, because a mask may meanwhile
// belong to another actor and must then keep its owner. The broad-phase indexes are told to forget
// this actor's slots for the same reason.
Actor::~Actor() {
    // A mask may outlive its actor (a tile layer keeps its grid).
    if (mask_ && mask_->parent == this) mask_->assignTo(nullptr);
    if (HITBOX && HITBOX->parent == this) HITBOX->assignTo(nullptr);
    for (const auto& [index, slot] : broadPhaseSlots) index->forget(slot);
}

// The tweens are made on first use, so an actor that never tweens does not pay for them. Code that
// only pauses or resumes tests tweens_ directly instead of calling this, which would create them.
// The callbacks capture this, which holds because the actor owns the tweens.
ActorTweenProperties& Actor::tweenProps() {
    if (!tweens_) {
        tweens_ = std::make_unique<ActorTweenProperties>();
        tweens_->xy.doOnUpdate([this] { updateTweenXY(); });
        tweens_->angle.doOnUpdate([this] { updateTweenAngle(); });
        tweens_->alpha.doOnUpdate([this] { updateTweenAlpha(); });
        tweens_->realScaleXY.doOnUpdate([this] { updateTweenScaleXY(); });
    }
    return *tweens_;
}

std::string Actor::toString() const { return "[Actor " + std::to_string(ID) + "," + name() + "]"; }

// Registers an animation with the shapes its physics mode needs: fixture definitions for a rigid
// body, masks in the simple mode. In the minimal mode no masks are made, but the entry still notes
// that shapes exist.
void Actor::addAnim(const std::shared_ptr<Animation>& animation) {
    AnimEntry e;
    e.name = animation->animName;
    e.animID = animation->animID;
    e.model = animation;
    Shapes shapes;
    bool any = false;
    if (physicsMode == PhysicsMode::NORMAL_PHYSICS) {
        any = !animation->physicsShapes.empty();
        for (const auto& [id, def] : animation->physicsShapes) shapes.fixtures.push_back(def);
    } else {
        any = !animation->simpleShapes.empty();
        if (physicsMode == PhysicsMode::SIMPLE_PHYSICS) {
            shapes.masks = std::make_shared<models::collision::Masklist>(
                std::vector<std::shared_ptr<models::collision::Mask>>{}, this);
            for (const auto& [id, box] : animation->simpleShapes)
                if (box) {
                    // The animation model is shared between actors while a mask has a single
                    // parent, so each actor gets its own copy.
                    auto copy = box->clone();
                    copy->assignTo(this);
                    shapes.masks->add(copy);
                }
        }
    }
    // The shared placeholder has no shapes at all, which differs from an empty list.
    if (animation->parent || any) e.shapes = std::move(shapes);
    e.origin = platform::geom::Point{animation->originX, animation->originY};
    for (auto& existing : animations_)
        if (existing.name == e.name) {
            // An animation of the same name is replaced in its old place. The new entry has no
            // player, so one is made again when next asked for.
            existing = std::move(e);
            return;
        }
    animations_.push_back(std::move(e));
}

// Unlike addAnim, this swaps only the player of an existing entry; its model, shapes and origin
// stay. A new name gets an entry with a player and nothing else.
void Actor::addAnimation(const std::string& name, std::shared_ptr<graphics::BitmapAnimation> animation) {
    for (auto& existing : animations_)
        if (existing.name == name) {
            existing.player = std::move(animation);
            return;
        }
    AnimEntry e;
    e.name = name;
    e.player = std::move(animation);
    animations_.push_back(std::move(e));
}

// The pointer is into the vector and goes stale when an animation is added or the list is cleared.
const Actor::AnimEntry* Actor::entry(const std::string& name) const {
    for (const auto& e : animations_)
        if (e.name == name) return &e;
    return nullptr;
}

// Fills in the player even though the entry is const, as a cache. The result is null when the
// entry has neither a player nor a model.
const std::shared_ptr<graphics::BitmapAnimation>& Actor::playerOf(const AnimEntry& e) {
    // Made when first shown or asked for: most of a sprite's animations are
    // never shown by most of its actors.
    if (!e.player && e.model) e.player = std::allocate_shared<graphics::BitmapAnimation>(allocator(), e.model);
    return e.player;
}

// Asking for a known name creates its player if there is none yet; an unknown name gives null.
std::shared_ptr<graphics::BitmapAnimation> Actor::animationNamed(const std::string& name) const {
    const AnimEntry* e = entry(name);
    return e ? playerOf(*e) : nullptr;
}

// Keeps the link between mask and actor in step on both sides: the old mask is released before the
// new one is claimed. Passing the current mask changes nothing, and null leaves the actor without
// a shape.
const std::shared_ptr<models::collision::Mask>& Actor::set_shape(std::shared_ptr<models::collision::Mask> mask) {
    if (mask == mask_) return mask_;
    if (mask_) mask_->assignTo(nullptr);
    mask_ = std::move(mask);
    if (mask_) mask_->assignTo(this);
    return mask_;
}

// Sets the stored position only, without moving a body, then refreshes what is derived from it.
void Actor::resetReal(double x, double y) {
    realX = x;
    realY = y;
    recomputeCol();
}

// ---- scripts and teardown ----

void Actor::initScripts() {
    // In the minimal mode neither the behaviours' scripts nor the creation listeners run.
    if (physicsMode == PhysicsMode::MINIMAL_PHYSICS) {
        handlesCollisions = false;
        return;
    }
    handlesCollisions = true;
    // Behaviours start before the creation listeners are walked, so listeners they add while
    // starting are called as well.
    behaviors->initScripts();
    static const base::TraceSite site = TRELVOX_TRACE_SITE;
    whenCreatedListeners.walk(site);
}

// Leaves the creation listeners alone; destroy clears those itself. The two counts are set to zero
// along with their lists so that they keep matching.
void Actor::resetListeners() {
    whenUpdatedListeners.clear();
    whenDrawingListeners.clear();
    whenKilledListeners.clear();
    mouseOverListeners.clear();
    positionListeners.clear();
    collisionListeners.clear();
    positionListenerCount = 0;
    collisionListenerCount = 0;
    listenerRegistrations = {};
}

void Actor::destroy() {
    if (destroyed) return;
    // Set before any teardown step, so a call that comes back here from one of them returns at
    // once.
    destroyed = true;
    // Nothing of its behaviours may be called once it is gone.
    removeAllListeners();
    // The behaviours go first, while the animations, children and body they may refer to still
    // exist.
    behaviors->destroy();
    for (auto& e : animations_)
        if (e.player) e.player->setVisible(false);  // those never made were never shown
    utils::Utils::removeAllChildren(*this);
    // Destroying the body ends its contacts through the contact listener.
    if (body)
        if (models::physics::PhysicsWorld* w = bodyWorld()) w->destroyBody(body);
    cancelTweens();
    lastCollided.reset();
    animations_.clear();
    currAnimation.reset();
    sprite.reset();
    defaultAnim.reset();
    registry.reset();
    whenCreatedListeners.clear();
    resetListeners();
    attachedImages.clear();
    dropContactTables();
    bodyDef.reset();
}

// ---- identity and pausing ----

// A body's group may change after creation; groupID keeps the one given.
int32_t Actor::getGroupID() const { return onBody() ? models::physics::PhysicsWorld::groupOf(body) : groupID; }

// Uses the current group, which for an actor on a body may differ from the one it was created
// with. Null without an engine.
std::shared_ptr<models::actor::Group> Actor::getGroup() const {
    return engine ? engine->getGroup(getGroupID(), this) : nullptr;
}

// Stops the actor's own tweens, those of its behaviours and its body together; unpause must mirror
// each step. An actor that is not pausable ignores the call.
void Actor::pause() {
    if (!isPausable()) return;
    if (tweens_) tweens_->pause();
    behaviors->pauseTweens();
    paused = true;
    if (onBody()) models::physics::PhysicsWorld::setPaused(body, true);
}

void Actor::unpause() {
    // The same test as in pause: an actor that stops being pausable while paused stays paused.
    if (!isPausable()) return;
    if (tweens_) tweens_->unpause();
    behaviors->unpauseTweens();
    paused = false;
    if (onBody()) models::physics::PhysicsWorld::setPaused(body, false);
}

// The actor does not own its layer, so the reference may have expired; that reads as -1, the same
// as having no layer.
int32_t Actor::getLayerID() const {
    auto l = layer.lock();
    return l ? l->ID : -1;
}

const std::string& Actor::getLayerName() const {
    // The function returns a reference, so the empty name needs storage that outlives the call.
    static const std::string none;
    auto l = layer.lock();
    return l ? l->layerName : none;
}

int32_t Actor::getLayerOrder() const {
    auto l = layer.lock();
    return l ? l->order : -1;
}

void Actor::moveToLayer(const std::shared_ptr<models::scene::RegularLayer>& target) {
    if (isHUD || !engine) return;
    // Only actor layers hold actors; a background layer is ignored.
    if (auto l = std::dynamic_pointer_cast<models::scene::Layer>(target)) engine->moveActorToLayer(*this, l);
}

// Two orders are changed: the engine's, and then the actor's place among its display parent's
// children. bringForward and sendBackward leave the whole change to the engine. HUD actors are
// skipped.
void Actor::bringToFront() {
    if (isHUD || !engine) return;
    engine->bringToFront(*this);
    moveToTop();
}

void Actor::sendToBack() {
    if (isHUD || !engine) return;
    engine->sendToBack(*this);
    moveToBottom();
}

void Actor::bringForward() {
    if (!isHUD && engine) engine->bringForward(*this);
}

void Actor::sendBackward() {
    if (!isHUD && engine) engine->sendBackward(*this);
}

void Actor::anchorToScreen() {
    if (!isHUD && engine) engine->moveActorToLayer(*this, engine->hudLayer);
}

void Actor::unanchorFromScreen() {
    // Returns to the remembered layer. It is held weakly, so the engine is handed null if that
    // layer is gone.
    if (isHUD && engine) engine->moveActorToLayer(*this, cachedLayer.lock());
}

namespace {

// Gives -1 without a parent, which lets the callers below treat a detached actor as one more index
// to reject.
int childIndexIn(const platform::display::DisplayObjectContainer* parent, const Actor& a) {
    return parent ? parent->getChildIndex(&a) : -1;
}

}  // namespace

void Actor::moveToTop() {
    // Later children are drawn on top, so with 5 children the front is index 4.
    if (auto* p = parent()) p->setChildIndex(self(), p->numChildren() - 1);
}

void Actor::moveToBottom() {
    if (auto* p = parent()) p->setChildIndex(self(), 0);
}

void Actor::moveUp() {
    auto* p = parent();
    const int i = childIndexIn(p, *this);
    // An index of -1 fails the first test, so a null parent is never dereferenced. The topmost
    // child stays where it is.
    if (i >= 0 && i < p->numChildren() - 1) p->setChildIndex(self(), i + 1);
}

void Actor::moveDown() {
    auto* p = parent();
    const int i = childIndexIn(p, *this);
    // One test covers both a detached actor (-1) and one already at the bottom (0).
    if (i >= 1) p->setChildIndex(self(), i - 1);
}

int32_t Actor::getZIndex() const { return childIndexIn(parent(), *this); }

void Actor::setZIndex(int32_t index) {
    auto* p = parent();
    if (!p) return;
    // Out-of-range requests are clamped: among 5 children, 9 becomes 4 and -3 becomes 0.
    int32_t j = std::max(std::min(index, p->numChildren() - 1), 0);
    p->setChildIndex(self(), j);
}

// ---- simulation flags ----

void Actor::makeAlwaysSimulate(bool alterBody) {
    // When the flag is already set, nothing happens, whatever alterBody says. With alterBody false
    // only the flag changes and the body keeps its state.
    if (alwaysSimulate) return;
    if (alterBody && onBody()) {
        models::physics::PhysicsWorld::setAlwaysActive(body, true);
        if (auto* w = bodyWorld()) w->setEnabled(body, true);
    }
    alwaysSimulate = true;
}

void Actor::makeSometimesSimulate(bool alterBody) {
    if (!alwaysSimulate) return;
    if (alterBody && onBody()) {
        models::physics::PhysicsWorld::setAlwaysActive(body, false);
        // The body is disabled at once, wherever the actor is; it stays so until something enables
        // it again.
        if (auto* w = bodyWorld()) w->setEnabled(body, false);
    }
    alwaysSimulate = false;
}

}  // namespace trelvox::engine
