#include "platform/system/Process.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>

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

}  // namespace platform::system
