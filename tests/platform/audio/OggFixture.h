#pragma once

#include <cstdint>
#include <vector>

namespace platform::audio::testing {

// Encodes interleaved float PCM as an OGG Vorbis stream in memory, so tests
// build their sound files in code.
std::vector<std::uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels, int sampleRate);

// A sine of the given frequency and amplitude, `ms` long, on every channel
// (channel c scaled by gains[c] when given).
std::vector<float> sine(double freq, double amplitude, int ms, int channels, int sampleRate,
                        std::vector<double> gains = {});

}  // namespace platform::audio::testing
