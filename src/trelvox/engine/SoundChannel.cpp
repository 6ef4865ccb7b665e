/*
 * Plays one clip at a time through a mixer handle and follows it to its end. A new sound goes
 * through start, which halts the old one, applies volume and pan and listens for the end; stopped
 * then reports to the engine, while looped starts the clip again. The channel's own volume is
 * stored apart from the heard level, which is that volume times the shared masterVolume. Listeners
 * come off before a handle is stopped, so a deliberate stop isn't taken for a natural end.
 */
#include "trelvox/engine/SoundChannel.h"

#include "trelvox/base/Record.h"
#include "trelvox/base/Value.h"
#include "trelvox/engine/Engine.h"

namespace trelvox::engine {

using utils::motion::Easing;

void SoundChannel::resetStatics() {
    masterVolume = 1.0;
    muted = false;
}

SoundChannel::SoundChannel(Engine* e, int number) : channelNum(number), engine(e) {
    // These callbacks may hold a plain `this`, as the tween is a member and is destroyed with the
    // channel.
    tweenVolume.doOnUpdate([this] { tweenUpdated(); });
    tweenVolume.doOnComplete([this] { recordVolume(); });
}

SoundChannel::~SoundChannel() {
    // The handle may outlive the channel: it must not call back into it.
    unlisten();
    if (currentSound) currentSound->stop();
}

// Sends the stored levels and doesn't recompute them. A changed masterVolume is heard once
// setVolume, a fade step or a new sound has updated transform.
void SoundChannel::applyTransform() {
    if (!currentSound) return;
    currentSound->setVolume(transform.volume);
    currentSound->setPan(transform.pan);
}

void SoundChannel::listen(bool onEnd, bool onLoop) {
    if (!currentSound) return;
    // The ids belong to the handle they came from, so those of an older handle are removed there
    // before new ones overwrite them.
    if (listened_ != currentSound) unlisten();
    listened_ = currentSound;
    // Weak: a completion delivered after the engine is gone finds no channel.
    std::weak_ptr<SoundChannel> self = weak_from_this();
    if (onEnd)
        stoppedId_ = currentSound->addCompleteListener([self] {
            if (auto c = self.lock()) c->stopped();
        });
    if (onLoop)
        loopedId_ = currentSound->addCompleteListener([self] {
            if (auto c = self.lock()) c->looped();
        });
}

void SoundChannel::unlisten(bool onEnd, bool onLoop) {
    if (!listened_) return;
    if (onEnd && stoppedId_) {
        listened_->removeCompleteListener(stoppedId_);
        stoppedId_ = 0;
    }
    if (onLoop && loopedId_) {
        listened_->removeCompleteListener(loopedId_);
        loopedId_ = 0;
    }
    // The handle is let go only when both listeners are off, since the remaining id still needs it
    // for removal.
    if (!stoppedId_ && !loopedId_) listened_.reset();
}

std::shared_ptr<platform::audio::SoundChannel> SoundChannel::start(const std::shared_ptr<models::Sound>& clip,
                                                                   double pos, bool repeat, bool announce) {
    // Runs even for a null clip, so such a call just stops what was playing.
    if (currentSound) halt(announce);
    paused = false;
    if (clip) {
        clip->volume = volume * masterVolume;
        currentClip = clip;
        currentSound = clip->play(channelNum, pos);
        if (!currentSound) {
            currentClip = nullptr;
            return nullptr;
        }
        transform.volume = volume * masterVolume;
        transform.pan = panning;
        applyTransform();
        // A sound listens for one kind of end: played once it goes to stopped, repeating to
        // looped, so an ordinary repeat isn't reported as finished at each pass.
        listen(!repeat, repeat);
        currentSource = clip->src;
        if (announce)
            base::Record::event("soundStarted", {{"channel", std::int64_t(channelNum)},
                                                 {"sound", std::int64_t(clip->ID)},
                                                 {"name", clip->name},
                                                 {"music", clip->streaming},
                                                 {"loop", repeat},
                                                 {"volume", transform.volume}});
    }
    looping = repeat;
    return currentSound;
}

std::shared_ptr<platform::audio::SoundChannel> SoundChannel::playSound(const std::shared_ptr<models::Sound>& clip,
                                                                       double pos) {
    return start(clip, pos, false, true);
}

std::shared_ptr<platform::audio::SoundChannel> SoundChannel::loopSound(const std::shared_ptr<models::Sound>& clip,
                                                                       double pos) {
    return start(clip, pos, true, true);
}

void SoundChannel::stopSound() { halt(true); }

void SoundChannel::halt(bool announce) {
    if (!currentSound) return;
    // Must come before the stop, or a completion delivered by it could report an end or restart a
    // loop.
    unlisten();
    currentSound->stop();
    if (announce)
        base::Record::event("soundStopped", {{"channel", std::int64_t(channelNum)},
                                             {"sound", std::int64_t(currentClip ? currentClip->ID : -1)}});
    // currentClip is left in place on purpose: looped passes it by reference to start, which halts
    // first and would then find a null clip.
    position = 0;
    paused = false;
    currentSound = nullptr;
    currentSource = nullptr;
}

void SoundChannel::setPause(bool pause) {
    if (!currentSound) return;
    if (pause) {
        // Paused twice keeps the place of the first.
        if (paused) return;
        unlisten();
        // Read before the stop, while the handle is still playing. The stopped handle stays in
        // currentSound, so the channel still counts as holding a sound.
        position = currentSound->positionMs();
        currentSound->stop();
        paused = true;
        return;
    }
    if (!currentSource || !paused || !currentClip) return;
    // Resuming needs a fresh handle, started at the saved position. If none comes, paused stays
    // true and a later resume can try again.
    auto handle = currentClip->play(channelNum, position);
    if (!handle) return;  // stays stopped
    currentSound = std::move(handle);
    applyTransform();
    // A resumed repeating sound ends its pass once through stopped, then looped starts the next.
    listen(true, looping);
    paused = false;
}

void SoundChannel::setVolume(double v) {
    volume = v;
    if (!currentSound) return;
    // An own volume of 0.5 under a master of 0.4 is heard at 0.2, and `volume` still reads 0.5.
    transform.volume = v * masterVolume;
    applyTransform();
}

void SoundChannel::setPanning(double p) {
    panning = p;
    if (!currentSound) return;
    transform.pan = p;
    applyTransform();
}

void SoundChannel::fadeInSound(double seconds) { fadeSound(seconds, 1); }
void SoundChannel::fadeOutSound(double seconds) { fadeSound(seconds, 0); }

// Starts at the current volume, so fadeInSound from a volume of 1 changes nothing; set it to 0
// first for a full fade in. Reaching 0 silences the sound but doesn't stop it.
void SoundChannel::fadeSound(double seconds, double target) {
    if (!currentSound) return;
    // From the channel's own level: the heard one already carries the master
    // volume, and a fade from it would apply the master twice.
    tweenVolume.tween(volume, target, &Easing::linear, base::truncateToInt(seconds * 1000));
}

void SoundChannel::recordVolume() const {
    base::Record::event("channelVolume", {{"channel", std::int64_t(channelNum)}, {"volume", volume}});
}

void SoundChannel::tweenUpdated() {
    // Stored even without a sound, so the next one starts at the level the fade has reached.
    volume = tweenVolume.value;
    if (!currentSound) return;
    transform.volume = volume * masterVolume;
    applyTransform();
}

void SoundChannel::stopped() {
    if (!currentSound) return;
    // Takes off just the end listener, because a resumed repeating sound still needs the other to
    // start its next pass.
    unlisten(true, false);
    base::Record::event("soundEnded", {{"channel", std::int64_t(channelNum)},
                                       {"sound", std::int64_t(currentClip ? currentClip->ID : -1)}});
    if (engine) engine->soundFinished(channelNum);
}

void SoundChannel::looped() {
    if (currentSound) unlisten(false, true);
    // Starts unannounced, so the run record doesn't gain a stop and a start for each repeat.
    start(currentClip, 0, true, false);
}

}  // namespace trelvox::engine
