#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "trelvox/base/Value.h"
#include "trelvox/qel/core/QelIO.h"
#include "trelvox/qel/core/QelTypedefSet.h"
#include "trelvox/qel/core/header/HeaderRecords.h"

namespace trelvox::qel::io {

// Builds a QEL file through the same record classes and type tables the
// reader uses. Records and list blocks are placed one after the other (a bump
// allocator), strings are interned, and finish() appends the string table and
// patches the header. String index 0 is always the empty text, so string
// fields left unset read "". Make it with std::make_shared:
//
//   auto w = std::make_shared<QelWriter>(Typedefs::get());
//   auto game = std::make_shared<QelGame>(w);
//   game->allocateNew();
//   auto& groups = game->createGroups(1);
//   auto& g = groups.getNextObject();      // the shared element, on element 0
//   g.setId(4); g.setName("Enemies");
//   w->setRoot(game);                      // a record or a list cursor
//   std::vector<uint8_t> bytes = w->finish();
//
// The header starts as version 1 with the type set's hash; tests that need a
// wrong header change it through getHeader() before finish().
class QelWriter : public core::QelIO, public std::enable_shared_from_this<QelWriter> {
public:
    explicit QelWriter(const core::QelTypedefSet& typedefSet, std::string fileName = "QEL writer");

    core::header::QelHeader& getHeader() { return header_; }
    void setRoot(const base::Value& root) { header_.setRoot(root); }
    // Index of the text in the string table, adding it on first use.
    int32_t internString(std::string_view text);
    // Appends the string table, patches the header and returns the bytes. The
    // writer takes no more writes after it.
    std::vector<uint8_t> finish();
    const std::vector<uint8_t>& bytes() const { return data_; }

    bool readBool(int32_t address) const override;
    double readFloat(int32_t address) const override;
    int32_t readInt(int32_t address) const override;
    const std::string& readString(int32_t address) override;
    const core::QelType* readTypecode(int32_t address) const override;

    void writeInt(int32_t address, int32_t value) override;
    void writeBool(int32_t address, bool value) override;
    void writeFloat(int32_t address, double value) override;
    void writeString(int32_t address, std::string_view value) override;
    void writeTypecode(int32_t address, const core::QelType* type) override;
    int32_t allocate(int32_t size) override;
    bool isReader() const override { return false; }
    bool isWriter() const override { return true; }

    const core::QelTypedefSet& getTypedefSet() const override { return typedefSet_; }
    const std::string& getFileName() const override { return fileName_; }
    int32_t getLength() const override { return int32_t(data_.size()); }
    void checkListBlock(int32_t, int32_t, const core::QelType*) const override {}
    void checkRecord(int32_t, const core::QelType*) const override {}

private:
    uint8_t* span(int32_t address, int32_t width);

    const core::QelTypedefSet& typedefSet_;
    std::string fileName_;
    std::vector<uint8_t> data_;
    std::deque<std::string> strings_;
    std::unordered_map<std::string, int32_t> stringIndex_;
    bool finished_ = false;
    core::header::QelHeader header_;
};

}  // namespace trelvox::qel::io
