// The geometry of the simple mode's overlap tests: boxes, circles and
// convex polygons by separating axes, grids cell by cell, images pixel by pixel.
#include "trelvox/models/collision/MaskOverlap.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "trelvox/models/collision/CollisionInfo.h"
#include "trelvox/models/collision/Grid.h"
#include "trelvox/models/collision/Pixelmask.h"

namespace trelvox::models::collision {

using platform::geom::Point;
using platform::geom::Rectangle;
using Shape = Mask::Placed::Shape;

namespace {

// The comparisons are strict, so boxes that share only an edge do not overlap: one from x 0 with
// width 10 and one starting at x 10 fail on 0 + 10 > 10.
bool boxesOverlap(const Rectangle& a, const Rectangle& b) {
    return a.x + a.width > b.x && a.y + a.height > b.y && b.x + b.width > a.x && b.y + b.height > a.y;
}

// The corners of a box or the points of a polygon, in the scene.
struct Vertices {
    std::array<Point, 4> corners;
    // Borrowed, so the point list must outlive this object. While it is null the four corners are
    // used.
    const std::vector<Point>* points = nullptr;
    double ox = 0, oy = 0;
    std::size_t size() const { return points ? points->size() : 4; }
    Point operator[](std::size_t i) const {
        return points ? Point{(*points)[i].x + ox, (*points)[i].y + oy} : corners[i];
    }
};

Vertices verticesOf(const Mask::Placed& p) {
    Vertices v;
    if (p.shape == Shape::Convex) {
        v.points = p.points;
        v.ox = p.ox;
        v.oy = p.oy;
    } else {
        const Rectangle& r = p.box;
        v.corners = {Point{r.x, r.y}, Point{r.right(), r.y}, Point{r.right(), r.bottom()}, Point{r.x, r.bottom()}};
    }
    return v;
}

void project(const Vertices& v, const Point& axis, CollisionInfo& range) {
    // The range starts inside out so that the first vertex sets both ends.
    range.min = 9999999999.0;
    range.max = -9999999999.0;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Point q = v[i];
        const double d = q.x * axis.x + q.y * axis.y;
        range.min = std::min(range.min, d);
        range.max = std::max(range.max, d);
    }
}

void projectCircle(const Mask::Placed& c, const Point& axis, CollisionInfo& range) {
    const double d = c.cx * axis.x + c.cy * axis.y;
    // The axis is not of unit length, so the radius is scaled to match the dot product: radius 2
    // on axis (3, 4) reaches 10 to each side.
    const double r = c.r * std::hypot(axis.x, axis.y);
    range.min = d - r;
    range.max = d + r;
}

// Ranges that only meet count as separated, in step with the strict comparisons of boxesOverlap.
bool separated(const CollisionInfo& a, const CollisionInfo& b) { return a.max <= b.min || b.max <= a.min; }

// A separating axis among the edge normals of `v`, against `other`.
template <class ProjectOther>
bool edgeSeparates(const Vertices& v, ProjectOther projectOther) {
    CollisionInfo a, b;
    const std::size_t n = v.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Point p = v[i], q = v[(i + 1) % n];
        // The edge turned by a right angle: an edge of (4, 0) gives the axis (0, -4).
        const Point axis{q.y - p.y, p.x - q.x};
        // Two equal points in a row give no direction: every projection would be 0, and separated
        // would take 0 <= 0 for a gap.
        if (axis.x == 0 && axis.y == 0) continue;
        project(v, axis, a);
        projectOther(axis, b);
        if (separated(a, b)) return true;
    }
    return false;
}

bool convexOverlap(const Vertices& a, const Vertices& b) {
    auto ofB = [&](const Point& axis, CollisionInfo& r) { project(b, axis, r); };
    auto ofA = [&](const Point& axis, CollisionInfo& r) { project(a, axis, r); };
    // The normals of both shapes are needed, since the only gap may face an edge of either one.
    return !edgeSeparates(a, ofB) && !edgeSeparates(b, ofA);
}

bool circleConvexOverlap(const Mask::Placed& c, const Vertices& v) {
    auto ofCircle = [&](const Point& axis, CollisionInfo& r) { projectCircle(c, axis, r); };
    // Edge normals alone miss a gap at a corner. For a box from 0 to 10 and a circle at (12, 12)
    // with radius 2.5 they find none, but on the axis (2, 2) used below the box ends at 40 and the
    // circle starts near 40.9.
    if (edgeSeparates(v, ofCircle)) return false;
    // The axis from the nearest vertex to the centre.
    std::size_t nearest = 0;
    double best = INFINITY;
    for (std::size_t i = 0; i < v.size(); ++i) {
        const Point q = v[i];
        const double d = (q.x - c.cx) * (q.x - c.cx) + (q.y - c.cy) * (q.y - c.cy);
        if (d < best) {
            best = d;
            nearest = i;
        }
    }
    const Point q = v[nearest];
    const Point axis{c.cx - q.x, c.cy - q.y};
    // The centre lies on a vertex; the zero axis would read as a gap.
    if (axis.x == 0 && axis.y == 0) return true;
    CollisionInfo a, b;
    project(v, axis, a);
    projectCircle(c, axis, b);
    return !separated(a, b);
}

// Boxes, circles and polygons against each other.
bool simpleOverlap(const Mask::Placed& a, const Mask::Placed& b) {
    // A cheap rejection by bounding box, which for two boxes is already the full answer.
    if (!boxesOverlap(a.box, b.box)) return false;
    if (a.shape == Shape::Box && b.shape == Shape::Box) return true;
    if (a.shape == Shape::Circle && b.shape == Shape::Circle) {
        const double dx = a.cx - b.cx, dy = a.cy - b.cy, r = a.r + b.r;
        // Squares spare the root. Centres 3 and 4 apart with radii 2 and 3 give 25 < 25, so
        // touching circles do not overlap.
        return dx * dx + dy * dy < r * r;
    }
    if (a.shape == Shape::Circle) return circleConvexOverlap(a, verticesOf(b));
    if (b.shape == Shape::Circle) return circleConvexOverlap(b, verticesOf(a));
    return convexOverlap(verticesOf(a), verticesOf(b));
}

Mask::Placed boxPlaced(const Rectangle& r) {
    Mask::Placed p;
    p.box = r;
    return p;
}

// The first solid cell of the grid under the shape; the cells an edge only
// touches are not under it.
bool cellsOverlap(const Mask::Placed& cells, const Mask::Placed& s, Rectangle& hitCell) {
    const Grid& g = *cells.grid;
    const double tw = g.tileWidth, th = g.tileHeight;
    const double rx = s.box.x - cells.ox, ry = s.box.y - cells.oy;
    const int64_t left = std::max<int64_t>(0, int64_t(std::floor(rx / tw)));
    // The last column is inclusive: with tiles of 16, a box from 16 to 32 gives left 1 and right
    // 1. A shape beside the grid leaves left above right, and the loop does not run.
    const int64_t right = std::min<int64_t>(g.columns - 1, int64_t(std::ceil((rx + s.box.width) / tw)) - 1);
    const int64_t top = std::max<int64_t>(0, int64_t(std::floor(ry / th)));
    const int64_t bottom = std::min<int64_t>(g.rows - 1, int64_t(std::ceil((ry + s.box.height) / th)) - 1);
    for (int64_t r = top; r <= bottom; ++r)
        for (int64_t c = left; c <= right; ++c) {
            if (!g.solidAt(int32_t(c), int32_t(r))) continue;
            const Rectangle cell{cells.ox + double(c) * tw, cells.oy + double(r) * th, tw, th};
            // The range comes from the bounding box, so a circle or polygon still needs the exact
            // test; a cell it misses does not end the search.
            if (s.shape == Shape::Box ? boxesOverlap(cell, s.box) : simpleOverlap(boxPlaced(cell), s)) {
                hitCell = cell;
                return true;
            }
        }
    return false;
}

// The first solid pixel of the image under the other mask.
template <class Test>
bool pixelsOverlap(const Mask::Placed& pix, const Rectangle& within, Rectangle& hitPixel, Test test) {
    const Pixelmask& m = *pix.pixels;
    const auto& data = *m.get_data();
    const double bx = pix.box.x, by = pix.box.y;
    const int64_t x0 = std::max<int64_t>(0, int64_t(std::floor(within.x - bx)));
    // The end is exclusive here, unlike in cellsOverlap: an area from 2.5 to 4.2 on an image at 0
    // visits pixels 2, 3 and 4.
    const int64_t x1 = std::min<int64_t>(data.width(), int64_t(std::ceil(within.right() - bx)));
    const int64_t y0 = std::max<int64_t>(0, int64_t(std::floor(within.y - by)));
    const int64_t y1 = std::min<int64_t>(data.height(), int64_t(std::ceil(within.bottom() - by)));
    for (int64_t y = y0; y < y1; ++y)
        for (int64_t x = x0; x < x1; ++x) {
            if (!m.solidAt(int32_t(x), int32_t(y))) continue;
            const Rectangle px{bx + double(x), by + double(y), 1, 1};
            if (test(px)) {
                hitPixel = px;
                return true;
            }
        }
    return false;
}

// `a` is of the lower shape; hits are in the order of the arguments.
bool ordered(const Mask::Placed& a, const Mask::Placed& b, Rectangle& hitA, Rectangle& hitB) {
    if (b.shape == Shape::Cells) {
        // Two grids never hit each other.
        if (a.shape == Shape::Cells) return false;
        // Written before the outcome is known, so the hit boxes count only when the result is
        // true.
        hitA = a.box;
        return cellsOverlap(b, a, hitB);
    }
    if (b.shape == Shape::Pixels) {
        if (!boxesOverlap(a.box, b.box)) return false;
        if (a.shape == Shape::Pixels) {
            // The other image's pixels under one pixel square.
            return pixelsOverlap(b, a.box, hitB, [&](const Rectangle& px) {
                return pixelsOverlap(a, px, hitA, [&](const Rectangle& other) { return boxesOverlap(other, px); });
            });
        }
        if (a.shape == Shape::Cells) {
            return pixelsOverlap(b, a.box, hitB,
                                 [&](const Rectangle& px) { return cellsOverlap(a, boxPlaced(px), hitA); });
        }
        hitA = a.box;
        return pixelsOverlap(b, a.box, hitB, [&](const Rectangle& px) {
            return a.shape == Shape::Box ? boxesOverlap(px, a.box) : simpleOverlap(boxPlaced(px), a);
        });
    }
    if (!simpleOverlap(a, b)) return false;
    hitA = a.box;
    hitB = b.box;
    return true;
}

}  // namespace

bool overlaps(const Mask::Placed& a, const Mask::Placed& b, Rectangle& hitA, Rectangle& hitB) {
    // ordered relies on the enum placing the plain shapes before Cells and Cells before Pixels.
    // The swapped call below also crosses the hit rectangles, so the caller gets them in its own
    // order.
    if (a.shape <= b.shape) return ordered(a, b, hitA, hitB);
    return ordered(b, a, hitB, hitA);
}

bool overlapTest(Mask& receiver, Mask& other) {
    if (!other.parent) return false;
    // Local results keep a miss from changing either mask.
    Rectangle hitR, hitO;
    if (!overlaps(receiver.placed(), other.placed(), hitR, hitO)) return false;
    receiver.lastBounds = hitR;
    receiver.lastCheckedMask = &receiver;
    other.lastBounds = hitO;
    other.lastCheckedMask = &other;
    // Without a grid on either side lastColID keeps its earlier value.
    if (other.kind() == Mask::Kind::Grid) receiver.lastColID = other.groupID;
    if (receiver.kind() == Mask::Kind::Grid) other.lastColID = receiver.groupID;
    return true;
}

}  // namespace trelvox::models::collision
