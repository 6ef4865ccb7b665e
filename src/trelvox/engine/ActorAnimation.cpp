// The actor's animations: switching between them, the default one, the
// frame accessors, the origin point and the children that follow the
// current animation.
#include <cmath>

#include "trelvox/engine/Actor.h"
#include "trelvox/engine/graphics/fonts/Label.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/BitmapWrapper.h"
#include "trelvox/models/physics/PhysicsWorld.h"
#include "trelvox/utils/Utils.h"

namespace trelvox::engine {

namespace {

int32_t whole(double v) { return base::truncateToInt(v); }
// Halves round upward on both sides of zero: 2.5 gives 3 and -2.5 gives -2.
double nearest(double v) { return std::floor(v + 0.5); }
double toPhysical(double v) { return v / Engine::physicsScale; }
double toPixels(double v) { return v * Engine::physicsScale; }

}  // namespace

// Asking for the current animation again does nothing unless forced; a forced call restarts it
// and, when the actor is on a body, makes the fixtures again.
void Actor::switchAnimation(const std::string& name, bool forced) {
    if (!forced && name == currAnimationName) return;
    const AnimEntry* next = entry(name);
    // Checked before anything is detached, so an unknown name or an entry without a player leaves
    // the current animation showing.
    if (!next || !playerOf(*next)) return;
    if (currAnimation) removeChild(currAnimation.get());

    // Whether the body's fixtures are made again from the new animation's shapes.
    const bool rebuild =
        forced || (onBody() && bodyShapesDiffer(shapeFixtures(currAnimationName), shapeFixtures(name)));

    // Changed only after rebuild is worked out, because that test finds the outgoing animation's
    // fixtures through this name.
    currAnimationName = name;
    currAnimation = next->player;
    currAnimation->set_filter(bitmapFilters);
    currAnimation->setVisible(drawActor);
    addChild(currAnimation);
    if (physicsMode == PhysicsMode::SIMPLE_PHYSICS && next->shapes && next->shapes->masks) {
        set_shape(next->shapes->masks);
        HITBOX = next->shapes->masks;
    }

    const double width = currAnimation->frameDisplayWidth() / Engine::SCALE;
    const double height = currAnimation->frameDisplayHeight() / Engine::SCALE;
    if (rebuild && onBody()) {
        // The last two arguments run from the origin to the frame's centre, the opposite sign to
        // currOffset: width 40 and origin x 10 give 10 here and -10 there.
        const double ox = next->origin ? next->origin->x : 0, oy = next->origin ? next->origin->y : 0;
        cacheWidth = width;
        cacheHeight = height;
        rebuildBody(shapeFixtures(name), next->origin, width * 0.5 - ox, height * 0.5 - oy);
    }
    cacheWidth = width;
    cacheHeight = height;
    noteBoxChanged();
    if (onBody()) {
        const b2Vec2 size(float(toPhysical(cacheWidth)), float(toPhysical(cacheHeight)));
        // The body's stored origin is passed back unchanged, so only the size changes here; the
        // new animation's origin is applied further down.
        const b2Vec2 origin = models::physics::PhysicsWorld::ext(body)->origin;
        models::physics::PhysicsWorld::setOriginAndSize(body, origin, size);
        realX = getX(false);
        realY = getY(false);
        updateBodyScale();
    }
    // Must follow the cached size update, since the offset is measured from the centre of the new
    // frame.
    if (next->origin) setOriginPoint(whole(next->origin->x), whole(next->origin->y));
    updateChildrenPositions();
    updateMatrix = true;
    currAnimation->reset();
}

namespace {

// Coordinates are compared exactly and in order, so the same polygon listed from another starting
// vertex counts as different.
bool sameShape(const b2Shape* a, const b2Shape* b) {
    if (!a || !b) return a == b;
    if (a->GetType() != b->GetType()) return false;
    if (a->GetType() == b2Shape::e_polygon) {
        const auto& p = static_cast<const b2PolygonShape&>(*a);
        const auto& q = static_cast<const b2PolygonShape&>(*b);
        if (p.m_count != q.m_count) return false;
        for (int i = 0; i < p.m_count; ++i)
            if (p.m_vertices[i].x != q.m_vertices[i].x || p.m_vertices[i].y != q.m_vertices[i].y) return false;
        return true;
    }
    if (a->GetType() == b2Shape::e_circle) {
        const auto& p = static_cast<const b2CircleShape&>(*a);
        const auto& q = static_cast<const b2CircleShape&>(*b);
        return p.m_radius == q.m_radius && p.m_p.x == q.m_p.x && p.m_p.y == q.m_p.y;
    }
    return true;  // shapes of other kinds count as equal
}

}  // namespace

bool Actor::fixturesDiffer(const models::physics::B2FixtureDef* a, const models::physics::B2FixtureDef* b) {
    // Two missing definitions also count as different, unlike two missing shapes in sameShape.
    if (!a || !b) return true;
    if (a->isSensor != b->isSensor || a->groupID != b->groupID) return true;
    return !sameShape(a->shape, b->shape);
}

// Leans towards a rebuild: only two lists of exactly one fixture each can be found equal, and
// identical lists of two still report a difference.
bool Actor::bodyShapesDiffer(const FixtureList* from, const FixtureList* to) {
    if (!from || !to || from->size() != to->size() || from->size() > 1) return true;
    if (from->empty()) return true;  // no first entries to compare: they differ
    return fixturesDiffer(from->front().get(), to->front().get());
}

const Actor::FixtureList* Actor::shapeFixtures(const std::string& name) const {
    const AnimEntry* e = entry(name);
    return e && e->shapes ? &e->shapes->fixtures : nullptr;
}

void Actor::switchToDefaultAnimation() {
    if (!defaultAnim) return;
    // The shape test serves as the forced flag, so a default animation that is already current is
    // set up again when the body no longer matches it.
    switchAnimation(*defaultAnim, defaultShapeChanged());
    // Rewinds even when the switch returned early because the default was already playing.
    if (currAnimation) currAnimation->setFrame(0);
}

bool Actor::defaultShapeChanged() const {
    if (physicsMode != PhysicsMode::NORMAL_PHYSICS) return true;
    const FixtureList* list = defaultAnim ? shapeFixtures(*defaultAnim) : nullptr;
    // Compares the live body's first fixture, not the current animation's list, so fixtures
    // changed since the last switch are noticed.
    if (const b2Fixture* f = body ? body->GetFixtureList() : nullptr) {
        if (!list || list->size() != 1 || !list->front()) return true;
        const models::physics::B2FixtureDef& d = *list->front();
        return f->IsSensor() != d.isSensor || models::physics::PhysicsWorld::groupOf(f) != d.groupID ||
               !sameShape(f->GetShape(), d.shape);
    }
    // With no fixture on the body, a change is reported only if the default animation would add
    // one.
    return list && !list->empty();
}

void Actor::setCurrentFrame(int32_t frame) {
    if (currAnimation) currAnimation->setFrame(frame);
}

// Moves the pivot to (x, y), measured in pixels from the frame's top left, and shifts the actor's
// position by the same amount so the image stays put. In a 40 wide frame, going from the centre to
// x 10 makes the offset -10, and an unturned actor at 100 moves to 90.
void Actor::setOriginPoint(int32_t x, int32_t y) {
    if (destroyed) return;
    double px = onBody() ? body->GetPosition().x : toPhysical(realX);
    double py = onBody() ? body->GetPosition().y : toPhysical(realY);
    // Copied because currOffset is overwritten before the final shift needs the earlier value.
    const platform::geom::Point old = currOffset;
    const double angle = onBody() ? double(body->GetAngle()) : realAngle * DEG_TO_RAD;
    // Truncated to whole degrees, so a turn of less than one degree skips the correction below.
    const int32_t angleDeg = whole(angle * RAD_TO_DEG);
    const int32_t newOffX = whole(x - cacheWidth * 0.5);
    const int32_t newOffY = whole(y - cacheHeight * 0.5);
    if ((newOffX != whole(currOffset.x) || newOffY != whole(currOffset.y)) && angleDeg != 0) {
        // Keeps the turned image where it is while the pivot moves.
        const double a0 = std::atan2(-currOffset.y, -currOffset.x);
        const double d0 = std::sqrt(currOffset.x * currOffset.x + currOffset.y * currOffset.y);
        const double a1 = std::atan2(-double(newOffY), -double(newOffX));
        const double d1 = std::sqrt(double(newOffX) * newOffX + double(newOffY) * newOffY);
        // p0 and p1 are the turned frame's centre under the old and new pivots. In a 40 by 20
        // frame turned 90 degrees, moving the pivot from (20, 10) to (10, 10) gives p0 (20, 10)
        // and p1 (10, 20), a correction of (10, -10). Adding the offset change of (-10, 0) below
        // leaves (0, -10), which is that change turned by 90 degrees.
        const double p0x = nearest(std::cos(a0 + angle) * d0 + currOrigin.x);
        const double p0y = nearest(std::sin(a0 + angle) * d0 + currOrigin.y);
        const double p1x = nearest(std::cos(a1 + angle) * d1 + x);
        const double p1y = nearest(std::sin(a1 + angle) * d1 + y);
        px += toPhysical(p0x - p1x);
        py += toPhysical(p0y - p1y);
    }
    currOrigin = {double(x), double(y)};
    currOffset = {double(newOffX), double(newOffY)};
    px += toPhysical(newOffX - old.x);
    py += toPhysical(newOffY - old.y);
    if (onBody())
        moveBodyTo(toPixels(px), toPixels(py));
    else {
        realX = toPixels(px);
        realY = toPixels(py);
    }
    resetOrigin = true;
}

void Actor::reloadAnimationGraphics(int32_t animID) {
    // An id of -1 means every animation, and then the children are updated even if no player has
    // been made.
    bool current = animID == -1;
    for (auto& e : animations_) {
        // A player not made yet shows the new frames when it is made.
        if (!e.player || (animID != -1 && e.animID != animID)) continue;
        e.player->framesUpdated();
        if (e.player == currAnimation) current = true;
    }
    if (current) updateChildrenPositions();
}

void Actor::updateChildrenPositions() {
    platform::geom::Point anchor{0, 0};
    if (currAnimation) anchor = {-currAnimation->x(), -currAnimation->y()};
    // An unchanged anchor ends the call here, so no attached image or label is repositioned.
    if (anchor.x == cacheAnchor->x && anchor.y == cacheAnchor->y) return;
    *cacheAnchor = anchor;
    for (auto& image : attachedImages)
        if (image) image->updatePosition();
    if (label) label->updatePosition();
}

void Actor::removeAttachedImages() {
    for (auto& image : attachedImages) {
        if (!image) continue;
        // Drops this actor's anchor, so a detached image does not go on following its animation.
        image->cacheParentAnchor = utils::Utils::zero;
        removeChild(image.get());
    }
    // Emptied only after the walk, as erasing inside the loop would invalidate its iterator.
    attachedImages.clear();
}

}  // namespace trelvox::engine
