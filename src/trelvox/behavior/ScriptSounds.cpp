// The scripting API's sounds and the engine's 32 channels.
#include <cmath>

#include "trelvox/behavior/Script.h"
#include "trelvox/engine/SoundChannel.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/Sound.h"

namespace trelvox::behavior {

namespace {

using eng::SoundChannel;
using SoundPtr = std::shared_ptr<models::Sound>;

// Also false without an engine, so a true answer lets the caller use both the engine and the index
// without further checks.
bool inRange(int channelNum) {
    return Script::engine && channelNum >= 0 && channelNum < int(Script::engine->channels.size());
}

// The channel of that number. A number out of range would index past the
// table: it is traced and nothing is done.
SoundChannel* channel(int channelNum) {
    if (inRange(channelNum)) return Script::engine->channels[std::size_t(channelNum)].get();
    // Without an engine there is no table to miss, so only a wrong number on a live engine is
    // traced.
    if (Script::engine) TRACE("No such sound channel: " + std::to_string(channelNum));
    return nullptr;
}

// Every start through the scripts leaves the channel at full volume and centred.
void start(SoundChannel& c, const SoundPtr& clip, bool loop) {
    // Set before the start so that what the start reports is what plays.
    c.setVolume(1);
    c.setPanning(0);
    if (loop)
        c.loopSound(clip);
    else
        c.playSound(clip);
}

// The first channel without a current sound takes the clip, counted from 0. A paused channel still
// holds its sound and counts as busy. When all are taken nothing is interrupted: the request is
// traced and dropped.
void startOnFreeChannel(const SoundPtr& clip, bool loop) {
    if (!clip || !Script::engine) return;
    for (const auto& c : Script::engine->channels)
        if (!c->currentSound) return start(*c, clip, loop);
    TRACE(loop ? "No channels available to loop sound" : "No channels available to play sound");
}

template <class F>
void everyChannel(F f) {
    if (!Script::engine) return;
    for (const auto& c : Script::engine->channels) f(*c);
}

}  // namespace

// The cast gives null when the ID belongs to a resource that is not a sound, the same as for an
// unknown ID.
SoundPtr Script::getSound(int soundID) {
    if (!data::Data::exists()) return nullptr;
    return std::dynamic_pointer_cast<models::Sound>(data::Data::get().resources.get(soundID));
}

SoundPtr Script::getSoundByName(const std::string& soundName) {
    if (!data::Data::exists()) return nullptr;
    return std::dynamic_pointer_cast<models::Sound>(data::Data::get().resourceMap.get(soundName));
}

void Script::playSound(const SoundPtr& clip) { startOnFreeChannel(clip, false); }
void Script::loopSound(const SoundPtr& clip) { startOnFreeChannel(clip, true); }

// Unlike playSound this does not look for a free channel: it starts on the given one even if that
// already holds a sound.
void Script::playSoundOnChannel(const SoundPtr& clip, int channelNum) {
    if (SoundChannel* c = channel(channelNum)) start(*c, clip, false);
}

void Script::loopSoundOnChannel(const SoundPtr& clip, int channelNum) {
    if (SoundChannel* c = channel(channelNum)) start(*c, clip, true);
}

void Script::stopSoundOnChannel(int channelNum) {
    if (SoundChannel* c = channel(channelNum)) c->stopSound();
}

void Script::pauseSoundOnChannel(int channelNum) {
    if (SoundChannel* c = channel(channelNum)) c->setPause(true);
}

void Script::resumeSoundOnChannel(int channelNum) {
    if (SoundChannel* c = channel(channelNum)) c->setPause(false);
}

// The volume is recorded after it is set, so the record follows the new level. The reset to full
// volume in start() makes no such record.
void Script::setVolumeForChannel(double volume, int channelNum) {
    SoundChannel* c = channel(channelNum);
    if (!c) return;
    c->setVolume(volume);
    c->recordVolume();
}

void Script::setPanningForChannel(double pan, int channelNum) {
    if (SoundChannel* c = channel(channelNum)) c->setPanning(pan);
}

void Script::stopAllSounds() {
    everyChannel([](SoundChannel& c) { c.stopSound(); });
}

// Without an engine the level goes straight to the static masterVolume, which needs no channel to
// exist.
void Script::setVolumeForAllSounds(double volume) {
    if (engine)
        engine->setVolumeForAllSounds(volume);
    else
        SoundChannel::masterVolume = volume;
}

void Script::fadeInSoundOnChannel(int channelNum, double time) {
    if (SoundChannel* c = channel(channelNum)) c->fadeInSound(time);
}

void Script::fadeOutSoundOnChannel(int channelNum, double time) {
    if (SoundChannel* c = channel(channelNum)) c->fadeOutSound(time);
}

// The fades to a level take percent, so 50 becomes 0.5, whereas setVolumeForChannel passes its
// number on unscaled.
void Script::fadeSoundOnChannel(int channelNum, double time, double volume) {
    if (SoundChannel* c = channel(channelNum)) c->fadeSound(time, volume / 100);
}

void Script::fadeInForAllSounds(double time) {
    everyChannel([time](SoundChannel& c) { c.fadeInSound(time); });
}

void Script::fadeOutForAllSounds(double time) {
    everyChannel([time](SoundChannel& c) { c.fadeOutSound(time); });
}

void Script::fadeForAllSounds(double time, double volume) {
    everyChannel([time, volume](SoundChannel& c) { c.fadeSound(time, volume / 100); });
}

// A paused channel answers with its stored position, a playing one with that of the live sound in
// milliseconds. A bad number or an empty channel gives 0, without a trace.
double Script::getPositionForChannel(int channelNum) {
    if (!inRange(channelNum)) return 0;
    const SoundChannel& c = *engine->channels[std::size_t(channelNum)];
    if (!c.currentSound) return 0;
    return c.paused ? c.position : c.currentSound->positionMs();
}

// While paused only the stored position changes, and nothing starts to sound. Otherwise the clip
// is started again from the new position, looping if it looped before. It does not go through
// start(), so this code resets neither volume nor panning.
void Script::setPositionForChannel(int channelNum, int position) {
    if (!inRange(channelNum)) return;
    SoundChannel& c = *engine->channels[std::size_t(channelNum)];
    if (!c.currentSound) return;
    if (c.paused) {
        c.position = position;
        return;
    }
    // Held, since the restart replaces what the channel holds.
    const SoundPtr clip = c.currentClip;
    if (c.looping)
        c.loopSound(clip, position);
    else
        c.playSound(clip, position);
}

// The fraction is cut off, not rounded: 1234.7 ms gives 1234. Zero means a bad number or a channel
// without a source.
double Script::getSoundLengthForChannel(int channelNum) {
    if (!inRange(channelNum)) return 0;
    const auto& source = engine->channels[std::size_t(channelNum)]->currentSource;
    return source ? std::trunc(source->lengthMs()) : 0;
}

// Reads the clip's own source, so the clip need not be playing.
double Script::getSoundLength(const SoundPtr& clip) {
    return clip && clip->src ? std::trunc(clip->src->lengthMs()) : 0;
}

}  // namespace trelvox::behavior
