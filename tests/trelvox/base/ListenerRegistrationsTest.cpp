/*
 * Checks the record an owner keeps of the callables it has added to lists of different types, so
 * that it can take them all out at once. Each test adds callables to lists held by shared_ptr,
 * records the pairs of list and entry, and looks at the counts or calls removeAll and walks the
 * lists again. The records do not keep a list alive.
 */
#include "trelvox/base/ListenerRegistrations.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using trelvox::base::ListenerList;
using trelvox::base::ListenerRecord;
using trelvox::base::ListenerRegistrations;
using Ints = ListenerList<int>;
using Texts = ListenerList<const std::string&>;

// The records arrive as a, b, a and are grouped by list in the order each list first appeared, so
// index 0 is a with two callables and index 1 is b with one.
TEST(ListenerRegistrations, EachListOnceWithItsCallablesInOrder) {
    auto a = std::make_shared<Ints>();
    auto b = std::make_shared<Texts>();
    ListenerRegistrations r;
    auto f = a->add([](int, Ints&) {});
    auto g = a->add([](int, Ints&) {});
    auto h = b->add([](const std::string&, Texts&) {});
    r.record(ListenerRecord(a, f));
    r.record(ListenerRecord(b, h));
    r.record(ListenerRecord(a, g));
    ASSERT_EQ(r.listCount(), 2u);
    EXPECT_EQ(r.callableCount(0), 2u);
    EXPECT_EQ(r.callableCount(1), 1u);
}

TEST(ListenerRegistrations, RemoveAllTakesEveryOccurrenceOutOfEveryList) {
    auto a = std::make_shared<Ints>();
    auto b = std::make_shared<Texts>();
    ListenerRegistrations r;
    std::vector<std::string> calls;
    auto mine = a->add([&](int, Ints&) { calls.push_back("mine"); });
    a->add(mine);  // registered twice
    // Added but not recorded, so it stands for a callable of somebody else and must outlive
    // removeAll.
    auto other = a->add([&](int, Ints&) { calls.push_back("other"); });
    auto text = b->add([&](const std::string&, Texts&) { calls.push_back("text"); });
    r.record(ListenerRecord(a, mine));
    r.record(ListenerRecord(a, mine));
    r.record(ListenerRecord(b, text));
    r.removeAll();
    EXPECT_TRUE(r.empty());
    a->walk({"t", 1}, 0);
    b->walk({"t", 1}, "x");
    EXPECT_EQ(calls, std::vector<std::string>{"other"}) << "only what another owner registered stays";
    EXPECT_EQ(a->size(), 1u);
    EXPECT_TRUE(b->empty());
}

TEST(ListenerRegistrations, AListThatIsGoneIsPassedOver) {
    ListenerRegistrations r;
    auto kept = std::make_shared<Ints>();
    auto e = kept->add([](int, Ints&) {});
    {
        // The last owner of this list goes at the end of the block while its record stays. It is
        // recorded ahead of the kept list, so removeAll has to get past it to reach that one.
        auto gone = std::make_shared<Ints>();
        r.record(ListenerRecord(gone, gone->add([](int, Ints&) {})));
    }
    r.record(ListenerRecord(kept, e));
    // Lists of one owner, held by aliasing the owner: gone with it.
    struct Owner {
        Ints first, second;
    };
    auto owner = std::make_shared<Owner>();
    // The aliasing pointer shares the owner's lifetime but points at a member. Both records thus
    // have the same owner and differ only in the list's address, which must be enough to tell them
    // apart.
    r.record(ListenerRecord(std::shared_ptr<Ints>(owner, &owner->first), owner->first.add([](int, Ints&) {})));
    r.record(ListenerRecord(std::shared_ptr<Ints>(owner, &owner->second), owner->second.add([](int, Ints&) {})));
    EXPECT_EQ(r.listCount(), 4u) << "two lists of one owner are two lists";
    owner.reset();
    r.removeAll();
    EXPECT_TRUE(kept->empty());
}

TEST(ListenerRegistrations, ACallableRemovedDuringItsOwnWalkEndsTheWalkSafely) {
    auto list = std::make_shared<Ints>();
    ListenerRegistrations r;
    std::vector<std::string> calls;
    auto before = list->add([&](int, Ints&) { calls.push_back("before"); });
    auto killer = list->add([&](int, Ints&) {
        calls.push_back("killer");
        r.removeAll();  // its owner dies in the walk
    });
    list->add([&](int, Ints&) { calls.push_back("after"); });
    r.record(ListenerRecord(list, before));
    r.record(ListenerRecord(list, killer));
    // The killer runs at place 1. Removing both recorded callables shifts the last one to place 0,
    // and the walk, still at place 1, finds the end of the list.
    list->walk({"t", 1}, 0);
    // Both of the owner's callables left in the walk; the one after them is
    // passed over in this walk (it moved behind the walk's place) and runs next time.
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "killer"}));
    list->walk({"t", 1}, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "killer", "after"}));
}

}  // namespace
