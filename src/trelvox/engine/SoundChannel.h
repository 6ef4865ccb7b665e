#pragma once

#include <memory>

#include "platform/audio/Mixer.h"
#include "trelvox/models/Sound.h"
#include "trelvox/utils/motion/Tween.h"

namespace trelvox::engine {

class Engine;

// One of the engine's 32 channels: plays one sound at a time, once or
// repeating, at its own volume and pan scaled by the master volume; pauses
// and resumes where it was, fades (from its own volume), and reports a sound
// played to its end.
class SoundChannel : public std::enable_shared_from_this<SoundChannel> {
public:
    static constexpr int COUNT = 32;
    static inline double masterVolume = 1.0;
    static inline bool muted = false;
    static void resetStatics();

    SoundChannel(Engine* engine, int channelNum);
    ~SoundChannel();
    SoundChannel(const SoundChannel&) = delete;
    SoundChannel& operator=(const SoundChannel&) = delete;

    std::shared_ptr<const platform::audio::Sound> currentSource;
    std::shared_ptr<platform::audio::SoundChannel> currentSound;
    std::shared_ptr<models::Sound> currentClip;
    double volume = 1.0;
    double panning = 0;
    int channelNum;
    bool looping = false;
    bool paused = false;
    double position = 0;  // milliseconds in, when paused
    Engine* engine;
    struct Transform {
        double volume = 1, pan = 0;
    } transform;
    utils::motion::TweenFloat tweenVolume;

    std::shared_ptr<platform::audio::SoundChannel> playSound(const std::shared_ptr<models::Sound>& clip,
                                                             double position = 0);
    std::shared_ptr<platform::audio::SoundChannel> loopSound(const std::shared_ptr<models::Sound>& clip,
                                                             double position = 0);
    void stopSound();
    void setPause(bool pause);
    void setVolume(double v);
    void setPanning(double p);
    void fadeInSound(double seconds);
    void fadeOutSound(double seconds);
    void fadeSound(double seconds, double target);
    // The ends of a pass: once played, and repeating.
    void stopped();
    void looped();
    void tweenUpdated();
    // Writes the channel's own level to the run record.
    void recordVolume() const;

private:
    std::shared_ptr<platform::audio::SoundChannel> start(const std::shared_ptr<models::Sound>& clip, double position,
                                                         bool repeat, bool announce);
    // Stops the current sound; the stop is recorded when announced.
    void halt(bool announce);
    void applyTransform();
    void listen(bool onEnd, bool onLoop);
    // Takes this channel's end listeners off the handle they were put on.
    void unlisten(bool onEnd = true, bool onLoop = true);
    std::shared_ptr<platform::audio::SoundChannel> listened_;
    platform::audio::SoundChannel::ListenerId stoppedId_ = 0, loopedId_ = 0;
};

}  // namespace trelvox::engine
