// Decodes one input as an OGG Vorbis sound, as given and with its page
// checksums repaired. Only AudioError may come out; a crash, a sanitizer
// report, another exception, a hang or an allocation past the limit is a
// finding. A decoded sound must keep the shape it promises.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "Checksums.h"
#include "platform/audio/Sound.h"

using platform::audio::AudioError;
using platform::audio::Sound;

// libvorbisfile 1.3.7 loses what it read of some broken headers when
// ov_open_callbacks refuses them, and clears the handle, so nothing outside
// can free it. Leaks allocated inside the Vorbis libraries are therefore not
// reported here; the unit tests check our own pairing of open and clear.
extern "C" const char* __lsan_default_suppressions() { return "leak:libvorbisfile.so\nleak:libvorbis.so\n"; }

namespace {

void decode(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<const Sound> sound;
    try {
        sound = Sound::fromBytes(data, size, "fuzz.ogg");
    } catch (const AudioError&) {
        return;
    }
    if (!sound || (sound->channels() != 1 && sound->channels() != 2) || sound->sampleRate() < 1 ||
        sound->samples().size() % std::size_t(sound->channels()) != 0)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    decode(data, size);
    std::vector<std::uint8_t> repaired = fuzzing::repairOgg(data, size);
    if (!std::equal(repaired.begin(), repaired.end(), data)) decode(repaired.data(), repaired.size());
    return 0;
}
