#include "platform/system/Process.h"

#include <cstdio>
#include <cstdlib>

namespace platform::system {

void exitProcess(int status) {
    std::fflush(stdout);
    std::fflush(stderr);
    std::exit(status);
}

}  // namespace platform::system
