/*
 * Reads the process's memory and processor figures from the system, ends the process, and trims
 * the heap in the background. A trim request sets a flag under a mutex and wakes one worker
 * thread, which the first request starts and which then waits for more until static destruction
 * joins it.
 */
#include "platform/system/Process.h"
#include "platform/system/Sanitizer.h"

#include <malloc.h>
#include <sched.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>

namespace platform::system {

std::size_t residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(f, "%llu %llu", &size, &resident) == 2;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    // The second field counts pages: 2560 of them at 4096 bytes each give 10485760.
    return read && page > 0 ? std::size_t(resident) * std::size_t(page) : 0;
}

namespace {

class HeapTrimmer {
public:
    ~HeapTrimmer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        // Waits for a trim under way; stop_ is tested before wanted_, so a request not yet begun
        // is dropped.
        if (worker_.joinable()) worker_.join();
    }

    void request() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (stop_) return;
            wanted_ = true;
            if (!worker_.joinable()) {
                try {
                    worker_ = std::thread([this] { work(); });
                } catch (const std::system_error&) {
                    // No thread to spare: the memory stays, as it would have.
                    wanted_ = false;
                    return;
                }
            }
        }
        wake_.notify_one();
    }

private:
    void work() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || wanted_; });
            if (stop_) return;
            // Cleared before the trim, not after: a request that comes while malloc_trim runs sets
            // it again and gets another pass, and several that come during one pass share the
            // next.
            wanted_ = false;
            lock.unlock();
#ifdef __GLIBC__
            malloc_trim(0);
#endif
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::thread worker_;
    bool wanted_ = false, stop_ = false;
};

}  // namespace

void giveBackFreedHeap() {
    static HeapTrimmer trimmer;
    trimmer.request();
}

void exitProcess(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

void endProcess(int status) {
    std::fflush(nullptr);
    // std::_Exit runs no atexit handlers either, so work registered there must be done before this
    // call.
    if (kAddressSanitizer) std::exit(status);
    std::_Exit(status);
}

int allowedProcessors() {
    int n = 0;
#ifdef __linux__
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0) n = CPU_COUNT(&allowed);
#endif
    // More processors than a cpu_set_t holds, or no way to ask: all of them.
    if (n <= 0) n = int(std::thread::hardware_concurrency());
    return n > 0 ? n : 1;
}

}  // namespace platform::system
