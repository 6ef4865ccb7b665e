/*
 * Cuts a polygon outline into convex pieces and hands each to a callback. A new outline is first
 * cleaned and turned counter-clockwise, since the left and right turn tests rely on that
 * direction. The search then takes pieces from a stack, finds the first reflex vertex, cuts from
 * there to a visible vertex or to a new point, and puts both halves back. A piece without a reflex
 * vertex is convex and goes out, fanned if it has too many vertices.
 */
#include "trelvox/utils/PolyDecompBayazit.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "trelvox/base/ScriptText.h"

namespace trelvox::utils {

namespace {

constexpr double kEpsilon = 2.2250738585072014e-308;  // smallest positive normal double
constexpr double kFar = 1.7976931348623157e308;

}  // namespace

// The order matters. A repeated vertex makes an edge of length zero, which counts as parallel to
// everything, so in A, B, B, C the collinear step would drop both B and lose the corner. The
// orientation step needs a true turn at the vertex it tests, hence it comes last.
PolyDecompBayazit::PolyDecompBayazit(std::vector<Point> pts) : points(std::move(pts)) {
    combineClosePoints();
    combineColinearPoints();
    makeCCW();
}

// Twice the signed area of the triangle p, q, r: positive when r lies left of the line from p to q
// with y up. For (0,0), (1,0), (0,1) it is 1 * 1 - 0 * 0 = 1.
double PolyDecompBayazit::area(const Point& p, const Point& q, const Point& r) {
    return (q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y);
}

double PolyDecompBayazit::sqdist(const Point& p, const Point& q) {
    double dx = q.x - p.x, dy = q.y - p.y;
    return dx * dx + dy * dy;
}

std::optional<PolyDecompBayazit::Point> PolyDecompBayazit::getIntersection(const Point& p1, const Point& p2,
                                                                           const Point& q1, const Point& q2) {
    // Each line is written as a * x + b * y = c and the pair solved by Cramer's rule. For
    // (0,0)-(2,0) and (1,-1)-(1,1), det is 4 and the result (1,0).
    double a1 = p2.y - p1.y, b1 = p1.x - p2.x, c1 = a1 * p1.x + b1 * p1.y;
    double a2 = q2.y - q1.y, b2 = q1.x - q2.x, c2 = a2 * q1.x + b2 * q1.y;
    double det = a1 * b2 - a2 * b1;
    if (std::abs(det) > kEpsilon) return Point{(b2 * c1 - b1 * c2) / det, (a1 * c2 - a2 * c1) / det};
    return std::nullopt;
}

const PolyDecompBayazit::Point& PolyDecompBayazit::at(int i) const {
    int n = int(points.size());
    if (n == 0) throw base::ScriptText("Mod by 0 Error.");
    // (i + n) mod n for i from -n up; below that the remainder would be
    // negative, so the index wraps the whole way round instead.
    std::int64_t k = (std::int64_t(i) + n) % n;
    // With n = 5 and i = -7, k is -2 here and becomes 3.
    if (k < 0) k += n;
    return points[std::size_t(k)];
}

bool PolyDecompBayazit::isReflex(int i) const { return right(at(i - 1), at(i), at(i + 1)); }

void PolyDecompBayazit::combineClosePoints() {
    std::vector<Point> out;
    int n = int(points.size());
    for (int i = 0; i < n; ++i)
        if (sqdist(at(i), at(i + 1)) > kEpsilon) out.push_back(at(i));
    points = std::move(out);
}

// A vertex stays only if the lines of its two edges cross, so one where the outline doubles
// straight back goes too. With two vertices both are dropped.
void PolyDecompBayazit::combineColinearPoints() {
    std::vector<Point> out;
    int n = int(points.size());
    for (int i = 0; i < n; ++i)
        if (getIntersection(at(i - 1), at(i), at(i), at(i + 1))) out.push_back(at(i));
    points = std::move(out);
}

// The lowest vertex, the rightmost one on a tie, is a convex corner in any simple outline, so the
// turn there gives the direction of the whole. An empty outline throws in at().
void PolyDecompBayazit::makeCCW() {
    int b = 0, n = int(points.size());
    for (int i = 1; i < n; ++i)
        if (at(i).y < at(b).y || (at(i).y == at(b).y && at(i).x > at(b).x)) b = i;
    if (!left(at(b - 1), at(b), at(b + 1))) std::reverse(points.begin(), points.end());
}

PolyDecompBayazit PolyDecompBayazit::polyFromRange(int lower, int upper) const {
    return PolyDecompBayazit(rangePoints(lower, upper));
}

PolyDecompBayazit PolyDecompBayazit::rangeWith(int lower, int upper, const Point& extra) const {
    std::vector<Point> out = rangePoints(lower, upper);
    out.push_back(extra);
    return PolyDecompBayazit(std::move(out));
}

// Both ends are included and the range wraps: of 6 vertices, 4 to 1 gives 4, 5, 0, 1. Equal
// indices give the whole round with that vertex at both ends.
std::vector<PolyDecompBayazit::Point> PolyDecompBayazit::rangePoints(int lower, int upper) const {
    std::vector<Point> out;
    int n = int(points.size());
    if (lower < 0 || upper < 0 || lower >= n || upper >= n)
        throw base::ScriptText("polyFromRange: index " + std::to_string(lower < 0 || lower >= n ? lower : upper) +
                               " outside the " + std::to_string(n) + " points");
    if (lower < upper) {
        for (int k = lower; k <= upper; ++k) out.push_back(points[std::size_t(k)]);
    } else {
        for (int k = lower; k < n; ++k) out.push_back(points[std::size_t(k)]);
        for (int k = 0; k <= upper; ++k) out.push_back(points[std::size_t(k)]);
    }
    return out;
}

// An edge is out of the way when both its ends lie strictly on one side of the cut, or both ends
// of the cut strictly on one side of the edge; a mere touch passes neither test. Indices are used
// without wrapping, so callers reduce them first.
bool PolyDecompBayazit::canSee(int a, int b) const {
    int n = int(points.size());
    if (a == b) return false;
    const Point& p = points[std::size_t(a)];
    const Point& q = points[std::size_t(b)];
    for (int k = 0; k < n; ++k) {
        int k1 = (k + 1) % n;
        if (k == a || k == b || k1 == a || k1 == b) continue;
        const Point& c = points[std::size_t(k)];
        const Point& d = points[std::size_t(k1)];
        double d1 = area(p, q, c), d2 = area(p, q, d);
        if ((d1 > 0 && d2 > 0) || (d1 < 0 && d2 < 0)) continue;
        double d3 = area(c, d, p), d4 = area(c, d, q);
        if ((d3 > 0 && d4 > 0) || (d3 < 0 && d4 < 0)) continue;
        if (d1 == 0 && d2 == 0) {
            // Collinear: blocked only when the edge overlaps the cut.
            double lo = std::min(p.x, q.x), hi = std::max(p.x, q.x);
            double loY = std::min(p.y, q.y), hiY = std::max(p.y, q.y);
            bool apart = (std::max(c.x, d.x) < lo || std::min(c.x, d.x) > hi || std::max(c.y, d.y) < loY ||
                          std::min(c.y, d.y) > hiY);
            if (apart) continue;
        }
        return false;
    }
    return true;
}

void PolyDecompBayazit::emit(const Callback& callback, int maxVertices) const {
    int n = int(points.size());
    if (maxVertices < 3 || n <= maxVertices) {
        callback(*this);
        return;
    }
    // A fan over the first vertex: every piece takes a run of consecutive
    // vertices of the convex outline, so each is convex and keeps its turn.
    int k = 1;
    // With 10 vertices and a limit of 8 the pieces are 0, 1 to 7 and then 0, 7, 8, 9: the last
    // vertex of one piece starts the next, so they share that diagonal.
    while (k < n - 1) {
        int last = std::min(k + maxVertices - 2, n - 1);
        std::vector<Point> fan{points[0]};
        for (int j = k; j <= last; ++j) fan.push_back(points[std::size_t(j)]);
        callback(PolyDecompBayazit(Raw{}, std::move(fan)));
        k = last;
    }
}

void PolyDecompBayazit::decompose(const Callback& callback, int maxVertices) const {
    // Depth first without recursion: the piece to visit next is on top.
    std::vector<PolyDecompBayazit> pending{*this};
    // For a simple outline every split settles one reflex vertex, so the
    // number of pieces visited stays below twice the vertex count; a search
    // that goes past this budget is going nowhere.
    std::size_t budget = 8 * points.size() + 64, visited = 0;
    // Pieces already handed to the callback are not taken back when this throws. The count in the
    // message is that of the whole outline, not of the piece at hand.
    auto notSimple = [&](const char* why) {
        throw base::ScriptText(std::string("Cannot decompose polygon of ") + std::to_string(points.size()) +
                               " vertices: " + why + " (is the outline self-intersecting?)");
    };
    while (!pending.empty()) {
        PolyDecompBayazit poly = std::move(pending.back());
        pending.pop_back();
        if (++visited > budget) notSimple("the split does not converge");
        const auto& P = poly;
        int n = int(P.points.size());
        if (n < 3) continue;
        int i = 0;
        while (i < n && !P.isReflex(i)) ++i;
        if (i == n) {
            P.emit(callback, maxVertices);
            continue;
        }

        double lowerDist = kFar, upperDist = kFar;
        int lowerIndex = 0, upperIndex = 0;
        std::optional<Point> lowerHit, upperHit;
        // Extends both edges at i into the interior. The lower hit is where the incoming edge, run
        // on past i, first meets an edge ending at lowerIndex; the upper hit is where the outgoing
        // edge, run backwards past i, first meets one starting at upperIndex. The turn tests on p
        // drop crossings on the wrong side of i.
        for (int j = 0; j < n; ++j) {
            if (left(P.at(i - 1), P.at(i), P.at(j)) && rightOn(P.at(i - 1), P.at(i), P.at(j - 1))) {
                auto p = getIntersection(P.at(i - 1), P.at(i), P.at(j), P.at(j - 1));
                if (p && right(P.at(i + 1), P.at(i), *p)) {
                    double d = sqdist(P.at(i), *p);
                    if (d < lowerDist) {
                        lowerDist = d;
                        lowerHit = p;
                        lowerIndex = j;
                    }
                }
            }
            if (left(P.at(i + 1), P.at(i), P.at(j + 1)) && rightOn(P.at(i + 1), P.at(i), P.at(j))) {
                auto p = getIntersection(P.at(i + 1), P.at(i), P.at(j), P.at(j + 1));
                if (p && left(P.at(i - 1), P.at(i), *p)) {
                    double d = sqdist(P.at(i), *p);
                    if (d < upperDist) {
                        upperDist = d;
                        upperHit = p;
                        upperIndex = j;
                    }
                }
            }
        }

        std::optional<PolyDecompBayazit> lowerPoly, upperPoly;
        // Both extensions meet the same edge, from upperIndex to lowerIndex, so no vertex lies
        // between them to cut to; the middle of the two hits becomes a new vertex of both halves.
        if (lowerIndex == (upperIndex + 1) % n) {
            if (!lowerHit || !upperHit) notSimple("a reflex vertex faces no edge");
            Point s{(lowerHit->x + upperHit->x) * 0.5, (lowerHit->y + upperHit->y) * 0.5};
            // The split point joins each half before the half is cleaned and
            // oriented: appended afterwards, it would land on the wrong side of
            // a half that the orientation step had reversed.
            lowerPoly.emplace(P.rangeWith(i, upperIndex, s));
            upperPoly.emplace(P.rangeWith(lowerIndex, i, s));
        } else {
            // Lets the walk run upwards across the end: with n = 8, 6 to 1 becomes 6 to 9 and
            // visits 6, 7, 0, 1.
            if (upperIndex < lowerIndex) upperIndex += n;
            double closestDist = kFar;
            int closestIndex = 0;
            for (int j = lowerIndex; j <= upperIndex; ++j) {
                // Within this cone a cut leaves no reflex angle at i on either side. Vertex i
                // itself passes both tests at distance 0; canSee refuses equal indices and so
                // keeps it out.
                if (leftOn(P.at(i - 1), P.at(i), P.at(j)) && rightOn(P.at(i + 1), P.at(i), P.at(j))) {
                    double d = sqdist(P.at(i), P.at(j));
                    // The nearest vertex in the cone is not always in sight;
                    // a cut through an edge would make crossed pieces.
                    if (d < closestDist && P.canSee(i, j % n)) {
                        closestDist = d;
                        closestIndex = j % n;
                    }
                }
            }
            if (closestIndex == i) notSimple("a reflex vertex sees no other vertex");
            lowerPoly.emplace(P.polyFromRange(i, closestIndex));
            upperPoly.emplace(P.polyFromRange(closestIndex, i));
        }
        // The one visited first goes on top.
        if (lowerPoly->points.size() < upperPoly->points.size()) {
            pending.push_back(std::move(*upperPoly));
            pending.push_back(std::move(*lowerPoly));
        } else {
            pending.push_back(std::move(*lowerPoly));
            pending.push_back(std::move(*upperPoly));
        }
    }
}

}  // namespace trelvox::utils
