#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio/Sound.h"

namespace platform::audio {

namespace detail {
struct MixerCore;
}

// One playing sound: the handle that Mixer::play returns. Its volume and pan
// may change while it plays; stop() ends it without a completion event.
class SoundChannel {
public:
    void stop();
    // Milliseconds into the sound (the start position included).
    double positionMs() const;
    // 0 is silent, 1 the sound's own level; negative and NaN count as 0.
    void setVolume(double v);
    double volume() const;
    // -1 full left, 0 centre, 1 full right; clamped.
    void setPan(double p);
    double pan() const;
    // Until stop() or until the last pass has played.
    bool isPlaying() const;
    const std::shared_ptr<const Sound>& sound() const { return sound_; }
    // Called once, on the main loop (Mixer::dispatchCompletions), when the
    // sound has played to its end. Replaces an earlier callback.
    void onComplete(std::function<void()> callback);

    // Listeners of the same end ("soundComplete"), kept beside the callback
    // above and run after it, in the order added. A listener removed before
    // its turn does not run; one added while they run waits for a later end.
    using ListenerId = std::uint64_t;
    ListenerId addCompleteListener(std::function<void()> listener);
    // False when no listener has that id (already removed, or never added).
    bool removeCompleteListener(ListenerId id);
    bool hasCompleteListener() const;

    SoundChannel(std::shared_ptr<detail::MixerCore> core, std::shared_ptr<const Sound> sound, double startFrame,
                 int loops);

private:
    friend class Mixer;
    friend struct detail::MixerCore;

    std::shared_ptr<detail::MixerCore> core_;
    std::shared_ptr<const Sound> sound_;
    // All below are guarded by the core's mutex.
    double startFrame_;
    double pos_;
    int loopsLeft_;
    double volume_ = 1.0;
    double pan_ = 0.0;
    bool active_ = true;
    bool completionPending_ = false;
    std::function<void()> onComplete_;
    struct Listener {
        ListenerId id;
        std::shared_ptr<std::function<void()>> fn;
    };
    std::vector<Listener> listeners_;
    ListenerId nextListenerId_ = 1;
    std::unique_ptr<StreamReader> reader_;  // a streamed sound's own decoder
};

// Mixes every playing channel into interleaved stereo float frames at one
// output rate. render() may be called from the audio device's thread; the
// completion events are queued there and delivered by dispatchCompletions()
// on the thread that runs the main loop.
class Mixer {
public:
    static constexpr int kDefaultSampleRate = 44100;

    explicit Mixer(int sampleRate = kDefaultSampleRate);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    int sampleRate() const { return sampleRate_; }

    // Starts the sound at startMs (clamped to the sound), playing it once
    // and then `loops` more times, each repeat from startMs again. A
    // streamed sound gets a decoder of its own; null when it cannot be opened.
    std::shared_ptr<SoundChannel> play(std::shared_ptr<const Sound> sound, double startMs = 0.0, int loops = 0);

    // Between these, sounds started wait and then begin together, at the
    // same output sample: the loop holds starts while a frame runs, so
    // stems started in one frame stay aligned whatever the device thread does.
    void holdStarts();
    void releaseStarts();

    // Mixes `frames` stereo frames into out (2 * frames floats, overwritten).
    void render(float* out, std::size_t frames);
    std::vector<float> render(std::size_t frames);

    // Runs the completion callbacks queued since the last call, in the order
    // the sounds ended; returns how many ran. A callback may play or stop.
    std::size_t dispatchCompletions();

    void stopAll();
    std::size_t playingCount() const;

private:
    int sampleRate_;
    std::shared_ptr<detail::MixerCore> core_;
};

namespace detail {
struct MixerCore {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<SoundChannel>> playing;
    std::vector<std::shared_ptr<SoundChannel>> held;  // started while starts are held
    bool holding = false;
    std::vector<std::shared_ptr<SoundChannel>> completed;
};
}  // namespace detail

}  // namespace platform::audio
