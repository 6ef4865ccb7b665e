#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::display {
class Graphics;
}

namespace trelvox::models::collision {

class Masklist;
class CollisionInfo;
class Grid;
class Pixelmask;

// What a mask reads of the actor that holds it: the collision box (top-left
// corner and size, scene pixels), the origin's offset from the box centre,
// and the actor's group.
class MaskParent {
public:
    struct Box {
        double colX = 0, colY = 0, width = 0, height = 0;
        double offsetX = 0, offsetY = 0;
    };
    virtual ~MaskParent() = default;
    virtual Box maskBox() const = 0;
    virtual int32_t maskGroupID() const = 0;
};

// The group tables the mask lists read; the engine points them at the game's.
struct CollisionRules {
    // Row a, entry b: groups a and b collide.
    static inline const std::vector<std::vector<bool>>* collisionMap = nullptr;
    // The groups each group collides with, in the game's order.
    static inline const std::map<int32_t, std::vector<int32_t>>* groupsCollidesWith = nullptr;
    static bool collides(int32_t group, int32_t other);
};

inline constexpr int32_t MASK_INHERIT_ID = -1000;
inline constexpr int32_t MASK_REGION_ID = -2;

// Base of the simple physics mode's collision shapes. A base mask stands for
// its parent's whole collision box. `collide` picks the test by the kinds of
// the two masks: the receiver's table first, then the other's.
class Mask {
public:
    enum class Kind : uint8_t { Mask, Hitbox, Masklist, Pixelmask, Grid, Circle, Polygon };

    Mask() : Mask(Kind::Mask) {}
    virtual ~Mask() = default;
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;

    MaskParent* parent = nullptr;
    int32_t groupID = 0;
    Masklist* list = nullptr;
    platform::geom::Rectangle lastBounds;
    Mask* lastCheckedMask = nullptr;
    int32_t lastColID = -1;
    bool solid = true;
    std::vector<int32_t> collideTypes;

    Kind kind() const { return kind_; }
    bool isHitbox() const { return kind_ != Kind::Mask; }

    // Throws "Mask must be attached to a parent Entity" without a parent.
    virtual bool collide(Mask& other);
    virtual void assignTo(MaskParent* parent);
    virtual void update() {}
    // Outlines the mask at the scale given (scene pixels to display pixels).
    virtual void debugDraw(platform::display::Graphics& graphics, double scaleX, double scaleY) const;
    // The parent's box corners about its origin, projected on the axis.
    void projectMask(const platform::geom::Point& axis, CollisionInfo& projection) const;

    // The kinds this mask's own table tests against, as bits of Kind.
    bool checks(Kind other) const { return (checks_ >> unsigned(other)) & 1u; }

    // The mask placed in the scene, as the overlap tests read it.
    struct Placed;
    virtual Placed placed() const;

protected:
    Mask(Kind kind);
    static constexpr uint32_t bit(Kind k) { return 1u << unsigned(k); }
    Kind kind_;
    uint32_t checks_;
};

// A mask as it lies in the scene. `box` bounds it; the other fields belong
// to its shape.
struct Mask::Placed {
    enum class Shape : uint8_t { Box, Circle, Convex, Cells, Pixels };
    Shape shape = Shape::Box;
    platform::geom::Rectangle box;
    double cx = 0, cy = 0, r = 0;                                // circle
    const std::vector<platform::geom::Point>* points = nullptr;  // convex, from (box.x, box.y) less the min
    double ox = 0, oy = 0;                                       // where the points' origin lies
    const Grid* grid = nullptr;                                  // cells, from (ox, oy)
    const Pixelmask* pixels = nullptr;                           // pixels, from (box.x, box.y)
};

// A rectangle offset from its parent's collision box.
class Hitbox : public Mask {
public:
    Hitbox(int32_t width = 1, int32_t height = 1, int32_t x = 0, int32_t y = 0, bool solid = true, int32_t groupID = 0);

    // A new hitbox of the same box, solidity and group; no parent, list or last hit.
    virtual std::shared_ptr<Hitbox> clone() const;

    int32_t get_x() const { return _x; }
    int32_t get_y() const { return _y; }
    int32_t get_width() const { return _width; }
    int32_t get_height() const { return _height; }
    // A changed value updates the holding list, or the mask itself.
    int32_t set_x(int32_t v) { return setField(_x, v); }
    int32_t set_y(int32_t v) { return setField(_y, v); }
    int32_t set_width(int32_t v) { return setField(_width, v); }
    int32_t set_height(int32_t v) { return setField(_height, v); }

    // Tells the holding list that a member changed.
    void update() override;
    void debugDraw(platform::display::Graphics& graphics, double scaleX, double scaleY) const override;
    Placed placed() const override;

    int32_t _width, _height, _x, _y;

protected:
    Hitbox(Kind kind, int32_t width, int32_t height, int32_t x, int32_t y, bool solid, int32_t groupID);
    int32_t setField(int32_t& field, int32_t v);
};

// A circle of the given radius whose bounding square's corner lies (x, y)
// from the parent's collision box.
class Circle : public Hitbox {
public:
    Circle(double radius, int32_t x = 0, int32_t y = 0, bool solid = true, int32_t groupID = 0);
    std::shared_ptr<Hitbox> clone() const override;
    void debugDraw(platform::display::Graphics& graphics, double scaleX, double scaleY) const override;
    Placed placed() const override;

    double radius;
};

// A convex polygon, its points relative to the parent's collision box, in
// order around it. Its box is the points' bounding box.
class Polygon : public Hitbox {
public:
    // Throws a ScriptText for fewer than three points.
    explicit Polygon(std::vector<platform::geom::Point> points, bool solid = true, int32_t groupID = 0);
    std::shared_ptr<Hitbox> clone() const override;
    void debugDraw(platform::display::Graphics& graphics, double scaleX, double scaleY) const override;
    Placed placed() const override;

    const std::vector<platform::geom::Point>& points() const { return points_; }

private:
    std::vector<platform::geom::Point> points_;
};

}  // namespace trelvox::models::collision
