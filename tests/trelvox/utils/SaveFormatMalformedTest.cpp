// Save files that are damaged or crafted: every one must end in a
// SaveFormatError naming the file, and whatever reads must save again.
#include <gtest/gtest.h>

#include <string>

#include "trelvox/utils/SaveFormat.h"

extern "C" __attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

using trelvox::base::MapRef;
using trelvox::utils::SaveFormat;
using trelvox::utils::SaveFormatError;

std::string doc(const std::string& entries) {
    return R"({"format":"trelvox-save","version":1,"data":[)" + entries + "]}";
}

// `n` lists, ids from `firstId`, each the only item of the one above; `inner` at the bottom.
std::string nestedLists(int n, int firstId, const std::string& inner) {
    std::string s = inner;
    for (int id = firstId + n - 1; id >= firstId; --id)
        s = R"({"id":)" + std::to_string(id) + R"(,"list":[)" + s + "]}";
    return s;
}

void expectRefused(const std::string& text) {
    try {
        SaveFormat::decode(text, "slot.save");
        ADD_FAILURE() << "read: " << text.substr(0, 120);
    } catch (const SaveFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("slot.save"), std::string::npos) << e.what();
    }
}

TEST(SaveFormatMalformed, NumbersPastTheDoubleRangeAreRefused) {
    for (const char* number : {"1e400", "-2e308", "1e999999999999"}) {
        SCOPED_TRACE(number);
        expectRefused(doc(std::string(R"(["a",{"f":)") + number + "}]"));
        expectRefused(doc(std::string(R"(["a",)") + number + "]"));
    }
    expectRefused(doc(R"(["a",)" + std::string(400, '9') + "]"));
}

// A repeated key replaces a value whose lists may be referred to later, at
// a greater depth: such a file would read but could never be saved again.
TEST(SaveFormatMalformed, WhatReadsSavesAgain) {
    const int deep = SaveFormat::kMaxDepth - 1;
    std::string text = doc(R"(["a",)" + nestedLists(deep, 1, "1") + R"(],["a",0],["b",)" +
                           nestedLists(deep - 1, 5000, R"({"ref":1})") + "]");
    MapRef data;
    try {
        data = SaveFormat::decode(text, "slot.save");
    } catch (const SaveFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("slot.save"), std::string::npos) << e.what();
        return;
    }
    EXPECT_NO_THROW(SaveFormat::encode(*data));
}

TEST(SaveFormatMalformed, RepeatedKeyIsRefused) { expectRefused(doc(R"(["a",1],["a",2])")); }

// A map that refers to itself and then fails must not stay alive through its own cycle.
TEST(SaveFormatMalformed, FailedReadFreesCyclicValues) {
    if (!__sanitizer_get_current_allocated_bytes) GTEST_SKIP() << "needs AddressSanitizer's allocator";
    const std::string text =
        doc(R"(["m",{"id":2,"map":[["self",{"ref":2}],["l",{"id":3,"list":[{"ref":3},{"ref":2}]}],)"
            R"(["bad",{"ref":9}]]}])");
    auto readOnce = [&] {
        try {
            SaveFormat::decode(text, "slot.save");
        } catch (const SaveFormatError&) {}
    };
    readOnce();  // first use may fill caches
    std::size_t before = __sanitizer_get_current_allocated_bytes();
    for (int i = 0; i < 200; ++i) readOnce();
    std::size_t after = __sanitizer_get_current_allocated_bytes();
    EXPECT_LT(after, before + 4096) << "bytes kept: " << (after - before);
}

}  // namespace
