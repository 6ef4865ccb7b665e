/*
 * Drives tweens by hand with fixed millisecond steps and checks what one step does to their time,
 * values, flags and callbacks. A start call puts a tween on the active list; TweenManager::update
 * walks that list, advances the tweens and moves those that reach their duration to the finished
 * list. Both lists are static state shared between tests, so the fixture resets them around each
 * one. Callbacks are attached before the start where a zero duration matters, because such a tween
 * completes inside the start call. The later tests change the lists from within callbacks, while
 * the walk is still running.
 */
#include "trelvox/utils/motion/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

using namespace trelvox::utils::motion;

namespace {

class TweenTest : public ::testing::Test {
protected:
    void SetUp() override { TweenManager::resetStatics(); }
    void TearDown() override { TweenManager::resetStatics(); }

    // Counts entries by address instead of asking whether one exists, so a tween listed twice
    // gives 2 and fails a check against 1.
    static std::size_t countListed(const TweenObject& t) {
        const auto& a = TweenManager::activeObjects();
        return std::size_t(std::count(a.begin(), a.end(), &t));
    }
    static bool inFinished(const TweenObject& t) {
        const auto& f = TweenManager::finishedObjects();
        return std::find(f.begin(), f.end(), &t) != f.end();
    }
};

}  // namespace

// Steps of 10 ms: the step at which each duration completes and the times seen.
TEST_F(TweenTest, TimelineByDuration) {
    // Time is capped at the duration: 25 ms in steps of 10 gives 10, 20, 25, not 30. The same cap
    // takes a duration of -5 straight to -5 on the first step, so it completes there. Only zero
    // completes without a step.
    struct Case {
        int duration;
        int completesAtStep;     // 0: inside the start call
        std::vector<int> times;  // time after each step up to completion
    } cases[] = {
        {25, 3, {10, 20, 25}}, {5, 1, {5}}, {0, 0, {}}, {-5, 1, {-5}}, {30, 3, {10, 20, 30}}, {10, 1, {10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("duration " + std::to_string(c.duration));
        TweenManager::resetStatics();
        TweenFloat t;
        int completedAt = -1, step = 0, updates = 0;
        std::vector<std::string> order;
        // The lambdas hold references to locals of this loop pass, and the tween is declared in
        // the same pass, so neither is used after the other is gone.
        t.doOnUpdate([&] {
            ++updates;
            order.push_back("update");
        });
        t.doOnComplete([&] {
            completedAt = step;
            order.push_back("complete");
            // The flags have already switched when the completion callback runs, so a callback can
            // read the final state or start the tween again.
            EXPECT_FALSE(t.active);
            EXPECT_TRUE(t.finished);
        });
        t.tween(100, 200, &Easing::quadIn, c.duration);
        if (c.completesAtStep == 0) {
            EXPECT_EQ(completedAt, 0);
            // A zero duration is stored as 1 and time is set to 1 as well, which puts the tween at
            // its end value.
            EXPECT_EQ(t.duration, 1);
            EXPECT_EQ(t.time, 1);
            EXPECT_EQ(t.value, 200);
            EXPECT_FALSE(t.listed());
            EXPECT_TRUE(inFinished(t));
            // Beginning a step empties the finished list and clears the updated flag, so both
            // describe the latest step only.
            TweenManager::update(10);
            EXPECT_FALSE(inFinished(t));
            EXPECT_FALSE(t.updated);
            continue;
        }
        EXPECT_EQ(t.value, 100);  // until the first advance
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            ++step;
            TweenManager::update(10);
            EXPECT_EQ(t.time, c.times[i]);
            // Before the last listed time completedAt must still be -1. For duration 25 that holds
            // at steps 1 and 2, and step 3 sets it to 3.
            EXPECT_EQ(completedAt, i + 1 == c.times.size() ? c.completesAtStep : -1);
        }
        EXPECT_EQ(t.value, 200);
        EXPECT_TRUE(t.updated);  // until the next step begins
        EXPECT_TRUE(inFinished(t));
        ++step;
        TweenManager::update(10);
        EXPECT_FALSE(t.updated);
        EXPECT_EQ(completedAt, c.completesAtStep);
        // The extra step after completion must not call the update callback again, so the count
        // equals the number of listed times.
        EXPECT_EQ(updates, int(c.times.size()));
        EXPECT_EQ(order.back(), "complete");
        // Indexing two from the end is valid because the zero case has already left the loop, so
        // at least one update precedes the completion.
        EXPECT_EQ(order[order.size() - 2], "update");
    }
}

TEST_F(TweenTest, ValuesFollowTheCurve) {
    TweenFloat2 t;
    t.tween(0, 10, 100, 50, &Easing::quadIn, 40);
    EXPECT_EQ(t.value1, 0);
    EXPECT_EQ(t.value2, 100);
    TweenManager::update(20);
    // Half of the 40 ms gives a ratio of 0.5, which quadIn squares to 0.25, so the values are 2.5
    // and 87.5. The fraction is exact in binary, which lets the test compare without a tolerance.
    EXPECT_EQ(t.value1, 0 * (1 - 0.25) + 10 * 0.25);
    EXPECT_EQ(t.value2, 100 * (1 - 0.25) + 50 * 0.25);
    TweenManager::update(20);
    EXPECT_EQ(t.value1, 10);
    EXPECT_EQ(t.value2, 50);

    TweenFloat f;
    f.tween(1, 2, nullptr, 10);  // null easing is linear
    EXPECT_EQ(f.easing, &Easing::linear);
}

TEST_F(TweenTest, ZeroDurationRunsOnlyCallbacksSetBeforeTheStart) {
    TweenFloat t;
    int calls = 0;
    // The tween has already completed when doOnComplete is chained on, so the callback misses this
    // run. It stays attached and fires on the next start.
    t.tween(0, 5, nullptr, 0).doOnComplete([&] { ++calls; });
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(t.finished);
    t.tween(0, 5, nullptr, 0);
    EXPECT_EQ(calls, 1);
}

TEST_F(TweenTest, PauseKeepsTimeAndResumes) {
    TweenFloat t;
    t.tween(0, 100, nullptr, 50);
    TweenManager::update(10);
    t.paused = true;
    TweenManager::update(10);
    TweenManager::update(10);
    EXPECT_EQ(t.time, 10);
    // 10 of 50 ms on a linear curve from 0 to 100 gives 20. The two paused steps add nothing, so
    // the next step continues at 20 ms and 40.
    EXPECT_EQ(t.value, 20);
    t.paused = false;
    TweenManager::update(10);
    EXPECT_EQ(t.time, 20);
    EXPECT_EQ(t.value, 40);
}

TEST_F(TweenTest, RestartInPlaceAndCancel) {
    TweenFloat a, b;
    a.tween(0, 1, nullptr, 100);
    b.tween(0, 1, nullptr, 100);
    TweenManager::update(10);
    a.paused = true;
    a.tween(5, 6, nullptr, 100);  // restart: unpaused, time 0, still once in the list
    EXPECT_FALSE(a.paused);
    EXPECT_EQ(a.time, 0);
    EXPECT_EQ(countListed(a), 1u);
    EXPECT_EQ(TweenManager::activeObjects().size(), 2u);

    int calls = 0;
    b.doOnUpdate([&] { ++calls; }).doOnComplete([&] { ++calls; });
    b.paused = true;
    TweenManager::cancel(b);
    EXPECT_FALSE(b.active || b.paused || b.updated || b.finished);
    EXPECT_EQ(countListed(b), 0u);
    TweenManager::cancel(b);  // not listed: nothing
    TweenManager::update(10);
    EXPECT_EQ(calls, 0);
    // Cancelling leaves time where it was, at 10, and runs neither callback.
    EXPECT_EQ(b.time, 10);
}

TEST_F(TweenTest, FinishOfAPausedTweenUnlistsWithoutAdvancing) {
    TweenFloat t;
    int calls = 0;
    t.doOnComplete([&] { ++calls; });
    t.tween(0, 1, nullptr, 100);
    TweenManager::update(10);
    t.paused = true;
    TweenManager::finish(t);
    EXPECT_EQ(calls, 0);
    // Pausing blocks the jump to the end, so the tween keeps active set and its completion
    // callback stays silent, although it has changed lists.
    EXPECT_TRUE(t.active);
    EXPECT_EQ(t.time, 10);
    EXPECT_FALSE(t.listed());
    EXPECT_TRUE(inFinished(t));
}

TEST_F(TweenTest, WalkRunsFromTheLastPositionAndDefersNewTweens) {
    std::vector<std::string> order;
    TweenTimer a, b, c, late;
    a.doOnUpdate([&] { order.push_back("a"); });
    b.doOnUpdate([&] {
        order.push_back("b");
        // The new tween is appended behind the position the walk has reached, so it waits for the
        // next step, where it comes first. The listed check stops that next step from restarting
        // it.
        if (!late.listed()) late.tween(100);
    });
    c.doOnUpdate([&] { order.push_back("c"); });
    late.doOnUpdate([&] { order.push_back("late"); });
    a.tween(100);
    b.tween(100);
    c.tween(100);
    TweenManager::update(10);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "a"}));
    order.clear();
    TweenManager::update(10);
    EXPECT_EQ(order, (std::vector<std::string>{"late", "c", "b", "a"}));
}

TEST_F(TweenTest, CancelFromACallbackSkipsTheCancelledTween) {
    std::vector<std::string> order;
    TweenTimer a, b, c;
    a.doOnUpdate([&] { order.push_back("a"); });
    b.doOnUpdate([&] { order.push_back("b"); });
    c.doOnUpdate([&] {
        order.push_back("c");
        // Removal fills the gap with the last entry: a, b, c becomes c, b. The walk goes on to b
        // at index 1 and then finds c again at index 0, hence c, b, c. The second cancel finds a
        // unlisted and does nothing.
        TweenManager::cancel(a);  // c moves into a's place, already advanced
    });
    a.tween(100);
    b.tween(100);
    c.tween(100);
    TweenManager::update(10);
    EXPECT_EQ(order, (std::vector<std::string>{"c", "b", "c"}));
    EXPECT_EQ(a.time, 0);
}

TEST_F(TweenTest, CallbacksThatEmptyTheListDoNotOverrun) {
    TweenTimer a, b, c;
    c.doOnUpdate([&] {
        // The list shrinks from three entries to none while the walk stands at index 2, so the
        // walk has to check its position against the current size before reading the next entry.
        TweenManager::cancel(a);
        TweenManager::cancel(b);
        TweenManager::cancel(c);
    });
    a.tween(100);
    b.tween(100);
    c.tween(100);
    TweenManager::update(10);
    EXPECT_TRUE(TweenManager::activeObjects().empty());
    // Finishing others from a completion callback keeps the list whole.
    TweenTimer d, e, f;
    f.doOnComplete([&] {
        TweenManager::finish(d);
        TweenManager::finish(e);
    });
    d.tween(100);
    e.tween(100);
    f.tween(10);
    TweenManager::update(10);
    EXPECT_TRUE(TweenManager::activeObjects().empty());
    EXPECT_TRUE(d.finished && e.finished && f.finished);
    // All three count as finished in this step: f by reaching 10 ms, d and e by being taken to
    // their end from its callback. The cancelled a, b and c are not among them.
    EXPECT_EQ(TweenManager::finishedObjects().size(), 3u);
}

TEST_F(TweenTest, RestartFromOwnCompletionIsListedOnce) {
    TweenTimer t;
    int completions = 0;
    t.doOnComplete([&] {
        // The restart happens while the manager is still completing this tween, so the unlisting
        // of the old run must not remove the new one. Steps 1, 3 and 5 complete; the third
        // completion does not restart.
        if (++completions < 3) t.tween(20);
    });
    t.tween(10);
    TweenManager::update(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(countListed(t), 1u);
    EXPECT_TRUE(t.active);
    EXPECT_FALSE(inFinished(t));
    TweenManager::update(10);
    EXPECT_EQ(completions, 1);
    TweenManager::update(10);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(countListed(t), 1u);
    TweenManager::update(10);
    TweenManager::update(10);
    EXPECT_EQ(completions, 3);
    EXPECT_EQ(countListed(t), 0u);
    TweenManager::update(10);
    EXPECT_EQ(completions, 3);

    // The same through finish, for a zero-duration restart chain.
    TweenTimer z;
    int zc = 0;
    z.doOnComplete([&] {
        // The inner start runs before the outer tween(0) has returned, and the outer call must
        // leave the new 30 ms run listed and active.
        if (++zc == 1) z.tween(30);
    });
    z.tween(0);
    EXPECT_EQ(zc, 1);
    EXPECT_EQ(countListed(z), 1u);
    EXPECT_TRUE(z.active);
}

TEST_F(TweenTest, ThrowingCompletionDoesNotCompleteAgain) {
    TweenTimer bad, other;
    int completions = 0, otherUpdates = 0;
    bad.doOnComplete([&] {
        ++completions;
        throw std::runtime_error("boom");
    });
    other.doOnUpdate([&] { ++otherUpdates; });
    other.tween(100);
    bad.tween(10);  // last position: advanced first
    EXPECT_THROW(TweenManager::update(10), std::runtime_error);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(otherUpdates, 0);  // the walk stopped
    // The tween has left the active list even though its callback threw. Were it still there, the
    // next step would complete it again and throw once more.
    EXPECT_FALSE(bad.listed());
    EXPECT_TRUE(inFinished(bad));
    TweenManager::update(10);
    TweenManager::update(10);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(otherUpdates, 2);

    TweenTimer viaFinish;
    viaFinish.doOnComplete([] { throw std::runtime_error("again"); });
    // With a zero duration the callback runs inside the start call, so the exception reaches the
    // caller of tween rather than of update.
    EXPECT_THROW(viaFinish.tween(0), std::runtime_error);
    EXPECT_FALSE(viaFinish.listed());
}

TEST_F(TweenTest, DestroyedTweensLeaveTheLists) {
    TweenTimer keep;
    keep.tween(100);
    {
        TweenTimer gone;
        gone.tween(100);
        TweenTimer done;
        done.tween(0);
        EXPECT_EQ(TweenManager::activeObjects().size(), 2u);
    }
    EXPECT_EQ(TweenManager::activeObjects().size(), 1u);
    // No step has run since done finished, so the list can only be empty because destruction
    // removed it. The lists hold plain addresses, which would dangle otherwise.
    EXPECT_TRUE(TweenManager::finishedObjects().empty());
    // A callback that destroys another tween the walk has yet to visit.
    auto victim = std::make_unique<TweenTimer>();
    TweenTimer killer;
    victim->tween(100);
    // Destroying victim moves killer into its place, so the walk can meet killer again in the same
    // step; resetting the now empty pointer is harmless.
    killer.doOnUpdate([&] { victim.reset(); });
    killer.tween(100);
    TweenManager::update(10);
    EXPECT_EQ(TweenManager::activeObjects().size(), 2u);
    // A tween destroyed by its own completion callback.
    auto self = std::make_unique<TweenTimer>();
    // The tween is destroyed from its update callback in the very step that brings it to its
    // duration, so the walk must not touch it once the callback returns.
    self->doOnUpdate([&] { self.reset(); });
    self->tween(10);
    TweenManager::update(10);
    EXPECT_EQ(self, nullptr);
    EXPECT_EQ(TweenManager::activeObjects().size(), 2u);
}

TEST_F(TweenTest, ResetStaticsStopsOldTweens) {
    TweenTimer t;
    t.tween(100);
    TweenManager::update(10);
    TweenManager::resetStatics();
    TweenManager::update(10);
    EXPECT_EQ(t.time, 10);
    // Resetting drops the lists but leaves the tweens' own fields alone, so t still says active
    // while no step reaches it.
    EXPECT_TRUE(t.active);
    t.tween(20);  // a new start lists it in the new list
    EXPECT_EQ(countListed(t), 1u);
    TweenManager::update(10);
    EXPECT_EQ(t.time, 10);
}

TEST_F(TweenTest, TimerCompletesAtTheThirdStep) {
    auto timer = TweenManager::timer(30);
    int at = 0, step = 0;
    timer->doOnComplete([&] { at = step; });
    // The callback reads step by reference. The fourth pass would change the result to 4 if the
    // timer completed twice.
    for (step = 1; step <= 4; ++step) TweenManager::update(10);
    EXPECT_EQ(at, 3);
}

// Listing a tween that is listed already must not leave a second entry
// behind that outlives the tween.
TEST_F(TweenTest, MarkActiveOfAListedTweenKeepsOneEntry) {
    TweenTimer other;
    other.tween(100);
    {
        TweenTimer t;
        t.tween(100);
        // Removal takes out one entry, so a duplicate would survive both the cancel and the
        // destructor and leave the next step with the address of a dead tween.
        TweenManager::markActive(t);
        EXPECT_EQ(countListed(t), 1u);
        TweenManager::cancel(t);
        EXPECT_EQ(countListed(t), 0u);
        TweenManager::markActive(t);
        TweenManager::markActive(t);
        EXPECT_EQ(countListed(t), 1u);
    }
    EXPECT_EQ(TweenManager::activeObjects().size(), 1u);
    TweenManager::update(10);
    EXPECT_EQ(other.time, 10);
}
