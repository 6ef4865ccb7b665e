// The Engine's sound channels and the end of a sound played once.
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/SoundChannel.h"
#include "trelvox/models/Sound.h"

namespace trelvox::engine {

void Engine::makeChannels() {
    dropChannels();
    models::Sound::mixer = services_.mixer;
    // Unloading a sound stops the channels that play it, so none plays a closed sound.
    models::Sound::stopChannelsOf = [this](const platform::audio::Sound* source) {
        for (const auto& c : channels)
            if (c->currentSource.get() == source) c->stopSound();
    };
    channels.reserve(SoundChannel::COUNT);
    for (int i = 0; i < SoundChannel::COUNT; ++i) channels.push_back(std::make_shared<SoundChannel>(this, i));
}

void Engine::dropChannels() {
    for (const auto& c : channels) c->stopSound();
    channels.clear();
    models::Sound::stopChannelsOf = nullptr;
    models::Sound::mixer = nullptr;
}

void Engine::soundFinished(int channelNum) {
    if (channelNum < 0 || channelNum >= int(channels.size())) return;
    SoundChannel& c = *channels[std::size_t(channelNum)];
    // The lists are the scene's: between scenes only the channel is cleared.
    if (!listeners) {
        c.currentSound = nullptr;
        return;
    }
    NoArgListeners* forSound = c.currentClip ? listeners->soundListeners.find(base::ObjectRef(c.currentClip)) : nullptr;
    c.currentSound = nullptr;
    if (forSound) invokeListeners(*forSound);
    // A sound listener may have ended the scene.
    if (!listeners) return;
    if (NoArgListeners* forChannel = listeners->channelListeners.find(channelNum)) invokeListeners(*forChannel);
}

void Engine::setVolumeForAllSounds(double volume) {
    SoundChannel::masterVolume = volume;
    for (const auto& c : channels) c->setVolume(c->volume);
}

}  // namespace trelvox::engine
