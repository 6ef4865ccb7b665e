#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "platform/geom/Point.h"
#include "trelvox/records/QelRecords.h"
#include "trelvox/models/physics/PhysicsDefs.h"

namespace trelvox::readers {

// A wireframe outline: n + 1 edges closing the loop, and its size in physics units.
struct WireframeShape {
    std::vector<models::physics::B2EdgeShape> edges;
    double width = 0;
    double height = 0;
};

// What createPolygon makes of a shape: a polygon, a wireframe, or nothing.
struct PolygonResult {
    std::shared_ptr<b2PolygonShape> polygon;
    std::optional<WireframeShape> wireframe;
};

// Turns the point lists of shape records into physics shapes (pixels in,
// physics units out) and orders vertex lists.
class ShapeReader {
public:
    using Point = platform::geom::Point;
    using PointList = ::trelvox::qel::io::QelTypedList<::trelvox::records::shape::QelPoint>;

    static Point readPoint(::trelvox::records::shape::QelPoint& p);
    static std::vector<Point> readPoints(PointList& list);
    // (x, y) is the top left of the circle's bounding square in a frame of
    // imgWidth by imgHeight; a missing size counts as -1.
    static std::shared_ptr<b2CircleShape> createCircle(double radius, double x, double y, double imgWidth = -1,
                                                       double imgHeight = -1);
    // "QelPolygon" and "QelPolyRegion" give a polygon, "QelWireframe" a
    // wireframe, anything else nothing. A polygon of fewer than 3 points and
    // a wireframe without points give nothing (traced).
    static PolygonResult createPolygon(const std::string& type, const std::vector<Point>& points,
                                       std::optional<int32_t> imgWidth = std::nullopt,
                                       std::optional<int32_t> imgHeight = std::nullopt);
    static bool CheckVertexDirection(const std::vector<b2Vec2>& vertices);
    static bool EnsureCorrectVertexDirection(std::vector<b2Vec2>& vertices);
    static void ReverseVertices(std::vector<b2Vec2>& vertices);
    static double getWidth(const std::vector<Point>& points);
    static double getHeight(const std::vector<Point>& points);
};

}  // namespace trelvox::readers
