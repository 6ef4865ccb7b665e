#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/base/Value.h"

namespace trelvox::models::physics {
class BodyOwner;
}

namespace trelvox::models::actor {

// The run-time group of one group id of the game, with the actors that
// joined it in the order they joined.
class Group : public base::Object {
public:
    Group(int32_t ID, std::string name);
    std::string typeName() const override { return "Group"; }
    std::string toString() const override { return sID; }

    std::vector<std::shared_ptr<physics::BodyOwner>> list;
    std::string name;
    int32_t ID;
    std::string sID;  // "[Group " + ID + "," + name + "]"

    void addChild(std::shared_ptr<physics::BodyOwner> actor);
    // Takes out the first entry of the actor; an actor not in the group changes nothing.
    void removeChild(const physics::BodyOwner* actor);

    // What the engine keeps over the members (its broad phase); it goes with the group.
    struct Index {
        virtual ~Index() = default;
    };
    std::unique_ptr<Index> index;
    // Counts the changes of the list through addChild and removeChild.
    uint64_t version = 0;
};

}  // namespace trelvox::models::actor
