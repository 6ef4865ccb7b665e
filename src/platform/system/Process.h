#pragma once

#include <cstddef>

namespace platform::system {

// The bytes of memory the process holds resident now; 0 where the system
// does not tell.
std::size_t residentBytes();

// Ends the process with the status, flushing standard streams first.
[[noreturn]] void exitProcess(int status);

}  // namespace platform::system
