// Save files that are damaged or crafted: the strict reader refuses every one
// with a SaveFormatError naming the file, the lenient one keeps the entries
// before the damage, and whatever reads must save again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "trelvox/utils/SaveFormat.h"

extern "C" __attribute__((weak)) std::size_t __sanitizer_get_current_allocated_bytes();

namespace {

using trelvox::base::MapRef;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::base::ValueMap;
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

std::vector<std::string> keys(const ValueMap& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k);
    return out;
}

// A save as the game writes one: its header after its data.
std::string gameSave() {
    ValueMap m;
    m.set("LevelNumber", Value(5));
    m.set("MedalsPerLevel", Value::list({Value(3), Value(2), Value(1)}));
    m.set("Langage", Value(1));
    m.set("Etat", Value("victoire"));
    return SaveFormat::encode(m);
}

// Each kind of damage keeps every entry read whole before it, and says what
// is wrong; what cannot be a save keeps nothing.
TEST(SaveFormatMalformed, ADamagedSaveKeepsTheEntriesBeforeTheDamage) {
    const std::string save = gameSave();
    ASSERT_EQ(save.rfind(R"({"data":[["LevelNumber",5],["MedalsPerLevel",)", 0), 0u) << save;
    const auto at = [&](const std::string& needle) {
        const auto p = save.find(needle);
        EXPECT_NE(p, std::string::npos) << needle;
        return p;
    };
    auto flipped = [&](std::size_t offset, char to) {
        std::string s = save;
        s[offset] = to;
        return s;
    };
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> kept;
        const char* says;
    };
    const std::string levels = R"(["LevelNumber",5],["MedalsPerLevel",{"id":1,"list":[3,2,1]}])";
    const std::string twice =
        doc(R"(["LevelNumber",2],["MedalsPerLevel",{"id":1,"list":[3,2,1]}],["LevelNumber",5],["Langage",1])");
    const Case cases[] = {
        {"cut inside the second entry", save.substr(0, at("[3,2") + 3), {"LevelNumber"}, "offset"},
        {"cut inside the first entry", save.substr(0, at(",5]")), {}, "offset"},
        {"cut before its header",
         save.substr(0, at(R"(,"format")")),
         {"LevelNumber", "MedalsPerLevel", "Langage", "Etat"},
         "offset"},
        {"a bracket flipped in the third entry",
         flipped(at(R"(["Langage")"), '{'),
         {"LevelNumber", "MedalsPerLevel"},
         "offset"},
        {"a tag flipped in the second entry",
         flipped(at(R"("list")") + 1, 'k'),
         {"LevelNumber"},
         "/data/1/1: unknown tagged value"},
        {"a letter flipped in a key",
         flipped(at("Langage") + 1, 'o'),
         {"LevelNumber", "MedalsPerLevel", "Longage", "Etat"},
         ""},
        {"a key given twice", twice, {"LevelNumber", "MedalsPerLevel", "Langage"}, R"(key "LevelNumber" given twice)"},
        {"the data given twice",
         R"({"data":[["Langage",0]],"format":"trelvox-save","version":1,"data":[)" + levels + "]}",
         {"LevelNumber", "MedalsPerLevel"},
         R"(key "data" given twice)"},
        {"bytes after its end", save + "}x", {"LevelNumber", "MedalsPerLevel", "Langage", "Etat"}, "offset"},
        {"its header lost", R"({"data":[)" + levels + "]}", {"LevelNumber", "MedalsPerLevel"}, "/format"},
        {"another format", R"({"data":[)" + levels + R"(],"format":"other","version":1})", {}, "not a trelvox save"},
        {"a later version",
         R"({"data":[)" + levels + R"(],"format":"trelvox-save","version":2})",
         {},
         "unsupported version"},
        {"no data", R"({"format":"trelvox-save","version":1})", {}, "missing data"},
        {"not JSON", "\x89PNG", {}, "offset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveFormat::Reading r = SaveFormat::read(c.text, "slot.save");
        EXPECT_EQ(keys(*r.data), c.kept);
        if (*c.says == 0) {
            // A flipped letter inside a text is no damage the file can show.
            EXPECT_EQ(r.damage, "");
            continue;
        }
        EXPECT_NE(r.damage.find("slot.save"), std::string::npos) << r.damage;
        EXPECT_NE(r.damage.find(c.says), std::string::npos) << r.damage;
        EXPECT_THROW(SaveFormat::decode(c.text, "slot.save"), SaveFormatError);
    }
    // The last of a key given twice holds, where its first stood.
    SaveFormat::Reading last = SaveFormat::read(twice, "slot.save");
    EXPECT_EQ(last.data->get("LevelNumber"), Value(5));
    EXPECT_EQ(last.data->get("MedalsPerLevel").listRef()->size(), 3u);
}

// However short a save is cut, what reads is the entries it holds whole, in
// order, and nothing else.
TEST(SaveFormatMalformed, EveryCutOfASaveKeepsTheEntriesItHoldsWhole) {
    const std::string save = gameSave();
    const std::vector<std::string> all{"LevelNumber", "MedalsPerLevel", "Langage", "Etat"};
    std::vector<std::size_t> ends;  // where each entry's closing bracket is
    for (const char* next : {R"(,["MedalsPerLevel")", R"(,["Langage")", R"(,["Etat")", R"(],"format")"})
        ends.push_back(save.find(next));
    for (std::size_t cut = 0; cut < save.size(); ++cut) {
        SCOPED_TRACE(save.substr(0, cut));
        SaveFormat::Reading r = SaveFormat::read(save.substr(0, cut), "slot.save");
        std::size_t whole = 0;
        while (whole < ends.size() && ends[whole] <= cut) ++whole;
        EXPECT_EQ(keys(*r.data), std::vector<std::string>(all.begin(), all.begin() + long(whole)));
        EXPECT_NE(r.damage, "");
    }
    SaveFormat::Reading sound = SaveFormat::read(save, "slot.save");
    EXPECT_EQ(keys(*sound.data), all);
    EXPECT_EQ(sound.damage, "");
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
