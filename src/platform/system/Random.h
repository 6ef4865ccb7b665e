#pragma once

#include <cstdint>
#include <random>

namespace platform::system {

// Uniform numbers in [0, 1). The mapping from the generator's bits is our
// own, so a seed gives the same sequence with every standard library.
class Random {
public:
    static constexpr std::uint64_t DEFAULT_SEED = 0x5EEDu;
    explicit Random(std::uint64_t seed = DEFAULT_SEED) : engine_(seed) {}
    void seed(std::uint64_t s) { engine_.seed(s); }
    double next();

private:
    std::mt19937_64 engine_;
};

}  // namespace platform::system
