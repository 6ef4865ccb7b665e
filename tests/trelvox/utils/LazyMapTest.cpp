#include "trelvox/utils/LazyMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

using trelvox::base::ScriptText;
using trelvox::base::Value;
using namespace trelvox::utils;

namespace {

struct Resource {
    int id;
};

}  // namespace

TEST(LazyMap, LoadsOnceAndHolds) {
    int calls = 0;
    LazyIntMap<std::shared_ptr<Resource>> m({}, [&](const int& id) {
        ++calls;
        return id < 0 ? nullptr : std::make_shared<Resource>(Resource{id});
    });
    auto r = m.get(7);
    EXPECT_EQ(r->id, 7);
    EXPECT_EQ(m.get(7), r);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(m.get(0)->id, 0);  // 0 is an ordinary key
    EXPECT_EQ(calls, 2);

    // A null result is stored, reported present, and asked for again.
    EXPECT_EQ(m.get(-1), nullptr);
    EXPECT_TRUE(m.exists(-1));
    EXPECT_EQ(m.get(-1), nullptr);
    EXPECT_EQ(calls, 4);

    // After remove the initializer runs again and its new result is held.
    EXPECT_TRUE(m.remove(7));
    EXPECT_FALSE(m.remove(7));
    EXPECT_FALSE(m.exists(7));
    auto again = m.get(7);
    EXPECT_NE(again, r);
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(m.keys(), (std::vector<int>{-1, 0, 7}));  // ascending
    auto values = m.iterator();                         // in the order of keys()
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0], nullptr);
    EXPECT_EQ(values[1]->id, 0);
    EXPECT_EQ(values[2], again);
}

TEST(LazyMap, PrefilledAndSetKeysSkipTheInitializer) {
    int calls = 0;
    LazyStringMap<> m({{"a", Value(1)}}, [&](const std::string& k) {
        ++calls;
        return Value("made " + k);
    });
    m.set("", Value(2));  // the empty text is an ordinary key
    EXPECT_EQ(m.get("a").intValue(), 1);
    EXPECT_EQ(m.get("").intValue(), 2);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(m.get("z").text(), "made z");
    m.set("a", Value(3));  // replaces in place, keeps its position
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"a", "", "z"}));
    EXPECT_EQ(m.values()[0].intValue(), 3);
}

TEST(LazyMap, FailuresStoreNothing) {
    LazyStringMap<> none;
    try {
        none.get("x");
        FAIL();
    } catch (const ScriptText& e) {
        EXPECT_STREQ(e.what(), "Null Function Pointer");
    }
    EXPECT_FALSE(none.exists("x"));

    LazyStringMap<> throwing({}, [](const std::string& k) -> Value {
        if (k == "bad") throw std::runtime_error("cannot build");
        return Value(k);
    });
    EXPECT_THROW(throwing.get("bad"), std::runtime_error);
    throwing.get("good");
    EXPECT_EQ(throwing.keys(), std::vector<std::string>{"good"});
    EXPECT_EQ(throwing.values().size(), 1u);
}

TEST(LazyMap, InitializerMayFillOtherKeys) {
    LazyIntMap<> m;
    m.initializer = [&](const int& k) -> Value {
        if (k > 0) return Value(m.get(k - 1).intValue() + k);  // recursion through the same map
        return Value(0);
    };
    EXPECT_EQ(m.get(50).intValue(), 1275);
    EXPECT_EQ(m.size(), 51u);
}
