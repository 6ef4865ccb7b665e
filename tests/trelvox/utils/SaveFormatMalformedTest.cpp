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

// Whatever reads must save again, and the saved text must read back to the
// same values: nesting at the limit, references met deeper than where their
// list was given, cycles and shared values.
TEST(SaveFormatMalformed, WhatReadsSavesAgain) {
    const int deep = SaveFormat::kMaxDepth - 1;
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"nested to the limit, the outermost list referred to from the bottom of another",
         doc(R"(["a",)" + nestedLists(deep, 1, "1") + R"(],["b",)" + nestedLists(deep - 1, 5000, R"({"ref":1})") +
             "]")},
        {"the innermost list referred to from near the top",
         doc(R"(["a",)" + nestedLists(deep, 1, "2") + R"(],["b",{"id":900,"list":[{"ref":)" + std::to_string(deep) +
             "}]}]")},
        {"a map inside itself and a list in two places",
         doc(R"(["m",{"id":1,"map":[["self",{"ref":1}],["l",{"id":2,"list":[1,{"f":2.5}]}]]}],["l",{"ref":2}])")},
        {"two maps in a cycle",
         doc(R"(["p",{"id":7,"map":[["q",{"id":3,"map":[["p",{"ref":7}]]}]]}],["q",{"ref":3}])")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MapRef data;
        ASSERT_NO_THROW(data = SaveFormat::decode(c.text, "slot.save"));
        std::string saved;
        ASSERT_NO_THROW(saved = SaveFormat::encode(*data));
        MapRef again;
        ASSERT_NO_THROW(again = SaveFormat::decode(saved, "slot.save"));
        EXPECT_EQ(SaveFormat::encode(*again), saved) << "the values read back differ";
        for (const MapRef& m : {data, again})  // break the cycles so the values are freed
            for (const auto& [k, v] : *m)
                if (v.isMap()) v.mapRef()->clear();
    }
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
