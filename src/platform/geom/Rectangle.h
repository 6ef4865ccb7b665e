#pragma once

#include "platform/geom/Point.h"

namespace platform::geom {

// An axis-aligned rectangle; a width or height of zero or below is empty.
struct Rectangle {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    double left() const { return x; }
    double top() const { return y; }
    double right() const { return x + width; }
    double bottom() const { return y + height; }
    bool isEmpty() const { return !(width > 0) || !(height > 0); }

    // Half-open: the right and bottom edges are outside.
    bool contains(double px, double py) const { return px >= x && py >= y && px < right() && py < bottom(); }
    bool containsPoint(const Point& p) const { return contains(p.x, p.y); }

    // The overlap, or an all-zero rectangle when there is none.
    Rectangle intersection(const Rectangle& other) const;
    bool intersects(const Rectangle& other) const { return !intersection(other).isEmpty(); }
    // The smallest rectangle holding both; an empty operand is ignored.
    Rectangle unionWith(const Rectangle& other) const;

    bool operator==(const Rectangle&) const = default;
};

}  // namespace platform::geom
