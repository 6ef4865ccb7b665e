#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "trelvox/base/Value.h"
#include "trelvox/qel/core/QelObject.h"

namespace trelvox::qel::io {

// One reusable record object per record type (see readDynamicUsingPool).
using QelObjectPool = std::unordered_map<const core::QelType*, std::shared_ptr<core::QelObject>>;

// A cursor over one list block: count, element typecode, then the elements
// packed at the element type's size. setAddress restarts at the first
// element; the stored element type decides the stride. Reads do not compare
// against length(): callers read length() elements after positioning. On a
// reader, positioning checks that the block and all its elements lie inside
// the file.
class QelListBase : public core::QelObject {
public:
    QelListBase(std::shared_ptr<core::QelIO> data, const core::QelType* type);

    void setAddress(int32_t address) override;
    int32_t length() const { return length_; }
    // Writer side: a new block of `count` elements; throws "Can't allocate new
    // objects when reading" on a reader, before anything changes.
    int32_t allocateNew(int32_t count);

    const core::QelType* getType() const { return type_; }
    int32_t getElementAddress() const { return elementAddress_; }
    int32_t getElementSize() const { return elementSize_; }
    std::string typeName() const override { return "QelListBase"; }

protected:
    int32_t next() {
        int32_t at = elementAddress_;
        elementAddress_ += elementSize_;
        return at;
    }

    const core::QelType* type_ = nullptr;
    int32_t elementAddress_ = 0;
    int32_t elementSize_ = 0;
    int32_t length_ = 0;
};

class QelIntList : public QelListBase {
public:
    explicit QelIntList(std::shared_ptr<core::QelIO> data);
    int32_t readInt() { return io_->getInt(next()); }
    void writeInt(int32_t value) { io_->writeInt(next(), value); }
    std::string typeName() const override { return "QelIntList"; }
};

class QelFloatList : public QelListBase {
public:
    explicit QelFloatList(std::shared_ptr<core::QelIO> data);
    double readFloat() { return io_->getFloat(next()); }
    void writeFloat(double value) { io_->writeFloat(next(), value); }
    std::string typeName() const override { return "QelFloatList"; }
};

class QelStringList : public QelListBase {
public:
    explicit QelStringList(std::shared_ptr<core::QelIO> data);
    const std::string& readString() { return io_->readString(next()); }
    void writeString(std::string_view value) { io_->writeString(next(), value); }
    std::string typeName() const override { return "QelStringList"; }
};

class QelBoolList : public QelListBase {
public:
    explicit QelBoolList(std::shared_ptr<core::QelIO> data);
    bool readBool() { return io_->getBool(next()); }
    void writeBool(bool value) { io_->writeBool(next(), value); }
    std::string typeName() const override { return "QelBoolList"; }
};

// Elements are 8-byte dynamic values, each naming its own type.
class QelDynamicList : public QelListBase {
public:
    explicit QelDynamicList(std::shared_ptr<core::QelIO> data);
    // A new value per call (a new record object for a record element).
    base::Value readObject();
    // Record elements reuse the pool's object for their type.
    base::Value readObjectUsingPool(QelObjectPool& pool);
    void writeObject(const base::Value& value);
    std::string typeName() const override { return "QelDynamicList"; }
};

// A list of records held inline; one shared element object moves along it.
class QelList : public QelListBase {
public:
    QelList(std::shared_ptr<core::QelIO> data, const core::ComposedType* type, std::shared_ptr<core::QelObject> obj);

    // Moves the shared element onto the next element and returns it.
    core::QelObject& getNextObject() {
        obj_->setAddress(next());
        return *obj_;
    }
    const std::shared_ptr<core::QelObject>& getObject() const { return obj_; }
    std::string typeName() const override { return "QelList"; }

protected:
    std::shared_ptr<core::QelObject> obj_;
};

// A QelList whose element class is known at compile time; the record classes
// cache these for their list fields.
template <class T>
class QelTypedList : public QelList {
public:
    explicit QelTypedList(std::shared_ptr<core::QelIO> data)
        : QelList(data, elementType(), std::make_shared<T>(data)) {}

    T& getNextObject() { return static_cast<T&>(QelList::getNextObject()); }
    T& getObject() const { return static_cast<T&>(*obj_); }

private:
    static const core::ComposedType* elementType() {
        T::initializeType();
        return T::staticType();
    }
};

}  // namespace trelvox::qel::io
