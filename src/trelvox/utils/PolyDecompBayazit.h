#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "platform/geom/Point.h"

namespace trelvox::utils {

// Splits a simple polygon outline into convex pieces (Bayazit's method):
// cut from the first reflex vertex to the nearest vertex it can see, or to a
// new point on the edge it faces, and decompose both halves again.
class PolyDecompBayazit {
public:
    using Point = platform::geom::Point;
    using Callback = std::function<void(const PolyDecompBayazit& piece)>;

    // Cleans the outline (drops coinciding and collinear vertices) and orients
    // it positively (counter-clockwise with y up). An outline that cleans away
    // to nothing throws "Mod by 0 Error.".
    explicit PolyDecompBayazit(std::vector<Point> points);

    std::vector<Point> points;

    void combineColinearPoints();
    void combineClosePoints();
    const Point& at(int i) const;  // wraps; an empty outline throws "Mod by 0 Error."
    bool isReflex(int i) const;
    // Indices must lie in 0..n-1; others throw.
    PolyDecompBayazit polyFromRange(int lower, int upper) const;
    // Calls back once per convex piece, depth first, the smaller half of every
    // split first. A convex piece with more than maxVertices vertices (Box2D
    // takes 8) is handed over as a fan of pieces of at most that many; 0 keeps
    // pieces whole. An outline that is not simple (crossing edges) can make
    // the search go nowhere: that ends with a thrown error, never a hang.
    void decompose(const Callback& callback, int maxVertices = 8) const;
    void makeCCW();

    static double area(const Point& p, const Point& q, const Point& r);
    static bool right(const Point& p, const Point& q, const Point& r) { return area(p, q, r) < 0; }
    static bool rightOn(const Point& p, const Point& q, const Point& r) { return area(p, q, r) <= 0; }
    static bool left(const Point& p, const Point& q, const Point& r) { return area(p, q, r) > 0; }
    static bool leftOn(const Point& p, const Point& q, const Point& r) { return area(p, q, r) >= 0; }
    static double sqdist(const Point& p, const Point& q);
    // Where the infinite lines p1-p2 and q1-q2 cross; none when parallel.
    static std::optional<Point> getIntersection(const Point& p1, const Point& p2, const Point& q1, const Point& q2);

private:
    struct Raw {};
    PolyDecompBayazit(Raw, std::vector<Point> points) : points(std::move(points)) {}
    void emit(const Callback& callback, int maxVertices) const;
    std::vector<Point> rangePoints(int lower, int upper) const;
    // The cut between vertices a and b crosses or touches no other edge.
    bool canSee(int a, int b) const;
    PolyDecompBayazit rangeWith(int lower, int upper, const Point& extra) const;
};

}  // namespace trelvox::utils
