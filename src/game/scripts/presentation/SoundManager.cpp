/*
 * Turns named sound events and loop requests into engine calls on fixed channels. init resets the
 * shared attributes and starts the base layer; _customEvent_ButtonOk then lets mix run on updates,
 * where InfectionRatio decides which extra layers are heard, until _customEvent_Victory or
 * _customEvent_Looser ends it. Special loops are recorded by index in _SpecialChannels, which the
 * delayed sweep and _customEvent_ExitScene both consult.
 */
#include "game/scripts/presentation/SoundManager.h"

#include "trelvox/models/Sound.h"

namespace game::scripts {

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::TimedTask;

constexpr int kBaseLayer = 9;
// Also the delay before _customBlock_StopLoop stops its channel. It must not be shorter than the
// 2-second fade there, or the loop is cut off while still audible.
constexpr int kSweepMs = 2000;

// One sound event: the sound on its channel, then the channel at its level
// (a start puts the channel back to full).
void effect(int soundID, int channel, double level) {
    // The volume has to follow the start, which would otherwise reset it. Levels here are
    // fractions such as 0.4, while the fades use figures such as 50 and 100.
    Script::playSoundOnChannel(Script::getSound(soundID), channel);
    Script::setVolumeForChannel(level, channel);
}

// A music layer that joins strictly above its threshold and leaves below it.
void layer(int channel, double ratio, double threshold, double level) {
    // A ratio exactly on the threshold counts as not above it, so the layer fades out.
    if (ratio > threshold)
        Script::fadeSoundOnChannel(channel, 1, level);
    else
        Script::fadeSoundOnChannel(channel, 2, 0);
}

}  // namespace

TRELVOX_SCRIPT_MEMBERS(SoundManager, SceneScript) {
    TRELVOX_ATTRIBUTE(_play);
    TRELVOX_ATTRIBUTE(_StartWithoutLevelMusic);
    TRELVOX_ATTRIBUTE(_MusicLevel);
    TRELVOX_ATTRIBUTE(_TempNumber);
    TRELVOX_ATTRIBUTE(_SpecialChannels);
    TRELVOX_METHOD(_customBlock__PlayLoop);
    TRELVOX_METHOD(_customBlock_StopLoop);
    TRELVOX_METHOD(_customBlock_FadeSpecialToLevel);
    TRELVOX_METHOD(_customBlock_GetChannelNumberFromSpecial);
    TRELVOX_METHOD(_customBlock_IsSpecialChannelOn);
    TRELVOX_METHOD(_customEvent_SoundClick);
    TRELVOX_METHOD(_customEvent_SoundClickFalse);
    TRELVOX_METHOD(_customEvent_SoundMatchPair);
    TRELVOX_METHOD(_customEvent_SoundDiapositive);
    TRELVOX_METHOD(_customEvent_SoundDiapositive2);
    TRELVOX_METHOD(_customEvent_SoundVirusAppa);
    TRELVOX_METHOD(_customEvent_SoundVirusDeath);
    TRELVOX_METHOD(_customEvent_SoundCardFlip);
    TRELVOX_METHOD(_customEvent_WuhanZelkov);
    TRELVOX_METHOD(_customEvent_ButtonOk);
    TRELVOX_METHOD(_customEvent_Victory);
    TRELVOX_METHOD(_customEvent_Looser);
    TRELVOX_METHOD(_customEvent_ExitScene);
}

void SoundManager::init() {
    setGameAttribute("HelpShown", false);
    setGameAttribute("InfectionRatio", 0);
    _play = false;
    _MusicLevel = 50;
    _SpecialChannels = std::make_shared<trelvox::base::ValueList>();
    // Starting without level music keeps the base layer at 0; _MusicLevel still sets how loud
    // layers 10 and 11 become.
    fadeSoundOnChannel(kBaseLayer, 0.5, _StartWithoutLevelMusic ? 0 : _MusicLevel);
    for (int c : {10, 11, 12}) fadeSoundOnChannel(c, 0.5, 0);
    auto self = weakSelf<SoundManager>();
    // Loops an earlier scene left on indices 1 to 9 stop, unless this scene took them up again.
    runLater(kSweepMs, [self](TimedTask&) {
        auto s = self.lock();
        if (!s) return;
        for (int index = 1; index <= 9; ++index)
            if (!s->_customBlock_IsSpecialChannelOn(index)) stopSoundOnChannel(20 + index);
    });
    addWhenUpdatedListener([self](double, auto&) {
        if (auto s = self.lock()) s->mix();
    });
}

// A ratio of 0.5 brings in layers 10 and 11 at _MusicLevel and keeps 12 out. Above 0.75 layer 12
// joins at 100, whatever _MusicLevel is.
void SoundManager::mix() {
    if (!isEnabled() || !_play) return;
    layer(10, asNumber(getGameAttribute("InfectionRatio")), 0.2, _MusicLevel);
    layer(11, asNumber(getGameAttribute("InfectionRatio")), 0.4, _MusicLevel);
    layer(12, asNumber(getGameAttribute("InfectionRatio")), 0.75, 100);
}

// ---- special loops ----

double SoundManager::_customBlock_GetChannelNumberFromSpecial(double index) { return index < 10 ? 20 + index : 30; }

void SoundManager::_customBlock__PlayLoop(std::shared_ptr<trelvox::models::Sound> sound, double index, double level) {
    const int channel = channelOf(index);
    _TempNumber = channel;
    // Covers a call that comes before init has made the list.
    if (!_SpecialChannels) _SpecialChannels = std::make_shared<trelvox::base::ValueList>();
    _SpecialChannels->push_back(Value(index));
    loopSoundOnChannel(sound, channel);
    // Silencing comes after the start, which sets full volume, and before the fade, so the loop
    // rises from nothing to its level.
    setVolumeForChannel(0, channel);
    fadeSoundOnChannel(channel, 1, level);
}

void SoundManager::_customBlock_StopLoop(double index) {
    const int channel = channelOf(index);
    _TempNumber = channel;
    fadeSoundOnChannel(channel, 2, 0);
    // The task captures the channel number alone, so it needs nothing from the script when it
    // runs.
    runLater(kSweepMs, [channel](TimedTask&) { stopSoundOnChannel(channel); });
}

void SoundManager::_customBlock_FadeSpecialToLevel(double index, double level, double seconds) {
    // The block takes level before seconds, whereas the engine call takes seconds before level.
    fadeSoundOnChannel(channelOf(index), seconds, level);
}

bool SoundManager::_customBlock_IsSpecialChannelOn(double index) {
    if (!_SpecialChannels) return false;
    for (const Value& entry : *_SpecialChannels)
        if (sameAs(entry, Value(index))) return true;
    return false;
}

// ---- sound events ----

void SoundManager::_customEvent_SoundClick() { effect(203, 1, 1); }
void SoundManager::_customEvent_SoundClickFalse() { effect(204, 2, 0.4); }

void SoundManager::_customEvent_SoundMatchPair() {
    // The master volume, for the rest of the run.
    setVolumeForAllSounds(0.6);
    effect(452, 2, 1);
}

void SoundManager::_customEvent_SoundDiapositive() { effect(205, 3, 0.4); }
void SoundManager::_customEvent_SoundDiapositive2() { effect(206, 4, 0.4); }
void SoundManager::_customEvent_SoundVirusAppa() { effect(209, 6, 0.7); }
void SoundManager::_customEvent_SoundVirusDeath() { effect(212, 7, 0.7); }
void SoundManager::_customEvent_SoundCardFlip() { effect(213, 8, 0.8); }

// Channel 13 is neither a music layer nor listed as a special loop, so the victory and exit events
// do not fade it.
void SoundManager::_customEvent_WuhanZelkov() {
    loopSoundOnChannel(getSound(348), 13);
    setVolumeForChannel(0, 13);
    fadeSoundOnChannel(13, 1, 100);
}

void SoundManager::_customEvent_ButtonOk() { _play = true; }

void SoundManager::_customEvent_Victory() {
    // Play has to end here as well: with _play still true, the next mix could fade the layers back
    // in. The base layer keeps playing.
    _play = false;
    for (int c : {10, 11, 12}) fadeSoundOnChannel(c, 2, 0);
}

// The layers fade out as for a victory; the two sounds use different channels, so they can be
// heard together.
void SoundManager::_customEvent_Looser() {
    _customEvent_Victory();
    effect(434, 16, 0.25);
    effect(204, 2, 0.4);
}

void SoundManager::_customEvent_ExitScene() {
    // The base layer fades even when no list of loops exists; the return below skips just the
    // loops.
    fadeSoundOnChannel(kBaseLayer, 0.5, 0);
    if (!_SpecialChannels) return;
    // A copy: the list is the behaviour's, open to the blocks it calls.
    const trelvox::base::ValueList indices = *_SpecialChannels;
    for (const Value& index : indices) _customBlock_StopLoop(asNumber(index));
}

}  // namespace game::scripts
