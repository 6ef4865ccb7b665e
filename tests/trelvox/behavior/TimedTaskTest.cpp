// Timed tasks on the engine's clock: when they run, what a callback may do,
// the game's pause, a thrown text, and the end of their scene.
#include <gtest/gtest.h>

#include "support/ScriptEngine.h"

namespace {

using trelvox::behavior::Script;
using trelvox::engine::TimedTask;
using trelvox::testing::ScriptEngine;

// A callback from record() notes the value step has when it runs, not when it was made, so tests
// that move the engine without runs() set step by hand.
class TimedTaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.scene("[]");
        s.start();
    }
    // The steps (1 for the first) in which the callback ran.
    std::vector<int> runs(int steps) {
        for (int i = 1; i <= steps; ++i) {
            step = i;
            s.step();
        }
        return ran;
    }
    TimedTask::Callback record() {
        return [this](TimedTask&) { ran.push_back(step); };
    }
    ScriptEngine s;
    std::vector<int> ran;
    int step = 0;
};

TEST_F(TimedTaskTest, TasksRunWhenTheirTimeIsDue) {
    struct Case {
        const char* name;
        double ms;
        bool repeats;
        std::vector<int> steps;
    };
    // A step takes 10 ms off the timer and the task runs at 0 or below: 15 goes 5, -5 and runs in
    // step 2. Of the two fractions only 10.5 shows that the part is cut off: rounded up to 11 it
    // would leave 1 and run in step 2, while 9.9 runs in step 1 either way.
    const Case cases[] = {
        {"at once", 0, false, {1}},
        {"a negative delay is at once", -5, false, {1}},
        {"15 ms: the second step", 15, false, {2}},
        {"25 ms: the third", 25, false, {3}},
        {"9.9 ms counts 9", 9.9, false, {1}},
        {"10.5 ms counts 10", 10.5, false, {1}},
        // The timer goes 15, 5, -5 (run, 20), 10, 0 (run, 25), 15, 5, -5 (run).
        {"every 25 ms, with the time beyond carried over", 25, true, {3, 5, 8, 10}},
        {"every step", 0, true, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ran.clear();
        auto task = c.repeats ? Script::runPeriodically(c.ms, record()) : Script::runLater(c.ms, record());
        EXPECT_EQ(runs(10), c.steps);
        task->done = true;
        s.step();
        EXPECT_TRUE(s.engine->tasks.empty()) << "a done task leaves the list";
    }
}

TEST_F(TimedTaskTest, ATaskAddedByACallbackIsVisitedInTheSamePass) {
    Script::runLater(0, [this](TimedTask&) {
        ran.push_back(-1);
        Script::runLater(0, record());
    });
    // The -1 marks the outer callback, and step still reads 1 when the inner one runs; put off to
    // the next pass, it would have noted 2.
    EXPECT_EQ(runs(2), (std::vector<int>{-1, 1}));
    EXPECT_TRUE(s.engine->tasks.empty());
}

TEST_F(TimedTaskTest, ACallbackThatClearsRepeatsMakesThatRunTheLast) {
    Script::runPeriodically(10, [this](TimedTask& t) {
        ran.push_back(step);
        // repeats is read after the callback returns, so clearing it in step 2 ends the task
        // there; the four steps left would show a third run.
        if (ran.size() == 2) t.repeats = false;
    });
    EXPECT_EQ(runs(6), (std::vector<int>{1, 2}));
    EXPECT_TRUE(s.engine->tasks.empty());
}

TEST_F(TimedTaskTest, TasksWaitWhileTheGameIsPaused) {
    Script::runLater(20, record());
    s.step();
    // paused is static and outlasts the test, so it is put back below. One step has left 10 of the
    // 20 ms, which the five paused steps must not touch.
    trelvox::engine::Engine::paused = true;
    s.step(5);
    EXPECT_TRUE(ran.empty());
    trelvox::engine::Engine::paused = false;
    step = 7;
    s.step();
    EXPECT_EQ(ran, std::vector<int>{7}) << "the time spent paused does not count";
}

TEST_F(TimedTaskTest, AThrownTextIsTracedAndTheRunCounts) {
    int calls = 0;
    auto once = Script::runLater(0, [&](TimedTask&) {
        ++calls;
        throw trelvox::base::ScriptText("task failed");
    });
    auto again = Script::runPeriodically(20, [&](TimedTask&) {
        ++calls;
        throw trelvox::base::ScriptText("periodic failed");
    });
    Script::runLater(20, record());
    step = 1;
    s.step();
    EXPECT_TRUE(once->done) << "a one-shot that threw is over";
    step = 2;
    s.step();
    EXPECT_EQ(ran, std::vector<int>{2}) << "the pass went on";
    EXPECT_EQ(calls, 2);
    EXPECT_FALSE(again->done);
    EXPECT_EQ(again->timer, 20) << "a repeating task waits its interval again";
    EXPECT_TRUE(s.traces.contains("task failed"));
    EXPECT_TRUE(s.traces.contains("periodic failed"));
}

TEST_F(TimedTaskTest, TasksNeverOutliveTheirScene) {
    auto task = Script::runLater(30, record());
    s.step();
    s.engine->cleanup();
    EXPECT_TRUE(s.engine->tasks.empty());
    s.engine->loadScene(0);
    // The 20 ms the task had left would run out within these 50, so a task carried over would
    // show.
    s.step(5);
    EXPECT_TRUE(ran.empty());
    EXPECT_EQ(Script::getStepSize(), 10);
}

TEST_F(TimedTaskTest, AnIntervalBeyondTheIntegerRangeIsHeldAtItsEdge) {
    // Taking 10 from the lowest int32 would wrap to 2147483638 ms, nearly 25 days; held at the
    // edge, the timer stays due and the task runs in each of the three steps.
    auto task = Script::runPeriodically(-2147483648.0, record());
    for (int i = 0; i < 3; ++i) s.step();
    EXPECT_EQ(ran.size(), 3u);
    EXPECT_EQ(task->timer, std::numeric_limits<int32_t>::min()) << "no wrap to a long wait";
}

}  // namespace
