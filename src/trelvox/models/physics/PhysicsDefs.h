#pragma once

#include <box2d/box2d.h>

#include <cstdint>
#include <memory>
#include <variant>
#include <vector>

namespace trelvox::models::physics {

// A body definition with the engine's own fields. Box2D 2.4 calls `active`
// `enabled` and has no inertia scale; both are kept here for the engine.
struct B2BodyDef : b2BodyDef {
    float inertiaScale = 1.0f;
    int32_t groupID = 3;
    bool ignoreGravity = false;
    double friction = 0;
    double bounciness = 0;
    double mass = 0;
    double aMass = 0;
    bool& active = enabled;

    B2BodyDef() = default;
    B2BodyDef(const B2BodyDef& o)
        : b2BodyDef(o),
          inertiaScale(o.inertiaScale),
          groupID(o.groupID),
          ignoreGravity(o.ignoreGravity),
          friction(o.friction),
          bounciness(o.bounciness),
          mass(o.mass),
          aMass(o.aMass) {}
    B2BodyDef& operator=(const B2BodyDef& o) {
        b2BodyDef::operator=(o);
        inertiaScale = o.inertiaScale;
        groupID = o.groupID;
        ignoreGravity = o.ignoreGravity;
        friction = o.friction;
        bounciness = o.bounciness;
        mass = o.mass;
        aMass = o.aMass;
        return *this;
    }
};

// A fixture definition with the engine's group id. It owns its shape, so
// copies share it and the raw `shape` pointer stays valid.
struct B2FixtureDef : b2FixtureDef {
    int32_t groupID = 3;
    std::shared_ptr<const b2Shape> ownedShape;

    void setShape(std::shared_ptr<const b2Shape> s) {
        ownedShape = std::move(s);
        shape = ownedShape.get();
    }
    B2FixtureDef() = default;
    B2FixtureDef(const B2FixtureDef& o) : b2FixtureDef(o), groupID(o.groupID), ownedShape(o.ownedShape) {
        shape = ownedShape ? ownedShape.get() : o.shape;
    }
    B2FixtureDef& operator=(const B2FixtureDef& o) {
        b2FixtureDef::operator=(o);
        groupID = o.groupID;
        ownedShape = o.ownedShape;
        shape = ownedShape ? ownedShape.get() : o.shape;
        return *this;
    }
};

// An edge with the neighbouring vertices of the chain it belongs to. Box2D
// 2.4 uses the neighbours (m_vertex0, m_vertex3) only for one-sided edges;
// the edge is made two-sided and the terrain builder chooses.
struct B2EdgeShape : b2EdgeShape {
    b2Vec2 m_v0{0, 0};
    b2Vec2 m_v3{0, 0};
    bool m_hasVertex0 = false;
    bool m_hasVertex3 = false;

    B2EdgeShape(const b2Vec2& v1, const b2Vec2& v2) { SetTwoSided(v1, v2); }
    void setNeighbours(const b2Vec2& v0, const b2Vec2& v3) {
        m_v0 = m_vertex0 = v0;
        m_v3 = m_vertex3 = v3;
        m_hasVertex0 = m_hasVertex3 = true;
    }
};

// The engine's fields on every joint definition.
struct B2JointFields {
    int32_t ID = 0;
    int32_t actor1 = 0;
    int32_t actor2 = 0;
};

// A stick joint. Box2D 2.4 replaced frequency and damping ratio by stiffness
// and damping, which need the bodies' masses (b2LinearStiffness when the
// joint is made); the data's values are kept as stored.
struct B2DistanceJointDef : b2DistanceJointDef, B2JointFields {
    float frequencyHz = 0;
    float dampingRatio = 0;
};

struct B2RevoluteJointDef : b2RevoluteJointDef, B2JointFields {};

// The line joint of Box2D 2.1: translation along an axis fixed in the first
// body, rotation free, a translation limit and a linear motor. Box2D 2.4 has
// no such joint; toWheelJointDef gives the nearest one (a wheel joint without
// spring keeps the axis, the freedom of rotation and the limit; its motor is
// rotational, so the linear motor is not carried over).
struct B2LineJointDef : b2JointDef, B2JointFields {
    b2Vec2 localAnchorA{0, 0};
    b2Vec2 localAnchorB{0, 0};
    b2Vec2 localAxisA{1, 0};
    bool enableLimit = false;
    float lowerTranslation = 0;
    float upperTranslation = 0;
    bool enableMotor = false;
    float maxMotorForce = 0;
    float motorSpeed = 0;

    B2LineJointDef() { type = e_wheelJoint; }
    b2WheelJointDef toWheelJointDef() const;
};

using JointDef = std::variant<B2DistanceJointDef, B2RevoluteJointDef, B2LineJointDef>;

const B2JointFields& jointFields(const JointDef& def);
const b2JointDef& jointBase(const JointDef& def);
// "distance", "revolute" or "line".
const char* jointKind(const JointDef& def);

// A value Box2D holds as a float, as the double its shortest decimal form
// reads as: 1.6f gives 1.6, not 1.60000002384. The engine's own numbers are
// doubles; what they got from a float keeps the value that was meant.
double toDouble(float value);

// A polygon whose vertices are taken as given (in order, no hull), as the
// data stores them: normals and centroid are computed from that order. More
// than b2_maxPolygonVertices vertices keep the first b2_maxPolygonVertices;
// fewer than 3 give false and leave the shape unchanged.
bool setPolygonAsArray(b2PolygonShape& shape, const std::vector<b2Vec2>& vertices);

}  // namespace trelvox::models::physics
