#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace platform::render {

// A few threads that share out the tasks of one call at a time. The caller
// works too, as worker 0, so a pool of one starts no thread. A thread that
// cannot be started (the process is at its thread or memory limit) leaves
// the pool with the workers it has: size() tells how many.
class ThreadPool {
public:
    // Starts a worker's thread; tests put one here that fails.
    using Starter = std::thread (*)(std::function<void()> body);
    static Starter starter;

    explicit ThreadPool(int threads);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    int size() const { return int(threads_.size()) + 1; }
    // The workers a pool has unless told otherwise: the processors this
    // process may run on, up to eight.
    static int defaultSize();
    // Runs task(index, worker) for every index in [0, count), each once, and
    // returns when all are done. The first exception a task throws is thrown
    // here, after the others have finished.
    void run(int count, const std::function<void(int, int)>& task);

private:
    void work(int worker);
    // Takes and runs tasks of the current call until none are left.
    void drain(int worker);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    const std::function<void(int, int)>* task_ = nullptr;
    int count_ = 0;
    int next_ = 0;
    int running_ = 0;
    std::uint64_t call_ = 0;
    bool stop_ = false;
    std::exception_ptr error_;
};

}  // namespace platform::render
