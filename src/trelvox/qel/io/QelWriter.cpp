/*
 * Builds a QEL file in one growing byte buffer: allocate appends zeroed space and the write
 * functions fill it in place, high byte first. Texts are kept apart in strings_ and fields hold
 * only their index, so equal texts are stored once. finish must come last, because it appends the
 * string table and the texts, sets the header's pointer to the table and closes the writer to
 * further allocation.
 */
#include "trelvox/qel/io/QelWriter.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#include "trelvox/base/ScriptText.h"

namespace trelvox::qel::io {

QelWriter::QelWriter(const core::QelTypedefSet& typedefSet, std::string fileName)
    : typedefSet_(typedefSet),
      fileName_(std::move(fileName)),
      header_(std::shared_ptr<core::QelIO>(std::shared_ptr<void>(), this)) {
    header_.allocateNew();
    header_.setVersion(1);
    header_.setTypeTableHash(int32_t(typedefSet_.getHash()));
    // 0 means no stored type table, so the file can be read only with the type set whose hash is
    // written above.
    header_.setTypeTablePointer(0);
    header_.setStringTablePointer(0);
    // Index 0 is the empty text, so a string field left unset reads "".
    internString("");
}

// The lookup comes before the finished_ test, so a known text still gives its index after finish;
// only a new one throws, since the written table has no entry for it.
int32_t QelWriter::internString(std::string_view text) {
    auto found = stringIndex_.find(std::string(text));
    if (found != stringIndex_.end()) return found->second;
    if (finished_) throw base::ScriptText("QEL writer " + fileName_ + " is finished");
    int32_t index = int32_t(strings_.size());
    strings_.emplace_back(text);
    stringIndex_.emplace(strings_.back(), index);
    return index;
}

std::vector<uint8_t> QelWriter::finish() {
    if (!finished_) {
        int32_t count = int32_t(strings_.size());
        // With 100 bytes used and the texts "" and "abc", the table takes 100 to 111, the empty
        // text's length 112 to 115, and "abc" with its length 116 to 122.
        int32_t table = allocate(4 + 4 * count);
        writeInt(table, count);
        for (int32_t i = 0; i < count; ++i) {
            const std::string& text = strings_[std::size_t(i)];
            int32_t at = allocate(4 + int32_t(text.size()));
            writeInt(at, int32_t(text.size()));
            if (!text.empty()) std::memcpy(data_.data() + at + 4, text.data(), text.size());
            writeInt(table + 4 + 4 * i, at);
        }
        header_.setStringTablePointer(table);
        // Set last, because allocate and span refuse the steps above once it is true.
        finished_ = true;
    }
    return data_;
}

// The returned pointer holds only until the next allocate, which may move the buffer.
uint8_t* QelWriter::span(int32_t address, int32_t width) {
    if (finished_ && address != header_.getAddress())
        throw base::ScriptText("QEL writer " + fileName_ + " is finished");
    if (address < 0 || int64_t(address) + width > int64_t(data_.size()))
        throw base::ScriptText("QEL writer " + fileName_ + ": write of " + std::to_string(width) + " bytes at offset " +
                               std::to_string(address) + " outside the allocated data");
    return data_.data() + address;
}

int32_t QelWriter::allocate(int32_t size) {
    if (finished_) throw base::ScriptText("QEL writer " + fileName_ + " is finished");
    if (size < 0 || int64_t(data_.size()) + size > INT32_MAX)
        throw base::ScriptText("QEL writer " + fileName_ + ": can't allocate " + std::to_string(size) + " bytes");
    int32_t at = int32_t(data_.size());
    // Zero fill gives unset fields a meaning: string index 0 is the empty text and list address 0
    // is no list.
    data_.resize(data_.size() + std::size_t(size), 0);
    return at;
}

int32_t QelWriter::readInt(int32_t address) const {
    uint32_t v = 0;
    for (int64_t i = 0; i < 4; ++i) {
        int64_t at = int64_t(address) + i;
        v = (v << 8) | (at >= 0 && uint64_t(at) < data_.size() ? data_[std::size_t(at)] : 0);
    }
    return int32_t(v);
}

bool QelWriter::readBool(int32_t address) const {
    return address >= 0 && std::size_t(address) < data_.size() && data_[std::size_t(address)] != 0;
}

double QelWriter::readFloat(int32_t address) const { return double(std::bit_cast<float>(uint32_t(readInt(address)))); }

const std::string& QelWriter::readString(int32_t address) {
    int32_t index = readInt(address);
    if (index < 0 || std::size_t(index) >= strings_.size())
        malformed(address, "string index " + std::to_string(index) + " outside the string table");
    return strings_[std::size_t(index)];
}

const core::QelType* QelWriter::readTypecode(int32_t address) const {
    int32_t code = readInt(address);
    const core::QelType* type = typedefSet_.getType(code);
    if (!type) malformed(address, "typecode " + std::to_string(code) + " outside the type set");
    return type;
}

// 258 is stored as 00 00 01 02; going through uint32_t makes -1 come out as FF FF FF FF.
void QelWriter::writeInt(int32_t address, int32_t value) {
    uint8_t* p = span(address, 4);
    uint32_t v = uint32_t(value);
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

void QelWriter::writeBool(int32_t address, bool value) { *span(address, 1) = value ? 1 : 0; }

void QelWriter::writeFloat(int32_t address, double value) {
    // Finite doubles beyond the float range become infinities, as IEEE
    // rounding gives them (the plain conversion is undefined there).
    if (std::isfinite(value) && std::fabs(value) > double(std::numeric_limits<float>::max()))
        value = std::copysign(std::numeric_limits<double>::infinity(), value);
    // 1e39 arrives here as infinity; NaN skips the test above and is converted as it is.
    writeInt(address, int32_t(std::bit_cast<uint32_t>(float(value))));
}

void QelWriter::writeString(int32_t address, std::string_view value) {
    // Checks the target first, so a refused write adds no text to the table.
    span(address, 4);
    writeInt(address, internString(value));
}

void QelWriter::writeTypecode(int32_t address, const core::QelType* type) {
    if (!type || !typedefSet_.contains(type))
        throw base::ScriptText("QEL writer " + fileName_ + ": type " + (type ? type->getName() : std::string("null")) +
                               " is not in the type set");
    writeInt(address, typedefSet_.getTypecode(type));
}

}  // namespace trelvox::qel::io
