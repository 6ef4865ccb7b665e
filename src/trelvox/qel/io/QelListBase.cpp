/*
 * Positions list cursors and allocates list blocks. A reader's setAddress() takes count, element
 * type and stride from the block, while a writer's allocateNew() writes the 8-byte head from the
 * type given at construction. Both leave elementAddress_ on the first element, and each element
 * access then moves it on through next(). The subclasses fix the element type, and dynamic
 * elements are passed to QelDynamicHelper.
 */
#include "trelvox/qel/io/QelListBase.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/qel/io/QelDynamicHelper.h"

namespace trelvox::qel::io {

using core::QelTypes;

QelListBase::QelListBase(std::shared_ptr<core::QelIO> data, const core::QelType* type) : QelObject(std::move(data)) {
    // Without a type the stride stays 0 until a reader's setAddress() takes one from a block.
    if (type) {
        type_ = type;
        elementSize_ = type->getSize();
    }
}

void QelListBase::setAddress(int32_t address) {
    // A writer changes just the address; type_ and elementSize_ must survive because allocateNew()
    // uses them.
    if (!io_->isReader()) {
        address_ = address;
        return;
    }
    // Address 0 stands for an absent list. The length of 0 makes a loop bounded by length() read
    // nothing, and the next non-zero address restores type and stride.
    if (address == 0) {
        address_ = 0;
        length_ = 0;
        elementAddress_ = 0;
        elementSize_ = 0;
        type_ = nullptr;
        return;
    }
    // Read and check everything before changing the cursor, so a rejected
    // block leaves it as it was. The block's own 8 bytes first: that keeps
    // address + 4 inside the file.
    io_->checkListBlock(address, 0, QelTypes::BOOLEAN);
    int32_t length = io_->readInt(address);
    const core::QelType* type = io_->readTypecode(address + 4);
    // The second check uses the real count and type: three 4-byte elements in a block at 200 need
    // the bytes 200 to 219.
    io_->checkListBlock(address, length, type);
    address_ = address;
    length_ = length;
    type_ = type;
    elementSize_ = type->getSize();
    elementAddress_ = address + 8;
}

int32_t QelListBase::allocateNew(int32_t count) {
    if (!io_->isWriter()) throw base::ScriptText("Can't allocate new objects when reading");
    if (count < 0) throw base::ScriptText("Can't allocate a list of " + std::to_string(count) + " elements");
    // Computed in 64 bits so the product cannot wrap: 600,000,000 elements of 4 bytes give
    // 2,400,000,008, which is above INT32_MAX and is refused.
    int64_t bytes = 8 + int64_t(count) * elementSize_;
    if (bytes > INT32_MAX) throw base::ScriptText("List of " + std::to_string(count) + " elements is too large");
    // The cursor's members change only after this call, so an exception from allocate() leaves the
    // cursor as it was.
    int32_t block = io_->allocate(int32_t(bytes));
    length_ = count;
    address_ = block;
    io_->writeInt(block, count);
    io_->writeTypecode(block + 4, type_);
    elementAddress_ = block + 8;
    return block;
}

QelIntList::QelIntList(std::shared_ptr<core::QelIO> data) : QelListBase(std::move(data), QelTypes::INTEGER) {}
QelFloatList::QelFloatList(std::shared_ptr<core::QelIO> data) : QelListBase(std::move(data), QelTypes::FLOAT) {}
QelStringList::QelStringList(std::shared_ptr<core::QelIO> data) : QelListBase(std::move(data), QelTypes::STRING) {}
QelBoolList::QelBoolList(std::shared_ptr<core::QelIO> data) : QelListBase(std::move(data), QelTypes::BOOLEAN) {}
QelDynamicList::QelDynamicList(std::shared_ptr<core::QelIO> data) : QelListBase(std::move(data), QelTypes::DYNAMIC) {}

// next() is evaluated before the decoding starts, so the cursor has moved past the element even if
// decoding throws.
base::Value QelDynamicList::readObject() { return QelDynamicHelper::readDynamic(data_, next()); }

base::Value QelDynamicList::readObjectUsingPool(QelObjectPool& pool) {
    return QelDynamicHelper::readDynamicUsingPool(data_, next(), pool);
}

void QelDynamicList::writeObject(const base::Value& value) { QelDynamicHelper::writeDynamic(*io_, next(), value); }

// `obj` must be an instance of the class that `type` describes, because getNextObject() moves it
// along the elements and QelTypedList casts it to T without a check.
QelList::QelList(std::shared_ptr<core::QelIO> data, const core::ComposedType* type,
                 std::shared_ptr<core::QelObject> obj)
    : QelListBase(std::move(data), type), obj_(std::move(obj)) {}

}  // namespace trelvox::qel::io
