// Streamed sounds and starts held to one sample.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "OggFixture.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "support/TempFolder.h"

namespace {

using namespace platform::audio;
using platform::audio::testing::encodeOgg;
using platform::audio::testing::sine;

// Everything the mixer gives for a sound played alone, as it plays.
std::vector<float> playedAlone(const std::shared_ptr<const Sound>& s, double startMs, int loops, std::size_t frames) {
    Mixer m(44100);
    m.play(s, startMs, loops);
    return m.render(frames);
}

TEST(Stream, PlaysAsTheSoundDecodedWhole) {
    struct Case {
        int channels, rate, ms;
        double startMs;
        int loops;
    };
    // Long enough to cross several decode chunks; with a start position, a
    // repeat that seeks back, and another rate to resample.
    const Case cases[] = {{2, 44100, 400, 0, 0}, {1, 44100, 250, 120, 2}, {2, 22050, 300, 50, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels at " + std::to_string(c.rate));
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
            encodeOgg(sine(330, 0.6, c.ms, c.channels, c.rate, {1.0, 0.4}), c.channels, c.rate));
        auto whole = Sound::fromBytes(*bytes, "whole.ogg");
        auto streamed = Sound::streamBytes(bytes, "streamed.ogg");
        EXPECT_TRUE(streamed->streamed());
        EXPECT_TRUE(streamed->samples().empty());
        EXPECT_EQ(streamed->frames(), whole->frames());
        EXPECT_EQ(streamed->channels(), whole->channels());
        const std::size_t frames = 44100 * std::size_t(c.ms * (c.loops + 1) + 100) / 1000;
        const auto a = playedAlone(whole, c.startMs, c.loops, frames);
        const auto b = playedAlone(streamed, c.startMs, c.loops, frames);
        ASSERT_EQ(a.size(), b.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < a.size(); ++i) differing += std::fabs(a[i] - b[i]) > 1e-5f;
        EXPECT_EQ(differing, 0u);
    }
}

TEST(Stream, ChannelsStartedTogetherEachDecodeTheWholeSound) {
    // The first reader is the decoder that read the header; the ones after it
    // open their own, from memory or from a file alike.
    trelvox::testing::TempFolder dir;
    const auto file = dir.path() / "music.ogg";
    auto bytes = std::make_shared<const std::vector<std::uint8_t>>(
        encodeOgg(sine(440, 0.3, 300, 2, 44100, {1.0, 0.5}), 2, 44100));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes->data()), std::streamsize(bytes->size()));
    const auto whole = playedAlone(Sound::fromBytes(*bytes, "whole.ogg"), 0, 0, 44100 * 4 / 10);
    const std::shared_ptr<const Sound> sounds[] = {Sound::streamBytes(bytes, "streamed.ogg"),
                                                   Sound::streamFile(file.string())};
    // Samples that differ from `times` the sound decoded whole.
    auto differing = [&](const std::vector<float>& played, float times) {
        std::size_t n = played.size() == whole.size() ? 0 : whole.size();
        for (std::size_t i = 0; i < std::min(played.size(), whole.size()); ++i)
            n += std::fabs(played[i] - std::clamp(times * whole[i], -1.0f, 1.0f)) > 1e-5f;
        return n;
    };
    for (const auto& s : sounds) {
        SCOPED_TRACE(s->name());
        Mixer m(44100);
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(m.play(s));
        EXPECT_EQ(differing(m.render(whole.size() / 2), 3), 0u);
        // Played again once the first three are over: a reader of its own again.
        EXPECT_EQ(differing(playedAlone(s, 0, 0, whole.size() / 2), 1), 0u);
    }
}

TEST(Stream, FromAFileReadsOnlyARegularOne) {
    trelvox::testing::TempFolder dir;
    const auto file = dir.path() / "music.ogg";
    const auto bytes = encodeOgg(sine(440, 0.5, 200, 2, 44100), 2, 44100);
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    auto s = Sound::streamFile(file.string());
    EXPECT_NEAR(s->lengthMs(), 200, 1);
    // Two channels of the one file each decode their own way.
    Mixer m(44100);
    auto first = m.play(s), second = m.play(s, 100);
    ASSERT_TRUE(first && second);
    m.render(44100 / 10);
    EXPECT_NEAR(first->positionMs(), 100, 1);
    EXPECT_NEAR(second->positionMs(), 200, 1);

    const auto fifo = dir.path() / "fifo.ogg";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto junk = dir.path() / "junk.ogg";
    std::ofstream(junk) << "not a sound";
    for (const auto& bad : {fifo, dir.path(), dir.path() / "missing.ogg", junk}) {
        SCOPED_TRACE(bad.string());
        EXPECT_THROW(Sound::streamFile(bad.string()), AudioError);
    }
}

TEST(Stream, StartsHeldInAFrameBeginAtOneSample) {
    auto tone = Sound::fromPcm(sine(500, 0.25, 100, 1, 44100), 1, 44100);
    Mixer m(44100);
    m.holdStarts();
    auto a = m.play(tone);
    // The device goes on pulling while the frame runs.
    const auto silent = m.render(300);
    for (float v : silent) ASSERT_EQ(v, 0.0f);
    auto b = m.play(tone);
    m.releaseStarts();
    const auto both = m.render(2000);
    const auto one = playedAlone(tone, 0, 0, 2000);
    for (std::size_t i = 0; i < both.size(); ++i) ASSERT_FLOAT_EQ(both[i], 2 * one[i]) << i;
    // A sound stopped while held never starts.
    m.holdStarts();
    auto c = m.play(tone);
    c->stop();
    m.releaseStarts();
    EXPECT_EQ(m.playingCount(), 2u);
}

}  // namespace
