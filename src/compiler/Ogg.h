#pragma once

// OGG Vorbis files: the ones the compiler makes from recipes, and the checks
// of the ones it takes, so that the engine never meets a file it refuses.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace compiler {

// Interleaved float PCM (1 or 2 channels) as an OGG Vorbis stream. The
// same samples and serial number always give the same bytes, and the
// stream decodes to exactly as many frames as it was given.
std::vector<std::uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int sampleRate,
                                       std::uint32_t serial, float quality = 0.4f);

struct VorbisInfo {
    int channels = 0;  // as the file has them; the engine keeps the front pair
    int sampleRate = 0;
    std::uint64_t frames = 0;
};

// Checks a file as the engine will take it: every byte belongs to a page
// whose checksum holds, the last page ends the stream, the three Vorbis
// headers read, and the rate and length are within the engine's bounds. A
// sound effect, which the engine decodes whole, is decoded here too. Throws
// CompileError with what is wrong as words that follow the file's name
// ("is cut short: ...").
VorbisInfo checkVorbis(const std::vector<std::uint8_t>& bytes, bool streamed);

}  // namespace compiler
