/*
 * Pins down how ListenerList walks its entries while the callables change the list, throw, or walk
 * it again. The callables note their calls in a local vector or counter, and the test compares
 * that with the expected order. The rule behind most results is that the walk holds a place in the
 * list: it moves on by one if the called entry is still listed or threw, and otherwise stays,
 * because the next entry has moved into that place. Tests that expect trace output hold a
 * TraceCapture while they walk.
 */
#include "trelvox/base/ListenerList.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/TraceCapture.h"

namespace {

using trelvox::base::ListenerList;
using trelvox::base::ScriptText;
using trelvox::base::TraceSite;
using List = ListenerList<int>;

// Walks are given this place as their origin; a text thrown by a callable is traced with it in
// front.
constexpr TraceSite kSite{"engine/Engine.cpp", 42};

TEST(ListenerList, CallsInOrderWithArgumentsAndTheList) {
    List list;
    std::vector<std::string> calls;
    // The question mark would show up in the result if the callable were handed a list other than
    // the one being walked.
    list.add([&](int v, List& l) { calls.push_back("a" + std::to_string(v) + (&l == &list ? "" : "?")); });
    list.add([&](int v, List&) { calls.push_back("b" + std::to_string(v)); });
    list.walk(kSite, 7);
    EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));
}

// In the first walk the removal shifts b from place 1 to place 0, and the walk stays at 0, so b
// still runs. The second walk finds b alone, which gives a, b, b.
TEST(ListenerList, SelfRemovalDoesNotSkipTheNext) {
    List list;
    std::vector<std::string> calls;
    list.add([&](int, List& l) {
        calls.push_back("a");
        l.removeCurrent();
    });
    list.add([&](int, List&) { calls.push_back("b"); });
    list.walk(kSite, 0);
    list.walk(kSite, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b", "b"}));
    EXPECT_EQ(list.size(), 1u);
}

// The end of the list is looked at anew after each call: the list has one entry when the walk
// starts and two when the first call returns.
TEST(ListenerList, AppendedDuringWalkRunsInSameWalk) {
    List list;
    std::vector<std::string> calls;
    bool added = false;
    list.add([&](int, List& l) {
        calls.push_back("a");
        if (!added) {
            added = true;
            l.add([&](int, List&) { calls.push_back("late"); });
        }
    });
    list.walk(kSite, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "late"}));
}

// Two calls in the first walk and one in the second make 3. remove takes out a single occurrence,
// and the entry returned by add serves both to list the callable again and to remove it.
TEST(ListenerList, DuplicateEntryIsCalledTwiceAndRemovedOnce) {
    List list;
    int count = 0;
    auto e = list.add([&](int, List&) { ++count; });
    list.add(e);
    list.walk(kSite, 0);
    EXPECT_EQ(count, 2);
    EXPECT_TRUE(list.remove(e));
    list.walk(kSite, 0);
    EXPECT_EQ(count, 3);
}

// A ScriptText ends just the callable that threw it. It becomes one trace line, and c still runs.
TEST(ListenerList, ThrownTextIsTracedAtTheSiteAndWalkGoesOn) {
    trelvox::testing::TraceCapture capture;
    List list;
    std::vector<std::string> calls;
    list.add([&](int, List&) { calls.push_back("a"); });
    list.add([&](int, List&) { throw ScriptText("boom"); });
    list.add([&](int, List&) { calls.push_back("c"); });
    list.walk(kSite, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "c"}));
    ASSERT_EQ(capture.lines().size(), 1u);
    EXPECT_EQ(capture.lines()[0], "engine/Engine.cpp:42: boom");
}

// Unlike a normal return, a throw moves the walk on even if the entry has removed itself. The
// removal shifts the second callable to place 0, the walk goes on to place 1, and that is now c.
TEST(ListenerList, RemoveThenThrowAdvancesPastTheMovedEntry) {
    trelvox::testing::TraceCapture capture;
    List list;
    std::vector<std::string> calls;
    list.add([&](int, List& l) {
        l.removeCurrent();
        throw ScriptText("gone");
    });
    list.add([&](int, List&) { calls.push_back("skipped"); });
    list.add([&](int, List&) { calls.push_back("c"); });
    list.walk(kSite, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"c"}));
}

// After a call the walk advances when the called entry is still listed
// anywhere, not only in its own slot; the entry behind it is then skipped.
TEST(ListenerList, AdvancesWhenTheCalledEntryIsListedAnywhere) {
    struct Case {
        const char* name;
        bool twice;                                             // `first` listed twice in a row
        // The list has zero at place 0 and `first` at place 1. Removing zero shifts `first` to 0
        // and the second to 1; as `first` is still listed, the walk goes on to place 2, the third.
        // When `first` re-adds itself at the end, the same step skips the second and later reaches
        // `first` again. With two occurrences, one removal leaves the other in place 1, so nothing
        // is skipped.
        std::function<void(List&, const List::Entry&)> during;  // what `first` does in its first call
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"removes the entry before it",
         false,
         [](List& l, const List::Entry&) { l.remove(l.at(0)); },
         {"zero", "first", "third"}},
        {"removes itself and appends itself again",
         false,
         [](List& l, const List::Entry& self) {
             l.removeCurrent();
             l.add(self);
         },
         {"zero", "first", "third", "first"}},
        {"removes one of its two occurrences",
         true,
         [](List& l, const List::Entry& self) { l.remove(self); },
         {"zero", "first", "second", "third"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List list;
        std::vector<std::string> calls;
        // Limits the change to the first call; `first` is reached again in the second case and
        // would otherwise append itself without end.
        bool once = false;
        // Declared ahead of the callable, which captures it by reference and reads it during the
        // walk, when add has long returned the entry.
        List::Entry first;
        list.add([&](int, List&) { calls.push_back("zero"); });
        first = list.add([&](int, List& l) {
            calls.push_back("first");
            if (!once) {
                once = true;
                c.during(l, first);
            }
        });
        if (c.twice) list.add(first);
        list.add([&](int, List&) { calls.push_back("second"); });
        list.add([&](int, List&) { calls.push_back("third"); });
        list.walk(kSite, 0);
        EXPECT_EQ(calls, c.calls);
    }
}

// Only script texts are turned into trace lines. A std::logic_error leaves walk at once, so the
// second callable does not run.
TEST(ListenerList, OtherErrorsEndTheWalkAndGoUp) {
    List list;
    std::vector<std::string> calls;
    list.add([&](int, List&) { throw std::logic_error("fatal"); });
    list.add([&](int, List&) { calls.push_back("b"); });
    EXPECT_THROW(list.walk(kSite, 0), std::logic_error);
    EXPECT_TRUE(calls.empty());
}

// An empty callable may be added. Calling it leaves a trace and does not keep the next one from
// running.
TEST(ListenerList, NullEntryIsTracedAsNullFunctionPointer) {
    trelvox::testing::TraceCapture capture;
    List list;
    int count = 0;
    list.add(List::Callable{});
    list.add([&](int, List&) { ++count; });
    list.walk(kSite, 0);
    EXPECT_EQ(count, 1);
    EXPECT_TRUE(capture.contains("Null Function Pointer"));
}

// The callable being called, and others the walk may still call, stay
// alive while the walk runs, whatever is taken out of the list.
TEST(ListenerList, ACallableThatEmptiesItsListRunsOn) {
    List list;
    std::vector<std::string> calls;
    // Captured by value, so the callable owns a share of the text; the use count shows later
    // whether the callable itself has been destroyed.
    auto tail = std::make_shared<std::string>("kept");
    list.add([&calls, tail](int, List& l) {
        l.clear();
        calls.push_back(*tail);  // its own captures are still there
        // The list is empty at this point, so the new entry lands in place 0. The walk has stayed
        // there, as the called entry is gone, and runs it next.
        l.add([&calls](int, List&) { calls.push_back("added"); });
    });
    list.add([&calls](int, List&) { calls.push_back("never"); });
    list.walk(kSite, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"kept", "added"}));
    EXPECT_EQ(tail.use_count(), 1) << "the removed callable is let go once the walk ends";
    EXPECT_EQ(list.size(), 1u);
}

// The inner walk calls both entries with 1, and the flag keeps it from nesting further. Back in
// the outer call the entry removes itself, b shifts to place 0 and runs with the outer argument 0.
TEST(ListenerList, NestedWalkKeepsTheOuterCurrentEntry) {
    List list;
    std::vector<std::string> calls;
    bool inner = false;
    list.add([&](int, List& l) {
        calls.push_back("outer");
        if (!inner) {
            inner = true;
            l.walk(kSite, 1);
            l.removeCurrent();  // must remove this entry, not whatever the inner walk called last
        }
    });
    list.add([&](int v, List&) { calls.push_back("b" + std::to_string(v)); });
    list.walk(kSite, 0);
    EXPECT_EQ(calls, (std::vector<std::string>{"outer", "outer", "b1", "b0"}));
    EXPECT_EQ(list.size(), 1u);
}

}  // namespace
