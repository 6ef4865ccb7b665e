#pragma once

#include <memory>
#include <vector>

namespace trelvox::models::collision {

class Mask;

// A pair of masks with a solid flag, and a range along an axis (what a
// projection of a mask writes). Spare records wait in a free list.
class CollisionInfo {
public:
    double max = 0;
    double min = 0;
    Mask* maskA = nullptr;
    Mask* maskB = nullptr;
    bool solidCollision = true;

    void reset() { *this = CollisionInfo(); }

    // The free list, last in first out; records come out as they went in, and
    // one handed back twice comes out twice.
    static inline std::vector<std::shared_ptr<CollisionInfo>> infoArray;
    static std::shared_ptr<CollisionInfo> getCollisionInfo();
    static void recycle(std::shared_ptr<CollisionInfo> info);
    static void resetStatics() { infoArray.clear(); }
};

}  // namespace trelvox::models::collision
