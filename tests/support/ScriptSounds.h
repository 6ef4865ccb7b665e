#pragma once

// Sounds the scripts find in the data registry by id, played on a mixer that
// a null device pulls as the test lets time pass.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "support/ScriptEngine.h"
#include "trelvox/engine/SoundChannel.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/Sound.h"

namespace trelvox::testing {

class ScriptSounds {
public:
    // Before the engine starts, so that its channels play on this mixer.
    explicit ScriptSounds(ScriptEngine& s) : output(mixer) { s.harness.mixer = &mixer; }
    ~ScriptSounds() { engine::SoundChannel::resetStatics(); }
    ScriptSounds(const ScriptSounds&) = delete;
    ScriptSounds& operator=(const ScriptSounds&) = delete;

    // A loaded sound of `ms` milliseconds entered in the registry under its id.
    std::shared_ptr<models::Sound> add(int id, int ms = 1000) {
        auto s = std::make_shared<models::Sound>(id, "sound " + std::to_string(id), false, false, 0, 100, "OGG", -1);
        s->src = platform::audio::Sound::fromPcm(std::vector<float>(std::size_t(ms) * 44, 0.5f), 1, 44000);
        data::Data::get().resources.set(id, s);
        return s;
    }
    static engine::SoundChannel& channel(int n) { return *engine::Engine::engine->channels.at(std::size_t(n)); }
    // The channel's sound, its volume as heard (master included); -1 when idle.
    static double heard(int n) {
        const auto& c = channel(n);
        return c.currentSound ? c.currentSound->volume() : -1;
    }
    // Time passes on the device, then the loop delivers the ends.
    void play(double ms) {
        output.advance(ms);
        mixer.dispatchCompletions();
    }

    platform::audio::Mixer mixer{44000};
    platform::audio::NullAudioOutput output;
};

}  // namespace trelvox::testing
