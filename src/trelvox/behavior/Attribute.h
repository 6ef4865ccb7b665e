#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trelvox/base/OrderedMap.h"
#include "trelvox/base/Value.h"

namespace trelvox::behavior {

// One typed attribute value of a behaviour: the value as the data stores it
// and the conversion of it into what the script receives.
class Attribute {
public:
    Attribute(int32_t ID, std::string fieldName, std::string fullName, base::Value value, std::string type, bool hidden)
        : ID(ID),
          fieldName(std::move(fieldName)),
          fullName(std::move(fullName)),
          type(std::move(type)),
          value(std::move(value)),
          hidden(hidden) {}

    int32_t ID;
    // The name the designer gave; the script's name map gives its member.
    std::string fieldName;
    std::string fullName;
    // Decides the conversion.
    std::string type;
    base::Value value;
    // The converted value, kept once it is not null.
    base::Value realValue;
    // Never given to the script.
    bool hidden;

    // The stored value converted by the type: resources and scenes looked
    // up by id, lists and maps made when empty, the number an actor
    // attribute spells; null for a type this engine does not know.
    base::Value getRealValue();
};

using AttributeMap = base::OrderedMap<std::shared_ptr<Attribute>>;

}  // namespace trelvox::behavior
