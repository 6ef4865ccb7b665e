// The simple physics mode: an actor moves by its velocity and meets the
// masks of the actors of the groups it collides with. A blocked move is
// walked a pixel at a time and stops at the first solid mask; what it met
// becomes Collision records, one per pair of masks, in both actors' tables,
// handed to the same listeners as the rigid-body mode's.
#include <cmath>

#include "trelvox/engine/Actor.h"
#include "trelvox/engine/BroadPhase.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/engine/Group.h"
#include "trelvox/engine/Region.h"

namespace trelvox::engine {

using models::actor::Collision;
using models::collision::Hitbox;
using models::collision::Mask;
using models::collision::MaskParent;

namespace {

constexpr int32_t TILE_ACTOR_ID = EnginePhysics::TERRAIN_ACTOR_ID;
constexpr int32_t REGION_GROUP = models::physics::REGION_ID;
constexpr int32_t TERRAIN_GROUP = models::physics::TERRAIN_ID;

// The actor tried at (x, y); its place comes back on every way out.
class Trial {
public:
    Trial(Actor& a, double x, double y) : a_(a), x_(a.realX), y_(a.realY) { a.resetReal(x, y); }
    ~Trial() { a_.resetReal(x_, y_); }

private:
    Actor& a_;
    double x_, y_;
};

// The inclusive test of the two collision boxes that comes before the masks'.
bool boxesTouch(const Actor& a, const Actor& e) {
    return e.colX <= a.colX + a.cacheWidth && e.colY <= a.colY + a.cacheHeight && a.colX <= e.colX + e.cacheWidth &&
           a.colY <= e.colY + e.cacheHeight;
}

// A region as a mask sees it: its box, and a sensor box of its size.
struct RegionView : MaskParent {
    explicit RegionView(const RegionBase& r)
        : box{r.getX(false), r.getY(false), r.regionWidth, r.regionHeight, r.currOffset.x, r.currOffset.y},
          hitbox(int32_t(r.regionWidth), int32_t(r.regionHeight), 0, 0, false, REGION_GROUP) {
        hitbox.assignTo(this);
    }
    Box maskBox() const override { return box; }
    int32_t maskGroupID() const override { return REGION_GROUP; }
    Box box;
    Hitbox hitbox;
};

bool bodiless(const Region& r) { return r.body() == nullptr; }

// Regions and terrain pieces share the groups; only actors carry masks.
// The group's actors that may touch the actor's box, in the group's order,
// until `f` answers true: through the group's broad phase, or the whole list.
template <class F>
void walkGroup(Group& group, const Actor& a, F f) {
    if (BroadPhase::enabled) {
        for (Actor* e : BroadPhase::of(group).near(a.colX, a.colY, a.cacheWidth, a.cacheHeight))
            if (f(e)) return;
        return;
    }
    for (std::size_t i = 0; i < group.list.size(); ++i) {
        const auto& owner = group.list[i];
        if (!owner || owner->ownerKind() != models::physics::BodyOwner::Kind::Actor) continue;
        if (auto* e = dynamic_cast<Actor*>(owner.get()); e && f(e)) return;
    }
}

}  // namespace

// ---- overlap queries ----

ActorPtr Actor::collide(int32_t gid, double x, double y) {
    auto group = engine ? engine->getGroup(gid, this) : nullptr;
    if (!group) return nullptr;
    Trial trial(*this, x, y);
    ActorPtr found;
    walkGroup(*group, *this, [&](Actor* e) {
        if (e->recycled || e == this || !e->collidable || !boxesTouch(*this, *e)) return false;
        if (mask_) {
            Mask* theirs = e->maskOrHitbox();
            if (!mask_->collide(*theirs)) return false;
            colMask = theirs;
        } else if (!e->mask_) {
            colMask = nullptr;
        } else if (e->mask_->collide(*HITBOX)) {
            colMask = e->mask_.get();
        } else {
            return false;
        }
        found = e->self();
        return true;
    });
    return found;
}

void Actor::collideInto(int32_t gid, double x, double y, std::vector<ActorPtr>& list) {
    auto group = engine ? engine->getGroup(gid, this) : nullptr;
    if (!group) return;
    Trial trial(*this, x, y);
    walkGroup(*group, *this, [&](Actor* e) {
        if (e->recycled || e == this || !e->collidable || !boxesTouch(*this, *e)) return false;
        const bool hit = mask_ ? mask_->collide(*e->maskOrHitbox()) : (!e->mask_ || e->mask_->collide(*HITBOX));
        if (hit &&
            std::find_if(list.begin(), list.end(), [e](const ActorPtr& a) { return a.get() == e; }) == list.end())
            list.push_back(e->self());
        return false;
    });
}

ActorPtr Actor::collideTypes(const std::vector<int32_t>& types, double x, double y) {
    const std::size_t n = collidedList.size();
    for (int32_t id : types)
        if (id != REGION_GROUP) collideInto(id, x, y, collidedList);
    return collidedList.size() > n ? collidedList.back() : nullptr;
}

ActorPtr Actor::collideWith(const ActorPtr& actor, double x, double y) {
    if (!actor) return nullptr;
    Trial trial(*this, x, y);
    if (!boxesTouch(*this, *actor) || !collidable || !actor->collidable) return nullptr;
    if (mask_) return mask_->collide(*actor->maskOrHitbox()) ? actor : nullptr;
    return !actor->mask_ || actor->mask_->collide(*HITBOX) ? actor : nullptr;
}

bool Actor::meetsRegion(const RegionBase& region) const {
    RegionView view(region);
    Mask* mine = maskOrHitbox();
    return mine && mine->parent && mine->collide(view.hitbox);
}

double Actor::adjustByWidth(bool toRight) const {
    const Mask* hit = mask_ ? mask_->lastCheckedMask : nullptr;
    if (hit && hit->isHitbox()) {
        const auto& hb = static_cast<const Hitbox&>(*hit);
        return toRight ? 0.5 * cacheWidth - (cacheWidth - (hb._x + hb._width)) : 0.5 * cacheWidth - hb._x;
    }
    return 0.5 * cacheWidth;
}

double Actor::adjustByHeight(bool toBottom) const {
    const Mask* hit = mask_ ? mask_->lastCheckedMask : nullptr;
    if (hit && hit->isHitbox()) {
        const auto& hb = static_cast<const Hitbox&>(*hit);
        return toBottom ? 0.5 * cacheHeight - (cacheHeight - (hb._y + hb._height)) : 0.5 * cacheHeight - hb._y;
    }
    return 0.5 * cacheHeight;
}

// ---- the move ----

namespace {

// The regions of a scene without the rigid-body world, which learn of
// actors from the actors' moves.
template <class F>
void forBodilessRegions(Engine* engine, F f) {
    if (!engine || !engine->physics || !Engine::NO_PHYSICS) return;
    for (const auto& [id, region] : engine->physics->regions)
        if (region && bodiless(*region)) f(*region);
}

// Whether the mask that met the obstacle is a box, so the mover can be put
// flush against it.
bool boxLike(const Mask* m) {
    return m && m->kind() != Mask::Kind::Circle && m->kind() != Mask::Kind::Polygon &&
           m->kind() != Mask::Kind::Pixelmask;
}

}  // namespace

void Actor::moveActorBy(double x, double y, bool noCollision, bool alwaysStep) {
    // A move that is not a number of pixels would never end its steps, or
    // leave the position not a number for good.
    if (!std::isfinite(x) || !std::isfinite(y)) return;
    if (x == 0 && y == 0) return;
    clearCollisionInfoList();
    // The groups the actor's mask collides with (a mask list gathers its members').
    const Mask* own = maskOrHitbox();
    const std::vector<int32_t>* types = own ? &own->collideTypes : nullptr;
    if (noCollision || !collidable || !types || types->empty()) {
        realX += x;
        realY += y;
    } else {
        // Each axis: the whole distance when nothing is at the target, else
        // a pixel at a time up to the first solid mask.
        auto phase = [&](double d, bool horizontal) {
            double& pos = horizontal ? realX : realY;
            auto at = [&](double p) { return horizontal ? std::pair{p, realY} : std::pair{realX, p}; };
            if (!alwaysStep) {
                const double target = pos + d;
                const double p = d > 0 ? std::ceil(target) : std::floor(target);
                clearCollidedList();
                auto [tx, ty] = at(p);
                const ActorPtr last = collideTypes(*types, tx, ty);
                if (!last) {
                    pos += d;
                    return;
                }
            }
            clearCollidedList();
            double rem = d;
            double walked = 0;
            while (rem != 0) {
                const double step = rem >= 1 ? 1 : rem <= -1 ? -1 : rem;
                const double p = step > 0 ? std::ceil(pos + step) : std::floor(pos + step);
                auto [tx, ty] = at(p);
                forBodilessRegions(engine, [&](Region& region) {
                    Trial trial(*this, tx, ty);
                    if (meetsRegion(region)) region.addActor(*this);
                });
                if (collideTypes(*types, tx, ty)) {
                    CollisionPtr info = getAllCollisionInfo(horizontal ? step : 0, horizontal ? 0 : step);
                    if (info) {
                        (horizontal ? xSpeed : ySpeed) = 0;
                        const Mask* hit = mask_ ? mask_->lastCheckedMask : nullptr;
                        if (info->useBounds && boxLike(hit) && boxLike(info->maskB)) {
                            const auto& b = info->bounds;
                            const double size = horizontal ? cacheWidth : cacheHeight;
                            const double offset = horizontal ? currOffset.x : currOffset.y;
                            const Hitbox* hb = hit && hit->isHitbox() ? static_cast<const Hitbox*>(hit) : nullptr;
                            const double lo = hb ? (horizontal ? hb->_x : hb->_y) : 0;
                            const double len = hb ? (horizontal ? hb->_width : hb->_height) : size;
                            // The near edge of the box that hit, flush with the obstacle's.
                            if (step > 0)
                                pos = (horizontal ? b.x : b.y) - std::ceil(lo + len - size / 2) + offset;
                            else
                                pos = (horizontal ? b.right() : b.bottom()) + std::floor(size / 2 - lo) + offset;
                        }
                        return;
                    }
                }
                pos += step;
                rem -= step;
                walked += std::fabs(step);
                if (walked >= MAX_STEPPED_PIXELS) return;
            }
        };
        if (x != 0) phase(x, true);
        if (y != 0) phase(y, false);
        // The list holds the actors met; kept, two actors that met would keep each other.
        clearCollidedList();
    }
    recomputeCol();
    // An actor also enters the regions it ends its move in.
    if (collidable)
        forBodilessRegions(engine, [&](Region& region) {
            if (meetsRegion(region)) region.addActor(*this);
        });
}

void Actor::moveActorTowards(double x, double y, double distance, bool noCollision, bool alwaysStep) {
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(distance)) return;
    double dx = x - realX, dy = y - realY;
    const double len = std::hypot(dx, dy);
    if (len > 0) {
        dx *= distance / len;
        dy *= distance / len;
    }
    moveActorBy(dx, dy, noCollision, alwaysStep);
}

// ---- records ----

void Actor::clearCollisionInfoList() {
    if (collisionsCount < 1) return;
    for (const auto& [key, record] : simpleCollisions) {
        if (!record) continue;
        record->remove = true;
        if (auto linked = record->linkedCollision.lock()) linked->remove = true;
    }
}

void Actor::fillCollisionInfo(Collision& info, Actor& other, double xDir, double yDir) {
    info.thisActor = info.actorA = std::static_pointer_cast<BodyOwner>(self());
    info.otherActor = info.actorB = std::static_pointer_cast<BodyOwner>(other.self());
    info.maskA = mask_.get();
    info.maskB = colMask;
    const bool mineSolid = mask_ && mask_->solid;
    info.solidCollision = mineSolid && colMask && colMask->solid;
    if (const Mask* m = mask_ ? mask_->lastCheckedMask : nullptr) {
        info.groupA = m->groupID;
        info.groupB = m->lastColID;
    }
    // In the rigid-body mode an actor's group is its body's, which is kept equal to its own.
    const auto groupKey = [](const Actor& a) { return a.groupID; };
    bool sensor = colMask && !colMask->solid;
    auto row = Collision::collisionResponses.find(groupKey(*this));
    if (row != Collision::collisionResponses.end()) {
        auto response = row->second.find(groupKey(other));
        if (response != row->second.end()) {
            sensor = response->second == "sensor";
            info.solidCollision = !sensor;
        }
    }
    if (colMask) {
        info.useBounds = true;
        info.bounds = colMask->lastBounds;
    }
    const bool tiles = other.ID == TILE_ACTOR_ID;
    if (xDir != 0) {
        info.thisFromLeft = tiles ? xDir < 0 : other.colX < colX;
        info.thisFromRight = tiles ? xDir > 0 : other.colX > colX;
        info.otherFromLeft = !info.thisFromLeft;
        info.otherFromRight = !info.thisFromRight;
        info.thisFromTop = info.thisFromBottom = info.otherFromTop = info.otherFromBottom = false;
    }
    if (yDir != 0) {
        info.thisFromTop = tiles ? yDir < 0 : other.colY < colY;
        info.thisFromBottom = tiles ? yDir > 0 : other.colY > colY;
        info.otherFromTop = !info.thisFromTop;
        info.otherFromBottom = !info.thisFromBottom;
        info.thisFromLeft = info.thisFromRight = info.otherFromLeft = info.otherFromRight = false;
    }
    info.thisCollidedWithActor = info.otherCollidedWithActor = true;
    info.thisCollidedWithTile = info.otherCollidedWithTile = tiles;
    info.thisCollidedWithSensor = sensor;
    info.otherCollidedWithSensor = !mineSolid;
    info.thisCollidedWithTerrain = info.otherCollidedWithTerrain = false;
}

int32_t Actor::alreadyCollided(const Collision& info) const {
    const auto horizontal = [](const Collision& c) { return c.thisFromLeft || c.thisFromRight; };
    const auto vertical = [](const Collision& c) { return c.thisFromTop || c.thisFromBottom; };
    const auto terrain = [](const Mask* m) { return m && m->groupID == TERRAIN_GROUP; };
    for (const auto& [key, r] : simpleCollisions) {
        if (!r) continue;
        const bool samePair =
            (r->maskA == info.maskA && r->maskB == info.maskB) || (r->maskA == info.maskB && r->maskB == info.maskA);
        if (!samePair) continue;
        if (!r->solidCollision || (!terrain(r->maskA) && !terrain(r->maskB)) || (horizontal(*r) && horizontal(info)) ||
            (vertical(*r) && vertical(info)))
            return key;
    }
    return -1;
}

Actor::CollisionPtr Actor::addCollision(const CollisionPtr& info) {
    const int32_t key = alreadyCollided(*info);
    if (key == -1) {
        simpleCollisions.set(collisionsCount, info);
        ++collisionsCount;
        return info;
    }
    CollisionPtr old = *simpleCollisions.get(key);
    if (auto view = old->linkedCollision.lock()) {
        info->switchData(view);
        view->remove = false;
    }
    info->remove = false;
    Collision::recycle(old);
    simpleCollisions.set(key, info);
    return info;
}

Actor::CollisionPtr Actor::getAllCollisionInfo(double xDir, double yDir) {
    CollisionPtr result;
    while (listChecked < collidedList.size()) {
        ActorPtr other = collidedList[listChecked];
        if (other) {
            CollisionPtr info = Collision::get();
            colMask = other->maskOrHitbox();
            fillCollisionInfo(*info, *other, xDir, yDir);
            addCollision(info);
            if (info->linkedCollision.expired()) other->addCollision(info->switchData(Collision::get()));
            if (info->solidCollision) result = info;
        }
        ++listChecked;
    }
    return result;
}

void Actor::handleCollisionsSimple() {
    if (collisionsCount < 1) return;
    std::vector<int32_t> keys;
    simpleCollisions.keys(keys);
    for (int32_t key : keys) {
        CollisionPtr* entry = simpleCollisions.get(key);
        if (!entry || !*entry || (*entry)->remove) continue;
        CollisionPtr record = *entry;
        if (auto other = std::static_pointer_cast<Actor>(record->otherActor.lock())) lastCollided = other;
        Engine::invokeListeners2(collisionListeners, base::Value(record));
        if (engine && engine->physics) engine->physics->handleCollision(*this, record);
    }
}

void Actor::disposeRemovedCollisionInfo() {
    if (collisionsCount < 1) return;
    std::vector<int32_t> keys;
    simpleCollisions.keys(keys);
    int32_t largest = -1;
    for (int32_t key : keys) {
        CollisionPtr* entry = simpleCollisions.get(key);
        if (entry && *entry && (*entry)->remove)
            simpleCollisions.remove(key);
        else
            largest = std::max(largest, key);
    }
    collisionsCount = largest + 1;
}

}  // namespace trelvox::engine
