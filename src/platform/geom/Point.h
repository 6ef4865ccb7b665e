/*
 * A plain coordinate pair; equality is exact, with no tolerance.
 */
#pragma once

namespace platform::geom {

struct Point {
    double x = 0;
    double y = 0;

    bool operator==(const Point&) const = default;
};

}  // namespace platform::geom
