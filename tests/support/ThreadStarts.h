// Makes the thread pools' thread starts fail after a number of them, as a
// process at its thread or address-space limit sees them fail.
#pragma once

#include <atomic>
#include <functional>
#include <system_error>
#include <thread>

#include "platform/render/ThreadPool.h"

namespace testsupport {

class FailingThreadStarts {
public:
    // The next `starts` threads start; every one after them fails.
    explicit FailingThreadStarts(int starts) : saved_(platform::render::ThreadPool::starter) {
        left() = starts;
        platform::render::ThreadPool::starter = start;
    }
    ~FailingThreadStarts() { platform::render::ThreadPool::starter = saved_; }
    FailingThreadStarts(const FailingThreadStarts&) = delete;
    FailingThreadStarts& operator=(const FailingThreadStarts&) = delete;

private:
    static std::atomic<int>& left() {
        static std::atomic<int> n{0};
        return n;
    }
    static std::thread start(std::function<void()> body) {
        if (left()-- <= 0) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        return std::thread(std::move(body));
    }

    platform::render::ThreadPool::Starter saved_;
};

}  // namespace testsupport
