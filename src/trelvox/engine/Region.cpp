/*
 * Tracks which actors are inside an area and reports their comings and goings, along with the
 * pointer's, to listeners. Calls that add or remove an actor change the table of contents at once
 * but only queue the event. The once-a-step update then empties the queues, so listeners run there
 * and not in the middle of a physics callback. A region without a body also finds its own
 * departures in that update, by testing the actors' masks.
 */
#include "trelvox/engine/Region.h"

#include <algorithm>
#include <cmath>

#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"

namespace trelvox::engine {

using models::physics::BodyOwner;
using models::physics::PhysicsWorld;

Region::Region(PhysicsWorld* world, double x, double y, const ShapeList& shapes,
               std::optional<platform::geom::Rectangle> bounds)
    : RegionBase(Kind::Region, models::physics::REGION_ID), simpleBounds(bounds) {
    name = "Region";
    copy = shapes.empty() ? nullptr : shapes.front();
    if (!world) {
        const platform::geom::Rectangle b = bounds.value_or(platform::geom::Rectangle{});
        // A negative size counts as positive, and halves round up: -20.4 becomes 20 and 31.5
        // becomes 32.
        regionWidth = originalWidth = cacheWidth = std::floor(std::fabs(b.width) + 0.5);
        regionHeight = originalHeight = cacheHeight = std::floor(std::fabs(b.height) + 0.5);
        // Half the size, negated: a width of 32 gives an x offset of -16.
        currOffset.Set(float(-cacheWidth * 0.5), float(-cacheHeight * 0.5));
        realX = x;
        realY = y;
        return;
    }
    makeBody(*world, x, y, copy.get(), false, true);
    b2Body* b = body();
    b->SetSleepingAllowed(true);
    b->SetAwake(false);
    PhysicsWorld::setIgnoreGravity(b, true);
    // A polygon's first shape thus has two fixtures: the body's own and this one.
    measure(shapes, [&](const b2Shape& s) {
        b2FixtureDef d;
        d.shape = &s;
        d.isSensor = true;
        d.density = 0.1f;
        d.friction = 1.0f;
        d.restitution = 0.0f;
        world->createFixture(b, d, models::physics::INHERIT_ID, this);
    });
}

// The definition only points at the shape, so the caller must keep the shape alive until the
// fixture is made.
b2FixtureDef Region::resizedFixture(const b2Shape& shape) const {
    b2FixtureDef d;
    d.shape = &shape;
    d.isSensor = true;
    return d;
}

void Region::addActor(BodyOwner& actor) {
    const int32_t id = actor.ownerID();
    // An ID of -1 is never tracked, and an actor already inside queues no second enter event.
    if (id == -1 || containedActors.count(id)) return;
    std::shared_ptr<BodyOwner> ref = actor.ownerRef();
    containedActors[id] = ref;
    auto it = std::find_if(justRemoved.begin(), justRemoved.end(), [&](const auto& a) { return a.get() == &actor; });
    if (it != justRemoved.end()) {
        // It left earlier in this step: the pending exit is cancelled instead.
        justRemoved.erase(it);
        // No enter event is queued either, so for listeners an actor that left and came back
        // within a step never left.
        return;
    }
    justAdded.push_back(std::move(ref));
}

void Region::removeActor(BodyOwner& actor) {
    const int32_t id = actor.ownerID();
    if (id == -1) return;
    // One pending exit per actor is enough, however many times its removal is asked for.
    if (std::any_of(justRemoved.begin(), justRemoved.end(), [&](const auto& a) { return a.get() == &actor; })) return;
    // An exit is queued whether or not the actor was inside. The reference is
    // taken first: the table's may be the last one, and the exit keeps it.
    std::shared_ptr<BodyOwner> ref = actor.ownerRef();
    containedActors.erase(id);
    justRemoved.push_back(std::move(ref));
}

bool Region::containsActor(const BodyOwner* actor) const { return actor && containedActors.count(actor->ownerID()); }

bool Region::isMouseOver(const RegionMouse& mouse) const {
    // The camera offset is in screen pixels, so it is added before dividing: pixel 200 with the
    // camera at 100 and a scale of 2 is scene x 150.
    const double mx = (mouse.x + Engine::cameraX) / Engine::SCALE;
    const double my = (mouse.y + Engine::cameraY) / Engine::SCALE;
    const double x = getX(), y = getY();
    return x <= mx && y <= my && x + regionWidth > mx && y + regionHeight > my;
}

// The state is stored before the listeners run, so one that reads the field sees the state it is
// being told about.
void Region::runMouse(int state) {
    mouseState = state;
    mouseOverListeners.walk(Engine::invokeSite(1), state);
}

void Region::innerUpdate(const RegionMouse& mouse) {
    // Without a body, the actors whose masks no longer meet the region leave it.
    if (!body() && Engine::engine) {
        // The IDs are copied first because removeActor erases from the table, which would
        // invalidate the iterator of a loop over it.
        std::vector<int32_t> ids;
        for (const auto& [id, a] : containedActors) ids.push_back(id);
        for (int32_t id : ids) {
            ActorPtr actor = Engine::engine->getActor(id);
            if (actor && !actor->meetsRegion(*this)) removeActor(*actor);
        }
    }
    // Emptiness is tested afresh each round, so an actor added by a listener is reported in this
    // same loop. An exit queued by an enter listener is also reported in this update, while an
    // enter queued by an exit listener waits for the next one.
    while (!justAdded.empty()) {
        // Taken out of the queue before the call: the listener may change the vector, and the
        // local reference keeps the actor alive meanwhile.
        std::shared_ptr<BodyOwner> a = std::move(justAdded.back());
        justAdded.pop_back();
        Engine::invokeListeners2(whenActorEntersListeners, base::Value(a ? a->ownerObject() : nullptr));
    }
    while (!justRemoved.empty()) {
        std::shared_ptr<BodyOwner> a = std::move(justRemoved.back());
        justRemoved.pop_back();
        Engine::invokeListeners2(whenActorExitsListeners, base::Value(a ? a->ownerObject() : nullptr));
    }
    if (mouseOverListeners.empty()) return;
    if (isMouseOver(mouse)) {
        // Reports 1 on arrival; further steps inside set 2 without telling listeners. A press in
        // the arrival step reports 1 and then 3, a held button 4, a release 5.
        if (mouseState <= 0)
            runMouse(1);
        else
            mouseState = 2;
        if (mouse.pressed)
            runMouse(3);
        else if (mouse.down)
            runMouse(4);
        if (mouse.released) runMouse(5);
    } else if (mouseState > 0) {
        // Leaving is reported once as -1; the next step outside falls to 0 silently.
        runMouse(-1);
    } else if (mouseState == -1) {
        mouseState = 0;
    }
}

void Region::destroy() {
    if (destroyed) return;
    RegionBase::destroy();
    whenActorEntersListeners.clear();
    whenActorExitsListeners.clear();
    mouseOverListeners.clear();
    // Dropping the table and both queues releases the region's shared references to actors.
    containedActors.clear();
    justAdded.clear();
    justRemoved.clear();
}

}  // namespace trelvox::engine
