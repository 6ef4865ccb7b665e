/*
 * Turns shape records measured in pixels into Box2D shapes in physics units. Points are read into
 * a plain list first, and createPolygon then uses the record's type name to build either a polygon
 * or a closed loop of edges. A polygon is shifted by the frame size and put into positive turning
 * order before Box2D sees it; a wireframe is neither shifted nor reordered. The direction helpers
 * work on converted vertices, the size helpers on the points as given.
 */
#include "trelvox/readers/ShapeReader.h"

#include <algorithm>
#include <cmath>

#include "trelvox/base/Trace.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::readers {

using models::toPhysicalUnits;

ShapeReader::Point ShapeReader::readPoint(::trelvox::records::shape::QelPoint& p) { return {p.getX(), p.getY()}; }

std::vector<ShapeReader::Point> ShapeReader::readPoints(PointList& list) {
    std::vector<Point> out;
    int32_t n = list.length();
    out.reserve(std::size_t(n));
    for (int32_t i = 0; i < n; ++i) out.push_back(readPoint(list.getNextObject()));
    return out;
}

std::shared_ptr<b2CircleShape> ShapeReader::createCircle(double radius, double x, double y, double imgWidth,
                                                         double imgHeight) {
    auto c = std::make_shared<b2CircleShape>();
    c->m_radius = float(toPhysicalUnits(radius));
    // Moves the centre from the square's corner to a position relative to the frame's middle. With
    // radius 10, x 20 and width 100 this is 20 - 80 * 0.5 = -20: the centre lies at 30 and the
    // middle at 50. With the default size of -1 it gives 30.5.
    c->m_p.Set(float(toPhysicalUnits(x - (imgWidth - 2 * radius) * 0.5)),
               float(toPhysicalUnits(y - (imgHeight - 2 * radius) * 0.5)));
    return c;
}

// The cross product of the edges a-b and b-c. From (0,0) over (1,0) to (1,1) it is 1, to (1,-1) it
// is -1, and it is 0 when the points lie on one line.
static double turn(const b2Vec2& a, const b2Vec2& b, const b2Vec2& c) {
    return double(b.x - a.x) * double(c.y - b.y) - double(b.y - a.y) * double(c.x - b.x);
}

// The first bend that is not straight decides; true when it turns positively
// (or all points are on one line).
static bool directionCorrect(const std::vector<b2Vec2>& v) {
    // Fewer than three points have no bend, so their order counts as correct.
    if (v.size() < 3) return true;
    double t = 0;
    for (std::size_t i = 0; i + 2 < v.size(); ++i) {
        t = turn(v[i], v[i + 1], v[i + 2]);
        if (t != 0) break;  // a NaN also stops the walk
    }
    // Written as "not negative" so that a NaN counts as correct, which t >= 0 would not do.
    return !(t < 0);
}

bool ShapeReader::CheckVertexDirection(const std::vector<b2Vec2>& vertices) { return directionCorrect(vertices); }

// The result tells whether the order was already right: false means that the list has just been
// reversed in place.
bool ShapeReader::EnsureCorrectVertexDirection(std::vector<b2Vec2>& vertices) {
    if (directionCorrect(vertices)) return true;
    ReverseVertices(vertices);
    return false;
}

void ShapeReader::ReverseVertices(std::vector<b2Vec2>& vertices) { std::reverse(vertices.begin(), vertices.end()); }

static double extent(const std::vector<ShapeReader::Point>& points, bool useX) {
    // The same value that the starting bounds below would leave, 0 - 10000000, so a negative size
    // marks an empty list.
    if (points.empty()) return -10000000;
    double hi = 0, lo = 10000000;
    // std::max and std::min called in this order keep the old bound when v is NaN, so the flag is
    // what carries a NaN into the result.
    bool nan = false;
    for (auto& p : points) {
        double v = useX ? p.x : p.y;
        if (std::isnan(v)) nan = true;
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    return nan ? std::nan("") : hi - lo;
}

double ShapeReader::getWidth(const std::vector<Point>& points) { return extent(points, true); }
double ShapeReader::getHeight(const std::vector<Point>& points) { return extent(points, false); }

PolygonResult ShapeReader::createPolygon(const std::string& type, const std::vector<Point>& points,
                                         std::optional<int32_t> imgWidth, std::optional<int32_t> imgHeight) {
    PolygonResult result;
    // The shift is minus half the frame size, which makes the frame's middle the origin: a width
    // of 100 gives -50, so a point at x = 60 lands on 10. Without a size there is no shift.
    if (type == "QelPolygon" || type == "QelPolyRegion") {
        // Negated as a double: the int of the smallest size has no negation.
        int32_t xOffset = imgWidth ? base::truncateToInt(-double(*imgWidth) * 0.5) : 0;
        int32_t yOffset = imgHeight ? base::truncateToInt(-double(*imgHeight) * 0.5) : 0;
        std::vector<b2Vec2> vertices;
        vertices.reserve(points.size());
        for (auto& p : points)
            vertices.emplace_back(float(toPhysicalUnits(p.x + xOffset)), float(toPhysicalUnits(p.y + yOffset)));
        // Has to run before the shape is filled. A point count above the limit is traced just
        // after it, but the full list is still passed on.
        EnsureCorrectVertexDirection(vertices);
        if (vertices.size() > std::size_t(b2_maxPolygonVertices))
            TRACE("A polygon of " + std::to_string(vertices.size()) + " points keeps its first " +
                  std::to_string(b2_maxPolygonVertices) + ".");
        auto shape = std::make_shared<b2PolygonShape>();
        if (!models::physics::setPolygonAsArray(*shape, vertices)) {
            TRACE("A polygon of " + std::to_string(vertices.size()) + " points is skipped.");
            return result;
        }
        result.polygon = shape;
    } else if (type == "QelWireframe") {
        // The edge loop below wraps its indices with a modulo by the point count, which must not
        // be 0.
        if (points.empty()) {
            TRACE("A wireframe without points is skipped.");
            return result;
        }
        std::vector<b2Vec2> v;
        v.reserve(points.size());
        for (auto& p : points) v.emplace_back(float(toPhysicalUnits(p.x)), float(toPhysicalUnits(p.y)));
        // Measured on the converted vertices, so width and height come out in physics units.
        double maxX = 0, minX = 10000000, maxY = 0, minY = 10000000;
        for (auto& p : v) {
            maxX = std::max(maxX, double(p.x));
            minX = std::min(minX, double(p.x));
            maxY = std::max(maxY, double(p.y));
            minY = std::min(minY, double(p.y));
        }
        WireframeShape w;
        w.width = maxX - minX;
        w.height = maxY - minY;
        int64_t n = int64_t(v.size());
        // Wraps an index in both directions. In C++ -1 % 4 is -1, so n is added before the second
        // modulo: with 4 points, -1 gives point 3 and 5 gives point 1.
        auto at = [&](int64_t i) { return v[std::size_t(((i % n) + n) % n)]; };
        w.edges.reserve(std::size_t(n + 1));
        // Runs to n inclusive: 4 points give the edges 0-1, 1-2, 2-3, 3-0 and then 0-1 again.
        for (int64_t i = 0; i <= n; ++i) {
            models::physics::B2EdgeShape e(at(i), at(i + 1));
            // The points just before and after the edge: for edge 0-1 of 4 points these are 3 and
            // 2.
            e.setNeighbours(at(i - 1), at(i + 2));
            w.edges.push_back(e);
        }
        result.wireframe = std::move(w);
    }
    return result;
}

}  // namespace trelvox::readers
