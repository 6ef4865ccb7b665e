// Decodes one input as an OGG Vorbis sound. Only AudioError may come out; a
// crash, a sanitizer report, another exception, a hang or an allocation past
// the limit is a finding. A decoded sound must keep the shape it promises.
#include <cstdint>
#include <cstdlib>

#include "platform/audio/Sound.h"

using platform::audio::AudioError;
using platform::audio::Sound;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::shared_ptr<const Sound> sound;
    try {
        sound = Sound::fromBytes(data, size, "fuzz.ogg");
    } catch (const AudioError&) {
        return 0;
    }
    if (!sound || (sound->channels() != 1 && sound->channels() != 2) || sound->sampleRate() < 1 ||
        sound->samples().size() % std::size_t(sound->channels()) != 0)
        std::abort();
    return 0;
}
