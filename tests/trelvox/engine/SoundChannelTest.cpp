// The engine's 32 sound channels on a mixer pulled as time passes, as the
// headless run plays them.
#include "trelvox/engine/SoundChannel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"
#include "support/EngineHarness.h"
#include "support/TraceCapture.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/models/Sound.h"
#include "trelvox/utils/motion/Tween.h"

namespace {

using namespace trelvox::engine;
using trelvox::models::Sound;
using trelvox::testing::EngineHarness;
using trelvox::utils::motion::TweenManager;

constexpr const char* kConfig = R"({"stageWidth":64,"stageHeight":48,"gameScale":1,"scales":["1x"],"initSceneID":1})";

// The member order matters: the mixer is declared before the harness and the output, so it exists
// when they receive it and is destroyed after them. Passing false to start hands back an engine
// whose channels can be driven directly, without a real sound device behind them.
class SoundChannelTest : public ::testing::Test {
protected:
    SoundChannelTest() : harness(kConfig, 64, 48), output(mixer) {
        harness.mixer = &mixer;
        engine = &harness.start(false);
    }
    // SoundChannel keeps static state such as masterVolume, which some tests change. Without this
    // reset, a master of 0.6 left by one test would scale the volumes expected by the next.
    ~SoundChannelTest() override { SoundChannel::resetStatics(); }
    // A loaded sound effect of `ms` milliseconds.
    std::shared_ptr<Sound> effect(int id, int ms) {
        auto s = std::make_shared<Sound>(id, "effect " + std::to_string(id), false, false, 0, 100, "OGG", -1);
        // One millisecond is 44 mono samples at 44000 Hz, the mixer's own rate, so a 50 ms effect
        // holds 2200 samples and lasts exactly 50 ms on the device.
        s->src = platform::audio::Sound::fromPcm(std::vector<float>(std::size_t(ms) * 44, 0.5f), 1, 44000);
        return s;
    }
    SoundChannel& channel(int n) { return *engine->channels.at(std::size_t(n)); }
    // Time passes on the sound device, then the loop delivers the ends.
    void play(double ms) {
        // The two steps stay separate because a sound ends on the device first and its listeners
        // run only when completions are dispatched. Tests that need the gap between them call
        // output.advance on its own.
        output.advance(ms);
        mixer.dispatchCompletions();
    }

    trelvox::testing::TraceCapture traces;
    platform::audio::Mixer mixer{44000};
    EngineHarness harness;
    platform::audio::NullAudioOutput output;
    Engine* engine = nullptr;
};

TEST_F(SoundChannelTest, ThirtyTwoChannelsThatOutliveTheScene) {
    ASSERT_EQ(engine->channels.size(), 32u);
    auto music = effect(3, 1000);
    channel(31).loopSound(music);
    engine->switchScene(2);
    // The scene change is not complete when switchScene returns. The clock has to move and a frame
    // has to run before the loaded scene ID becomes 2.
    harness.clock.advance(11);
    harness.stage->dispatchEvent("enterFrame");
    ASSERT_EQ(engine->loadedSceneID(), 2);
    EXPECT_TRUE(channel(31).currentSound && channel(31).currentSound->isPlaying());
}

TEST_F(SoundChannelTest, VolumeDuringAFade) {
    struct Case {
        const char* fade;
        double master, volume;
        std::vector<std::pair<int, double>> appliedAfterMs;  // the handle's volume
    };
    // The expected value is the tweened channel volume times the master. Fading in from 0.2 under
    // a master of 0.5, 10 of 100 ms give 0.2 + 0.8 * 0.1 = 0.28, heard as 0.14; at 50 ms it is
    // 0.6, heard as 0.3.
    const std::vector<Case> cases = {
        // From the channel's own volume, heard times the master: a fade to the
        // present level never dips.
        {"in", 0.5, 1, {{0, 0.5}, {10, 0.5}, {50, 0.5}, {100, 0.5}, {150, 0.5}}},
        {"in", 0.5, 0.2, {{0, 0.1}, {10, 0.14}, {50, 0.3}, {100, 0.5}}},
        {"out", 1, 0.8, {{0, 0.8}, {10, 0.72}, {60, 0.32}, {100, 0}}},
        {"out", 0.6, 0.5, {{0, 0.3}, {50, 0.15}, {100, 0}}},
        {"to 0.4", 1, 0, {{0, 0}, {50, 0.2}, {100, 0.4}}},
        {"to 0.4", 0.6, 0.4, {{0, 0.24}, {10, 0.24}, {100, 0.24}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fade) + " under " + std::to_string(c.master) + " from " + std::to_string(c.volume));
        SoundChannel::masterVolume = c.master;
        SoundChannel& ch = channel(4);
        ch.setVolume(c.volume);
        ch.loopSound(effect(1, 500));
        if (std::string(c.fade) == "in")
            ch.fadeInSound(0.1);
        else if (std::string(c.fade) == "out")
            ch.fadeOutSound(0.1);
        else
            ch.fadeSound(0.1, 0.4);
        int at = 0;
        // The elapsed time carries over from one checkpoint to the next, so the times in a case
        // must rise and be multiples of 10. The 150 ms entry runs past the end of the fade to show
        // that the level holds.
        for (const auto& [ms, applied] : c.appliedAfterMs) {
            for (; at < ms; at += 10) TweenManager::update(10);
            EXPECT_NEAR(ch.currentSound->volume(), applied, 1e-9) << ms << " ms";
        }
        // The cases share channel 4, so each one leaves it stopped before the next sets its volume
        // and starts a sound.
        ch.stopSound();
    }
}

TEST_F(SoundChannelTest, FadesOnAnIdleChannelDoNothing) {
    SoundChannel& ch = channel(0);
    ch.setVolume(0.3);
    // With no sound there is nothing to fade. Had a tween started anyway, the 100 ms update would
    // have taken the channel's volume from 0.3 down to 0.
    ch.fadeOutSound(0.1);
    TweenManager::update(100);
    EXPECT_EQ(ch.volume, 0.3);
}

TEST_F(SoundChannelTest, MasterVolumeReachesEveryPlayingChannel) {
    channel(1).setVolume(0.8);
    channel(1).playSound(effect(1, 500));
    channel(2).playSound(effect(2, 500));
    engine->setVolumeForAllSounds(0.5);
    // The master scales only the playing handle: 0.8 * 0.5 = 0.4. The channel's own volume stays
    // 0.8, so a later change of the master starts from the unscaled value, and even a master of 0
    // loses nothing.
    EXPECT_DOUBLE_EQ(channel(1).currentSound->volume(), 0.4);
    EXPECT_DOUBLE_EQ(channel(1).volume, 0.8);
    engine->setVolumeForAllSounds(0);
    EXPECT_EQ(channel(1).currentSound->volume(), 0);
    EXPECT_EQ(channel(2).currentSound->volume(), 0);
    EXPECT_DOUBLE_EQ(channel(2).volume, 1);
}

TEST_F(SoundChannelTest, TheEndOfASoundPlayedOnceRunsItsListeners) {
    auto clip = effect(5, 50);
    std::vector<std::string> heard;
    // Listeners on the sound are found by the clip object, those on the channel by its number.
    // When a sound ends, the sound's listeners run before the channel's.
    engine->listeners->soundListeners.get(trelvox::base::ObjectRef(clip)).add([&](NoArgListeners&) {
        heard.push_back("sound");
    });
    engine->listeners->channelListeners.get(9).add([&](NoArgListeners&) { heard.push_back("channel"); });
    channel(9).playSound(clip);
    // The clip lasts 50 ms, so it is still playing at 40 and has ended by 60. The later 100 ms
    // show that the end is not reported a second time.
    play(40);
    EXPECT_TRUE(heard.empty());
    play(20);
    EXPECT_EQ(heard, (std::vector<std::string>{"sound", "channel"}));
    EXPECT_FALSE(channel(9).currentSound);
    play(100);
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(SoundChannelTest, NoEndIsDeliveredAfterStop) {
    int ends = 0;
    engine->listeners->channelListeners.get(3).add([&](NoArgListeners&) { ++ends; });
    channel(3).playSound(effect(5, 20));
    // The sound has ended on the device; its end waits for the loop when it is stopped.
    output.advance(40);
    // Stopping must also cancel an end that the device has already reached but the loop has not
    // yet delivered. Otherwise the dispatch below would count it.
    channel(3).stopSound();
    mixer.dispatchCompletions();
    // Stopped and replaced: only the new sound's end arrives.
    channel(3).playSound(effect(6, 20));
    // The first sound is replaced halfway through its 20 ms. The following 40 ms would cover the
    // ends of both, so a count of 1 proves that the replaced one stays silent.
    output.advance(10);
    channel(3).playSound(effect(7, 20));
    play(40);
    EXPECT_EQ(ends, 1);
}

TEST_F(SoundChannelTest, RepeatingSoundsRunNoListenersUnlessResumed) {
    int ends = 0;
    engine->listeners->channelListeners.get(0).add([&](NoArgListeners&) { ++ends; });
    SoundChannel& ch = channel(0);
    ch.loopSound(effect(1, 30));
    // In 100 ms the 30 ms sound completes three passes and is 10 ms into the fourth, yet a plain
    // loop reports none of those ends.
    play(100);
    EXPECT_EQ(ends, 0);
    EXPECT_TRUE(ch.currentSound && ch.currentSound->isPlaying());
    // Paused and resumed: the pass during which it resumed reports its end once,
    // and the next pass starts.
    ch.setPause(true);
    EXPECT_TRUE(ch.paused);
    play(100);
    ch.setPause(false);
    // The pause came 10 ms into a pass, so 20 ms of it remain and 35 ms carry playback past its
    // end. That end reaches the listener, and the channel is looping again afterwards.
    play(35);
    EXPECT_EQ(ends, 1);
    EXPECT_TRUE(ch.looping);
    EXPECT_TRUE(ch.currentSound && ch.currentSound->isPlaying());
    play(100);
    EXPECT_EQ(ends, 1);
}

TEST_F(SoundChannelTest, PauseAndResumeKeepThePlace) {
    SoundChannel& ch = channel(6);
    ch.playSound(effect(1, 3000));
    play(1200);
    ch.setPause(true);
    // The place is checked to within a millisecond.
    EXPECT_NEAR(ch.position, 1200, 1);
    // Volume and panning changed during the pause must show on the handle that plays after the
    // resume, while the 500 ms spent paused must not move the place.
    ch.setVolume(0.25);
    ch.setPanning(-0.5);
    play(500);
    ch.setPause(false);
    ASSERT_TRUE(ch.currentSound);
    EXPECT_NEAR(ch.currentSound->positionMs(), 1200, 1);
    EXPECT_DOUBLE_EQ(ch.currentSound->volume(), 0.25);
    EXPECT_DOUBLE_EQ(ch.currentSound->pan(), -0.5);
    // Stopped while paused: a later resume does nothing.
    ch.setPause(true);
    ch.stopSound();
    EXPECT_FALSE(ch.paused);
    ch.setPause(false);
    EXPECT_FALSE(ch.currentSound);
}

TEST_F(SoundChannelTest, UnloadingASoundStopsOnlyItsChannels) {
    auto a = effect(1, 1000), b = effect(2, 1000);
    channel(0).playSound(a);
    // The same sound plays on two channels, once and looping. Unloading it must clear both and
    // leave the channel playing another sound alone.
    channel(1).loopSound(a);
    channel(2).playSound(b);
    a->unloadGraphics();
    EXPECT_FALSE(channel(0).currentSound);
    EXPECT_FALSE(channel(1).currentSound);
    EXPECT_TRUE(channel(2).currentSound);
}

TEST_F(SoundChannelTest, AnUnloadedSoundIsNotPlayed) {
    // This sound is built without sample data, which is what makes the channel refuse it. The call
    // returns a false value, keeps no clip and traces the name and ID.
    auto s = std::make_shared<Sound>(12, "Click", false, false, 0, 100, "MP3", -1);
    // The path comes from the ID, not the name, and ends in ogg although the sound was made with
    // "MP3".
    EXPECT_EQ(s->effectPath(), "assets/sfx/sound-12.ogg");
    EXPECT_FALSE(channel(0).playSound(s));
    EXPECT_FALSE(channel(0).currentClip);
    EXPECT_TRUE(traces.contains("Trying to play uninitialized sound: Click - 12"));
}

}  // namespace
