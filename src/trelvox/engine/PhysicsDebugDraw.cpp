/*
 * Receives Box2D's debug-draw callbacks and turns them into vector drawing commands on a borrowed
 * target. Coordinates are multiplied by the draw scale on the way, and colours are packed into
 * 24-bit integers. Nothing here clears the target, so each pass adds to what is already drawn. The
 * target must outlive this object, which holds only a reference to it.
 */
#include "trelvox/engine/PhysicsDebugDraw.h"

#include <cstdint>

namespace trelvox::engine {

namespace {

std::uint32_t rgb(const b2Color& c) {
    // Clamps before scaling, so an out-of-range channel can't spill into its neighbour, and drops
    // the fraction: (1, 0.5, 0) gives 255, 127 and 0, packed as 0xFF7F00.
    auto channel = [](float v) { return std::uint32_t(v <= 0 ? 0 : v >= 1 ? 255 : v * 255.0f); };
    return channel(c.r) << 16 | channel(c.g) << 8 | channel(c.b);
}

}  // namespace

PhysicsDebugDraw::PhysicsDebugDraw(platform::display::Graphics& target, double drawScale, double lineThickness,
                                   double fillAlpha)
    : drawScale(drawScale), lineThickness(lineThickness), fillAlpha(fillAlpha), target_(target) {
    // Box2D draws only the categories flagged here, so bounding boxes, contact pairs and centres
    // of mass stay off.
    SetFlags(e_shapeBit | e_jointBit);
}

// An empty vertex list returns before v[0] is read.
void PhysicsDebugDraw::polygon(const b2Vec2* v, int32 n, const b2Color& color, bool fill) {
    if (n <= 0) return;
    target_.lineStyle(lineThickness, rgb(color), 1);
    if (fill) target_.beginFill(rgb(color), fillAlpha);
    target_.moveTo(v[0].x * drawScale, v[0].y * drawScale);
    for (int32 i = 1; i < n; ++i) target_.lineTo(v[i].x * drawScale, v[i].y * drawScale);
    // The loop stops at the last vertex, so the closing edge is drawn explicitly.
    target_.lineTo(v[0].x * drawScale, v[0].y * drawScale);
    if (fill) target_.endFill();
}

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* v, int32 n, const b2Color& c) { polygon(v, n, c, false); }
void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* v, int32 n, const b2Color& c) { polygon(v, n, c, true); }

void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& c) {
    target_.lineStyle(lineThickness, rgb(c), 1);
    target_.drawCircle(center.x * drawScale, center.y * drawScale, radius * drawScale);
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& c) {
    target_.lineStyle(lineThickness, rgb(c), 1);
    target_.beginFill(rgb(c), fillAlpha);
    target_.drawCircle(center.x * drawScale, center.y * drawScale, radius * drawScale);
    target_.endFill();
    // Drawn after the fill has ended, so the radius line isn't part of it; with a unit axis it
    // reaches the rim and shows the body's rotation.
    target_.moveTo(center.x * drawScale, center.y * drawScale);
    target_.lineTo((center.x + axis.x * radius) * drawScale, (center.y + axis.y * radius) * drawScale);
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& c) {
    target_.lineStyle(lineThickness, rgb(c), 1);
    target_.moveTo(p1.x * drawScale, p1.y * drawScale);
    target_.lineTo(p2.x * drawScale, p2.y * drawScale);
}

// Pure virtual in b2Draw, so it needs a body even though transforms are not drawn.
void PhysicsDebugDraw::DrawTransform(const b2Transform&) {}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& c) {
    target_.lineStyle();
    target_.beginFill(rgb(c), 1);
    // The size is a diameter already in drawing units and is not multiplied by the draw scale:
    // size 5 gives radius 2.5 at any zoom.
    target_.drawCircle(p.x * drawScale, p.y * drawScale, size * 0.5);
    target_.endFill();
}

}  // namespace trelvox::engine
