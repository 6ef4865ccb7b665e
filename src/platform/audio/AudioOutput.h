#pragma once

#include <cstdint>
#include <vector>

#include "platform/audio/Mixer.h"

namespace platform::audio {

// Where the mixer's frames go. The loop calls advance() once per frame with
// the frame's milliseconds; only the null output uses it.
class AudioOutput {
public:
    virtual ~AudioOutput() = default;
    virtual void advance(double ms) { (void)ms; }
};

// No device: the mixer is pulled as time passes on the loop's clock, so
// positions and completion events follow the engine's time exactly.
class NullAudioOutput final : public AudioOutput {
public:
    explicit NullAudioOutput(Mixer& mixer) : mixer_(mixer) {}
    void advance(double ms) override;

private:
    Mixer& mixer_;
    double pendingFrames_ = 0.0;
    std::vector<float> scratch_;
};

// The system's sound device through SDL; the device thread pulls the mixer.
// Throws AudioError when no device can be opened.
class SdlAudioOutput final : public AudioOutput {
public:
    explicit SdlAudioOutput(Mixer& mixer);
    ~SdlAudioOutput() override;
    SdlAudioOutput(const SdlAudioOutput&) = delete;
    SdlAudioOutput& operator=(const SdlAudioOutput&) = delete;

    Mixer& mixer() { return mixer_; }

private:
    Mixer& mixer_;
    std::uint32_t device_ = 0;
};

}  // namespace platform::audio
