#include "trelvox/base/Json.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using trelvox::base::Json;

std::string key(int i) { return "k" + std::to_string(i); }

Json objectOf(int n) {
    Json j = Json::object();
    for (int i = 0; i < n; ++i) j[key(i)] = i;
    return j;
}

std::vector<std::string> keysOf(const Json& j) {
    std::vector<std::string> out;
    for (auto it = j.begin(); it != j.end(); ++it) out.push_back(it.key());
    return out;
}

// Below, at and above the size from which objects are indexed: every key is
// found, members keep their order, and a removal renumbers the rest.
TEST(Json, ObjectsFindEveryKeyAndKeepTheirOrderAtEverySize) {
    for (int n : {1, 8, 9, 40, 1000}) {
        SCOPED_TRACE(n);
        Json j = objectOf(n);
        for (int i = 0; i < n; ++i) ASSERT_EQ(j.at(key(i)), i) << key(i);
        EXPECT_FALSE(j.contains("missing"));
        EXPECT_EQ(j.find(std::string_view("k0")), j.begin());

        Json copy = j;
        copy.erase(key(0));
        if (n > 2) copy.erase(key(n / 2));
        std::vector<std::string> expected;
        for (int i = 1; i < n; ++i)
            if (n <= 2 || i != n / 2) expected.push_back(key(i));
        EXPECT_EQ(keysOf(copy), expected);
        for (const std::string& k : expected) ASSERT_TRUE(copy.contains(k)) << k;
        EXPECT_FALSE(copy.contains(key(0)));
        // The copy has its own index: the original still holds every key.
        EXPECT_EQ(j.size(), std::size_t(n));
        EXPECT_TRUE(j.contains(key(n - 1)));

        // A key set again keeps its place; a new one goes to the end.
        copy[key(n - 1)] = "again";
        copy["new"] = true;
        EXPECT_EQ(keysOf(copy).back(), "new");
        EXPECT_EQ(copy[key(n - 1)], "again");
    }
}

TEST(Json, ParsedObjectsKeepTheTextOrderAndTheLastOfTwoValues) {
    Json j = Json::parse(R"({"z": 1, "a": 2, "m": {"y": 3, "b": 4}, "a": 5})");
    EXPECT_EQ(keysOf(j), (std::vector<std::string>{"z", "a", "m"}));
    EXPECT_EQ(j["a"], 5);
    EXPECT_EQ(j.dump(), R"({"z":1,"a":5,"m":{"y":3,"b":4}})");
    EXPECT_EQ(Json::parse(j.dump()), j);
}

TEST(Json, ALargeObjectReadsWhole) {
    std::string text = "{";
    for (int i = 0; i < 100000; ++i) text += (i ? ",\"" : "\"") + key(i) + "\":" + std::to_string(i);
    Json j = Json::parse(text + "}");
    ASSERT_EQ(j.size(), 100000u);
    for (int i : {0, 1, 50000, 99999}) EXPECT_EQ(j[key(i)], i);
    EXPECT_EQ(j.begin().key(), "k0");
}

}  // namespace
