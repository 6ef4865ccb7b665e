/*
 * Unpacks stored snippet and attribute records into maps and lists of run-time values. A snippet
 * list leads to property lists, and a property's declared type name decides in convert whether its
 * stored value is unpacked or passed through. Below that level no type names exist, so readMap
 * looks at the class of a nested value and calls readList or itself. The list cursors hand out one
 * shared element that moves on with the next getNextObject(), so fields are copied out before the
 * loop goes on.
 */
#include "trelvox/readers/AttributeValues.h"

#include "trelvox/base/Trace.h"

namespace trelvox::readers {

using base::Value;

namespace {
// Every container built here counts against the file's expansion bound: a
// list or map block that the file names many times becomes a new container
// of all its values each time.
void spend(const qio::QelListBase& list) {
    // One is added to the length so that an empty list still costs something: 5 entries cost 6,
    // none cost 1. The sum is made in 64 bits, so the largest length does not overflow. A list
    // with no file behind it is not charged.
    if (const auto& io = list.getQel()) io->spendExpansion(list.getAddress(), int64_t(list.length()) + 1);
}
}  // namespace

models::BehaviorMapRef AttributeValues::readBehaviors(SnippetList& list) {
    spend(list);
    auto map = std::make_shared<models::BehaviorMap>();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& snippet = list.getNextObject();
        // Tested before the properties are read, so a disabled snippet's property list is not
        // charged and cannot replace an enabled snippet of the same id.
        if (!snippet.getEnabled()) continue;
        int32_t id = snippet.getId();
        base::MapRef values = readBehaviorProperties(snippet.getProperties());
        map->set(std::to_string(id), std::make_shared<models::BehaviorInstance>(id, values));
    }
    return map;
}

base::MapRef AttributeValues::readBehaviorProperties(AttributeList& list) {
    spend(list);
    auto map = std::make_shared<base::ValueMap>();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& attribute = list.getNextObject();
        int32_t id = attribute.getId();
        std::string type = attribute.getType();
        map->set(std::to_string(id), readAttribute(type, attribute));
    }
    return map;
}

// The declared type is matched against what is really stored: a "list" attribute whose value is
// not a dynamic list gives null, not the stored value.
Value AttributeValues::convert(const std::string& type, const Value& stored) {
    if (type == "list") return readList(stored.as<qio::QelDynamicList>());
    if (type == "map") return readMap(stored.as<qio::QelList>());
    return stored;
}

Value AttributeValues::readAttribute(const std::string& type, rec::snippet::QelAttribute& attribute) {
    return convert(type, attribute.getValue());
}

Value AttributeValues::readAttributeDef(const std::string& type, rec::snippet::QelAttributeDef& def) {
    return convert(type, def.getDefaultValue());
}

Value AttributeValues::readList(const std::shared_ptr<qio::QelDynamicList>& list) {
    if (!list) return Value();
    // Charged before the reserve, so the length is counted before memory is taken for it.
    spend(*list);
    base::ValueList items;
    int32_t n = list->length();
    items.reserve(std::size_t(n));
    // Items are kept as decoded. Unlike readMap, this does not unpack a list or map found inside
    // the list.
    for (int32_t i = 0; i < n; ++i) items.push_back(list->readObject());
    return Value::list(std::move(items));
}

Value AttributeValues::readMap(const std::shared_ptr<qio::QelList>& list) {
    if (!list) return Value();
    return readMap(*list);
}

Value AttributeValues::readMap(qio::QelList& list) {
    spend(list);
    // The list's shared element shows the record class for the whole list, so this one test is
    // what allows the unchecked static_cast in the loop.
    auto* element = dynamic_cast<rec::snippet::QelMapElement*>(list.getObject().get());
    if (!element) {
        // An empty list gives an empty map whatever its record class is; null is kept for a list
        // that has entries of the wrong class.
        if (list.length() == 0) return Value(std::make_shared<base::ValueMap>());
        TRACE("A map value holds records that are not map elements.");
        return Value();
    }
    // Nested maps are walked recursively: a list that contains itself is an
    // error of the data, not an endless walk.
    trelvox::qel::core::QelNestingGuard guard(*list.getQel(), list.getAddress(), &typeid(rec::snippet::QelMapElement));
    auto map = std::make_shared<base::ValueMap>();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& e = static_cast<rec::snippet::QelMapElement&>(list.getNextObject());
        std::string key = e.getKey();
        Value value = e.getValue();
        // With a = 3 and b = a list of map elements, a stays 3 and b becomes a map. If b holds
        // other records it becomes null, but its key is still set.
        if (auto dyn = value.as<qio::QelDynamicList>()) {
            value = readList(dyn);
        } else if (auto inner = value.as<qio::QelList>()) {
            value = readMap(inner);
        }
        map->set(key, std::move(value));
    }
    return Value(map);
}

}  // namespace trelvox::readers
