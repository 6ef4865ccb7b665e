#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "platform/geom/Rectangle.h"
#include "trelvox/models/BehaviorDefs.h"
#include "trelvox/models/physics/PhysicsDefs.h"

namespace trelvox::models::actor {
class ActorType;
}

namespace trelvox::models::scene {

// One actor to place in a scene.
class ActorInstance {
public:
    // Looks the actor type up in the resource registry: none when the id
    // names no resource; a resource of another kind throws a ScriptText.
    ActorInstance(int32_t elementID, int32_t x, int32_t y, double scaleX, double scaleY, int32_t layerID,
                  int32_t orderInLayer, int32_t angle, int32_t groupID, int32_t actorID,
                  models::BehaviorMapRef behaviorValues, bool isCustomized);

    int32_t elementID;
    int32_t x;
    int32_t y;
    double scaleX;
    double scaleY;
    int32_t layerID;
    int32_t orderInLayer;
    int32_t angle;
    int32_t groupID;
    int32_t actorID;
    bool isCustomized;
    models::BehaviorMapRef behaviorValues;  // null when not customized
    std::shared_ptr<actor::ActorType> actorType;
};

using ShapeList = std::vector<std::shared_ptr<const b2Shape>>;

// One region: pixels; shapes for the rigid-body mode, bounds for the simple one.
class RegionDef {
public:
    RegionDef(ShapeList shapes, int32_t ID, std::string name, double x, double y,
              std::optional<platform::geom::Rectangle> simpleBounds)
        : x(x), y(y), shapes(std::move(shapes)), ID(ID), name(std::move(name)), simpleBounds(simpleBounds) {}
    double x;
    double y;
    ShapeList shapes;
    int32_t ID;
    std::string name;
    std::optional<platform::geom::Rectangle> simpleBounds;
};

// One terrain region, in physics units.
class TerrainDef {
public:
    TerrainDef(ShapeList shapes, int32_t ID, std::string name, double x, double y, int32_t groupID = 0,
               int32_t fillColor = 0)
        : x(x),
          y(y),
          shapes(std::move(shapes)),
          ID(ID),
          name(std::move(name)),
          groupID(groupID),
          fillColor(fillColor) {}
    double x;
    double y;
    ShapeList shapes;
    int32_t ID;
    std::string name;
    int32_t groupID;
    int32_t fillColor;
};

// One terrain outline: a closed chain of edges.
class Wireframe {
public:
    Wireframe(double x, double y, double width, double height, std::vector<physics::B2EdgeShape> shape)
        : x(x), y(y), shape(std::move(shape)), width(width), height(height) {}
    double x;
    double y;
    std::vector<physics::B2EdgeShape> shape;
    double width;
    double height;
};

// An actor to create when the next scene is loaded.
class DeferredActor {
public:
    DeferredActor(std::shared_ptr<actor::ActorType> type, double x, double y, int32_t layer)
        : type(std::move(type)), x(x), y(y), layer(layer) {}
    std::shared_ptr<actor::ActorType> type;
    double x;
    double y;
    int32_t layer;
};

}  // namespace trelvox::models::scene
