#pragma once

#include <cstdint>

#include "trelvox/engine/RegionBase.h"

namespace trelvox::engine {

// A solid region of the scene: a static body in a collision group, made of
// polygons or one circle, with a fill colour. It exists only with the
// rigid-body world.
class Terrain : public RegionBase {
public:
    static constexpr int32_t UNSET_ID = -1;

    // x and y as given to the body (pixels); shapes in physics units.
    Terrain(models::physics::PhysicsWorld& world, double x, double y, const ShapeList& shapes, int32_t groupID,
            int32_t fillColor = 0);
    std::string typeName() const override { return "Terrain"; }

    int32_t fillColor;
    int32_t getFillColor() const { return fillColor; }

protected:
    // A resized terrain stays what it was: solid, in its own group.
    b2FixtureDef resizedFixture(const b2Shape& shape) const override;
    int32_t resizedFixtureGroup() const override { return models::physics::INHERIT_ID; }
};

}  // namespace trelvox::engine
