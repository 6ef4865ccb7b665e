#include "platform/system/HugePages.h"

#ifdef __linux__
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

#include <charconv>
#include <fstream>
#include <sstream>
#include <string>

namespace platform::system {

namespace {

constexpr std::uintptr_t kPage = 4096;
// The heap grows by this much at a time, so that most of each growth is
// whole huge pages untouched when it is marked.
constexpr int kGrowth = 32 << 20;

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
        return {lo, hi};
    }
    return {};
}

bool HugePageHeap::keepUp() {
#ifdef __linux__
    const auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
    if (started_ && top == end_) return true;
    if (!started_) {
        std::ifstream in("/proc/self/maps");
        std::ostringstream text;
        text << in.rdbuf();
        const AddressRange heap = heapRangeIn(text.str());
        if (heap.size() == 0) return false;
        begin_ = heap.begin & ~(kPage - 1);
        started_ = true;
        mallopt(M_TOP_PAD, kGrowth);
    }
    if (top <= begin_) return false;
    // Advice only: a kernel without huge pages, or with them turned off, says no or does nothing.
    if (madvise(reinterpret_cast<void*>(begin_), (top - begin_ + kPage - 1) & ~(kPage - 1), MADV_HUGEPAGE) != 0)
        return false;
    end_ = top;
    return true;
#else
    return false;
#endif
}

}  // namespace platform::system
