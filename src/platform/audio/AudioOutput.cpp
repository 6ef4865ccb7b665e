/*
 * Feeds a Mixer's output to one of two consumers: an SDL device whose thread calls back for
 * samples, or nothing at all, with frames drawn as the caller reports elapsed milliseconds. Both
 * paths end in Mixer::render, which works in interleaved stereo floats. The device path starts in
 * the constructor and needs the mixer to live until the output is destroyed.
 */
#include "platform/audio/AudioOutput.h"

#include <SDL.h>

#include <cmath>
#include <string>

namespace platform::audio {

namespace {
void SDLCALL pullFrames(void* user, Uint8* stream, int len) {
    auto* output = static_cast<SdlAudioOutput*>(user);
    // len counts bytes and one stereo float frame takes 8, so 8192 bytes ask for 1024 frames.
    auto frames = static_cast<std::size_t>(len) / (2 * sizeof(float));
    output->mixer().render(reinterpret_cast<float*>(stream), frames);
}
}  // namespace

void NullAudioOutput::advance(double ms) {
    if (!std::isfinite(ms) || ms <= 0.0) return;
    // Carries the fraction of a frame over to the next call so no time is lost: 16 ms at 44100 Hz
    // is 705.6 frames, so 705 are rendered and 0.6 waits.
    pendingFrames_ += ms * mixer_.sampleRate() / 1000.0;
    auto frames = static_cast<std::size_t>(pendingFrames_);
    pendingFrames_ -= static_cast<double>(frames);
    constexpr std::size_t kChunk = 4096;
    scratch_.resize(kChunk * 2);
    while (frames > 0) {
        std::size_t n = std::min(frames, kChunk);
        mixer_.render(scratch_.data(), n);
        frames -= n;
    }
}

SdlAudioOutput::SdlAudioOutput(Mixer& mixer) : mixer_(mixer) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) throw AudioError(std::string("cannot start audio: ") + SDL_GetError());
    SDL_AudioSpec want{};
    want.freq = mixer.sampleRate();
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &pullFrames;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
        std::string err = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        throw AudioError("cannot open the sound device: " + err);
    }
    SDL_PauseAudioDevice(device_, 0);
}

SdlAudioOutput::~SdlAudioOutput() {
    // Closing comes first: it ends the callbacks, which use this object and its mixer.
    SDL_CloseAudioDevice(device_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace platform::audio
