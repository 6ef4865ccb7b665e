#pragma once

#include <box2d/box2d.h>

#include "platform/display/Graphics.h"

namespace trelvox::engine {

// Draws the physics world's shapes and joints as outlines into a vector
// drawing (the engine's debug layer), physics units times the draw scale.
class PhysicsDebugDraw : public b2Draw {
public:
    PhysicsDebugDraw(platform::display::Graphics& target, double drawScale, double lineThickness = 3,
                     double fillAlpha = 0);

    platform::display::Graphics& target() { return target_; }
    double drawScale;
    double lineThickness;
    double fillAlpha;

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;

private:
    void polygon(const b2Vec2* vertices, int32 count, const b2Color& color, bool fill);
    platform::display::Graphics& target_;
};

}  // namespace trelvox::engine
