#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::system {

// Keeps the main heap backed by huge pages as it grows: a walk over many
// small objects spread over the heap (thousands of actors and their parts)
// then misses the address translation cache far less. The heap is marked so
// that memory it has not used yet gets huge pages when first touched, and
// grows by many huge pages at a time; nothing already in use is moved, so a
// call costs a system call at most, and none while the heap has not grown.
// Where the kernel does not offer huge pages nothing changes.
class HugePageHeap {
public:
    // Marks what the heap has grown by since the last call. False when the
    // heap cannot be found or the kernel declines.
    bool keepUp();
    // The bytes marked so far.
    std::size_t marked() const { return end_ > begin_ ? end_ - begin_ : 0; }

private:
    std::uintptr_t begin_ = 0, end_ = 0;
    bool started_ = false;
};

// The "[heap]" range of a /proc/<pid>/maps text; {0, 0} when there is none.
struct AddressRange {
    std::uintptr_t begin = 0, end = 0;
    std::size_t size() const { return end - begin; }
};
AddressRange heapRangeIn(std::string_view maps);

}  // namespace platform::system
