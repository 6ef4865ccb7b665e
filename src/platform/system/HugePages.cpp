#include "platform/system/HugePages.h"

#include <sys/mman.h>

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::system {

namespace {

constexpr std::uintptr_t kHugePage = std::uintptr_t(1) << 21;
// Linux 6.1 and later; older headers lack the name.
constexpr int kCollapse = 25;

}  // namespace

AddressRange heapRangeIn(std::string_view maps) {
    while (!maps.empty()) {
        const std::size_t eol = maps.find('\n');
        const std::string_view line = maps.substr(0, eol);
        maps = eol == std::string_view::npos ? std::string_view{} : maps.substr(eol + 1);
        if (!line.ends_with("[heap]")) continue;
        std::uintptr_t lo = 0, hi = 0;
        const char* p = line.data();
        const char* end = line.data() + line.size();
        auto r = std::from_chars(p, end, lo, 16);
        if (r.ec != std::errc{} || r.ptr == end || *r.ptr != '-') return {};
        r = std::from_chars(r.ptr + 1, end, hi, 16);
        if (r.ec != std::errc{} || hi <= lo) return {};
        lo = (lo + kHugePage - 1) & ~(kHugePage - 1);
        hi &= ~(kHugePage - 1);
        return hi > lo ? AddressRange{lo, hi} : AddressRange{};
    }
    return {};
}

std::size_t collapseHeapToHugePages() {
#ifdef __linux__
    std::ifstream in("/proc/self/maps");
    if (!in) return 0;
    std::ostringstream text;
    text << in.rdbuf();
    const AddressRange heap = heapRangeIn(text.str());
    if (heap.size() == 0) return 0;
    // Advice only: a kernel without it, or without huge pages to spare, says no.
    if (madvise(reinterpret_cast<void*>(heap.begin), heap.size(), kCollapse) != 0) return 0;
    return heap.size();
#else
    return 0;
#endif
}

}  // namespace platform::system
