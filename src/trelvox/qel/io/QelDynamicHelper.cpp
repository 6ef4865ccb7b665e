/*
 * Converts between an 8-byte dynamic slot and a base::Value. Both read functions go through
 * decode(), which reads primitives itself, hands lists to readList() and asks a callback for the
 * record object; the callback is their one difference. Writing goes by the value's kind and puts
 * the typecode at the slot's address and the payload 4 bytes on. Lists and records are written as
 * the address they hold at that moment, so they must be allocated before they are written here.
 */
#include "trelvox/qel/io/QelDynamicHelper.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/qel/core/QelTypedefSet.h"

namespace trelvox::qel::io {

using core::ComposedType;
using core::QelType;
using core::QelTypes;

namespace {

// `address` is that of the dynamic slot, not of the list. If a slot at 100 holds the payload 200,
// the block's count is at 200, its element typecode at 204 and its elements start at 208.
base::Value readList(const std::shared_ptr<core::QelIO>& data, int32_t address) {
    int32_t block = data->readInt(address + 4);
    if (block == 0) return base::Value();
    // With a length of 0 this covers just the block's 8-byte head, which is what the typecode read
    // below needs. BOOLEAN merely fills the parameter, as the element type is not known yet.
    data->checkListBlock(block, 0, QelTypes::BOOLEAN);
    const QelType* element = data->readTypecode(block + 4);
    std::shared_ptr<QelListBase> cursor;
    if (element == QelTypes::BOOLEAN)
        cursor = std::make_shared<QelBoolList>(data);
    else if (element == QelTypes::FLOAT)
        cursor = std::make_shared<QelFloatList>(data);
    else if (element == QelTypes::INTEGER)
        cursor = std::make_shared<QelIntList>(data);
    else if (element == QelTypes::STRING)
        cursor = std::make_shared<QelStringList>(data);
    else if (element == QelTypes::DYNAMIC)
        cursor = std::make_shared<QelDynamicList>(data);
    else if (auto* record = dynamic_cast<const ComposedType*>(element))
        cursor = std::make_shared<QelList>(data, record, record->createInstance(data));
    else
        // A list of lists has no cursor of its own: "Can't create an instance of type list".
        element->createInstance(data);
    if (!cursor) return base::Value();
    // On a reader this reads the head again and checks all elements, so a block that does not fit
    // throws before a value is returned.
    cursor->setAddress(block);
    return base::Value(base::ObjectRef(cursor));
}

// makeRecord receives the stored type and returns the object to position on the record; a null
// result makes the whole value null.
template <class MakeRecord>
base::Value decode(const std::shared_ptr<core::QelIO>& data, int32_t address, MakeRecord makeRecord) {
    const QelType* type = data->readTypecode(address);
    if (type == QelTypes::BOOLEAN) return base::Value(data->readBool(address + 4));
    if (type == QelTypes::FLOAT) return base::Value(data->readFloat(address + 4));
    if (type == QelTypes::INTEGER) return base::Value(int(data->readInt(address + 4)));
    if (type == QelTypes::STRING) return base::Value(data->readSharedString(address + 4));
    if (type == QelTypes::LIST) return readList(data, address);
    // For a record the payload is the record's address, not its contents.
    int32_t recordAddress = data->readInt(address + 4);
    // A dynamic has no record to check, so typecode 5 goes straight to makeRecord(), where
    // createInstance() raises the error.
    if (type != QelTypes::DYNAMIC) data->checkRecord(recordAddress, type);
    std::shared_ptr<core::QelObject> object = makeRecord(type);
    if (!object) return base::Value();
    object->setAddress(recordAddress);
    return base::Value(base::ObjectRef(object));
}

}  // namespace

base::Value QelDynamicHelper::readDynamic(const std::shared_ptr<core::QelIO>& data, int32_t address) {
    return decode(data, address, [&](const QelType* type) { return type->createInstance(data); });
}

base::Value QelDynamicHelper::readDynamicUsingPool(const std::shared_ptr<core::QelIO>& data, int32_t address,
                                                   QelObjectPool& pool) {
    // A pooled object is shared by every value decoded for its type. After reading two records of
    // one type at 40 and 80, both values refer to the same object, now at 80, so use each value
    // before reading the next.
    return decode(data, address, [&](const QelType* type) {
        auto found = pool.find(type);
        if (found != pool.end()) return found->second;
        auto object = type->createInstance(data);
        pool.emplace(type, object);
        return object;
    });
}

void QelDynamicHelper::writeDynamic(core::QelIO& data, int32_t address, const base::Value& value) {
    switch (value.kind()) {
        case base::Value::Kind::Bool:
            data.writeTypecode(address, QelTypes::BOOLEAN);
            // A bool takes one byte of the four-byte payload; clearing all four first gives the
            // other three a fixed value.
            data.writeInt(address + 4, 0);
            data.writeBool(address + 4, value.boolValue());
            return;
        case base::Value::Kind::Float:
            data.writeTypecode(address, QelTypes::FLOAT);
            data.writeFloat(address + 4, value.floatValue());
            return;
        case base::Value::Kind::Int:
            data.writeTypecode(address, QelTypes::INTEGER);
            data.writeInt(address + 4, value.intValue());
            return;
        case base::Value::Kind::Text:
            data.writeTypecode(address, QelTypes::STRING);
            data.writeString(address + 4, value.text());
            return;
        case base::Value::Kind::Null:
            data.writeTypecode(address, QelTypes::LIST);
            data.writeInt(address + 4, 0);
            return;
        case base::Value::Kind::Object: {
            // Lists must be tested before records: QelListBase derives from QelObject, so a list
            // would also pass the second test.
            if (auto list = value.as<QelListBase>()) {
                data.writeTypecode(address, QelTypes::LIST);
                data.writeInt(address + 4, list->getAddress());
                return;
            }
            if (auto record = value.as<core::QelObject>()) {
                // For generated record classes this is the static type pointer, which is null
                // until the class's initializeType() has run.
                data.writeTypecode(address, record->getQelType());
                data.writeInt(address + 4, record->getAddress());
                return;
            }
            break;
        }
        default:
            break;
    }
    // Reached by kinds without a typecode and by objects that are neither list nor record; nothing
    // has been written to the slot by then.
    throw base::ScriptText(std::string("Can't write a value of kind ") + value.kindName() + " as a QEL dynamic");
}

}  // namespace trelvox::qel::io
