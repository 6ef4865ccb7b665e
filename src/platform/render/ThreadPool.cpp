/*
 * Hands out the indices of one call at a time to worker threads and the caller. run() publishes
 * the task under the mutex and raises call_; each woken worker and the caller then drain indices
 * from next_, and run() returns once none is left or running. One set of fields describes the
 * current call, so calls to run() must not overlap or nest.
 */
#include "platform/render/ThreadPool.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "platform/system/Process.h"

namespace platform::render {

namespace {

std::thread startThread(std::function<void()> body) { return std::thread(std::move(body)); }

}  // namespace

ThreadPool::Starter ThreadPool::starter = startThread;

int ThreadPool::defaultSize() {
    // Under taskset or a container's CPU set, threads beyond the processors allowed only take turns.
    return std::clamp(system::allowedProcessors(), 1, 8);
}

ThreadPool::ThreadPool(int threads) {
    // Reserved so that push_back cannot fail after a thread has started; destroying a joinable
    // std::thread ends the program.
    threads_.reserve(std::size_t(std::max(threads - 1, 0)));
    for (int i = 1; i < threads; ++i) {
        try {
            threads_.push_back(starter([this, i] { work(i); }));
        } catch (const std::system_error&) {
            break;
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

ThreadPool::~ThreadPool() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) t.join();
}

void ThreadPool::drain(int worker) {
    std::unique_lock<std::mutex> lock(mutex_);
    while (next_ < count_) {
        int index = next_++;
        ++running_;
        const auto* task = task_;
        lock.unlock();
        // An exception is kept, not passed on: it would end a worker's thread, and running_ would
        // never return to 0.
        try {
            (*task)(index, worker);
        } catch (...) {
            std::lock_guard<std::mutex> relock(mutex_);
            if (!error_) error_ = std::current_exception();
        }
        lock.lock();
        --running_;
    }
    if (running_ == 0) done_.notify_all();
}

void ThreadPool::work(int worker) {
    std::uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            // Comparing call numbers lets a late worker join the current call, or find count_ at 0
            // and sleep again.
            wake_.wait(lock, [&] { return stop_ || call_ != seen; });
            if (stop_) return;
            seen = call_;
        }
        drain(worker);
    }
}

void ThreadPool::run(int count, const std::function<void(int, int)>& task) {
    if (count <= 0) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        task_ = &task;
        count_ = count;
        next_ = 0;
        error_ = nullptr;
        ++call_;
    }
    wake_.notify_all();
    drain(0);
    std::exception_ptr error;
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return next_ >= count_ && running_ == 0; });
        task_ = nullptr;
        count_ = 0;
        next_ = 0;
        error = error_;
        error_ = nullptr;
    }
    if (error) std::rethrow_exception(error);
}

}  // namespace platform::render
