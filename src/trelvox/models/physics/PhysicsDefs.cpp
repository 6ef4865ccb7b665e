/*
 * Converts and reads the joint definitions, turns floats into the doubles they were written as,
 * and fills polygon shapes from vertices in a given order. The functions keep no state of their
 * own.
 */
#include "trelvox/models/physics/PhysicsDefs.h"

#include <algorithm>
#include <charconv>

namespace trelvox::models::physics {

b2WheelJointDef B2LineJointDef::toWheelJointDef() const {
    b2WheelJointDef d;
    d.userData = userData;
    d.bodyA = bodyA;
    d.bodyB = bodyB;
    d.collideConnected = collideConnected;
    d.localAnchorA = localAnchorA;
    d.localAnchorB = localAnchorB;
    d.localAxisA = localAxisA;
    // The limits are measured along this axis, so it must have length 1: (0, 2) becomes (0, 1).
    d.localAxisA.Normalize();
    d.enableLimit = enableLimit;
    d.lowerTranslation = lowerTranslation;
    d.upperTranslation = upperTranslation;
    d.enableMotor = false;
    d.stiffness = 0;
    d.damping = 0;
    return d;
}

// The result refers into def and lasts only as long as it does.
const B2JointFields& jointFields(const JointDef& def) {
    return std::visit([](const auto& d) -> const B2JointFields& { return d; }, def);
}

const b2JointDef& jointBase(const JointDef& def) {
    return std::visit([](const auto& d) -> const b2JointDef& { return d; }, def);
}

const char* jointKind(const JointDef& def) {
    // The indices follow the order of the types in JointDef, so the two must change together.
    switch (def.index()) {
        case 0:
            return "distance";
        case 1:
            return "revolute";
        default:
            return "line";
    }
}

double toDouble(float value) {
    char text[32];
    auto end = std::to_chars(text, text + sizeof text, value).ptr;
    double d = value;
    std::from_chars(text, end, d);
    return d;
}

bool setPolygonAsArray(b2PolygonShape& shape, const std::vector<b2Vec2>& vertices) {
    int32 n = int32(std::min<std::size_t>(vertices.size(), b2_maxPolygonVertices));
    if (n < 3) return false;
    shape.m_count = n;
    for (int32 i = 0; i < n; ++i) shape.m_vertices[i] = vertices[std::size_t(i)];
    for (int32 i = 0; i < n; ++i) {
        b2Vec2 edge = shape.m_vertices[(i + 1) % n] - shape.m_vertices[i];
        // This is (edge.y, -edge.x): an edge (1, 0) gives (0, -1), which points outward when the
        // vertices run counter-clockwise.
        b2Vec2 normal = b2Cross(edge, 1.0f);
        normal.Normalize();
        shape.m_normals[i] = normal;
    }
    // Area-weighted centroid of the triangle fan; the vertex mean for a
    // polygon without area.
    b2Vec2 c(0, 0), mean(0, 0);
    float area = 0;
    const b2Vec2 s = shape.m_vertices[0];
    for (int32 i = 0; i < n; ++i) mean += shape.m_vertices[i];
    mean *= 1.0f / float(n);
    for (int32 i = 1; i + 1 < n; ++i) {
        b2Vec2 e1 = shape.m_vertices[i] - s;
        b2Vec2 e2 = shape.m_vertices[i + 1] - s;
        // The area is signed, and a clockwise order cancels out in the division below. For (0, 0),
        // (3, 0), (0, 3) the area is 4.5 and the centroid (1, 1).
        float a = 0.5f * b2Cross(e1, e2);
        area += a;
        c += a * (1.0f / 3.0f) * (e1 + e2);
    }
    shape.m_centroid = (area > b2_epsilon || area < -b2_epsilon) ? s + (1.0f / area) * c : mean;
    return true;
}

}  // namespace trelvox::models::physics
