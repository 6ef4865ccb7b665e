#pragma once

#include <cstddef>

namespace platform::system {

// The bytes of memory the process holds resident now; 0 where the system
// does not tell.
std::size_t residentBytes();

// Ends the process with the status, flushing standard streams first.
[[noreturn]] void exitProcess(int status);

// The processors this process may run on (its CPU affinity, as taskset or a
// container's CPU set leave it), at least 1.
int allowedProcessors();

}  // namespace platform::system
