#pragma once

#include <memory>
#include <string>

#include "trelvox/models/Resource.h"
#include "trelvox/qel/core/QelObject.h"

namespace trelvox::readers {

// A resource reader: asked whether it takes a record type name, then asked
// to build the model of one record of that type. Readers hold no state.
class AbstractReader {
public:
    virtual ~AbstractReader() = default;
    virtual bool accepts(const std::string& typeName) const = 0;
    // Null when the record is not of the accepted type.
    virtual std::shared_ptr<models::Resource> read(::trelvox::qel::core::QelObject& record) const = 0;
};

// The name of a record class's static type ("QelSprite", ...).
template <class R>
const std::string& typeNameOf() {
    R::initializeType();
    return R::staticType()->getName();
}

// Frame durations rounded down to whole engine steps: floor(d / 10) * 10.
int32_t roundDuration(int32_t d);

}  // namespace trelvox::readers
