#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "trelvox/base/Value.h"
#include "trelvox/qel/core/QelIO.h"
#include "trelvox/qel/core/QelTypedefSet.h"
#include "trelvox/qel/core/header/HeaderRecords.h"

namespace trelvox::qel::io {

// Typed, in-place read access to the bytes of one QEL file. Make it with
// std::make_shared (record objects keep their reader alive), bind it once
// with readData, take the top value with getRoot and walk the records through
// the record classes:
//
//   auto reader = std::make_shared<QelReader>(Typedefs::get(), false, true);
//   reader->readData(bytes, "assets/data/game.qel");
//   auto game = reader->getRoot().as<QelGame>();   // null if the root is no QelGame
//   auto& groups = game->getGroups();
//   for (int i = 0; i < groups.length(); ++i) { auto& g = groups.getNextObject(); ... }
//
// Primitive reads outside the data give zero bytes. Addresses and indexes
// taken from the data are checked: a typecode outside the type set, a string
// index outside the table, a list block, record or string that does not fit
// in the file throw a base::ScriptText naming the file and the offset.
// Every write and allocation throws ("Can't write on an QEL reader", "Can't
// allocate on an QEL reader"). Texts returned by reference stay valid while
// the reader lives and is not bound again.
class QelReader : public core::QelIO, public std::enable_shared_from_this<QelReader> {
public:
    // initStringList: decode every string in readData (true) or each string
    // on first use (false). readStoredTypeInformation: number types by the
    // file's stored type table instead of the type set (the engine never does).
    QelReader(const core::QelTypedefSet& typedefSet, bool readStoredTypeInformation = false,
              bool initStringList = true);

    // Binds the bytes. Throws "Can't read qel. Wrong version." or "Can't read
    // qel. Wrong typedef info." on a header mismatch, and a malformed-data
    // ScriptText on a string table that does not fit.
    void readData(std::vector<uint8_t> bytes, std::string fileName = "QEL data");

    // The header's root dynamic, decoded anew: a record object or a list cursor.
    base::Value getRoot();

    // Null when readData would accept the header of `bytes` (null pointer:
    // bytes missing), else why not: "Missing header", "Mismatched version -- "
    // + version, "Mismatched typetable", "Missing required type information".
    std::optional<std::string> canRead(const std::vector<uint8_t>* bytes) const;
    std::optional<std::string> canReadFile(const std::string& path) const;

    bool readBool(int32_t address) const override;
    double readFloat(int32_t address) const override;
    int32_t readInt(int32_t address) const override;
    const std::string& readString(int32_t address) override;
    base::SharedText readSharedString(int32_t address) override;
    const core::QelType* readTypecode(int32_t address) const override;

    void writeInt(int32_t address, int32_t value) override;
    void writeBool(int32_t address, bool value) override;
    void writeFloat(int32_t address, double value) override;
    void writeString(int32_t address, std::string_view value) override;
    void writeTypecode(int32_t address, const core::QelType* type) override;
    int32_t allocate(int32_t size) override;
    bool isReader() const override { return true; }
    bool isWriter() const override { return false; }

    const core::QelTypedefSet& getTypedefSet() const override { return typedefSet_; }
    const std::string& getFileName() const override { return fileName_; }
    int32_t getLength() const override { return int32_t(data_.size()); }
    void checkListBlock(int32_t address, int32_t count, const core::QelType* elementType) const override;
    void checkRecord(int32_t address, const core::QelType* type) const override;
    void spendExpansion(int64_t address, int64_t values) override { expansion_.spend(*this, address, values); }

    const std::vector<const core::QelType*>& getTypeTable() const { return typeTable_; }
    const std::vector<uint8_t>& getData() const { return data_; }
    int32_t getStringCount() const { return int32_t(stringTable_.size()); }
    // The string of table entry `index` (checked), decoded on first use.
    const std::string& getString(int32_t index) { return *sharedString(index, stringTableAddress_); }
    // The header record object at address 0 (it does not keep the reader alive).
    core::header::QelHeader& getHeader() { return header_; }

    // Gives a compiled record type the field offsets of the stored type of
    // the same name (stored type information only); fields the stored type
    // lacks keep their offsets. Changes the shared type model for the whole
    // process (what the walker and reflection read); the record classes'
    // getters keep their compiled offsets.
    void reconfigureComposition(core::ComposedType& type) const;

private:
    uint8_t byteAt(int64_t address) const {
        return address >= 0 && uint64_t(address) < data_.size() ? data_[std::size_t(address)] : 0;
    }
    void decodeString(int32_t index);
    // Table entry `index`, checked (a fault names `where`) and decoded on first use.
    const base::SharedText& sharedString(int32_t index, int32_t where);
    void readStoredTypes();
    void checkTable(int32_t address, int32_t count, int32_t entrySize, int64_t whereStored, const char* what) const;

    std::vector<uint8_t> data_;
    std::vector<base::SharedText> stringTable_;  // null until decoded
    std::vector<const core::QelType*> typeTable_;
    std::unordered_map<std::string, const core::QelType*> subTypeMap_;
    std::vector<std::unique_ptr<core::QelType>> storedTypes_;
    bool initStringList_;
    int32_t stringTableAddress_ = 0;
    bool readStoredTypeInformation_;
    const core::QelTypedefSet& typedefSet_;
    core::header::QelHeader header_;
    std::string fileName_ = "QEL data";
    core::QelExpansionBudget expansion_;  // renewed by readData
};

}  // namespace trelvox::qel::io
