#include "platform/storage/SaveWriter.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <system_error>
#include <utility>

#include <pthread.h>

namespace platform::storage {

namespace fs = std::filesystem;

namespace {

SaveWriter*& instance() {
    static SaveWriter* writer = nullptr;
    return writer;
}

}  // namespace

SaveWriter& SaveWriter::get() {
    static std::once_flag once;
    std::call_once(once, [] {
        instance() = new SaveWriter;
        ::pthread_atfork(&SaveWriter::beforeFork, &SaveWriter::afterForkInParent, &SaveWriter::afterForkInChild);
        std::atexit(&SaveWriter::atExit);
    });
    return *instance();
}

void SaveWriter::submit(const fs::path& file, std::string bytes, Write write) {
    auto shared = std::make_shared<const std::string>(std::move(bytes));
    std::unique_lock lock(mutex_);
    for (Job& job : pending_)
        if (job.file == file) {
            job.bytes = std::move(shared);
            job.write = std::move(write);
            return;
        }
    Job job{file, std::move(shared), std::move(write)};
    if (finished_ || !startThread()) {
        // Nothing of this file is in hand then: with no thread, every write
        // before this one ended in its caller too.
        lock.unlock();
        if (auto failure = perform(job)) {
            lock.lock();
            keep(std::move(*failure));
        }
        return;
    }
    pending_.push_back(std::move(job));
    work_.notify_one();
}

bool SaveWriter::startThread() {
    if (thread_) return true;
    try {
        thread_ = new std::thread([this] { run(); });
    } catch (const std::system_error&) {
        // At the process's thread limit: this write is done in the caller,
        // and the next one tries again.
        return false;
    }
    return true;
}

std::optional<SaveWriter::Failure> SaveWriter::perform(const Job& job) {
    try {
        WriteResult r = job.write(*job.bytes);
        if (r.ok) return std::nullopt;
        return Failure{job.file, r.message};
    } catch (const std::exception& e) {
        return Failure{job.file, "Cannot write " + job.file.string() + ": " + e.what()};
    }
}

void SaveWriter::keep(Failure failure) {
    if (finished_) {
        // Past the end of the run nobody takes failures any more.
        std::fprintf(stderr, "Error: Failed to flush save file: %s\n", failure.message.c_str());
        return;
    }
    failures_.push_back(std::move(failure));
    failed_.store(true, std::memory_order_release);
}

void SaveWriter::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stopping_ || !pending_.empty(); });
        if (pending_.empty()) return;
        current_ = std::move(pending_.front());
        pending_.pop_front();
        const Job job = *current_;
        lock.unlock();
        auto failure = perform(job);
        lock.lock();
        current_.reset();
        if (failure) keep(std::move(*failure));
        done_.notify_all();
    }
}

std::optional<std::string> SaveWriter::inHand(const fs::path& file) const {
    std::lock_guard lock(mutex_);
    for (const Job& job : pending_)
        if (job.file == file) return *job.bytes;
    if (current_ && current_->file == file) return *current_->bytes;
    return std::nullopt;
}

bool SaveWriter::holds(const fs::path& file) const {
    std::lock_guard lock(mutex_);
    if (current_ && current_->file == file) return true;
    for (const Job& job : pending_)
        if (job.file == file) return true;
    return false;
}

void SaveWriter::waitUntil(std::unique_lock<std::mutex>& lock, const std::function<bool(const fs::path&)>& matches) {
    done_.wait(lock, [&] {
        if (current_ && matches(current_->file)) return false;
        for (const Job& job : pending_)
            if (matches(job.file)) return false;
        return true;
    });
}

void SaveWriter::wait(const fs::path& file) {
    std::unique_lock lock(mutex_);
    waitUntil(lock, [&](const fs::path& f) { return f == file; });
}

void SaveWriter::waitForFolder(const fs::path& folder) {
    std::unique_lock lock(mutex_);
    waitUntil(lock, [&](const fs::path& f) { return f.parent_path() == folder; });
}

void SaveWriter::waitForAll() {
    std::unique_lock lock(mutex_);
    waitUntil(lock, [](const fs::path&) { return true; });
}

std::vector<SaveWriter::Failure> SaveWriter::takeFailures() {
    std::lock_guard lock(mutex_);
    failed_.store(false, std::memory_order_release);
    return std::exchange(failures_, {});
}

void SaveWriter::finish() {
    std::unique_lock lock(mutex_);
    stopping_ = true;
    // A save handed over from now on is written in its caller.
    finished_ = true;
    work_.notify_all();
    std::thread* thread = std::exchange(thread_, nullptr);
    lock.unlock();
    if (thread) {
        thread->join();
        delete thread;
    }
    lock.lock();
    failed_.store(false, std::memory_order_release);
    // Whoever would have reported them has gone: the loss is still said.
    for (const Failure& f : std::exchange(failures_, {}))
        std::fprintf(stderr, "Error: Failed to flush save file: %s\n", f.message.c_str());
    std::fflush(stderr);
}

void SaveWriter::atExit() { get().finish(); }

// The lock is held across fork() so that the child never inherits it taken
// by a thread it does not have.
void SaveWriter::beforeFork() { instance()->mutex_.lock(); }

void SaveWriter::afterForkInParent() { instance()->mutex_.unlock(); }

void SaveWriter::afterForkInChild() {
    // The old writer, its lock and its thread belong to the parent; it stays
    // reachable so that the child's leak checks do not count it.
    auto* fresh = new SaveWriter;
    fresh->parent_ = instance();
    instance() = fresh;
}

}  // namespace platform::storage
