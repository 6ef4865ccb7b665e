#pragma once

#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform::geom {

// A 2D affine transform mapping (x, y) to (a*x + c*y + tx, b*x + d*y + ty).
struct Matrix {
    double a = 1;
    double b = 0;
    double c = 0;
    double d = 1;
    double tx = 0;
    double ty = 0;

    Matrix() = default;
    Matrix(double a_, double b_, double c_, double d_, double tx_, double ty_)
        : a(a_), b(b_), c(c_), d(d_), tx(tx_), ty(ty_) {}

    void identity() { *this = Matrix(); }
    bool isIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && tx == 0 && ty == 0; }

    // Each of these appends a step: the existing transform runs first, then the step.
    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    // this becomes "this, then m".
    void concat(const Matrix& m);

    // A singular matrix inverts to the identity with the translation negated,
    // so callers never get NaNs out of a degenerate transform.
    void invert();
    Matrix inverted() const {
        Matrix m = *this;
        m.invert();
        return m;
    }
    bool isInvertible() const { return a * d - b * c != 0; }

    Point transformPoint(const Point& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    Point deltaTransformPoint(const Point& p) const { return {a * p.x + c * p.y, b * p.x + d * p.y}; }
    // Bounds of the transformed rectangle.
    Rectangle transformRect(const Rectangle& r) const;

    // The gradient-box transform: maps the unit gradient span (-819.2 .. 819.2)
    // onto a box of width x height at (tx, ty), rotated by radians.
    void createGradientBox(double width, double height, double radians = 0, double tx = 0, double ty = 0);
    // The usual scale, rotate, translate in one go.
    void createBox(double sx, double sy, double radians = 0, double tx = 0, double ty = 0);

    bool operator==(const Matrix&) const = default;
};

// first, then second.
Matrix operator*(const Matrix& first, const Matrix& second);

// cos/sin that are exact at multiples of 90 degrees, so quarter turns stay on the pixel grid.
void exactCosSin(double radians, double& cosOut, double& sinOut);

}  // namespace platform::geom
