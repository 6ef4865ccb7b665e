/*
 * Checks that Sound decodes Ogg Vorbis from bytes and files, refuses bad input with an AudioError
 * naming the source, and bounds rate and length. The tests synthesise a sine, encode it through
 * OggFixture, sometimes damage the bytes, and hand them to Sound's factories. Vorbis is lossy, so
 * loudness is compared as a root mean square within a tolerance, while frame counts are compared
 * exactly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

#include "OggFixture.h"
#include "platform/audio/Sound.h"

namespace {

using namespace platform::audio;
using platform::audio::testing::encodeOgg;
using platform::audio::testing::sine;

// Reads interleaved samples, so it needs a sound decoded whole; a streamed one holds none. With no
// frames the result is NaN, which fails EXPECT_NEAR.
double rms(const Sound& s, int channel) {
    double sum = 0;
    std::size_t n = s.frames();
    for (std::size_t i = 0; i < n; ++i) {
        double v = s.samples()[i * s.channels() + channel];
        sum += v * v;
    }
    return std::sqrt(sum / static_cast<double>(n));
}

TEST(Sound, DecodesOggBytes) {
    struct Case {
        int channels, rate, ms;
        std::vector<double> gains;
    };
    // The two stereo cases weight opposite channels, so swapped channels would show up in the
    // loudness check.
    const Case cases[] = {
        {1, 44100, 250, {}},
        {2, 22050, 500, {1.0, 0.25}},
        {2, 48000, 100, {0.5, 1.0}},
    };
    for (const auto& c : cases) {
        auto pcm = sine(440, 0.5, c.ms, c.channels, c.rate, c.gains);
        auto sound = Sound::fromBytes(encodeOgg(pcm, c.channels, c.rate), "tone.ogg");
        EXPECT_EQ(sound->channels(), c.channels);
        EXPECT_EQ(sound->sampleRate(), c.rate);
        // Exact, although the codec works in whole blocks: 250 ms at 44100 Hz must come back as
        // 11025 frames, without padding.
        EXPECT_EQ(sound->frames(), pcm.size() / c.channels);
        EXPECT_NEAR(sound->lengthMs(), c.ms, 1.0);
        for (int ch = 0; ch < c.channels; ++ch) {
            double gain = ch < static_cast<int>(c.gains.size()) ? c.gains[ch] : 1.0;
            // A sine's root mean square is its amplitude over the square root of 2: 0.354 at gain
            // 1 and 0.088 at gain 0.25, far enough apart for the 0.03 allowance.
            EXPECT_NEAR(rms(*sound, ch), 0.5 * gain / std::sqrt(2.0), 0.03) << "channel " << ch;
        }
    }
}

TEST(Sound, DecodesFromFile) {
    // The process id keeps test runs going on at the same time from sharing the file.
    auto path = std::filesystem::temp_directory_path() / ("trelvox-sound-" + std::to_string(::getpid()) + ".ogg");
    auto bytes = encodeOgg(sine(220, 0.3, 200, 1, 22050), 1, 22050);
    {
        // The inner scope closes the stream, so the bytes are written out before fromFile reads
        // them.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    auto sound = Sound::fromFile(path.string());
    EXPECT_NEAR(sound->lengthMs(), 200, 1.0);
    EXPECT_EQ(sound->name(), path.string());
    std::filesystem::remove(path);
}

TEST(Sound, BadInputIsAnErrorNamingTheFile) {
    auto good = encodeOgg(sine(440, 0.5, 300, 2, 44100), 2, 44100);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    // Forty bytes end inside the first page, which takes 58. 0x4F is the letter O, so the last
    // case repeats the first byte of Ogg's page mark without ever completing it.
    std::vector<Case> cases = {
        {"empty", {}},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
        {"header cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 40)},
        {"not vorbis", std::vector<std::uint8_t>(good.size(), 0x4F)},
    };
    for (const auto& c : cases) {
        // An exception of another type is not caught here and fails the test as well.
        try {
            Sound::fromBytes(c.bytes, "sfx/broken-12.ogg");
            ADD_FAILURE() << c.what << ": no error";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find("sfx/broken-12.ogg"), std::string::npos) << e.what();
        }
    }
    try {
        Sound::fromFile("/nonexistent/folder/sound-3.ogg");
        ADD_FAILURE() << "missing file: no error";
    } catch (const AudioError& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/folder/sound-3.ogg"), std::string::npos);
    }
}

TEST(Sound, DamagedAudioDataNeverCrashes) {
    auto good = encodeOgg(sine(440, 0.5, 300, 2, 44100), 2, 44100);
    // Truncations and overwritten stretches past the headers: either a
    // shorter sound or an error, never a crash or a hang.
    for (std::size_t cut : {good.size() / 2, good.size() - 1, std::size_t{4200}}) {
        std::vector<std::uint8_t> bytes(good.begin(),
                                        good.begin() + static_cast<std::ptrdiff_t>(std::min(cut, good.size())));
        try {
            auto s = Sound::fromBytes(bytes, "cut.ogg");
            EXPECT_LE(s->lengthMs(), 301.0);
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find("cut.ogg"), std::string::npos);
        }
    }
    // Each pass damages one 64-byte stretch of a new copy: bytes 200 to 263, then 577 to 640, and
    // so on. The tone has 13230 frames, so the 44100 limit is loose but still catches a wild
    // length.
    for (std::size_t at = 200; at < good.size(); at += 377) {
        auto bytes = good;
        for (std::size_t i = at; i < std::min(at + 64, bytes.size()); ++i) bytes[i] ^= 0xA5;
        try {
            auto s = Sound::fromBytes(bytes, "damaged.ogg");
            EXPECT_LE(s->frames(), std::size_t{44100});
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find("damaged.ogg"), std::string::npos);
        }
    }
}

// A few bytes can stand for hours of sound: what is decoded whole is
// bounded, rates above what the mixer plays are refused, and each refusal
// names the file. A stream is never held whole, so only its rate and a far
// larger length bound apply to it.
TEST(Sound, DecodedSizeAndRateAreBoundedByName) {
    using platform::audio::testing::withClaimedLength;
    // Two seconds give the two pages of audio that withClaimedLength needs.
    const auto tone = encodeOgg(sine(440, 0.5, 2000, 2, 44100), 2, 44100);
    const auto fast = encodeOgg(sine(440, 0.5, 50, 1, 96000), 1, 96000);
    // The bound counts samples over both channels: 26460000 / 2 + 1 = 13230001 frames, or 26460002
    // samples, just past it.
    const std::int64_t overBound = std::int64_t(Sound::kMaxDecodedSamples / 2) + 1;  // frames of stereo
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* decoded;   // the error decoding whole, "" when it decodes
        const char* streamed;  // the error streaming, "" when it streams
    };
    // The altered streams still hold two seconds of audio, so it is the claimed length that gets
    // them refused. The middle case lies between the two bounds: too long to decode whole, yet fit
    // to stream.
    const Case cases[] = {
        {"a rate the mixer does not need", fast, "its sample rate of 96000 Hz is above the 48000 Hz",
         "its sample rate of 96000 Hz is above the 48000 Hz"},
        {"a length over the decoded bound", withClaimedLength(tone, overBound), "decodes to more than 26460000 samples",
         ""},
        {"a length over the stream bound", withClaimedLength(tone, Sound::kMaxStreamFrames + 1), "decodes to more than",
         "longer than 691200000 frames (4 hours at 48 kHz)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            Sound::fromBytes(c.bytes, "sfx/sound-9.ogg");
            ADD_FAILURE() << "decoded";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find("'sfx/sound-9.ogg'"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.decoded), std::string::npos) << e.what();
        }
        auto bytes = std::make_shared<const std::vector<std::uint8_t>>(c.bytes);
        // An empty expectation means that opening the stream must succeed, so there is no message
        // to compare.
        if (*c.streamed == 0) {
            EXPECT_NO_THROW(Sound::streamBytes(bytes, "music/sound-9.ogg"));
            continue;
        }
        try {
            Sound::streamBytes(bytes, "music/sound-9.ogg");
            ADD_FAILURE() << "streamed";
        } catch (const AudioError& e) {
            EXPECT_NE(std::string(e.what()).find("'music/sound-9.ogg'"), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.streamed), std::string::npos) << e.what();
        }
    }
    // The highest rate is taken.
    EXPECT_EQ(Sound::fromBytes(encodeOgg(sine(440, 0.5, 50, 1, 48000), 1, 48000), "ok.ogg")->sampleRate(), 48000);
}

TEST(Sound, PcmMustBeMonoOrStereo) {
    // Three channels, then a rate of zero: either one must be refused.
    EXPECT_THROW(Sound::fromPcm({0, 0, 0}, 3, 44100), AudioError);
    EXPECT_THROW(Sound::fromPcm({0}, 1, 0), AudioError);
    EXPECT_EQ(Sound::fromPcm({0.1f, 0.2f, 0.3f}, 2, 1000)->frames(), 1u);  // a trailing half frame is dropped
}

}  // namespace
