#include "compiler/Work.h"

#include <algorithm>
#include <new>
#include <system_error>

#include "compiler/Build.h"
#include "platform/system/Process.h"

namespace compiler {

int Work::defaultThreads() { return platform::system::allowedProcessors(); }

Work::Work(int threads) {
    // The thread that adds jobs works too, while it waits for them.
    for (int i = 1; i < threads; ++i) {
        try {
            threads_.emplace_back([this] { work(); });
        } catch (const std::system_error&) {
            break;  // at the process's thread limit: fewer workers
        } catch (const std::bad_alloc&) {
            break;
        }
    }
}

Work::~Work() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
        queue_.clear();
    }
    queued_.notify_all();
    for (auto& t : threads_) t.join();
}

void Work::run(Job& job) {
    // A job run by the thread that adds them must not leave its name there.
    const std::string before = nowBuilding();
    building(job.label);
    try {
        job.bytes = job.make();
    } catch (const std::bad_alloc&) {
        job.error = std::make_exception_ptr(CompileError("out of memory while building " + job.label));
    } catch (...) {
        job.error = std::current_exception();
    }
    job.make = nullptr;  // its inputs are not needed any more
    building(before);
}

Work::JobRef Work::add(std::string label, std::function<FileBytes()> make) {
    auto job = std::make_shared<Job>();
    job->label = std::move(label);
    job->make = std::move(make);
    std::unique_lock<std::mutex> lock(mutex_);
    job->index = added_++;
    if (threads_.empty()) {
        lock.unlock();
        run(*job);
        job->done = true;
        return job;
    }
    queue_.push_back(job);
    lock.unlock();
    queued_.notify_one();
    return job;
}

bool Work::runOne(std::unique_lock<std::mutex>& lock) {
    if (queue_.empty()) return false;
    JobRef job = std::move(queue_.front());
    queue_.pop_front();
    if (job->index > cancelAfter_) {
        job->done = true;
        job->make = nullptr;
        ++finishedCount_;
        finished_.notify_all();
        return true;
    }
    lock.unlock();
    run(*job);
    lock.lock();
    job->done = true;
    ++finishedCount_;
    finished_.notify_all();
    return true;
}

void Work::work() {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        queued_.wait(lock, [&] { return stop_ || !queue_.empty(); });
        if (stop_) return;
        runOne(lock);
    }
}

bool Work::done(const JobRef& job) { return job->done.load(std::memory_order_acquire); }

void Work::wait(const JobRef& job) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Another queued job may be long: the caller waits for this one alone.
    auto queued = std::find(queue_.begin(), queue_.end(), job);
    if (queued != queue_.end()) {
        queue_.erase(queued);
        queue_.push_front(job);
        runOne(lock);
    }
    finished_.wait(lock, [&] { return job->done.load(); });
}

void Work::waitForAny() {
    std::unique_lock<std::mutex> lock(mutex_);
    const std::size_t seen = finishedCount_;
    // A job may have ended just before: the wait is short, and the caller looks again.
    if (!runOne(lock))
        finished_.wait_for(lock, std::chrono::milliseconds(100),
                           [&] { return finishedCount_ != seen || !queue_.empty(); });
}

void Work::cancelAfter(std::size_t index) {
    std::lock_guard<std::mutex> lock(mutex_);
    cancelAfter_ = std::min(cancelAfter_, index);
}

}  // namespace compiler
