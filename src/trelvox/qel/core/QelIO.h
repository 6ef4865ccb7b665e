#pragma once

#include <bit>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "trelvox/base/Value.h"

namespace trelvox::qel::core {

class QelType;
class QelTypedefSet;

class QelIO;

// A bound on what reading values out of one file may make. Honest files hold
// about one value per byte; sharing lets a list or record be named any number
// of times, and each reader that builds values from it may repeat some, but
// not without bound.
class QelExpansionBudget {
public:
    explicit QelExpansionBudget(int64_t fileLength = 0) : left_(16 * fileLength + 4096) {}
    // Counts `values` made from the data at `address`; past the budget, the
    // malformed-data ScriptText of `io`: "data expands far beyond the file's size".
    void spend(const QelIO& io, int64_t address, int64_t values = 1);

private:
    int64_t left_;
};

// Access to the bytes of one QEL file, through which every record, list
// cursor and dynamic value reads and writes. Addresses are int32 byte offsets
// from the first byte. QelReader and QelWriter are the two implementations.
class QelIO {
public:
    virtual ~QelIO() = default;

    virtual bool readBool(int32_t address) const = 0;
    virtual double readFloat(int32_t address) const = 0;  // binary32, widened exactly
    virtual int32_t readInt(int32_t address) const = 0;
    virtual const std::string& readString(int32_t address) = 0;
    // The same text as a shared one, for values that keep it: the reader
    // hands out its own table entry, so naming one stored string many times
    // never copies it.
    virtual base::SharedText readSharedString(int32_t address) {
        return std::make_shared<const std::string>(readString(address));
    }
    virtual void writeInt(int32_t address, int32_t value) = 0;
    virtual void writeBool(int32_t address, bool value) = 0;
    virtual void writeFloat(int32_t address, double value) = 0;
    virtual void writeString(int32_t address, std::string_view value) = 0;
    virtual bool isReader() const = 0;
    virtual bool isWriter() const = 0;
    virtual int32_t allocate(int32_t size) = 0;
    virtual void writeTypecode(int32_t address, const QelType* type) = 0;
    virtual const QelType* readTypecode(int32_t address) const = 0;

    // The type set whose typecodes this data uses.
    virtual const QelTypedefSet& getTypedefSet() const = 0;
    // Name used in error texts (the file's path).
    virtual const std::string& getFileName() const = 0;
    // Number of bytes of data.
    virtual int32_t getLength() const = 0;

    // Checks of addresses taken from the data (a reader rejects what does not
    // fit in the file with a ScriptText naming the file and the offset; a
    // writer trusts its own allocations).
    virtual void checkListBlock(int32_t address, int32_t count, const QelType* elementType) const = 0;
    virtual void checkRecord(int32_t address, const QelType* type) const = 0;
    // Counts values built from the data (a list read out as a list of
    // values, say) against the file's QelExpansionBudget; a reader throws once
    // a file expands far beyond its size, a writer trusts its own data.
    virtual void spendExpansion(int64_t /*address*/, int64_t /*values*/) {}

    // Throws the ScriptText of malformed data: "<file>: malformed QEL data at
    // offset <offset>: <what>".
    [[noreturn]] void malformed(int64_t offset, const std::string& what) const;

    // The same reads as readInt, readBool and readFloat, decoded inline when
    // the bytes lie inside data the implementation exposed (the reader's
    // file); the record getters use these.
    int32_t getInt(int32_t address) const {
        uint64_t at = uint32_t(address);
        if (at + 4 <= fastSize_) {
            const uint8_t* p = fast_ + at;
            return int32_t((uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]));
        }
        return readInt(address);
    }
    bool getBool(int32_t address) const {
        uint64_t at = uint32_t(address);
        return at < fastSize_ ? fast_[at] != 0 : readBool(address);
    }
    double getFloat(int32_t address) const {
        uint64_t at = uint32_t(address);
        if (at + 4 <= fastSize_) return double(std::bit_cast<float>(uint32_t(getInt(address))));
        return readFloat(address);
    }

    // Nesting of lists and records walked recursively by a consumer (see
    // QelNestingGuard): an address already open is a cycle, more than
    // kMaxNesting open levels is an error.
    static constexpr int kMaxNesting = 128;
    void enterNested(int32_t address, const void* kind);
    void leaveNested();

protected:
    // Bytes that never change while exposed (a bound reader's data).
    void exposeBytes(const uint8_t* bytes, std::size_t size) {
        fast_ = bytes;
        fastSize_ = bytes ? size : 0;
    }

private:
    const uint8_t* fast_ = nullptr;
    uint64_t fastSize_ = 0;
    std::vector<std::pair<int32_t, const void*>> nesting_;
};

// RAII form of enterNested/leaveNested for recursive walks over nested lists
// and records: construct one per level, keyed by the block or record address.
class QelNestingGuard {
public:
    QelNestingGuard(QelIO& io, int32_t address, const void* kind = nullptr) : io_(io) {
        io_.enterNested(address, kind);
    }
    ~QelNestingGuard() { io_.leaveNested(); }
    QelNestingGuard(const QelNestingGuard&) = delete;
    QelNestingGuard& operator=(const QelNestingGuard&) = delete;

private:
    QelIO& io_;
};

}  // namespace trelvox::qel::core
