/*
 * Drives the mixer by hand, with no sound device, and checks the samples it returns. A test starts
 * sounds with play, pulls frames with render, and then calls dispatchCompletions, which is where
 * end-of-sound callbacks run. Rendering and dispatching are separate steps because in the program
 * the first belongs to the device thread and the second to the main loop. Constant and ramp sounds
 * make the expected output easy to work out, and the last test lets the loop clock do the
 * rendering.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "OggFixture.h"
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

namespace {

using namespace platform::audio;

// At 1000 frames a second, one frame is one millisecond.
constexpr int kRate = 1000;

// Samples are interleaved, so the buffer needs one value per frame and channel.
std::shared_ptr<const Sound> constant(float level, std::size_t frames, int channels = 1, int rate = kRate) {
    return Sound::fromPcm(std::vector<float>(frames * channels, level), channels, rate, "dc");
}

// Sample i holds i / 1000, so the output shows which frame was played.
std::shared_ptr<const Sound> ramp(std::size_t frames) {
    std::vector<float> pcm(frames);
    for (std::size_t i = 0; i < frames; ++i) pcm[i] = static_cast<float>(i) / 1000.0f;
    return Sound::fromPcm(std::move(pcm), 1, kRate, "ramp");
}

TEST(Mixer, VolumeAndPanSetTheChannelLevels) {
    struct Case {
        double volume, pan, left, right;
    };
    // A mono sound plays on both sides at full level, and pan only lowers the side it moves away
    // from: at 0.5 the left is 0.5 * (1 - 0.5) = 0.25 and the right keeps 0.5. At -0.25 the right
    // is 0.5 * 0.75 = 0.375. Negative volume counts as 0, pan is limited to 1 either way, and NaN
    // gives silence, not NaN samples.
    const Case cases[] = {
        {1.0, 0.0, 0.5, 0.5},  {0.5, 0.0, 0.25, 0.25},   {1.0, -1.0, 0.5, 0.0}, {1.0, 1.0, 0.0, 0.5},
        {1.0, 0.5, 0.25, 0.5}, {1.0, -0.25, 0.5, 0.375}, {0.0, 0.0, 0.0, 0.0},  {-3.0, 0.0, 0.0, 0.0},
        {1.0, 7.0, 0.0, 0.5},  {NAN, NAN, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        Mixer mixer(kRate);
        auto ch = mixer.play(constant(0.5f, 100));
        ch->setVolume(c.volume);
        ch->setPan(c.pan);
        auto out = mixer.render(10);
        for (int i = 0; i < 10; ++i) {
            // The output is stereo and interleaved: frame i has its left sample at 2 * i and its
            // right one just after.
            EXPECT_FLOAT_EQ(out[2 * i], static_cast<float>(c.left)) << c.volume << " " << c.pan;
            EXPECT_FLOAT_EQ(out[2 * i + 1], static_cast<float>(c.right)) << c.volume << " " << c.pan;
        }
    }
}

TEST(Mixer, StereoSoundKeepsItsSidesAndChannelsAddUpClamped) {
    Mixer mixer(kRate);
    // Four samples are two stereo frames, so the render below uses this sound up and it adds
    // nothing to the sum checked later.
    mixer.play(Sound::fromPcm({0.2f, -0.4f, 0.2f, -0.4f}, 2, kRate));
    auto out = mixer.render(2);
    EXPECT_FLOAT_EQ(out[0], 0.2f);
    EXPECT_FLOAT_EQ(out[1], -0.4f);

    mixer.play(constant(0.75f, 10));
    mixer.play(constant(0.75f, 10));
    auto sum = mixer.render(1);
    EXPECT_FLOAT_EQ(sum[0], 1.0f);  // 1.5 clamped
    EXPECT_FLOAT_EQ(sum[1], 1.0f);
}

TEST(Mixer, VolumeChangeAppliesWhilePlaying) {
    Mixer mixer(kRate);
    auto ch = mixer.play(constant(0.8f, 100));
    EXPECT_FLOAT_EQ(mixer.render(1)[0], 0.8f);
    ch->setVolume(0.25);
    // The new volume holds from the next rendered frame, with no fade: 0.8 * 0.25 = 0.2.
    EXPECT_FLOAT_EQ(mixer.render(1)[0], 0.2f);
    EXPECT_DOUBLE_EQ(ch->volume(), 0.25);
}

TEST(Mixer, StartPositionAndPosition) {
    Mixer mixer(kRate);
    auto ch = mixer.play(ramp(100), 40.0);
    // The position is already at the start offset before anything has been rendered.
    EXPECT_DOUBLE_EQ(ch->positionMs(), 40.0);
    auto out = mixer.render(10);
    EXPECT_FLOAT_EQ(out[0], 0.040f);
    // Index 18 is the left sample of the tenth frame, which is ramp frame 49.
    EXPECT_FLOAT_EQ(out[18], 0.049f);
    EXPECT_DOUBLE_EQ(ch->positionMs(), 50.0);

    // Out-of-range starts are clamped to the sound.
    auto before = mixer.play(ramp(100), -20.0);
    EXPECT_DOUBLE_EQ(before->positionMs(), 0.0);
    auto after = mixer.play(ramp(100), 5000.0);
    // A start beyond the end is placed at the end, 100 ms, and is not an error.
    EXPECT_DOUBLE_EQ(after->positionMs(), 100.0);
}

TEST(Mixer, LoopsRepeatFromTheStartPositionThenEnd) {
    struct Case {
        double start;
        int loops;
        std::vector<float> expect;  // left channel, 8 frames
    };
    // A 3-frame ramp: 0, 0.001, 0.002.
    const Case cases[] = {
        {0, 0, {0, 0.001f, 0.002f, 0, 0, 0, 0, 0}},
        {0, 1, {0, 0.001f, 0.002f, 0, 0.001f, 0.002f, 0, 0}},
        {1, 2, {0.001f, 0.002f, 0.001f, 0.002f, 0.001f, 0.002f, 0, 0}},
        {0, -5, {0, 0.001f, 0.002f, 0, 0, 0, 0, 0}},
        {3, 4, {0, 0, 0, 0, 0, 0, 0, 0}},  // starting at the end plays nothing, once
    };
    for (const auto& c : cases) {
        Mixer mixer(kRate);
        auto ch = mixer.play(ramp(3), c.start, c.loops);
        int completions = 0;
        ch->onComplete([&] { ++completions; });
        auto out = mixer.render(8);
        for (int i = 0; i < 8; ++i) EXPECT_FLOAT_EQ(out[2 * i], c.expect[i]) << "start " << c.start << " frame " << i;
        EXPECT_FALSE(ch->isPlaying());
        EXPECT_EQ(completions, 0);  // only on the main loop
        // The first dispatch reports the end and the second finds nothing, so a completion is
        // delivered once, however many passes were played.
        EXPECT_EQ(mixer.dispatchCompletions(), 1u);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(mixer.dispatchCompletions(), 0u);
        EXPECT_EQ(completions, 1);
        EXPECT_EQ(mixer.playingCount(), 0u);
    }
}

TEST(Mixer, SoundEndingAtTheBufferEdgeCompletesInThatBuffer) {
    Mixer mixer(kRate);
    auto ch = mixer.play(constant(0.5f, 10));
    int completions = 0;
    ch->onComplete([&] { ++completions; });
    // Exactly as many frames as the sound has. The end must be noticed here and not in the next
    // buffer, or each pass of a repeating sound would be followed by a gap.
    mixer.render(10);
    mixer.dispatchCompletions();
    EXPECT_EQ(completions, 1);
    EXPECT_DOUBLE_EQ(ch->positionMs(), 10.0);
}

TEST(Mixer, StoppedSoundsReportNoCompletion) {
    Mixer mixer(kRate);
    int a = 0, b = 0, c = 0;
    auto stoppedEarly = mixer.play(constant(0.5f, 5));
    stoppedEarly->onComplete([&] { ++a; });
    stoppedEarly->stop();
    auto stoppedAfterEnd = mixer.play(constant(0.5f, 5));
    stoppedAfterEnd->onComplete([&] { ++b; });
    auto normal = mixer.play(constant(0.5f, 5));
    normal->onComplete([&] { ++c; });
    auto out = mixer.render(10);
    EXPECT_FLOAT_EQ(out[0], 1.0f);  // the stopped one adds nothing: 0.5 + 0.5
    // The sound has already ended and its completion is waiting, so stop must also withdraw that.
    stoppedAfterEnd->stop();        // ended in the device thread, stopped before the loop saw it
    EXPECT_EQ(mixer.dispatchCompletions(), 1u);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 1);
    EXPECT_FALSE(stoppedEarly->isPlaying());
}

TEST(Mixer, CompletionCallbackMayStartTheNextPass) {
    Mixer mixer(kRate);
    auto sound = ramp(4);
    int passes = 0;
    std::function<void()> again;
    std::shared_ptr<SoundChannel> current;
    // The callback starts a new sound from inside dispatchCompletions and replaces the channel
    // whose completion is running. The mixer therefore has to cope with its list of channels
    // changing during the dispatch.
    again = [&] {
        ++passes;
        if (passes < 3) {
            current = mixer.play(sound);
            current->onComplete(again);
        }
    };
    current = mixer.play(sound);
    current->onComplete(again);
    // Each round plays one 4-frame pass to its end. Three rounds are needed; the other two show
    // that nothing goes on after the third pass.
    for (int i = 0; i < 5; ++i) {
        mixer.render(4);
        mixer.dispatchCompletions();
    }
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(mixer.playingCount(), 0u);
}

// Two listeners on one playing sound, as a paused repeating sound is resumed
// with one for its end and one for the next pass: both run, in order, once;
// a removed one does not run, even when the first removes it.
TEST(Mixer, CompleteListenersRunInOrderAndCanBeRemoved) {
    Mixer mixer(kRate);
    std::vector<std::string> log;
    auto ch = mixer.play(ramp(4));
    ch->onComplete([&] { log.push_back("callback"); });
    ch->addCompleteListener([&] { log.push_back("stopped"); });
    ch->addCompleteListener([&] { log.push_back("looped"); });
    auto gone = ch->addCompleteListener([&] { log.push_back("gone"); });
    EXPECT_TRUE(ch->removeCompleteListener(gone));
    // An id is good for one removal; using it again returns false.
    EXPECT_FALSE(ch->removeCompleteListener(gone));
    EXPECT_TRUE(ch->hasCompleteListener());
    // The sound ends in the first round. The other two would add to the log if a listener ran
    // twice.
    for (int i = 0; i < 3; ++i) {
        mixer.render(4);
        mixer.dispatchCompletions();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"callback", "stopped", "looped"}));

    // The first listener takes the second off before its turn.
    log.clear();
    auto ch2 = mixer.play(ramp(2));
    // Captured by reference because the id is not known until the second listener is added below;
    // it is read when the first one runs.
    SoundChannel::ListenerId later = 0;
    ch2->addCompleteListener([&] {
        log.push_back("first");
        ch2->removeCompleteListener(later);
        ch2->addCompleteListener([&] { log.push_back("added during"); });
    });
    later = ch2->addCompleteListener([&] { log.push_back("later"); });
    mixer.render(4);
    mixer.dispatchCompletions();
    // The listener added during the dispatch does not run either: the end it would have reported
    // is already being delivered.
    EXPECT_EQ(log, (std::vector<std::string>{"first"}));

    // A stopped sound tells none of its listeners.
    log.clear();
    auto ch3 = mixer.play(ramp(2));
    ch3->addCompleteListener([&] { log.push_back("never"); });
    // One frame of two, so the sound is stopped in the middle and not after its end.
    mixer.render(1);
    ch3->stop();
    mixer.render(4);
    EXPECT_EQ(mixer.dispatchCompletions(), 0u);
    EXPECT_TRUE(log.empty());
}

TEST(Mixer, ResamplesToTheOutputRate) {
    Mixer mixer(44100);
    // A 440 Hz tone of amplitude 0.5, 200 ms long, at half the output rate. Played without
    // resampling it would end after 100 ms.
    auto pcm = platform::audio::testing::sine(440, 0.5, 200, 1, 22050);
    auto sound = Sound::fromBytes(platform::audio::testing::encodeOgg(pcm, 1, 22050), "tone.ogg");
    auto ch = mixer.play(sound);
    auto out = mixer.render(4410);  // 100 ms at the output rate
    EXPECT_NEAR(ch->positionMs(), 100.0, 0.1);
    double sum = 0;
    for (std::size_t i = 0; i < 4410; ++i) sum += out[2 * i] * out[2 * i];
    // The effective level of a sine is its amplitude over the square root of 2, here about 0.354.
    // It does not depend on phase, so small shifts from coding and resampling do no harm; the
    // tolerance covers the rest.
    EXPECT_NEAR(std::sqrt(sum / 4410), 0.5 / std::sqrt(2.0), 0.03);
    mixer.render(4410);
    EXPECT_FALSE(ch->isPlaying());
}

TEST(Mixer, StopAllSilencesEverything) {
    Mixer mixer(kRate);
    int completions = 0;
    auto a = mixer.play(constant(0.5f, 3));
    a->onComplete([&] { ++completions; });
    mixer.play(constant(0.5f, 100));
    // The 3-frame sound ends in here, but its completion is not dispatched yet, so stopAll has to
    // discard it along with the sound still playing.
    mixer.render(5);
    mixer.stopAll();
    EXPECT_EQ(mixer.playingCount(), 0u);
    EXPECT_FLOAT_EQ(mixer.render(1)[0], 0.0f);
    EXPECT_EQ(mixer.dispatchCompletions(), 0u);
    EXPECT_EQ(completions, 0);
    // Playing no sound gives no channel, so a caller has to check the pointer before using it.
    EXPECT_EQ(mixer.play(nullptr), nullptr);
}

TEST(NullAudioOutput, FollowsTheLoopClock) {
    Mixer mixer(44100);
    NullAudioOutput output(mixer);
    auto ch = mixer.play(constant(0.5f, 44100, 1, 44100));  // one second
    int completions = 0;
    ch->onComplete([&] { ++completions; });
    // One step is about 678.46 frames, so the fraction has to be carried over. Dropping it would
    // lose almost 15 frames in 32 steps, about 0.33 ms, which is more than the tolerance below.
    for (int frame = 0; frame < 32; ++frame) output.advance(1000.0 / 65.0);
    EXPECT_NEAR(ch->positionMs(), 32 * 1000.0 / 65.0, 0.05);
    for (int frame = 0; frame < 33; ++frame) output.advance(1000.0 / 65.0);
    // The 65 steps make exactly one second on paper; one more millisecond makes sure that rounding
    // does not leave the last frame unplayed.
    output.advance(1.0);
    mixer.dispatchCompletions();
    EXPECT_EQ(completions, 1);
}

}  // namespace
