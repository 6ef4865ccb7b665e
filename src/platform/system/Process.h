#pragma once

#include <cstddef>

namespace platform::system {

// The bytes of memory the process holds resident now; 0 where the system
// does not tell.
std::size_t residentBytes();

// Asks a thread of its own to give the heap's freed memory back to the
// system, off the caller's thread: after a scene has gone, its freed blocks
// would otherwise stay resident under the next scene's. Returns at once; a
// request while one is running is taken once it ends.
void giveBackFreedHeap();

// Ends the process with the status, flushing standard streams first.
[[noreturn]] void exitProcess(int status);
// Ends the process with the status once all it writes is written: standard
// streams are flushed, and the destructors of statics and of the libraries,
// which would only give back memory, do not run. A sanitizer build runs them,
// for its leak check.
[[noreturn]] void endProcess(int status);

// The processors this process may run on (its CPU affinity, as taskset or a
// container's CPU set leave it), at least 1.
int allowedProcessors();

}  // namespace platform::system
