/*
 * Checks the geometry that ShapeReader builds from pixel coordinates. createPolygon picks a
 * polygon or a wireframe by type name, shifts the points by half the frame size if one is given,
 * divides by 10 and puts polygon vertices into one winding order. The direction helpers are tested
 * by themselves as well, since one only reports the order while the other also reverses it.
 * Circles and the extent functions follow, with their results for empty, single-point and NaN
 * input.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "support/LoadSettings.h"
#include "support/TraceCapture.h"
#include "trelvox/readers/ShapeReader.h"

namespace trelvox::readers {
namespace {

using P = platform::geom::Point;

// The leading colons matter: inside trelvox the plain name testing means trelvox::testing, not the
// test library.
class ShapeReaderTest : public ::testing::Test {
protected:
    void SetUp() override { trelvox::testing::resetLoadSettings(); }
};

std::vector<std::pair<float, float>> vertices(const b2PolygonShape& s) {
    std::vector<std::pair<float, float>> out;
    // The shape holds a fixed array, of which only the first m_count entries are in use.
    for (int i = 0; i < s.m_count; ++i) out.emplace_back(s.m_vertices[i].x, s.m_vertices[i].y);
    return out;
}

TEST_F(ShapeReaderTest, PolygonsAreOffsetConvertedAndWoundPositively) {
    using V = std::vector<std::pair<float, float>>;
    // Worked through for the first case: half of 20 is taken off each coordinate and the rest
    // divided by 10, so (0, 20) becomes (-1, 1); the turn is negative, so the list is reversed and
    // starts with (1, -1). With a width of 33 the offset is 16, which gives -1.6 and 1.7. In the
    // last case the first three points lie on a line and the corner after them decides; the middle
    // point is kept.
    struct Case {
        const char* name;
        std::vector<P> points;
        std::optional<int32_t> w, h;
        V expected;
    } cases[] = {
        {"counter-clockwise on screen is reversed",
         {{0, 0}, {0, 20}, {20, 20}, {20, 0}},
         20,
         20,
         {{1, -1}, {1, 1}, {-1, 1}, {-1, -1}}},
        {"the other order is kept", {{0, 0}, {20, 0}, {20, 20}, {0, 20}}, 20, 20, {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}},
        {"no frame size, no offset", {{0, 0}, {20, 0}, {20, 20}}, std::nullopt, std::nullopt, {{0, 0}, {2, 0}, {2, 2}}},
        {"an odd width offsets by the truncated half",
         {{0, 0}, {33, 0}, {33, 10}},
         33,
         10,
         {{-1.6f, -0.5f}, {1.7f, -0.5f}, {1.7f, 0.5f}}},
        {"a straight start does not decide",
         {{0, 0}, {10, 0}, {20, 0}, {20, -10}},
         std::nullopt,
         std::nullopt,
         {{2, -1}, {2, 0}, {1, 0}, {0, 0}}},
    };
    for (auto& c : cases) {
        auto r = ShapeReader::createPolygon("QelPolygon", c.points, c.w, c.h);
        ASSERT_TRUE(r.polygon) << c.name;
        auto got = vertices(*r.polygon);
        // A mismatch must stop here, as the loop indexes expected by the size of got.
        ASSERT_EQ(got.size(), c.expected.size()) << c.name;
        for (std::size_t i = 0; i < got.size(); ++i) {
            EXPECT_FLOAT_EQ(got[i].first, c.expected[i].first) << c.name << " vertex " << i;
            EXPECT_FLOAT_EQ(got[i].second, c.expected[i].second) << c.name << " vertex " << i;
        }
    }
}

TEST_F(ShapeReaderTest, TheSmallestFrameSizeOffsetsWithoutOverflow) {
    // Half of INT32_MIN is -1073741824, and taking that off 0 gives +1073741824. Negating the full
    // value first would not fit into 32 bits.
    auto r = ShapeReader::createPolygon("QelPolygon", {{0, 0}, {10, 0}, {10, 10}}, INT32_MIN, INT32_MIN);
    ASSERT_TRUE(r.polygon);
    EXPECT_FLOAT_EQ(r.polygon->m_vertices[0].x, float(1073741824.0 / 10));
    EXPECT_FLOAT_EQ(r.polygon->m_vertices[0].y, float(1073741824.0 / 10));
}

TEST_F(ShapeReaderTest, OtherTypeNamesAndDegeneratePolygonsGiveNothing) {
    // A valid square, so nothing but the type name can be the cause of an empty result. The match
    // is exact, including case.
    std::vector<P> square{{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const char* type : {"QelCircle", "qelpolygon", "QELPOLYGON", ""}) {
        auto r = ShapeReader::createPolygon(type, square);
        EXPECT_FALSE(r.polygon || r.wireframe) << type;
    }
    testing::TraceCapture traces;
    // Here the name is accepted and two points are too few, which is also traced.
    EXPECT_FALSE(ShapeReader::createPolygon("QelPolyRegion", {{0, 0}, {1, 1}}).polygon);
    EXPECT_FALSE(traces.messages().empty());
}

TEST_F(ShapeReaderTest, DirectionChecks) {
    std::vector<b2Vec2> two{{0, 0}, {1, 1}};
    // True means that nothing had to be reversed; fewer than three points or a straight line have
    // no direction and count as correct.
    EXPECT_TRUE(ShapeReader::EnsureCorrectVertexDirection(two));
    std::vector<b2Vec2> line{{0, 0}, {1, 1}, {2, 2}};
    EXPECT_TRUE(ShapeReader::EnsureCorrectVertexDirection(line));
    EXPECT_FLOAT_EQ(line[0].x, 0);
    // The path turns from (0, 1) to (1, 0), a cross product of -1, so the order is wrong and the
    // reversed list starts at (1, 1).
    std::vector<b2Vec2> wrong{{0, 0}, {0, 1}, {1, 1}};
    EXPECT_FALSE(ShapeReader::CheckVertexDirection(wrong));
    EXPECT_FLOAT_EQ(wrong[0].x, 0) << "the check changes nothing";
    EXPECT_FALSE(ShapeReader::EnsureCorrectVertexDirection(wrong));
    EXPECT_FLOAT_EQ(wrong[0].x, 1);
    EXPECT_TRUE(ShapeReader::CheckVertexDirection(wrong));
}

TEST_F(ShapeReaderTest, WireframesCloseTheirEdgeLoopWithNeighbours) {
    auto r = ShapeReader::createPolygon("QelWireframe", {{0, 0}, {100, 0}, {100, 50}});
    ASSERT_TRUE(r.wireframe);
    auto& e = r.wireframe->edges;
    ASSERT_EQ(e.size(), 4u) << "n + 1 edges";
    auto same = [](const b2Vec2& a, b2Vec2 b) { return a.x == b.x && a.y == b.y; };
    b2Vec2 v0{0, 0}, v1{10, 0}, v2{10, 5};
    struct Expect {
        // The first edge is repeated at the end. Each edge also knows the vertex before its start
        // and the one after its end, and in a triangle both are the remaining corner.
        b2Vec2 from, to, before, after;
    } expect[] = {{v0, v1, v2, v2}, {v1, v2, v0, v0}, {v2, v0, v1, v1}, {v0, v1, v2, v2}};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(same(e[i].m_vertex1, expect[i].from)) << i;
        EXPECT_TRUE(same(e[i].m_vertex2, expect[i].to)) << i;
        EXPECT_TRUE(same(e[i].m_v0, expect[i].before)) << i;
        EXPECT_TRUE(same(e[i].m_v3, expect[i].after)) << i;
        EXPECT_TRUE(e[i].m_hasVertex0 && e[i].m_hasVertex3);
    }
    EXPECT_DOUBLE_EQ(r.wireframe->width, 10);
    EXPECT_DOUBLE_EQ(r.wireframe->height, 5);

    auto negative = ShapeReader::createPolygon("QelWireframe", {{-50, 0}, {-10, 0}, {-10, 10}});
    // In units of 10 pixels x runs from -5 to -1, but the maximum is taken as 0, so the width is 5
    // and not 4.
    EXPECT_DOUBLE_EQ(negative.wireframe->width, 5) << "the greatest x counts as at least 0";

    testing::TraceCapture traces;
    auto empty = ShapeReader::createPolygon("QelWireframe", {});
    EXPECT_FALSE(empty.wireframe);
    EXPECT_TRUE(traces.contains("A wireframe without points is skipped."));
}

TEST_F(ShapeReaderTest, CirclesAndExtents) {
    auto c = ShapeReader::createCircle(8, 4, 6, 32, 32);
    EXPECT_FLOAT_EQ(c->m_radius, 0.8f);
    EXPECT_FLOAT_EQ(c->m_p.x, -0.4f);
    EXPECT_FLOAT_EQ(c->m_p.y, -0.2f);
    auto free = ShapeReader::createCircle(8, 4, 6);
    // Without a frame the centre is position plus radius plus 0.5, here 12.5 / 10 = 1.25.
    EXPECT_FLOAT_EQ(free->m_p.x, float((4 + 8 + 0.5) / 10));

    // No points give a large negative number, not 0, so emptiness has to be tested separately.
    EXPECT_EQ(ShapeReader::getWidth({}), -10000000);
    EXPECT_EQ(ShapeReader::getWidth({{5, 7}}), 0);
    // The maximum is at least 0 here too: 0 - (-3) = 3, although a single point has no extent.
    EXPECT_EQ(ShapeReader::getWidth({{-3, 7}}), 3);
    EXPECT_EQ(ShapeReader::getHeight({{1, 2}, {1, 12}}), 10);
    EXPECT_TRUE(std::isnan(ShapeReader::getWidth({{std::nan(""), 0}})));
}

}  // namespace
}  // namespace trelvox::readers
