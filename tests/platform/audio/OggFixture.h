#pragma once

#include <cstddef>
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

// Where each Ogg page of a stream lies: its offset and size in bytes.
struct PageSpan {
    std::size_t offset, size;
};
std::vector<PageSpan> oggPages(const std::vector<std::uint8_t>& bytes);

// A copy whose last page claims `frames` as the stream's length, with the
// page's checksum made good again: a forged file that passes every check of
// its pages. The stream needs two pages of audio or more (a second or so).
std::vector<std::uint8_t> withClaimedLength(std::vector<std::uint8_t> bytes, std::int64_t frames);

}  // namespace platform::audio::testing
