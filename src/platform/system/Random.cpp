#include "platform/system/Random.h"

namespace platform::system {

double Random::next() {
    // The top 53 bits fill a double's mantissa exactly; the result is < 1.
    return static_cast<double>(engine_() >> 11) * 0x1.0p-53;
}

}  // namespace platform::system
