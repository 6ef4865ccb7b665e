#pragma once

// Small owners of physics bodies for the tests of the world, the contact
// listener and the collision records, and a helper that gives them boxes.

#include <box2d/box2d.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/models/physics/BodyOwner.h"
#include "trelvox/models/physics/PhysicsWorld.h"

namespace trelvox::testing {

namespace mp = ::trelvox::models::physics;

// An actor, region or terrain piece as the physics sees it. A region one
// records the actors it is told of.
class TestOwner : public mp::BodyOwner, public base::Object, public std::enable_shared_from_this<TestOwner> {
public:
    TestOwner(int32_t id, int32_t group, Kind kind = Kind::Actor) : BodyOwner(kind), id(id), group(group) {}
    std::shared_ptr<BodyOwner> ownerRef() override { return weak_from_this().lock(); }
    base::ObjectRef ownerObject() override { return weak_from_this().lock(); }
    std::string typeName() const override { return "TestOwner"; }
    int32_t ownerID() const override { return id; }
    int32_t ownerTypeID() const override { return typeID; }
    int32_t ownerGroupID() const override { return group; }
    bool isRecycled() const override { return recycled; }
    bool deliversCollisions() const override { return handles; }
    Placement placement() const override { return box; }
    void addActor(BodyOwner& a) override {
        entered.push_back(a.ownerID());
        if (onAdd) onAdd(a);
    }
    void removeActor(BodyOwner& a) override {
        left.push_back(a.ownerID());
        if (onRemove) onRemove(a);
    }

    int32_t id, group;
    int32_t typeID = -1;
    bool recycled = false, handles = true;
    Placement box;
    std::vector<int32_t> entered, left;
    std::function<void(BodyOwner&)> onAdd, onRemove;
};

inline std::shared_ptr<TestOwner> owner(int32_t id, int32_t group,
                                        mp::BodyOwner::Kind kind = mp::BodyOwner::Kind::Actor) {
    return std::make_shared<TestOwner>(id, group, kind);
}

struct BoxSpec {
    b2BodyType type = b2_dynamicBody;
    float x = 0, y = 0;  // centre, physics units
    float halfWidth = 1, halfHeight = 1;
    bool sensor = false;
    int32_t fixtureGroup = mp::INHERIT_ID;
    float density = 1, friction = 0.3f, restitution = 0;
};

// A body of one box fixture for the owner, in the owner's group.
inline b2Body* addBox(mp::PhysicsWorld& world, mp::BodyOwner& o, const BoxSpec& s) {
    mp::B2BodyDef def;
    def.type = s.type;
    def.position.Set(s.x, s.y);
    def.groupID = o.ownerGroupID();
    b2Body* body = o.body() ? o.body() : world.createBody(def, &o);
    b2PolygonShape box;
    box.SetAsBox(s.halfWidth, s.halfHeight);
    b2FixtureDef fd;
    fd.shape = &box;
    fd.isSensor = s.sensor;
    fd.density = s.density;
    fd.friction = s.friction;
    fd.restitution = s.restitution;
    world.createFixture(body, fd, s.fixtureGroup, &o);
    return body;
}

// Groups 0 to 4 where 3 meets 1 and 3, and 0 meets 3: the tests' table.
inline const mp::CollisionMap& testCollisionMap() {
    static const mp::CollisionMap map = [] {
        mp::CollisionMap m(5, std::vector<bool>(5, false));
        auto both = [&](int a, int b) { m[std::size_t(a)][std::size_t(b)] = m[std::size_t(b)][std::size_t(a)] = true; };
        both(3, 1);
        both(3, 3);
        both(0, 3);
        both(4, 1);
        return m;
    }();
    return map;
}

}  // namespace trelvox::testing
