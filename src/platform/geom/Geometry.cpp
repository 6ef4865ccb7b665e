/*
 * The arithmetic behind rectangles and affine matrices. Matrix steps are appended, so rotate and
 * concat go through operator*, whose left operand runs first. Every rotation takes its cosine and
 * sine from exactCosSin.
 */
#include <algorithm>
#include <cmath>

#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

namespace platform::geom {

Rectangle Rectangle::intersection(const Rectangle& o) const {
    double l = std::max(x, o.x);
    double t = std::max(y, o.y);
    double r = std::min(right(), o.right());
    double btm = std::min(bottom(), o.bottom());
    // Rectangles that only touch have r equal to l and give the empty result; the negated tests
    // send NaN edges there too.
    if (!(r > l) || !(btm > t)) return {};
    return {l, t, r - l, btm - t};
}

Rectangle Rectangle::unionWith(const Rectangle& o) const {
    if (isEmpty()) return o;
    if (o.isEmpty()) return *this;
    double l = std::min(x, o.x);
    double t = std::min(y, o.y);
    return {l, t, std::max(right(), o.right()) - l, std::max(bottom(), o.bottom()) - t};
}

void exactCosSin(double radians, double& cs, double& sn) {
    constexpr double kHalfPi = 1.57079632679489661923;
    double quarters = radians / kHalfPi;
    double rounded = std::nearbyint(quarters);
    if (std::fabs(quarters - rounded) < 1e-12 && std::isfinite(rounded)) {
        // fmod runs before the cast so that a huge angle still fits a long. It keeps the sign: -90
        // degrees gives -1, then q = 3, so cosine 0 and sine -1.
        long q = static_cast<long>(std::fmod(rounded, 4.0));
        if (q < 0) q += 4;
        static const double kCos[4] = {1, 0, -1, 0};
        static const double kSin[4] = {0, 1, 0, -1};
        cs = kCos[q];
        sn = kSin[q];
        return;
    }
    cs = std::cos(radians);
    sn = std::sin(radians);
}

Matrix operator*(const Matrix& f, const Matrix& s) {
    return {f.a * s.a + f.b * s.c, f.a * s.b + f.b * s.d,          f.c * s.a + f.d * s.c,
            f.c * s.b + f.d * s.d, f.tx * s.a + f.ty * s.c + s.tx, f.tx * s.b + f.ty * s.d + s.ty};
}

// The product is complete before it is assigned, so m may be this same matrix.
void Matrix::concat(const Matrix& m) { *this = *this * m; }

void Matrix::translate(double dx, double dy) {
    tx += dx;
    ty += dy;
}

void Matrix::scale(double sx, double sy) {
    // The translation is scaled as well, because the step runs after it: tx 10 scaled by 2 becomes
    // 20.
    a *= sx;
    c *= sx;
    tx *= sx;
    b *= sy;
    d *= sy;
    ty *= sy;
}

void Matrix::rotate(double radians) {
    double cs, sn;
    exactCosSin(radians, cs, sn);
    concat(Matrix(cs, sn, -sn, cs, 0, 0));
}

void Matrix::invert() {
    double det = a * d - b * c;
    if (det == 0 || !std::isfinite(det)) {
        double ntx = -tx, nty = -ty;
        *this = Matrix();
        tx = ntx;
        ty = nty;
        return;
    }
    double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    // The old translation goes through the inverted linear part. With scale 2 and tx 10, itx is
    // -5, so 10 maps back to 0.
    double itx = -(ia * tx + ic * ty);
    double ity = -(ib * tx + id * ty);
    *this = Matrix(ia, ib, ic, id, itx, ity);
}

Rectangle Matrix::transformRect(const Rectangle& r) const {
    // Rotation or a negative scale can make any corner the extreme one, so all four are compared.
    Point p[4] = {transformPoint({r.x, r.y}), transformPoint({r.right(), r.y}), transformPoint({r.x, r.bottom()}),
                  transformPoint({r.right(), r.bottom()})};
    double l = p[0].x, t = p[0].y, rr = p[0].x, bb = p[0].y;
    for (const Point& q : p) {
        l = std::min(l, q.x);
        t = std::min(t, q.y);
        rr = std::max(rr, q.x);
        bb = std::max(bb, q.y);
    }
    return {l, t, rr - l, bb - t};
}

// Rotation runs before scale here: b is sn * sy, so unequal scales stretch along the result's
// axes.
void Matrix::createBox(double sx, double sy, double radians, double x, double y) {
    double cs, sn;
    exactCosSin(radians, cs, sn);
    *this = Matrix(cs * sx, sn * sy, -sn * sx, cs * sy, x, y);
}

void Matrix::createGradientBox(double width, double height, double radians, double x, double y) {
    double cs, sn;
    exactCosSin(radians, cs, sn);
    // The half sizes centre the span on the box: unrotated with width 200 and x 0, -819.2 maps to
    // 0 and 819.2 to 200.
    constexpr double kSpan = 1638.4;
    *this = Matrix(cs * width / kSpan, sn * height / kSpan, -sn * width / kSpan, cs * height / kSpan, x + width / 2,
                   y + height / 2);
}

}  // namespace platform::geom
