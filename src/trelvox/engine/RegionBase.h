#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/models/physics/BodyOwner.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace trelvox::engine {

// What a region and a terrain region share: a body placed by its centre in
// the scene's physics world, a size measured from its shapes, and a shape
// rebuilt for a new size. Positions and sizes are pixels.
class RegionBase : public models::physics::BodyOwner,
                   public base::Object,
                   public std::enable_shared_from_this<RegionBase> {
public:
    using ShapeList = std::vector<std::shared_ptr<const b2Shape>>;

    int32_t ID = -1;
    std::string name;
    int32_t groupID;
    bool isCircle = false;
    // The first shape given at creation, or none.
    std::shared_ptr<const b2Shape> copy;
    double regionWidth = 0, regionHeight = 0;
    double originalWidth = 0, originalHeight = 0;
    double cacheWidth = 0, cacheHeight = 0;
    // Without a body (no rigid-body world) the position is kept here: the
    // origin point, which lies currOffset from the centre.
    double realX = 0, realY = 0;
    b2Vec2 currOffset{0, 0};
    bool alwaysSimulate = true;
    bool destroyed = false;

    int32_t ownerID() const override { return ID; }
    int32_t ownerGroupID() const override { return groupID; }
    std::string toString() const override { return name; }
    std::shared_ptr<BodyOwner> ownerRef() override { return weak_from_this().lock(); }
    base::ObjectRef ownerObject() override { return weak_from_this().lock(); }
    // The centre, as the body lies (or realX and realY without a body).
    Placement placement() const override;

    // The left and top edges; floor(v + 0.5) when rounding.
    double getX(bool rounding = true) const;
    double getY(bool rounding = true) const;
    // Put the centre there (the body's position, in physics units / 10).
    void setX(double x, bool resetSpeed = false);
    void setY(double y, bool resetSpeed = false);
    void setXY(double x, double y, bool resetSpeed = false);
    // Put the left and top edges there.
    void setLocation(double x, double y);
    // Put the centre on the followed actor's origin point moved by half its box.
    void follow(const models::physics::BodyOwner& actor);
    double getWidth() const { return regionWidth; }
    double getHeight() const { return regionHeight; }

    // Rebuilds the body's shape for a size of width by height pixels (a
    // circle of that width for a circular one) and keeps the left and top
    // edges where they were. Without a body only the position call runs.
    void setRegionSize(double width, double height);
    void setRegionDiameter(double diameter) { setRegionSize(diameter, diameter); }
    void resetSize() { setRegionSize(originalWidth, originalHeight); }

    // Ends the body's contacts, destroys the body and drops the tables. A
    // second call does nothing.
    virtual void destroy();

protected:
    RegionBase(Kind kind, int32_t groupID) : BodyOwner(kind), groupID(groupID) {}

    // The fixture of a rebuilt shape (shape already set).
    virtual b2FixtureDef resizedFixture(const b2Shape& shape) const = 0;
    virtual int32_t resizedFixtureGroup() const = 0;

    // Measures the size from the shapes: a polygon list by the box of all of
    // them (each also given a fixture by `addFixture`), a circle by its
    // diameter; anything else leaves the sizes as they are. The width and
    // height of polygons are rounded to whole pixels.
    void measure(const ShapeList& shapes, const std::function<void(const b2Shape&)>& addFixture);
    // The body every region and terrain region starts with: one fixture of
    // the first shape (a box of 1 by 1 pixels without one) at the position.
    void makeBody(models::physics::PhysicsWorld& world, double x, double y, const b2Shape* first, bool stationary,
                  bool sensor);

    std::shared_ptr<b2Shape> fallbackShape_;
};

}  // namespace trelvox::engine
