// Checks one input as the compiler checks a sound file it takes, as a sound
// effect and as music, as given and with its page checksums repaired. Only
// CompileError may come out. Seeds: the ogg corpus.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "Checksums.h"
#include "compiler/Ogg.h"
#include "compiler/Source.h"

// As in the OGG decoder's fuzzer: libvorbisfile keeps what it read of some
// refused headers where nothing outside can free it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

namespace {

void check(const std::vector<std::uint8_t>& bytes) {
    for (bool music : {false, true}) {
        try {
            compiler::checkVorbis(bytes, music);
        } catch (const compiler::CompileError&) {}
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    check(bytes);
    std::vector<std::uint8_t> repaired = fuzzing::repairOgg(data, size);
    if (repaired != bytes) check(repaired);
    return 0;
}
