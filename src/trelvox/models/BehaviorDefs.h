#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trelvox/base/Value.h"

namespace trelvox::models {

// Behaviour maps walk in data order, so behaviours join their manager in
// the order the data gives them.
using base::OrderedMap;

// One behaviour attached to an actor type, a scene or an actor placement, as
// read from the data: the definition's id and the attribute values by
// attribute id in decimal.
struct BehaviorInstance {
    BehaviorInstance(int32_t behaviorID, base::MapRef values)
        : behaviorID(behaviorID), values(values ? std::move(values) : std::make_shared<base::ValueMap>()) {}
    int32_t behaviorID;
    base::MapRef values;
    bool enabled = true;
};

using BehaviorMap = OrderedMap<std::shared_ptr<BehaviorInstance>>;
using BehaviorMapRef = std::shared_ptr<BehaviorMap>;

// One attribute of a behaviour definition: what a live attribute takes from
// the template, plus the decoded default value.
struct AttributeTemplate {
    int32_t ID;
    std::string fieldName;
    std::string fullName;
    base::Value value;
    std::string type;
    bool hidden;
};

// A behaviour definition read from behaviors.qel. It belongs to no actor or
// scene and names its script class without resolving it; the Engine makes
// live behaviours from it and a BehaviorInstance.
struct BehaviorTemplate {
    int32_t ID;
    std::string name;
    std::string classname;
    bool enabled = true;
    bool drawable = true;
    OrderedMap<std::shared_ptr<AttributeTemplate>> attributes;
    std::string type;
    bool isEvent;
};

}  // namespace trelvox::models
