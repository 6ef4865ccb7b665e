#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/base/Value.h"

namespace trelvox::engine {

class Actor;

// An actor group of the running scene with its members in order.
class Group : public base::Object {
public:
    Group(int32_t ID, std::string name) : ID(ID), name(std::move(name)) {}

    std::string typeName() const override { return "Group"; }
    std::string toString() const override { return name; }

    int32_t ID;
    std::string name;
    std::vector<std::shared_ptr<Actor>> list;

    void addChild(std::shared_ptr<Actor> actor) { list.push_back(std::move(actor)); }
    // Takes the first occurrence out: an actor removed from the scene leaves its group.
    void removeChild(const Actor* actor) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->get() == actor) {
                list.erase(it);
                return;
            }
    }
};

}  // namespace trelvox::engine
