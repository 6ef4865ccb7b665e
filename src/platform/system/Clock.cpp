/*
 * Real time is measured from a steady_clock reading taken at construction, so resetting the system
 * date cannot move it.
 */
#include "platform/system/Clock.h"

#include <cmath>

namespace platform::system {

RealClock::RealClock() : start_(std::chrono::steady_clock::now()) {}

std::int64_t RealClock::nowMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
}

double RealClock::nowMsExact() const {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
}

// Floor, not truncation: a start of -0.5 reads as -1, not 0.
std::int64_t VirtualClock::nowMs() const { return static_cast<std::int64_t>(std::floor(now_)); }

void VirtualClock::advance(double ms) {
    if (std::isfinite(ms) && ms > 0.0) now_ += ms;
}

}  // namespace platform::system
