#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::system {

// Asks the kernel to back the main heap, as it stands, with huge pages. A
// walk over many small objects scattered over the heap (a scene's actors and
// their parts) then misses the address translation cache far less. Memory
// the heap takes later stays in small pages until the next call. Where the
// kernel does not offer it nothing changes. Returns the bytes asked for.
std::size_t collapseHeapToHugePages();

// The huge-page-aligned part of the "[heap]" range in a /proc/<pid>/maps
// text; {0, 0} when there is none.
struct AddressRange {
    std::uintptr_t begin = 0, end = 0;
    std::size_t size() const { return end - begin; }
};
AddressRange heapRangeIn(std::string_view maps);

}  // namespace platform::system
