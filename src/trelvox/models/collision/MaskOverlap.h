#pragma once

#include "trelvox/models/collision/Mask.h"

namespace trelvox::models::collision {

// Whether two placed masks overlap (edges that only touch do not). On
// overlap hitA and hitB hold the part of each that was hit: a box, a circle's
// or polygon's bounding box, a grid cell, an image pixel.
bool overlaps(const Mask::Placed& a, const Mask::Placed& b, platform::geom::Rectangle& hitA,
              platform::geom::Rectangle& hitB);

// The receiver's test against the other mask. On a hit each mask's
// lastBounds holds the part of it that was hit and its lastCheckedMask is
// itself; a mask that met a grid takes the grid's group as lastColID.
bool overlapTest(Mask& receiver, Mask& other);

}  // namespace trelvox::models::collision
