/*
 * Takes collision records from the free list, and makes a new one with default values only when no
 * spare is waiting.
 */
#include "trelvox/models/collision/CollisionInfo.h"

namespace trelvox::models::collision {

std::shared_ptr<CollisionInfo> CollisionInfo::getCollisionInfo() {
    if (infoArray.empty()) return std::make_shared<CollisionInfo>();
    auto info = std::move(infoArray.back());
    infoArray.pop_back();
    return info;
}

void CollisionInfo::recycle(std::shared_ptr<CollisionInfo> info) { infoArray.push_back(std::move(info)); }

}  // namespace trelvox::models::collision
