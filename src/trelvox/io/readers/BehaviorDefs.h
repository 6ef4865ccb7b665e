#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "trelvox/base/Value.h"

namespace trelvox::io::readers {

// A text-keyed map that walks in insertion order; replacing a key keeps its
// place. Behaviour maps use it so that behaviours join their manager in data
// order.
template <class V>
class OrderedMap {
public:
    void set(const std::string& key, V value) {
        auto it = index_.find(key);
        if (it != index_.end()) {
            entries_[it->second].second = std::move(value);
            return;
        }
        index_.emplace(key, entries_.size());
        entries_.emplace_back(key, std::move(value));
    }
    const V* find(const std::string& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    bool has(const std::string& key) const { return index_.count(key) != 0; }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

private:
    std::vector<std::pair<std::string, V>> entries_;
    std::unordered_map<std::string, std::size_t> index_;
};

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

}  // namespace trelvox::io::readers
