#pragma once

namespace platform::system {

// Ends the process with the status, flushing standard streams first.
[[noreturn]] void exitProcess(int status);

}  // namespace platform::system
