/*
 * Checks the matrix and rectangle arithmetic with small cases whose results can be worked out by
 * hand. Matrix steps are built up by successive calls, each acting on the result of those before
 * it, and are judged by where a point lands. Results that pass through angles or division are
 * mostly compared within a tolerance, while exact comparison is kept for cases where rounding
 * residue or NaN would matter. Rectangle cases run both operand orders of intersection and tie the
 * overlap to the yes-or-no test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

using platform::geom::Matrix;
using platform::geom::Point;
using platform::geom::Rectangle;

namespace {

constexpr double kPi = std::numbers::pi;

void expectNear(const Point& p, double x, double y) {
    EXPECT_NEAR(p.x, x, 1e-9);
    EXPECT_NEAR(p.y, y, 1e-9);
}

// build is a plain function pointer, so the lambdas in the table must not capture anything.
struct MatrixCase {
    const char* name;
    Matrix (*build)();
    Point in;
    Point out;
};

TEST(Matrix, StepsApplyInOrder) {
    const MatrixCase cases[] = {
        {"identity", [] { return Matrix(); }, {3, 4}, {3, 4}},
        {"translate",
         [] {
             Matrix m;
             m.translate(10, -5);
             return m;
         },
         {1, 1},
         {11, -4}},
        {"scale",
         [] {
             Matrix m;
             m.scale(2, 3);
             return m;
         },
         {1, 1},
         {2, 3}},
        {"quarter turn is exact",
         [] {
             Matrix m;
             m.rotate(kPi / 2);
             return m;
         },
         {1, 0},
         {0, 1}},
        {"half turn",
         [] {
             Matrix m;
             m.rotate(kPi);
             return m;
         },
         {1, 2},
         {-1, -2}},
        {"translate then scale scales the offset",
         [] {
             // The origin goes to (1, 0) and then to (2, 0); the next case swaps the steps and
             // ends at (1, 0).
             Matrix m;
             m.translate(1, 0);
             m.scale(2, 2);
             return m;
         },
         {0, 0},
         {2, 0}},
        {"scale then translate keeps the offset",
         [] {
             Matrix m;
             m.scale(2, 2);
             m.translate(1, 0);
             return m;
         },
         {0, 0},
         {1, 0}},
        {"rotate then translate",
         [] {
             // (1, 0) turns to (0, 1) and then moves to (5, 1). Moving first would give (0, 6).
             Matrix m;
             m.rotate(kPi / 2);
             m.translate(5, 0);
             return m;
         },
         {1, 0},
         {5, 1}},
        {"concat runs the argument second",
         [] {
             // (1, 1) doubles to (2, 2) and then shifts to (9, 2). The opposite order would give
             // (16, 2).
             Matrix m(2, 0, 0, 2, 0, 0);
             m.concat(Matrix(1, 0, 0, 1, 7, 0));
             return m;
         },
         {1, 1},
         {9, 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expectNear(c.build().transformPoint(c.in), c.out.x, c.out.y);
    }
}

TEST(Matrix, QuarterTurnsHaveNoRoundingNoise) {
    Matrix m;
    m.rotate(3 * kPi / 2);
    // Compared exactly on purpose: the cosine of this angle in doubles is about 1e-16 rather than
    // 0, which expectNear would let through.
    EXPECT_EQ(m, Matrix(0, -1, 1, 0, 0, 0));
}

TEST(Matrix, InvertUndoesTheTransform) {
    Matrix m;
    m.scale(2, 0.5);
    m.rotate(0.7);
    m.translate(13, -4);
    Matrix inv = m.inverted();
    Point p = inv.transformPoint(m.transformPoint({3.5, -8}));
    expectNear(p, 3.5, -8);
    // The translation came last, so the origin maps to (13, -4) and the inverse must bring that
    // point back.
    expectNear(inv.transformPoint({13, -4}), 0, 0);
}

TEST(Matrix, SingularInvertGivesNoNaN) {
    Matrix m(0, 0, 0, 0, 5, 6);
    m.invert();
    // With no inverse to compute, the linear part becomes the identity and the offset is negated,
    // so no division by the zero determinant shows up in the result.
    EXPECT_EQ(m, Matrix(1, 0, 0, 1, -5, -6));
}

TEST(Matrix, DeltaTransformIgnoresTranslation) {
    Matrix m(2, 0, 0, 3, 100, 100);
    // With the offset applied the point would be (102, 103).
    expectNear(m.deltaTransformPoint({1, 1}), 2, 3);
}

TEST(Matrix, GradientBoxMapsTheSpanOntoTheBox) {
    Matrix m;
    m.createGradientBox(200, 100, 0, 10, 20);
    // The gradient span runs from -819.2 to 819.2. Its middle lands on the box centre, (10 + 100,
    // 20 + 50) = (110, 70), and its ends 100 to either side.
    expectNear(m.transformPoint({-819.2, 0}), 10, 70);
    expectNear(m.transformPoint({819.2, 0}), 210, 70);
    m.createGradientBox(200, 100, kPi / 2, 0, 0);
    // Turned a quarter: the span runs down the box.
    expectNear(m.transformPoint({-819.2, 0}), 100, 0);
    expectNear(m.transformPoint({819.2, 0}), 100, 100);
}

TEST(Matrix, TransformRectGivesBounds) {
    Matrix m;
    m.rotate(kPi / 2);
    // The turn takes (x, y) to (-y, x), so x covers -4 to 0 and y covers 0 to 10: width and height
    // trade places.
    Rectangle r = m.transformRect({0, 0, 10, 4});
    EXPECT_NEAR(r.x, -4, 1e-9);
    EXPECT_NEAR(r.y, 0, 1e-9);
    EXPECT_NEAR(r.width, 4, 1e-9);
    EXPECT_NEAR(r.height, 10, 1e-9);
}

// overlap is the default rectangle when the two share no area, so intersection has to return
// exactly that and not a leftover position with zero size.
struct RectCase {
    const char* name;
    Rectangle a, b, overlap, both;
};

TEST(Rectangle, IntersectionAndUnion) {
    const RectCase cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}, {0, 0, 15, 15}},
        {"inside", {0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}, {0, 0, 10, 10}},
        {"touching edges do not overlap", {0, 0, 10, 10}, {10, 0, 5, 5}, {}, {0, 0, 15, 10}},
        {"apart", {0, 0, 1, 1}, {5, 5, 1, 1}, {}, {0, 0, 6, 6}},
        {"empty operand is ignored by union", {0, 0, 0, 0}, {5, 5, 1, 1}, {}, {5, 5, 1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.a.intersection(c.b), c.overlap);
        EXPECT_EQ(c.b.intersection(c.a), c.overlap);
        EXPECT_EQ(c.a.unionWith(c.b), c.both);
        EXPECT_EQ(c.a.intersects(c.b), !c.overlap.isEmpty());
    }
}

// The left and top edges belong to the rectangle and the right and bottom ones do not, so a point
// on the border between two adjoining rectangles falls in one of them only.
TEST(Rectangle, ContainsIsHalfOpen) {
    Rectangle r{0, 0, 10, 10};
    EXPECT_TRUE(r.contains(0, 0));
    EXPECT_TRUE(r.contains(9.99, 9.99));
    EXPECT_FALSE(r.contains(10, 5));
    EXPECT_FALSE(r.contains(5, 10));
    EXPECT_FALSE(r.contains(-0.01, 5));
    EXPECT_TRUE(Rectangle({0, 0, -1, 5}).isEmpty());
}

}  // namespace
