/*
 * Checks that OrderedMap keeps insertion order through removals, finds each key it holds, and
 * leaves entries where they are in memory while others come and go. keysOf turns a map into a list
 * of texts, so one comparison covers keys, values and order; pointers from find show whether an
 * entry was kept or made anew.
 */
#include "trelvox/base/OrderedMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Map = trelvox::base::OrderedMap<int>;

std::vector<std::string> keysOf(const Map& m) {
    std::vector<std::string> out;
    for (const auto& [k, v] : m) out.push_back(k + "=" + std::to_string(v));
    return out;
}

TEST(OrderedMap, RemovalKeepsTheOrderOfTheRest) {
    struct Case {
        std::vector<std::string> removed;
        std::vector<std::string> left;
    };
    const Case cases[] = {
        {{"a"}, {"b=2", "c=3", "d=4"}}, {{"b"}, {"a=1", "c=3", "d=4"}}, {{"d"}, {"a=1", "b=2", "c=3"}},
        {{"b", "c"}, {"a=1", "d=4"}},   {{"a", "b", "c", "d"}, {}},
    };
    for (const Case& c : cases) {
        Map m;
        int n = 0;
        // Gives a=1, b=2, c=3 and d=4, the values the expected lists name.
        for (const char* k : {"a", "b", "c", "d"}) m.set(k, ++n);
        for (const std::string& k : c.removed) EXPECT_TRUE(m.remove(k)) << k;
        for (const std::string& k : c.removed) EXPECT_FALSE(m.has(k)) << k;
        EXPECT_EQ(keysOf(m), c.left);
        EXPECT_EQ(m.size(), c.left.size());
        // A removed key set again goes to the end; the others are still found.
        m.set(c.removed[0], 20);
        EXPECT_EQ(keysOf(m).back(), c.removed[0] + "=20");
        // Compares the walk with the lookup, which would differ if a removal left a key pointing
        // at the wrong entry.
        for (const auto& [k, v] : m) EXPECT_EQ(*m.find(k), v) << k;
    }
}

TEST(OrderedMap, FoundValuesStayPutWhileOtherKeysComeAndGo) {
    Map m;
    m.set("kept", 7);
    int* kept = m.find("kept");
    for (int i = 0; i < 1000; ++i) m.set("k" + std::to_string(i), i);
    for (int i = 0; i < 1000; i += 2) m.remove("k" + std::to_string(i));
    m.set("kept", 8);  // replacing keeps the entry
    EXPECT_EQ(m.find("kept"), kept);
    EXPECT_EQ(*kept, 8);
    // The kept key and the 500 odd ones of 0 to 999.
    EXPECT_EQ(m.size(), 501u);
    EXPECT_EQ(*m.find("k999"), 999);
    EXPECT_EQ(m.find("k998"), nullptr);
}

TEST(OrderedMap, CopiesAreIndependentAndMovesKeepEntries) {
    Map original;
    original.set("x", 1);
    original.set("y", 2);
    Map copy = original;
    copy.set("x", 10);
    copy.remove("y");
    copy.set("z", 3);
    EXPECT_EQ(keysOf(original), (std::vector<std::string>{"x=1", "y=2"}));
    EXPECT_EQ(keysOf(copy), (std::vector<std::string>{"x=10", "z=3"}));
    // Each map has entries of its own, so a pointer into one says nothing about the other.
    EXPECT_NE(copy.find("x"), original.find("x"));

    Map assigned;
    // An entry from before the assignment, which must be gone afterwards.
    assigned.set("old", 0);
    assigned = original;
    EXPECT_EQ(keysOf(assigned), keysOf(original));
    EXPECT_EQ(*assigned.find("y"), 2);

    // Taken before the move: the same address afterwards proves that the entry was handed over and
    // not copied.
    int* y = original.find("y");
    Map moved = std::move(original);
    EXPECT_EQ(moved.find("y"), y);
    moved.remove("x");
    EXPECT_EQ(keysOf(moved), (std::vector<std::string>{"y=2"}));
}

TEST(OrderedMap, KeysAddedDuringAWalkAreReachedByIt) {
    Map m;
    m.set("a", 1);
    std::vector<std::string> seen;
    for (const auto& [k, v] : m) {
        seen.push_back(k);
        // The size limit ends the walk: a adds a+, a+ adds a++, and at three entries nothing more
        // is added.
        if (m.size() < 3) m.set(k + "+", v + 1);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"a", "a+", "a++"}));
}

}  // namespace
