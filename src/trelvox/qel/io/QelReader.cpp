/*
 * Binds the bytes of one QEL file and reads typed values straight from them, high byte first.
 * readData must run before values are read: it checks the header, then the string table, and last
 * chooses the type table that typecodes index. Reads past the end give zeros instead of failing,
 * so addresses, counts and indexes taken from the file get their own checks, which throw through
 * malformed. Strings are decoded into stringTable_ either all at once or on first use.
 */
#include "trelvox/qel/io/QelReader.h"

#include <bit>
#include <cstring>
#include <fstream>

#include "trelvox/base/ScriptText.h"
#include "trelvox/qel/core/reflect/SubstituteType.h"
#include "trelvox/qel/io/QelDynamicHelper.h"

namespace trelvox::qel::io {

using core::ComposedType;
using core::QelType;
using core::QelTypes;
using core::header::QelFieldInfo;
using core::header::QelHeader;
using core::header::QelTypeInfo;

namespace {

constexpr int32_t kHeaderSize = 24;

// A non-owning handle for the reader's own header object, so the reader does
// not keep itself alive.
std::shared_ptr<core::QelIO> selfHandle(core::QelIO* io) {
    return std::shared_ptr<core::QelIO>(std::shared_ptr<void>(), io);
}

int32_t be32(const std::vector<uint8_t>& bytes, std::size_t at) {
    uint32_t v = 0;
    for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | (at + i < bytes.size() ? bytes[at + i] : 0);
    return int32_t(v);
}

}  // namespace

QelReader::QelReader(const core::QelTypedefSet& typedefSet, bool readStoredTypeInformation, bool initStringList)
    : initStringList_(initStringList),
      readStoredTypeInformation_(readStoredTypeInformation),
      typedefSet_(typedefSet),
      header_(selfHandle(this)) {
    header_.setAddress(0);
}

void QelReader::readData(std::vector<uint8_t> bytes, std::string fileName) {
    // The exposed span is withdrawn before data_ is replaced, because the assignment may release
    // the buffer it points to; the new span is set once the new bytes are in place.
    exposeBytes(nullptr, 0);
    data_ = std::move(bytes);
    exposeBytes(data_.data(), data_.size());
    fileName_ = std::move(fileName);
    // Tables of an earlier binding go before any check below can throw. typeTable_ and subTypeMap_
    // hold plain pointers into storedTypes_, so they are emptied before the types they point to
    // are destroyed.
    stringTable_.clear();
    typeTable_.clear();
    subTypeMap_.clear();
    storedTypes_.clear();
    // getLength narrows the size to int32_t and addresses are int32_t, so this bound has to hold
    // before the header is read.
    if (data_.size() > std::size_t(INT32_MAX)) malformed(INT32_MAX, "file larger than 2 GiB");
    expansion_ = core::QelExpansionBudget(int64_t(data_.size()));

    if (header_.getVersion() != 1) throw base::ScriptText("Can't read qel. Wrong version.");
    if (uint32_t(header_.getTypeTableHash()) != typedefSet_.getHash())
        throw base::ScriptText("Can't read qel. Wrong typedef info.");

    stringTableAddress_ = header_.getStringTablePointer();
    if (stringTableAddress_ < 0 || stringTableAddress_ > getLength())
        malformed(QelHeader::stringTablePointerOffset,
                  "string table address " + std::to_string(stringTableAddress_) + " outside the file");
    int32_t count = readInt(stringTableAddress_);
    checkTable(stringTableAddress_, count, 4, stringTableAddress_, "string table");
    stringTable_.assign(std::size_t(count), nullptr);
    if (initStringList_)
        for (int32_t i = 0; i < count; ++i) decodeString(i);

    if (!readStoredTypeInformation_) {
        typeTable_ = typedefSet_.getTypes();
        return;
    }
    readStoredTypes();
}

base::Value QelReader::getRoot() { return QelDynamicHelper::readDynamic(shared_from_this(), QelHeader::rootOffset); }

std::optional<std::string> QelReader::canRead(const std::vector<uint8_t>* bytes) const {
    if (!bytes) return "Missing header";
    std::optional<std::string> message;
    if (bytes->size() < std::size_t(kHeaderSize)) message = "Missing header";
    int32_t version = be32(*bytes, 0);
    if (version != 1) message = "Mismatched version -- " + std::to_string(version);
    if (uint32_t(be32(*bytes, 4)) != typedefSet_.getHash()) message = "Mismatched typetable";
    if (readStoredTypeInformation_ && be32(*bytes, 8) == 0) message = "Missing required type information";
    return message;
}

std::optional<std::string> QelReader::canReadFile(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    if (!in) return canRead(nullptr);
    // Only the 24 header bytes are read; trimming to gcount lets canRead see how short a smaller
    // file is.
    std::vector<uint8_t> head(kHeaderSize);
    in.read(reinterpret_cast<char*>(head.data()), kHeaderSize);
    head.resize(std::size_t(in.gcount()));
    return canRead(&head);
}

int32_t QelReader::readInt(int32_t address) const {
    // A negative address turns into a value of at least 2^31, beyond the largest file readData
    // accepts, so one comparison covers both ends, and the 64-bit sum cannot wrap.
    uint64_t at = uint32_t(address);
    if (at + 4 <= data_.size()) {
        const uint8_t* p = data_.data() + at;
        return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
    }
    // Straddling or past the end: missing bytes count as 0 in their places.
    uint32_t v = 0;
    // With 10 bytes of data, address 8 gives bytes 8 and 9 followed by two zeros; address -2 gives
    // two zeros followed by bytes 0 and 1.
    for (int64_t i = 0; i < 4; ++i) v = (v << 8) | byteAt(int64_t(address) + i);
    return int32_t(v);
}

bool QelReader::readBool(int32_t address) const { return byteAt(address) != 0; }

double QelReader::readFloat(int32_t address) const { return double(std::bit_cast<float>(uint32_t(readInt(address)))); }

const std::string& QelReader::readString(int32_t address) { return *sharedString(readInt(address), address); }

base::SharedText QelReader::readSharedString(int32_t address) { return sharedString(readInt(address), address); }

const base::SharedText& QelReader::sharedString(int32_t index, int32_t where) {
    if (index < 0 || index >= getStringCount())
        malformed(where, "string index " + std::to_string(index) + " outside the string table of " +
                             std::to_string(getStringCount()) + " entries");
    if (!stringTable_[std::size_t(index)]) decodeString(index);
    return stringTable_[std::size_t(index)];
}

void QelReader::decodeString(int32_t index) {
    // With the table at 100, entry 3 is at 100 + 4 + 12 = 116 and holds the address of a 4-byte
    // length followed by the text. If that address is 200 and the length 5, the text fills 204 to
    // 208 and the file needs at least 209 bytes. Callers have already checked index, so the entry
    // itself lies in the file.
    int64_t entry = int64_t(stringTableAddress_) + 4 + 4 * int64_t(index);
    int32_t at = readInt(int32_t(entry));
    if (at < 0 || int64_t(at) + 4 > getLength())
        malformed(entry, "string " + std::to_string(index) + " at address " + std::to_string(at) + " outside the file");
    int32_t length = readInt(at);
    if (length < 0 || int64_t(at) + 4 + length > getLength())
        malformed(at, "string " + std::to_string(index) + " of " + std::to_string(length) +
                          " bytes runs past the end of the file");
    stringTable_[std::size_t(index)] =
        std::make_shared<const std::string>(reinterpret_cast<const char*>(data_.data()) + at + 4, std::size_t(length));
}

const QelType* QelReader::readTypecode(int32_t address) const {
    int32_t code = readInt(address);
    if (code < 0 || std::size_t(code) >= typeTable_.size())
        malformed(address, "typecode " + std::to_string(code) + " outside the type set");
    return typeTable_[std::size_t(code)];
}

void QelReader::writeInt(int32_t, int32_t) { throw base::ScriptText("Can't write on an QEL reader"); }
void QelReader::writeBool(int32_t, bool) { throw base::ScriptText("Can't write on an QEL reader"); }
void QelReader::writeFloat(int32_t, double) { throw base::ScriptText("Can't write on an QEL reader"); }
void QelReader::writeString(int32_t, std::string_view) { throw base::ScriptText("Can't write on an QEL reader"); }
void QelReader::writeTypecode(int32_t, const QelType*) { throw base::ScriptText("Can't write on an QEL reader"); }
int32_t QelReader::allocate(int32_t) { throw base::ScriptText("Can't allocate on an QEL reader"); }

// A block has 8 bytes ahead of its elements. In a 100-byte file a block at 40 leaves 52 bytes, so
// with 12-byte elements a count of 4 (48 bytes) passes and 5 (60 bytes) throws.
void QelReader::checkListBlock(int32_t address, int32_t count, const QelType* elementType) const {
    if (address < 0 || int64_t(address) + 8 > getLength())
        malformed(address, "list block address " + std::to_string(address) + " outside the file");
    if (count < 0) malformed(address, "negative list count " + std::to_string(count));
    // Elements of size 0 still count one byte each, so no list outgrows its file.
    int64_t stride = std::max<int64_t>(elementType->getSize(), 1);
    if (int64_t(count) * stride > int64_t(getLength()) - address - 8)
        malformed(address, "list of " + std::to_string(count) + " " + elementType->getName() +
                               " elements does not fit in the file");
}

// Because reads past the end give zeros, a record partly outside the file would look like one with
// empty fields; this check makes it a fault instead.
void QelReader::checkRecord(int32_t address, const QelType* type) const {
    if (address < 0 || int64_t(address) + std::max(type->getSize(), 0) > getLength())
        malformed(address,
                  "record " + type->getName() + " at address " + std::to_string(address) + " does not fit in the file");
}

// Expects address to be range-checked already. The product is 64-bit: a count of 2^30 with 4-byte
// entries is 4294967296, which would wrap to 0 in 32 bits and pass.
void QelReader::checkTable(int32_t address, int32_t count, int32_t entrySize, int64_t whereStored,
                           const char* what) const {
    if (count < 0) malformed(whereStored, std::string("negative ") + what + " count " + std::to_string(count));
    if (int64_t(address) + 4 + int64_t(count) * entrySize > getLength())
        malformed(whereStored,
                  std::string(what) + " of " + std::to_string(count) + " entries does not fit in the file");
}

// Builds typeTable_ in file order, so that a stored typecode is an index into the file's own
// table. Address 0 counts as no table, the same case canRead reports as missing type information.
void QelReader::readStoredTypes() {
    int32_t table = header_.getTypeTablePointer();
    if (table <= 0 || table > getLength())
        malformed(QelHeader::typeTablePointerOffset,
                  "type table address " + std::to_string(table) + " outside the file");
    int32_t count = readInt(table);
    checkTable(table, count, 4, table, "type table");

    // Stored types with a primitive's name map to the shared QelTypes objects, since code such as
    // the walker recognises primitives by comparing pointers.
    std::unordered_map<std::string, const QelType*> primitives;
    for (const QelType* t :
         {QelTypes::BOOLEAN, QelTypes::INTEGER, QelTypes::FLOAT, QelTypes::STRING, QelTypes::LIST, QelTypes::DYNAMIC})
        primitives.emplace(t->getName(), t);

    auto self = selfHandle(this);
    QelTypeInfo info(self);
    QelFieldInfo fieldInfo(self);
    std::vector<core::reflect::SubstituteType*> substitutes;
    typeTable_.assign(std::size_t(count), nullptr);
    for (int32_t i = 0; i < count; ++i) {
        int32_t entry = table + 4 + 4 * i;
        int32_t at = readInt(entry);
        checkRecord(at, QelTypeInfo::QEL_TYPE_INFO);
        info.setAddress(at);
        std::string name = info.getName();
        int32_t size = info.getSize();
        if (size < 0) malformed(at, "stored type " + name + " has negative size " + std::to_string(size));
        std::vector<core::reflect::SubstituteType::FieldSpec> fields;
        int32_t fieldsAt = info.getFieldsPointer();
        if (fieldsAt != 0) {
            if (fieldsAt < 0 || fieldsAt > getLength())
                malformed(at + QelTypeInfo::fieldsPointerOffset, "field list address outside the file");
            int32_t fieldCount = readInt(fieldsAt);
            checkTable(fieldsAt, fieldCount, 12, fieldsAt, "field list");
            for (int32_t j = 0; j < fieldCount; ++j) {
                // Fields follow a 4-byte count at 12 bytes apiece: field 2 starts at fieldsAt +
                // 28.
                fieldInfo.setAddress(fieldsAt + 4 + 12 * j);
                fields.push_back({fieldInfo.getName(), fieldInfo.getType(), fieldInfo.getFieldAddress()});
            }
        }
        const QelType* type;
        auto primitive = primitives.find(name);
        if (primitive != primitives.end()) {
            type = primitive->second;
        } else {
            auto substitute = std::make_unique<core::reflect::SubstituteType>(name, info.getParent(), fields, size);
            // storedTypes_ owns the type; substitutes and both tables keep plain pointers, which
            // stay valid as the vector grows because only the unique_ptrs move.
            substitutes.push_back(substitute.get());
            type = substitute.get();
            storedTypes_.push_back(std::move(substitute));
        }
        typeTable_[std::size_t(i)] = type;
        subTypeMap_[name] = type;
    }
    // Names are resolved in a second pass, because a type may refer to one further down the table
    // that the map did not hold yet.
    for (auto* substitute : substitutes) substitute->mapTypes(subTypeMap_);
}

// Without stored type information subTypeMap_ is empty and nothing changes; the same goes for a
// name that is stored as a primitive. A field with compiled offset 8 and stored offset 12 ends at
// 12.
void QelReader::reconfigureComposition(ComposedType& type) const {
    auto found = subTypeMap_.find(type.getName());
    if (found == subTypeMap_.end()) return;
    auto* stored = dynamic_cast<const ComposedType*>(found->second);
    if (!stored) return;
    for (core::QelField* field : type.getFields())
        if (const core::QelField* storedField = stored->findField(field->getName()))
            field->setAddress(storedField->getAddress());
}

}  // namespace trelvox::qel::io
