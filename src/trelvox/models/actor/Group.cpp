/*
 * Keeps a group's actors in the order they were added and raises `version` with each addition or
 * removal, so a change can be noticed without comparing lists; removing an actor that is not
 * listed changes neither.
 */
#include "trelvox/models/actor/Group.h"

#include <algorithm>

#include "trelvox/models/physics/BodyOwner.h"

namespace trelvox::models::actor {

// The text reads this->name because the parameter has been moved from, which relies on `name`
// being declared before `sID`.
Group::Group(int32_t ID, std::string name)
    : name(std::move(name)), ID(ID), sID("[Group " + std::to_string(ID) + "," + this->name + "]") {}

void Group::addChild(std::shared_ptr<physics::BodyOwner> actor) {
    list.push_back(std::move(actor));
    ++version;
}

void Group::removeChild(const physics::BodyOwner* actor) {
    auto it = std::find_if(list.begin(), list.end(), [&](const auto& a) { return a.get() == actor; });
    if (it == list.end()) return;
    list.erase(it);
    ++version;
}

}  // namespace trelvox::models::actor
