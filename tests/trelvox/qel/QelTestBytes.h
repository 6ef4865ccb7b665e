#pragma once

// Hand-assembled QEL bytes, independent of the writer, so a layout fault
// shared by writer and reader cannot hide.

#include <bit>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "trelvox/qel/core/QelTypedefSet.h"
#include "trelvox/qel/io/QelReader.h"

namespace trelvox::qel::testing {

class Bytes {
public:
    int32_t at() const { return int32_t(b.size()); }
    Bytes& i32(int32_t v) {
        for (int s = 24; s >= 0; s -= 8) b.push_back(uint8_t(uint32_t(v) >> s));
        return *this;
    }
    Bytes& f32(float v) { return i32(int32_t(std::bit_cast<uint32_t>(v))); }
    Bytes& u8(uint8_t v) {
        b.push_back(v);
        return *this;
    }
    Bytes& raw(const std::string& s) {
        b.insert(b.end(), s.begin(), s.end());
        return *this;
    }
    Bytes& zeros(int n) {
        b.insert(b.end(), std::size_t(n), 0);
        return *this;
    }
    void put(int32_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[std::size_t(at + i)] = uint8_t(uint32_t(v) >> (24 - 8 * i));
    }
    // A header: version, hash, type table, string table (patched later), root.
    Bytes& header(uint32_t hash, int32_t rootType = 4, int32_t rootPayload = 0, int32_t version = 1) {
        return i32(version).i32(int32_t(hash)).i32(0).i32(0).i32(rootType).i32(rootPayload);
    }
    // Appends a string table of the given texts and points the header at it.
    int32_t strings(const std::vector<std::string>& texts) {
        int32_t table = at();
        i32(int32_t(texts.size()));
        for (std::size_t i = 0; i < texts.size(); ++i) i32(0);
        for (std::size_t i = 0; i < texts.size(); ++i) {
            put(table + 4 + 4 * int32_t(i), at());
            i32(int32_t(texts[i].size())).raw(texts[i]);
        }
        put(12, table);
        return table;
    }
    std::vector<uint8_t> b;
};

// A type set with a hash of its own, so header checks can be told apart.
class HashedSet : public core::QelTypedefSet {
public:
    static constexpr uint32_t kHash = 0x86C42C6Au;
    uint32_t getHash() const override { return kHash; }
};

inline const HashedSet& hashedSet() {
    static const HashedSet* set = new HashedSet();
    return *set;
}

inline std::shared_ptr<io::QelReader> readerOf(std::vector<uint8_t> bytes, bool eager = true,
                                               const core::QelTypedefSet& set = hashedSet()) {
    auto reader = std::make_shared<io::QelReader>(set, false, eager);
    reader->readData(std::move(bytes), "test.qel");
    return reader;
}

}  // namespace trelvox::qel::testing
