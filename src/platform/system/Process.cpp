#include "platform/system/Process.h"

#include <sched.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace platform::system {

std::size_t residentBytes() {
    std::FILE* f = std::fopen("/proc/self/statm", "r");
    if (!f) return 0;
    unsigned long long size = 0, resident = 0;
    const bool read = std::fscanf(f, "%llu %llu", &size, &resident) == 2;
    std::fclose(f);
    const long page = sysconf(_SC_PAGESIZE);
    return read && page > 0 ? std::size_t(resident) * std::size_t(page) : 0;
}

void exitProcess(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

#if defined(__SANITIZE_ADDRESS__)
#define TRELVOX_LEAK_CHECK_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TRELVOX_LEAK_CHECK_AT_EXIT 1
#endif
#endif

void endProcess(int status) {
    std::fflush(nullptr);
#ifdef TRELVOX_LEAK_CHECK_AT_EXIT
    std::exit(status);
#else
    std::_Exit(status);
#endif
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
