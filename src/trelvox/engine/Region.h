#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/geom/Rectangle.h"
#include "trelvox/base/ListenerList.h"
#include "trelvox/engine/EngineListeners.h"
#include "trelvox/engine/RegionBase.h"

namespace trelvox::engine {

// The pointer as a region's mouse states read it: screen pixels and the
// step's button flags.
struct RegionMouse {
    double x = 0, y = 0;
    bool pressed = false, released = false, down = false;
};

// An invisible area of the scene that reports the actors entering and
// leaving it. With the rigid-body world it is a body of sensor fixtures and
// the contact listener tells it of actors; without, it has no body and a
// size from its bounds. Entering and leaving are queued and reported in the
// region's own update, once a step.
class Region : public RegionBase {
public:
    // x and y in pixels; shapes in physics units. Without a world (no
    // rigid-body physics) the region has no body and its bounds give its size.
    Region(models::physics::PhysicsWorld* world, double x, double y, const ShapeList& shapes,
           std::optional<platform::geom::Rectangle> simpleBounds);
    std::string typeName() const override { return "Region"; }

    std::map<int32_t, std::shared_ptr<models::physics::BodyOwner>> containedActors;
    std::optional<platform::geom::Rectangle> simpleBounds;
    EventListeners whenActorEntersListeners;
    EventListeners whenActorExitsListeners;
    base::ListenerList<int> mouseOverListeners;
    int mouseState = 0;
    std::vector<std::shared_ptr<models::physics::BodyOwner>> justAdded;
    std::vector<std::shared_ptr<models::physics::BodyOwner>> justRemoved;

    void addActor(models::physics::BodyOwner& actor) override;
    void removeActor(models::physics::BodyOwner& actor) override;
    bool containsActor(const models::physics::BodyOwner* actor) const;
    const std::map<int32_t, std::shared_ptr<models::physics::BodyOwner>>& getContainedActors() const {
        return containedActors;
    }

    // Once a step: the queued enter events (last added first), then the exit
    // events, then the mouse states.
    void innerUpdate(const RegionMouse& mouse);
    // The box from the left and top edges, those edges inside, the others not.
    bool isMouseOver(const RegionMouse& mouse) const;

    void destroy() override;

protected:
    b2FixtureDef resizedFixture(const b2Shape& shape) const override;
    int32_t resizedFixtureGroup() const override { return models::physics::INHERIT_ID; }

private:
    void runMouse(int state);
};

}  // namespace trelvox::engine
