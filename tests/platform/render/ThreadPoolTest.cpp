/*
 * Runs batches of tasks on thread pools of several sizes and checks that every index runs exactly
 * once, on a worker number below the pool's size. The tasks record what they did in atomics or in
 * an element of their own index, and the test reads these as soon as run() returns, so the checks
 * rely on run() waiting for all its tasks. The last test narrows the CPU affinity to one processor
 * and has to put it back.
 */
#include <gtest/gtest.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/render/ThreadPool.h"
#include "support/ThreadStarts.h"

using platform::render::ThreadPool;

namespace {

TEST(ThreadPool, EveryTaskRunsOnceOnSomeWorker) {
    for (int threads : {1, 2, 5}) {
        SCOPED_TRACE(threads);
        ThreadPool pool(threads);
        EXPECT_EQ(pool.size(), threads);
        // Calls one after another reuse the same threads.
        for (int count : {0, 1, 3, 64}) {
            std::vector<std::atomic<int>> runs(static_cast<std::size_t>(count));
            // Plain ints are enough, since each index is written by one task alone. The -1 shows
            // up as a failed check if a task never ran.
            std::vector<int> workers(std::size_t(count), -1);
            pool.run(count, [&](int index, int worker) {
                runs[std::size_t(index)]++;
                workers[std::size_t(index)] = worker;
            });
            for (int i = 0; i < count; ++i) {
                EXPECT_EQ(runs[std::size_t(i)].load(), 1) << i;
                EXPECT_GE(workers[std::size_t(i)], 0);
                EXPECT_LT(workers[std::size_t(i)], threads);
            }
        }
    }
}

TEST(ThreadPool, AThrowingTaskLetsTheOthersFinishThenThrowsInTheCaller) {
    ThreadPool pool(3);
    std::atomic<int> ran{0};
    EXPECT_THROW(pool.run(20,
                          [&](int index, int) {
                              ++ran;
                              // The throw comes after the count, so the throwing task is included:
                              // 20, not 19.
                              if (index == 4) throw std::runtime_error("task 4");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 20);
    // The pool still works afterwards.
    std::atomic<int> again{0};
    pool.run(5, [&](int, int) { ++again; });
    EXPECT_EQ(again.load(), 5);
}

// A process at its thread limit: the pool keeps the workers it could start,
// down to the caller alone, and still runs every task and shuts down.
TEST(ThreadPool, APoolWhoseThreadsCannotStartWorksWithThoseItHas) {
    // The size expected is the smaller of asked and starts + 1, because the caller works too: 5
    // asked with 3 starts gives 4, 3 asked with 10 starts gives 3.
    struct Case {
        int asked, starts, size;
    } cases[] = {{5, 0, 1}, {5, 1, 2}, {5, 3, 4}, {3, 10, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.asked) + " asked, " + std::to_string(c.starts) + " threads start");
        // Declared before the pool, so it is in place when the pool starts its threads and
        // outlives it.
        testsupport::FailingThreadStarts failing(c.starts);
        ThreadPool pool(c.asked);
        EXPECT_EQ(pool.size(), c.size);
        for (int call = 0; call < 3; ++call) {
            std::vector<std::atomic<int>> runs(40);
            std::atomic<int> badWorker{0};
            pool.run(40, [&](int index, int worker) {
                runs[std::size_t(index)]++;
                if (worker < 0 || worker >= c.size) ++badWorker;
            });
            int wrong = 0;
            for (const auto& r : runs) wrong += r.load() != 1;
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(badWorker.load(), 0);
        }
    }
}

// Under taskset or a container's CPU set the pool takes the processors the
// process may use, not those the machine has.
TEST(ThreadPool, TheDefaultSizeFollowsTheProcessorsAllowed) {
    cpu_set_t saved;
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    int first = 0;
    while (!CPU_ISSET(first, &saved)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const int size = ThreadPool::defaultSize();
    ThreadPool pool(size);
    // Both sizes are only stored here and checked once the saved affinity is back.
    const int poolSize = pool.size();
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(poolSize, 1);
    // The default stops at 8: 4 allowed processors give 4, 16 give 8.
    EXPECT_EQ(ThreadPool::defaultSize(), std::min(CPU_COUNT(&saved), 8));
}

}  // namespace
