#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <stdexcept>
#include <vector>

#include "platform/render/ThreadPool.h"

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
                              if (index == 4) throw std::runtime_error("task 4");
                          }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 20);
    // The pool still works afterwards.
    std::atomic<int> again{0};
    pool.run(5, [&](int, int) { ++again; });
    EXPECT_EQ(again.load(), 5);
}

}  // namespace
