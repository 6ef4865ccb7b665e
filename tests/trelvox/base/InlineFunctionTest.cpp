/*
 * Checks that InlineFunction copies, moves, empties and calls its callable alike whether that is
 * small or large. One template runs the same steps on Counted and Large, and reads the results
 * from two counters: a static one of live objects and one of calls, shared by the copies of a
 * callable. The other tests cover empty sources and how arguments are passed.
 */
#include "trelvox/base/InlineFunction.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>

namespace {

using trelvox::base::InlineFunction;

// Counts the live copies of a callable, so that a lost or doubled
// destruction shows.
struct Counted {
    static inline int live = 0;
    // Copies share this counter, so the number a call returns tells how many calls came before it
    // through whichever copy.
    std::shared_ptr<int> calls = std::make_shared<int>(0);
    Counted() { ++live; }
    Counted(const Counted& o) : calls(o.calls) { ++live; }
    // Copies the pointer instead of moving it, so the source stays callable; it also counts as
    // live until its own destructor runs.
    Counted(Counted&& o) noexcept : calls(o.calls) { ++live; }
    ~Counted() { --live; }
    int operator()(int x) const { return ++*calls + x; }
};

// Too large to be kept inside.
struct Large : Counted {
    std::array<char, 200> pad{};
};

template <class F>
void copiesMovesAndDestroys() {
    // The count is static and Large inherits it, so each instantiation starts it afresh.
    Counted::live = 0;
    F callable;
    {
        InlineFunction<int(int)> f(callable);
        ASSERT_TRUE(f);
        EXPECT_EQ(f(10), 11);
        InlineFunction<int(int)> copy(f);
        EXPECT_EQ(copy(10), 12) << "a copy shares nothing but what the callable shares";
        InlineFunction<int(int)> moved(std::move(f));
        EXPECT_FALSE(f);
        EXPECT_EQ(moved(0), 3);
        InlineFunction<int(int)> assigned;
        assigned = moved;
        assigned = std::move(copy);
        // The fourth call in all, after f, copy and moved, so 4 + 0. The target held a copy of
        // moved until the line before, which the move assignment had to destroy.
        EXPECT_EQ(assigned(0), 4);
        assigned = nullptr;
        EXPECT_FALSE(assigned);
    }
    EXPECT_EQ(Counted::live, 1) << "only the original is left";
}

TEST(InlineFunction, KeepsSmallCallablesInsideAndLargeOnesOnTheHeapAlike) {
    copiesMovesAndDestroys<Counted>();
    copiesMovesAndDestroys<Large>();
}

TEST(InlineFunction, EmptyCallablesMakeAnEmptyOne) {
    // A null function pointer and an empty std::function are objects in their own right, yet
    // wrapping them must not give something that looks callable.
    int (*none)(int) = nullptr;
    std::function<int(int)> empty;
    for (const InlineFunction<int(int)>& f : {InlineFunction<int(int)>(), InlineFunction<int(int)>(nullptr),
                                              InlineFunction<int(int)>(none), InlineFunction<int(int)>(empty)}) {
        EXPECT_FALSE(f);
        EXPECT_TRUE(f == nullptr);
        EXPECT_THROW(f(1), std::bad_function_call);
    }
}

TEST(InlineFunction, PassesArgumentsThroughAsDeclared) {
    std::string seen;
    InlineFunction<void(const std::string&, std::string&)> f = [](const std::string& in, std::string& out) {
        out = in + "!";
    };
    f("hi", seen);
    EXPECT_EQ(seen, "hi!");
    // A unique_ptr cannot be copied, so this compiles only if the argument is moved all the way
    // through.
    auto owned = std::make_unique<int>(7);
    InlineFunction<int(std::unique_ptr<int>)> take = [](std::unique_ptr<int> p) { return *p; };
    EXPECT_EQ(take(std::move(owned)), 7);
}

}  // namespace
