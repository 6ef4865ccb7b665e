#pragma once

// The per-file work of a build (reading and drawing art, drawing glyphs,
// encoding images, rendering and encoding sounds, checking sound files) on
// the processors the process may run on. Internal to the compiler.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "compiler/FileBytes.h"

namespace compiler {

// Jobs that depend on nothing but what they were given, each made of its
// inputs alone, so that their results are the same bytes on any number of
// threads and in any order. With one thread, a job runs as it is added.
class Work {
public:
    struct Job {
        std::size_t index = 0;  // in the order added
        std::string label;      // what it builds, for the message when memory runs out
        std::function<FileBytes()> make;
        // Set once `bytes` or `error` is, and read without the lock: a build
        // looks over all its pending jobs each time it adds one.
        std::atomic<bool> done{false};
        FileBytes bytes;
        std::exception_ptr error;
    };
    using JobRef = std::shared_ptr<Job>;

    // The processors this process may run on (its CPU affinity).
    static int defaultThreads();

    explicit Work(int threads = defaultThreads());
    ~Work();
    Work(const Work&) = delete;
    Work& operator=(const Work&) = delete;

    int threads() const { return int(threads_.size()) + 1; }

    // `make` throws CompileError for a fault of its inputs.
    JobRef add(std::string label, std::function<FileBytes()> make);
    // Whether the job is done, without waiting.
    bool done(const JobRef& job);
    // Waits for the job, running it on this thread if no worker has taken it.
    void wait(const JobRef& job);
    // Runs a queued job, or waits a while for a running one to end.
    void waitForAny();
    // Jobs added after `index` need not run any more: the build has failed
    // at a job before them.
    void cancelAfter(std::size_t index);

private:
    void work();
    void run(Job& job);
    // Runs one queued job on this thread; false when none was queued.
    bool runOne(std::unique_lock<std::mutex>& lock);

    std::vector<std::thread> threads_;
    std::mutex mutex_;
    std::condition_variable queued_, finished_;
    std::deque<JobRef> queue_;
    std::size_t added_ = 0, finishedCount_ = 0;
    std::size_t cancelAfter_ = SIZE_MAX;
    bool stop_ = false;
};

// What several jobs need of one piece of work (a drawing that two encodings
// read): made by the first of them to ask, which the others wait for. A
// failure is that job's, and the next to ask tries again.
template <class T>
class MadeOnce {
public:
    explicit MadeOnce(std::function<T()> make) : make_(std::move(make)) {}
    const T& get() {
        std::call_once(once_, [this] {
            value_.emplace(make_());
            make_ = nullptr;
        });
        return *value_;
    }

private:
    std::once_flag once_;
    std::function<T()> make_;
    std::optional<T> value_;
};

}  // namespace compiler
