/*
 * Chooses the test for a pair of masks, places the shapes in the scene and draws their outlines. A
 * mask gets a bit table of the kinds it can test when it is built; collide looks in both tables
 * and passes the pair to overlapTest in the order that fits. The placements here are worked out
 * from the parent's box at each call, so a moved parent needs no notice. Changes of a hitbox's own
 * fields are reported to the list that holds it.
 */
#include "trelvox/models/collision/Mask.h"

#include <algorithm>
#include <cmath>

#include "platform/display/Graphics.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/models/collision/CollisionInfo.h"
#include "trelvox/models/collision/MaskOverlap.h"
#include "trelvox/models/collision/Masklist.h"

namespace trelvox::models::collision {

using platform::geom::Point;
using platform::geom::Rectangle;

bool CollisionRules::collides(int32_t group, int32_t other) {
    // A group without a row collides with nothing.
    if (!collisionMap || group < 0 || std::size_t(group) >= collisionMap->size()) return false;
    // Rows may differ in length; an entry past the end of a row reads as no collision. Only the
    // row of the first group is consulted.
    const auto& row = (*collisionMap)[std::size_t(group)];
    return other >= 0 && std::size_t(other) < row.size() && row[std::size_t(other)];
}

namespace {

// The kinds each kind's own table tests against.
uint32_t checksOf(Mask::Kind kind) {
    using K = Mask::Kind;
    // Each kind has the bit of its place in the enum: Mask is 1 and Masklist is 4, so the common
    // base is 5.
    auto b = [](K k) { return 1u << unsigned(k); };
    const uint32_t base = b(K::Mask) | b(K::Masklist);
    switch (kind) {
        case K::Mask:
            return base;
        case K::Hitbox:
        case K::Masklist:
            return base | b(K::Hitbox);
        // A pair needs an entry on one side only. A pixelmask meets a grid through the grid's
        // table, but neither side lists Grid here, so collide returns false for two grids.
        case K::Pixelmask:
        case K::Grid:
            return base | b(K::Hitbox) | b(K::Pixelmask);
        case K::Circle:
            return base | b(K::Hitbox) | b(K::Grid) | b(K::Pixelmask) | b(K::Circle);
        case K::Polygon:
            return base | b(K::Hitbox) | b(K::Grid) | b(K::Pixelmask) | b(K::Circle) | b(K::Polygon);
    }
    return base;
}

Rectangle parentBox(const MaskParent* parent) {
    // Without a parent the box is empty at (0, 0), so a mask's own offset is then its position.
    if (!parent) return {};
    const MaskParent::Box b = parent->maskBox();
    return {b.colX, b.colY, b.width, b.height};
}

}  // namespace

Mask::Mask(Kind kind) : kind_(kind), checks_(checksOf(kind)) {}

bool Mask::collide(Mask& other) {
    // Only the receiver needs a parent; the other mask's is not checked.
    if (!parent) throw base::ScriptText("Mask must be attached to a parent Entity");
    // This must come before the table lookup. Every table includes Masklist, so a list would
    // otherwise go to overlapTest as a single shape.
    if (other.kind() == Kind::Masklist) return static_cast<Masklist&>(other).collide(*this);
    if (checks(other.kind())) return overlapTest(*this, other);
    // The arguments are swapped so that the mask whose table lists the other comes first. A hitbox
    // colliding with a circle arrives as circle, hitbox.
    if (other.checks(kind())) return overlapTest(other, *this);
    return false;
}

void Mask::assignTo(MaskParent* p) {
    // The parent is set before update, because a hitbox's update does nothing without one. A null
    // parent detaches the mask and notifies nobody.
    parent = p;
    if (p) update();
}

void Mask::debugDraw(platform::display::Graphics& g, double scaleX, double scaleY) const {
    const Rectangle r = placed().box;
    g.drawRect(r.x * scaleX, r.y * scaleY, r.width * scaleX, r.height * scaleY);
}

void Mask::projectMask(const Point& axis, CollisionInfo& projection) const {
    const MaskParent::Box b = parent ? parent->maskBox() : MaskParent::Box{};
    const double ox = b.offsetX, oy = b.offsetY, w = b.width, h = b.height;
    // The four corners of the box, measured from the origin. For a width of 32 and an x offset of
    // 16, the axis (1, 0) gives -16 and 16.
    const double values[4] = {-ox * axis.x - oy * axis.y, (w - ox) * axis.x - oy * axis.y,
                              -ox * axis.x + (h - oy) * axis.y, (w - ox) * axis.x + (h - oy) * axis.y};
    // Starting values beyond normal scene coordinates, so the first corner replaces both.
    projection.min = 9999999999.0;
    projection.max = -9999999999.0;
    for (double v : values) {
        projection.min = std::min(projection.min, v);
        projection.max = std::max(projection.max, v);
    }
}

Mask::Placed Mask::placed() const {
    Placed p;
    p.box = parentBox(parent);
    return p;
}

// ---- Hitbox ----

Hitbox::Hitbox(int32_t width, int32_t height, int32_t x, int32_t y, bool solid, int32_t groupID)
    : Hitbox(Kind::Hitbox, width, height, x, y, solid, groupID) {}

Hitbox::Hitbox(Kind kind, int32_t width, int32_t height, int32_t x, int32_t y, bool solid, int32_t groupID)
    : Mask(kind), _width(width), _height(height), _x(x), _y(y) {
    lastBounds.width = width;
    lastBounds.height = height;
    this->solid = solid;
    this->groupID = groupID;
}

std::shared_ptr<Hitbox> Hitbox::clone() const {
    return std::make_shared<Hitbox>(_width, _height, _x, _y, solid, groupID);
}

void Hitbox::update() {
    if (parent && list) list->update();
}

int32_t Hitbox::setField(int32_t& field, int32_t v) {
    // An unchanged value returns early and spares the list an update.
    if (v == field) return field;
    field = v;
    // The list is called directly, since update() would skip it while the mask has no parent.
    // Without a list, the virtual update() lets a derived shape respond.
    if (list)
        list->update();
    else if (parent)
        update();
    return field;
}

void Hitbox::debugDraw(platform::display::Graphics& g, double scaleX, double scaleY) const {
    Mask::debugDraw(g, scaleX, scaleY);
}

Mask::Placed Hitbox::placed() const {
    const Rectangle b = parentBox(parent);
    Placed p;
    p.box = {b.x + _x, b.y + _y, double(_width), double(_height)};
    return p;
}

// ---- Circle ----

Circle::Circle(double radius, int32_t x, int32_t y, bool solid, int32_t groupID)
    : Hitbox(Kind::Circle, int32_t(std::ceil(radius * 2)), int32_t(std::ceil(radius * 2)), x, y, solid, groupID),
      radius(radius) {}

std::shared_ptr<Hitbox> Circle::clone() const { return std::make_shared<Circle>(radius, _x, _y, solid, groupID); }

void Circle::debugDraw(platform::display::Graphics& g, double scaleX, double scaleY) const {
    const Placed p = placed();
    g.drawCircle(p.cx * scaleX, p.cy * scaleY, p.r * scaleX);
}

Mask::Placed Circle::placed() const {
    const Rectangle b = parentBox(parent);
    Placed p;
    p.shape = Placed::Shape::Circle;
    p.r = radius;
    // The offset leads to the corner of the bounding square, so the radius is added to reach the
    // centre: a box at 100, an offset of 4 and a radius of 10 give 114.
    p.cx = b.x + _x + radius;
    p.cy = b.y + _y + radius;
    // The box keeps the exact size, while _width is rounded up: a radius of 7.3 gives 14.6 here
    // and 15 there.
    p.box = {p.cx - radius, p.cy - radius, radius * 2, radius * 2};
    return p;
}

// ---- Polygon ----

namespace {

// Reads the first point unasked, so the list must not be empty; checked() sees to that for
// polygons.
Rectangle boundsOf(const std::vector<Point>& points) {
    double l = points[0].x, t = points[0].y, r = l, b = t;
    for (const Point& q : points) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        r = std::max(r, q.x);
        b = std::max(b, q.y);
    }
    return {l, t, r - l, b - t};
}

// Takes and returns the points so that the test can run inside the member initialiser, before the
// constructor body measures them.
std::vector<Point> checked(std::vector<Point> points) {
    if (points.size() < 3) throw base::ScriptText("A polygon mask needs three points or more.");
    return points;
}

}  // namespace

Polygon::Polygon(std::vector<Point> points, bool solid, int32_t groupID)
    : Hitbox(Kind::Polygon, 0, 0, 0, 0, solid, groupID), points_(checked(std::move(points))) {
    const Rectangle r = boundsOf(points_);
    // The near edges round down and the far edges up, so the whole-pixel box contains every point.
    // Points from x 1.5 to 4.2 give _x 1 and _width 4.
    _x = int32_t(std::floor(r.x));
    _y = int32_t(std::floor(r.y));
    _width = int32_t(std::ceil(r.right())) - _x;
    _height = int32_t(std::ceil(r.bottom())) - _y;
    lastBounds = {0, 0, double(_width), double(_height)};
}

std::shared_ptr<Hitbox> Polygon::clone() const { return std::make_shared<Polygon>(points_, solid, groupID); }

void Polygon::debugDraw(platform::display::Graphics& g, double scaleX, double scaleY) const {
    const Placed p = placed();
    // Starting from the last point makes the first line the closing edge, so the outline needs no
    // extra step at the end.
    g.moveTo((p.ox + points_.back().x) * scaleX, (p.oy + points_.back().y) * scaleY);
    for (const Point& q : points_) g.lineTo((p.ox + q.x) * scaleX, (p.oy + q.y) * scaleY);
}

Mask::Placed Polygon::placed() const {
    const Rectangle b = parentBox(parent);
    Placed p;
    p.shape = Placed::Shape::Convex;
    // Borrowed, not copied: the placement is valid only while this polygon lives.
    p.points = &points_;
    p.ox = b.x;
    p.oy = b.y;
    // Uses the exact bounds of the points, not the rounded _x, _y, _width and _height.
    const Rectangle r = boundsOf(points_);
    p.box = {b.x + r.x, b.y + r.y, r.width, r.height};
    return p;
}

}  // namespace trelvox::models::collision
