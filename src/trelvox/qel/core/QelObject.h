#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "trelvox/base/Value.h"
#include "trelvox/qel/core/QelIO.h"
#include "trelvox/qel/core/QelType.h"

namespace trelvox::qel::core {

// Base of every record cursor and list cursor: the data it reads through and
// a byte address. Moving the address makes the same object show another
// record; nothing is copied out of the data. A QelObject is a base::Object so
// that dynamic values can carry records and lists inside a base::Value.
class QelObject : public base::Object {
public:
    explicit QelObject(std::shared_ptr<QelIO> data) : data_(std::move(data)), io_(data_.get()) {}

    virtual void setAddress(int32_t address) { address_ = address; }
    // The record's static type; throws "Must override getQelType in QelObject
    // subclasses" on anything that is not a record.
    virtual ComposedType* getQelType() const;

    const std::shared_ptr<QelIO>& getQel() const { return data_; }
    int32_t getAddress() const { return address_; }

    std::string typeName() const override { return "QelObject"; }

protected:
    std::shared_ptr<QelIO> data_;
    QelIO* io_;
    int32_t address_ = 0;
};

// Base of the record classes. allocateNew (writer side) places the record on
// a fresh block of its own type's size; on a reader it throws "Can't allocate
// on an QEL reader".
class QelRecord : public QelObject {
public:
    using QelObject::QelObject;
    // A record class's fields start after its parent's kSize bytes.
    static constexpr int32_t kSize = 0;
    virtual void allocateNew() { setAddress(io_->allocate(getQelType()->getSize())); }
};

}  // namespace trelvox::qel::core
