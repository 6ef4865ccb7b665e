/*
 * Walks everything reachable from a bound reader's root, depth first, and reports it to a visitor
 * as nested begin and end calls with plain values between them. A dynamic carries its own
 * typecode, while list elements and record fields take their type from the block or the record
 * type; the walk functions call one another as those types demand. budget_ limits the total work,
 * and the nesting guards stop a structure that contains itself. checkQelData runs the same walk
 * with a visitor that ignores everything, so only the faults matter.
 */
#include "trelvox/qel/io/QelWalker.h"

#include <vector>

#include "trelvox/base/ScriptText.h"
#include "trelvox/qel/core/header/HeaderRecords.h"

namespace trelvox::qel::io {

using core::ComposedType;
using core::QelType;
using core::QelTypes;

namespace {
// Tags that tell list blocks and records apart in the nesting record.
const char kListTag = 0;
}  // namespace

// Each walk has the whole budget: a file may be walked more than once.
QelWalker::QelWalker(std::shared_ptr<QelReader> reader, QelVisitor& visitor)
    : reader_(std::move(reader)), visitor_(visitor), budget_(reader_->getLength()) {}

void QelWalker::count(int32_t address) { budget_.spend(*reader_, address); }

void QelWalker::walkRoot() { walkDynamic(core::header::QelHeader::rootOffset); }

// A dynamic is two 4-byte words: one at address 40 has its typecode at 40 and, at 44, either the
// value or the address of a list block or record.
void QelWalker::walkDynamic(int32_t address) {
    count(address);
    const QelType* type = reader_->readTypecode(address);
    if (type == QelTypes::BOOLEAN) return visitor_.value(base::Value(reader_->readBool(address + 4)));
    if (type == QelTypes::INTEGER) return visitor_.value(base::Value(int(reader_->readInt(address + 4))));
    if (type == QelTypes::FLOAT) return visitor_.value(base::Value(reader_->readFloat(address + 4)));
    if (type == QelTypes::STRING) return visitor_.value(base::Value(reader_->readSharedString(address + 4)));
    if (type == QelTypes::LIST) {
        int32_t block = reader_->readInt(address + 4);
        // A dynamic without a list is reported as a null value, while a list field or element
        // holding 0 is reported as an empty beginList and endList pair.
        if (block == 0) return visitor_.value(base::Value());
        return walkList(block);
    }
    auto* record = dynamic_cast<const ComposedType*>(type);
    if (!record || !record->hasInstantiator())
        reader_->malformed(address, "dynamic value of type " + type->getName() + ": Can't create an instance of type " +
                                        type->getName());
    int32_t at = reader_->readInt(address + 4);
    reader_->checkRecord(at, record);
    walkRecord(*record, at, true);
}

void QelWalker::walkList(int32_t block) {
    count(block);
    // The guard lasts until the list is closed, so it concerns only blocks still open above this
    // one; a block shared by two siblings is walked twice and charged to the budget twice.
    core::QelNestingGuard guard(*reader_, block, &kListTag);
    QelListBase cursor(reader_, nullptr);
    cursor.setAddress(block);
    visitor_.beginList(cursor.getType(), block, cursor.length());
    for (int32_t i = 0; i < cursor.length(); ++i)
        walkElement(cursor.getType(), cursor.getElementAddress() + i * cursor.getElementSize());
    visitor_.endList();
}

void QelWalker::walkElement(const QelType* type, int32_t address) {
    count(address);
    if (type == QelTypes::BOOLEAN) return visitor_.value(base::Value(reader_->readBool(address)));
    if (type == QelTypes::INTEGER) return visitor_.value(base::Value(int(reader_->readInt(address))));
    if (type == QelTypes::FLOAT) return visitor_.value(base::Value(reader_->readFloat(address)));
    if (type == QelTypes::STRING) return visitor_.value(base::Value(reader_->readSharedString(address)));
    if (type == QelTypes::DYNAMIC) return walkDynamic(address);
    if (type == QelTypes::LIST) {
        int32_t block = reader_->readInt(address);
        if (block == 0) {
            visitor_.beginList(nullptr, 0, 0);
            return visitor_.endList();
        }
        return walkList(block);
    }
    auto* record = dynamic_cast<const ComposedType*>(type);
    if (!record) reader_->malformed(address, "element of unknown type " + type->getName());
    walkRecord(*record, address, true);
}

void QelWalker::walkRecord(const ComposedType& type, int32_t address, bool nested) {
    if (nested) {
        // The inner call runs while guard is in scope, which keeps the record registered until its
        // endRecord.
        core::QelNestingGuard guard(*reader_, address, &type);
        return walkRecord(type, address, false);
    }
    visitor_.beginRecord(type, address);
    walkFields(type, address);
    visitor_.endRecord();
}

void QelWalker::walkFields(const ComposedType& type, int32_t address) {
    // Parent fields use the same base address, so offsets count from the start of the whole
    // record: offset 12 in a record at 200 is read at 212.
    if (type.getParent()) walkFields(*type.getParent(), address);
    for (const core::QelField* field : type.getFields()) {
        visitor_.field(*field);
        int32_t at = address + field->getAddress();
        const QelType* fieldType = field->getType();
        count(at);
        if (!fieldType) reader_->malformed(at, "field " + field->getName() + " has no type");
        if (fieldType == QelTypes::DYNAMIC)
            walkDynamic(at);
        else if (fieldType == QelTypes::LIST) {
            int32_t block = reader_->readInt(at);
            if (block == 0) {
                visitor_.beginList(nullptr, 0, 0);
                visitor_.endList();
            } else {
                walkList(block);
            }
        } else if (auto* inlineType = dynamic_cast<const ComposedType*>(fieldType)) {
            // Inline records lie inside their holder: no cycle is possible.
            walkRecord(*inlineType, at, false);
        } else {
            walkElement(fieldType, at);
        }
    }
}

// Catches only ScriptText; other exceptions, such as a failed allocation, reach the caller. With
// initStringList every string table entry is checked, used or not; without it only strings the
// walk reaches are decoded.
std::optional<std::string> checkQelData(const core::QelTypedefSet& typedefSet, std::vector<uint8_t> bytes,
                                        const std::string& fileName, bool initStringList) {
    try {
        auto reader = std::make_shared<QelReader>(typedefSet, false, initStringList);
        reader->readData(std::move(bytes), fileName);
        QelVisitor ignore;
        QelWalker(reader, ignore).walkRoot();
        return std::nullopt;
    } catch (const base::ScriptText& e) {
        return e.text();
    }
}

}  // namespace trelvox::qel::io
