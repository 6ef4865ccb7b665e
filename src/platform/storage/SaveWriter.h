#pragma once

#include <atomic>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/storage/FileWriter.h"

namespace platform::storage {

// Writes files on a thread of its own, so that whoever saves only hands the
// bytes over: a slow disk (its syncs take a frame or ten) never holds up the
// caller. Writes run one at a time, in the order they were handed over; a
// file handed over again before its write began is written once, with the
// newest bytes, where the older ones stood in the queue. One per process, so
// that every reader of a file sees the bytes in hand for it, whichever store
// handed them over.
//
// A failed write is kept for takeFailures() (the thread that reports errors
// is the caller's, not this one). At exit the writes in hand are finished
// and what failed and was never taken is written to standard error. A child
// made by fork() starts with nothing in hand: its parent writes its own.
class SaveWriter {
public:
    // Does the whole write of one file, on the writer's thread.
    using Write = std::function<WriteResult(std::string_view bytes)>;
    struct Failure {
        std::filesystem::path file;
        std::string message;
    };

    static SaveWriter& get();

    // Queues the write, or puts the bytes in place of those of the file's
    // write not yet begun. Where no thread can be started it writes at once,
    // in the caller.
    void submit(const std::filesystem::path& file, std::string bytes, Write write);

    // The newest bytes handed over for the file whose write has not ended.
    std::optional<std::string> inHand(const std::filesystem::path& file) const;
    bool holds(const std::filesystem::path& file) const;

    // Blocks until no write of the file, or of a file in the folder, or of
    // any file, is in hand.
    void wait(const std::filesystem::path& file);
    void waitForFolder(const std::filesystem::path& folder);
    void waitForAll();

    // The writes that failed since the last call, oldest first.
    std::vector<Failure> takeFailures();
    bool hasFailures() const { return failed_.load(std::memory_order_acquire); }

    SaveWriter() = default;
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

private:
    struct Job {
        std::filesystem::path file;
        std::shared_ptr<const std::string> bytes;
        Write write;
    };

    void run();
    bool startThread();
    // Runs the job and keeps its failure; called without the lock.
    static std::optional<Failure> perform(const Job& job);
    void keep(Failure failure);
    void waitUntil(std::unique_lock<std::mutex>& lock,
                   const std::function<bool(const std::filesystem::path&)>& matches);
    void finish();

    static void beforeFork();
    static void afterForkInParent();
    static void afterForkInChild();
    static void atExit();

    mutable std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Job> pending_;
    std::optional<Job> current_;
    std::vector<Failure> failures_;
    std::atomic<bool> failed_{false};
    bool stopping_ = false;
    bool finished_ = false;  // at exit: writes from then on happen in the caller
    // Never destroyed: a child of fork() forgets its parent's thread.
    std::thread* thread_ = nullptr;
    SaveWriter* parent_ = nullptr;  // the parent's writer, in a child of fork()
};

}  // namespace platform::storage
