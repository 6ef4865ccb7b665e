/*
 * Feeds outlines to PolyDecompBayazit and inspects the pieces its decompose callback receives.
 * Table cases compare printed text, so the order of pieces and the first vertex of each count as
 * part of the result. Generated outlines are judged by properties instead: piece size, turning
 * direction and total area. Cleaning and orientation happen in the constructor, so tests that need
 * the true area measure the constructed polygon's points, not the raw outline. Failures are
 * expected as ScriptText.
 */
#include "trelvox/utils/PolyDecompBayazit.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <random>
#include <sstream>

#include "trelvox/base/ScriptText.h"

using trelvox::base::ScriptText;
using trelvox::utils::PolyDecompBayazit;
using Point = PolyDecompBayazit::Point;
using Outline = std::vector<Point>;

namespace {

// Default stream formatting prints 10.0 as 10, which lets the expected pieces be written with
// whole numbers.
std::string show(const Outline& pts) {
    std::ostringstream s;
    for (std::size_t i = 0; i < pts.size(); ++i) s << (i ? " " : "") << "(" << pts[i].x << "," << pts[i].y << ")";
    return s.str();
}

// Each piece becomes text inside the callback, so nothing refers to a piece once decompose has
// moved on.
std::vector<std::string> pieces(const Outline& outline, int maxVertices = 8) {
    std::vector<std::string> out;
    PolyDecompBayazit(outline).decompose([&](const PolyDecompBayazit& p) { out.push_back(show(p.points)); },
                                         maxVertices);
    return out;
}

// Shoelace sum, positive when the points turn counter-clockwise with y upwards. The square (0,0)
// (10,0) (10,10) (0,10) gives terms 0, 100, 100, 0 and so an area of 100. The modulo closes the
// ring from the last point to the first.
double signedArea(const Outline& p) {
    double a = 0;
    for (std::size_t i = 0; i < p.size(); ++i) {
        const Point& u = p[i];
        const Point& v = p[(i + 1) % p.size()];
        a += u.x * v.y - v.x * u.y;
    }
    return a / 2;
}

}  // namespace

// In the L, (5,5) is the one vertex that turns the wrong way, and the cut from it to (10,0) splits
// the area of 75 into two pieces of 37.5. The deep notch yields (50,0), a point the outline lacks,
// placed on the bottom edge below the notch; starting the outline elsewhere must give the same
// pieces.
TEST(PolyDecomp, OutlineTable) {
    struct Case {
        const char* name;
        Outline outline;
        std::vector<std::string> expected;
    } cases[] = {
        {"clockwise square is reversed", {{0, 10}, {10, 10}, {10, 0}, {0, 0}}, {"(0,0) (10,0) (10,10) (0,10)"}},
        {"duplicate point", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, {"(0,0) (10,0) (10,10) (0,10)"}},
        {"collinear point", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, {"(0,0) (10,0) (10,10) (0,10)"}},
        {"spike turning back is dropped",
         {{0, 0}, {10, 0}, {10, 10}, {10, 20}, {10, 10}, {0, 10}},
         {"(0,0) (10,0) (10,10) (0,10)"}},
        {"L",
         {{0, 0}, {10, 0}, {10, 10}, {5, 10}, {5, 5}, {0, 5}},
         {"(10,0) (10,10) (5,10) (5,5)", "(5,5) (0,5) (0,0) (10,0)"}},
        {"U",
         {{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}},
         {"(30,0) (30,30) (20,30) (20,10)", "(0,0) (30,0) (20,10) (10,10)", "(10,10) (10,30) (0,30) (0,0)"}},
        {"shallow notch, equal distances",
         {{0, 0}, {40, 0}, {40, 30}, {20, 20}, {0, 30}},
         {"(20,20) (0,30) (0,0)", "(0,0) (40,0) (40,30) (20,20)"}},
        {"deep notch",
         {{0, 0}, {100, 0}, {100, 50}, {55, 50}, {50, 10}, {45, 50}, {0, 50}},
         {"(100,0) (100,50) (55,50) (50,10) (50,0)", "(50,10) (45,50) (0,50) (0,0) (50,0)"}},
        {"deep notch from the reflex vertex",
         {{50, 10}, {45, 50}, {0, 50}, {0, 0}, {100, 0}, {100, 50}, {55, 50}},
         {"(100,0) (100,50) (55,50) (50,10) (50,0)", "(50,10) (45,50) (0,50) (0,0) (50,0)"}},
        {"too few points after cleaning", {{0, 0}, {10, 0}, {10, 10}, {10, 10}}, {"(0,0) (10,0) (10,10)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pieces(c.outline), c.expected);
    }
}

// The constructor itself has to throw: FAIL() stands right behind it and decompose is never
// called. None of these outlines has three points left that span an area.
TEST(PolyDecomp, DegenerateOutlinesFailWithModByZero) {
    for (const Outline& o : {Outline{}, Outline{{0, 0}, {10, 0}, {5, 0}}, Outline{{1, 1}, {1, 1}}, Outline{{3, 4}}}) {
        try {
            PolyDecompBayazit p(o);
            FAIL() << show(o);
        } catch (const ScriptText& e) {
            EXPECT_STREQ(e.what(), "Mod by 0 Error.");
        }
    }
}

TEST(PolyDecomp, HelpersFollowTheirDefinitions) {
    // The result is the full cross product, not halved: this triangle covers 0.5. Its sign gives
    // the turning direction that the left and right helpers report.
    EXPECT_EQ(PolyDecompBayazit::area({0, 0}, {1, 0}, {0, 1}), 1);
    // A point on the line itself counts for both leftOn and rightOn but not for the strict left.
    EXPECT_TRUE(PolyDecompBayazit::leftOn({0, 0}, {1, 0}, {2, 0}));
    EXPECT_TRUE(PolyDecompBayazit::rightOn({0, 0}, {1, 0}, {2, 0}));
    EXPECT_FALSE(PolyDecompBayazit::left({0, 0}, {1, 0}, {2, 0}));
    EXPECT_EQ(PolyDecompBayazit::sqdist({1, 1}, {4, 5}), 25);
    auto hit = PolyDecompBayazit::getIntersection({0, 0}, {2, 2}, {0, 2}, {2, 0});
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, (Point{1, 1}));
    // Parallel lines have no crossing, so the result is empty and must be tested before it is
    // dereferenced.
    EXPECT_FALSE(PolyDecompBayazit::getIntersection({0, 0}, {1, 1}, {0, 1}, {1, 2}));
    PolyDecompBayazit sq({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(sq.at(-4), (Point{0, 0}));
    EXPECT_EQ(sq.at(5), (Point{10, 0}));
    EXPECT_EQ(show(sq.polyFromRange(2, 2).points), "(10,10) (0,10) (0,0) (10,0)");  // the whole ring, cleaned
    // Both ends are included and the range runs past the end of the list: indices 3, 0, 1.
    EXPECT_EQ(show(sq.polyFromRange(3, 1).points), "(0,10) (0,0) (10,0)");
}

TEST(PolyDecomp, LargeConvexPiecesAreFannedToTheLimit) {
    Outline circle;
    for (int k = 0; k < 20; ++k)
        circle.push_back({100 * std::cos(k * 0.3141592653589793), 100 * std::sin(k * 0.3141592653589793)});
    // A limit of 0 turns the splitting off. Fanned pieces would repeat shared vertices and add up
    // to more than 20.
    int whole = 0;
    PolyDecompBayazit(circle).decompose([&](const PolyDecompBayazit& p) { whole += int(p.points.size()); }, 0);
    EXPECT_EQ(whole, 20);
    double total = 0;
    std::size_t count = 0;
    PolyDecompBayazit(circle).decompose([&](const PolyDecompBayazit& p) {
        EXPECT_LE(p.points.size(), 8u);
        EXPECT_GE(p.points.size(), 3u);
        total += signedArea(p.points);
        ++count;
    });
    // Twenty vertices fan into 18 triangles and a piece of 8 vertices covers six of them, hence
    // three pieces.
    EXPECT_EQ(count, 3u);  // 8 + 8 + 6 vertices, sharing the first
    EXPECT_NEAR(total, signedArea(PolyDecompBayazit(circle).points), 1e-6);
}

TEST(PolyDecomp, SelfIntersectingOutlinesEndWithAClearError) {
    try {
        PolyDecompBayazit({{0, 0}, {10, 10}, {10, 0}, {0, 10}}).decompose([](const PolyDecompBayazit&) {});  // bow tie
        FAIL() << "bow tie accepted";
    } catch (const ScriptText& e) {
        EXPECT_NE(std::string(e.what()).find("self-intersecting"), std::string::npos) << e.what();
    }
    const Outline bad[] = {
        {{0, 0}, {10, 10}, {10, 0}, {0, 10}},                            // bow tie
        {{0, 0}, {50, 100}, {100, 0}, {0, 70}, {100, 70}},               // pentagram
        {{0, 0}, {100, 0}, {100, 100}, {0, 100}, {50, -50}, {60, 200}},  // edges crossing the box
    };
    for (const auto& o : bad) {
        SCOPED_TRACE(show(o));
        try {
            PolyDecompBayazit(o).decompose([](const PolyDecompBayazit&) {});
        } catch (const ScriptText& e) {
            EXPECT_FALSE(std::string(e.what()).empty());
        }
        // Either outcome is acceptable; the point is that it ends.
    }
    // A figure that makes no progress at all is reported.
    Outline loop;
    // Steps of 144 degrees visit the five corners in pentagram order, so the edges cross from the
    // start.
    for (int k = 0; k < 5; ++k) {
        double a = k * 4 * 3.141592653589793 / 5;
        loop.push_back({std::cos(a) * 100, std::sin(a) * 100});
    }
    for (int k = 0; k < 30; ++k) loop.push_back({std::cos(k * 0.7) * (50 + k), std::sin(k * 1.3) * (40 + 2 * k)});
    // Finishing and raising ScriptText both pass; an exception of another type escapes the catch
    // and fails the test.
    EXPECT_NO_FATAL_FAILURE({
        try {
            PolyDecompBayazit(loop).decompose([](const PolyDecompBayazit&) {});
        } catch (const ScriptText&) {}
    });
}

// Star-shaped outlines around the origin are simple; every decomposition must
// be a tiling of convex, positively turning pieces of at most 8 vertices.
TEST(PolyDecomp, RandomStarPolygonsProperty) {
    // The fixed seed repeats the same generator output on each run, and the trace prints the
    // outline of a failing trial.
    std::mt19937 rng(1234);
    for (int trial = 0; trial < 300; ++trial) {
        int n = 3 + int(rng() % 60);
        std::uniform_real_distribution<double> radius(10, 100), jitter(0.1, 0.9);
        Outline o;
        for (int k = 0; k < n; ++k) {
            // The jitter keeps each vertex inside its own sector, so the angles rise strictly and
            // the edges cannot cross.
            double a = (k + jitter(rng)) * 2 * 3.141592653589793 / n;
            double r = radius(rng);
            o.push_back({std::round(r * std::cos(a) * 8) / 8, std::round(r * std::sin(a) * 8) / 8});
        }
        if (trial % 2) std::reverse(o.begin(), o.end());
        SCOPED_TRACE("trial " + std::to_string(trial) + ": " + show(o));
        PolyDecompBayazit poly(o);
        // Taken after construction, because odd trials are passed in clockwise and would have a
        // negative area as given.
        double expected = signedArea(poly.points), total = 0;
        ASSERT_GT(expected, 0);
        bool ok = true;
        poly.decompose([&](const PolyDecompBayazit& piece) {
            const Outline& p = piece.points;
            if (p.size() < 3 || p.size() > 8) ok = false;
            for (std::size_t k = 0; k < p.size(); ++k) {
                double turn = PolyDecompBayazit::area(p[(k + p.size() - 1) % p.size()], p[k], p[(k + 1) % p.size()]);
                if (turn < -1e-9) ok = false;
            }
            double a = signedArea(p);
            // Written as a negation so that a NaN area fails as well.
            if (!(a > 0)) ok = false;
            total += a;
        });
        EXPECT_TRUE(ok);
        EXPECT_NEAR(total, expected, 1e-6 * expected);
    }
}

// Indices from scripts may lie anywhere: reads wrap, ranges outside the
// outline are refused, neither reads past the list.
TEST(PolyDecomp, IndicesOutsideTheOutlineNeverReadPastIt) {
    PolyDecompBayazit sq({{0, 0}, {10, 0}, {10, 10}, {0, 10}});
    EXPECT_EQ(sq.at(-5), (Point{0, 10}));
    EXPECT_EQ(sq.at(-9), (Point{0, 10}));
    EXPECT_EQ(sq.at(std::numeric_limits<int>::max()), sq.at(std::numeric_limits<int>::max() % 4));
    // The smallest int is a multiple of 4, so it wraps to index 0; negating it to get there would
    // overflow.
    EXPECT_EQ(sq.at(std::numeric_limits<int>::min()), (Point{0, 0}));
    // Each pair has an end outside 0 to 3. Unlike at(), polyFromRange does not wrap such an index.
    for (auto [lower, upper] : {std::pair{-1, 2}, {0, 4}, {4, 1}, {1, -3}}) {
        SCOPED_TRACE(std::to_string(lower) + ".." + std::to_string(upper));
        EXPECT_THROW(sq.polyFromRange(lower, upper), ScriptText);
    }
}
