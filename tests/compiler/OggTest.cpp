// OGG Vorbis files the compiler writes and the ones it takes: what it
// encodes decodes to the very length it was given, and a damaged file is
// refused with what is wrong with it.
#include <gtest/gtest.h>

#include <ogg/ogg.h>

#include <cmath>
#include <string>

#include "../platform/audio/OggFixture.h"
#include "compiler/Ogg.h"
#include "compiler/Source.h"
#include "platform/audio/Sound.h"

namespace compiler {
namespace {

using platform::audio::Sound;
namespace fixture = platform::audio::testing;

// Samples are interleaved, so i / channels is the frame number and both channels carry the same
// sine. In stereo, samples 6 and 7 are both frame 3. The peak is 0.5, well inside the range, so
// nothing clips.
std::vector<float> tone(std::size_t frames, int channels) {
    std::vector<float> out(frames * std::size_t(channels));
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = float(0.5 * std::sin(2 * M_PI * 440 * double(i / std::size_t(channels)) / 44100));
    return out;
}

TEST(Vorbis, EncodedStreamsRepeatAndKeepTheirLength) {
    struct Case {
        int channels;
        std::size_t frames;
    };
    // One frame is far shorter than a Vorbis block, and 44100 and 44101 differ by a single frame.
    // Both need the stream's end position to trim the last block, or the decoded length would be
    // rounded up.
    const Case cases[] = {{1, 1}, {1, 1000}, {2, 44100}, {2, 44101}, {1, 100000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.channels) + " channels, " + std::to_string(c.frames) + " frames");
        const auto pcm = tone(c.frames, c.channels);
        const auto bytes = encodeVorbis(pcm, c.channels, 44100, 7);
        // The same input must give the same bytes, so nothing that changes from run to run, such
        // as a random stream serial number, may go into the file.
        EXPECT_EQ(encodeVorbis(pcm, c.channels, 44100, 7), bytes);
        // The second argument says whether the bytes are meant as music. False applies the limits
        // of a sound effect.
        const VorbisInfo info = checkVorbis(bytes, false);
        EXPECT_EQ(info.frames, c.frames);
        EXPECT_EQ(info.channels, c.channels);
        auto sound = Sound::fromBytes(bytes, "encoded.ogg");
        // These two are ASSERTs because the loop below indexes the decoded samples by the size of
        // pcm and would read past the end of a shorter sound.
        ASSERT_EQ(sound->frames(), c.frames);
        ASSERT_EQ(sound->channels(), c.channels);
        // In step with what was given, not merely as long.
        double error = 0;
        for (std::size_t i = 0; i < pcm.size(); ++i)
            error = std::max(error, double(std::fabs(sound->samples()[i] - pcm[i])));
        // The steepest step of the tone is about 0.031 per frame, so a shift of two frames gives
        // an error of about 0.063 and fails, while the coding loss has to stay under 0.05.
        EXPECT_LT(error, 0.05);
    }
}

// A copy with one byte of a page changed and the page's checksum made good
// again, so that only the Vorbis layer can tell.
std::vector<std::uint8_t> withPageByte(std::vector<std::uint8_t> bytes, std::size_t page, std::size_t bodyOffset,
                                       std::uint8_t value) {
    // The vector came in by value, so the edit stays in this copy. A byte is replaced and none is
    // inserted, so the page's offset and size still hold afterwards.
    const auto span = fixture::oggPages(bytes)[page];
    ogg_page og;
    og.header = bytes.data() + span.offset;
    // An Ogg page header is 27 fixed bytes followed by a segment table, whose length is in byte
    // 26. A page with 10 segments has a header of 37 bytes.
    og.header_len = 27 + og.header[26];
    og.body = og.header + og.header_len;
    og.body_len = long(span.size) - og.header_len;
    og.body[bodyOffset] = value;
    // The page points into bytes, so the new checksum is written straight into the copy that is
    // returned.
    ogg_page_checksum_set(&og);
    return bytes;
}

// One Ogg stream of a single packet that is not Vorbis.
std::vector<std::uint8_t> otherOgg() {
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    // The hex escape ends at "t", which is no hex digit, so the packet starts with the byte 0x80.
    // A Vorbis stream would start with 0x01 and "vorbis".
    std::string data = "\x80theora not really";
    ogg_packet p{};
    p.packet = reinterpret_cast<unsigned char*>(data.data());
    p.bytes = long(data.size());
    p.b_o_s = 1;
    p.e_o_s = 1;
    ogg_stream_packetin(&os, &p);
    std::vector<std::uint8_t> out;
    ogg_page page;
    // Flushing forces out a page that is not yet full and returns 0 once nothing is left. The page
    // points into the stream's own buffers, so it is copied before the stream is cleared.
    while (ogg_stream_flush(&os, &page)) {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    }
    ogg_stream_clear(&os);
    return out;
}

TEST(Vorbis, DamagedOrUnfitFilesAreRefusedWithWhatIsWrong) {
    const auto good = encodeVorbis(tone(6 * 44100, 2), 2, 44100, 3);
    const auto pages = fixture::oggPages(good);
    // With at least five pages, page 3 has another one after it, which the case with a page taken
    // out relies on: the gap shows when the following page is read.
    ASSERT_GE(pages.size(), 5u);
    const auto& audio = pages[3];  // neither the headers nor the last
    auto cut = [&](std::size_t n) { return std::vector<std::uint8_t>(good.begin(), good.begin() + long(n)); };
    auto flipped = good;
    // One bit flipped in the middle of the page breaks its checksum but leaves the pages before it
    // whole, so the error must name this page's offset.
    flipped[audio.offset + audio.size / 2] ^= 0x40;
    auto withoutPage = good;
    // The next page now starts where the removed one did, so the gap is reported at the same
    // offset as the changed byte, but with another reason.
    withoutPage.erase(withoutPage.begin() + long(audio.offset), withoutPage.begin() + long(audio.offset + audio.size));
    auto trailing = good;
    trailing.insert(trailing.end(), 64, 0x55);
    // In stereo, half the sample limit plus one frame is 13230001 frames or 26460002 samples, just
    // over the 26460000 an effect may have.
    const std::int64_t overEffect = std::int64_t(Sound::kMaxDecodedSamples / 2) + 1;

    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* effect;  // the error as a sound effect; "" when taken
        const char* music;   // the error as music; "" when taken
    };
    // These strings are named variables because the cases keep bare pointers into them, so they
    // have to outlive the table.
    const std::string damaged = "is damaged at offset " + std::to_string(audio.offset) + ": the bytes there";
    const std::string missing =
        "is damaged at offset " + std::to_string(audio.offset) + ": a page is missing before it";
    const std::string after = "is damaged at offset " + std::to_string(good.size()) + ": the bytes there";
    // Damage is refused alike for both uses, while the length limits differ. Byte 11 of the first
    // page's body is the channel count, after 7 bytes of packet type and name and 4 of version.
    const std::vector<Case> cases = {
        {"its first 40 bytes", cut(40), "is cut short: it ends inside the page at offset 0",
         "is cut short: it ends inside the page at offset 0"},
        {"cut inside a page", cut(audio.offset + 100), "is cut short: it ends inside the page at offset",
         "is cut short: it ends inside the page at offset"},
        {"cut after a page", cut(audio.offset + audio.size), "is cut short: its last page does not end the stream",
         "is cut short: its last page does not end the stream"},
        {"a byte changed", flipped, damaged.c_str(), damaged.c_str()},
        {"a page taken out", withoutPage, missing.c_str(), missing.c_str()},
        {"bytes after its end", trailing, after.c_str(), after.c_str()},
        {"not Ogg", {'R', 'I', 'F', 'F', 0, 0, 0, 0}, "is not an OGG Vorbis file", "is not an OGG Vorbis file"},
        {"Ogg but not Vorbis", otherOgg(), "is not an OGG Vorbis file", "is not an OGG Vorbis file"},
        {"no channels in its header", withPageByte(good, 0, 11, 0), "has a damaged Vorbis header",
         "has a damaged Vorbis header"},
        {"a rate above the mixer's", fixture::encodeOgg(fixture::sine(440, 0.5, 50, 1, 96000), 1, 96000),
         "has a sample rate of 96000 Hz; the engine takes at most 48000 Hz",
         "has a sample rate of 96000 Hz; the engine takes at most 48000 Hz"},
        {"longer than an effect may be", fixture::withClaimedLength(good, overEffect),
         "decodes to more than 26460000 samples (5 minutes of 44.1 kHz stereo); a sound this long must be music", ""},
        {"longer than music may be", fixture::withClaimedLength(good, Sound::kMaxStreamFrames + 1),
         "decodes to more than", "is longer than music may be: 691200000 frames (4 hours at 48 kHz)"},
        {"as made", good, "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool music : {false, true}) {
            const std::string want = music ? c.music : c.effect;
            try {
                checkVorbis(c.bytes, music);
                EXPECT_EQ(want, "") << (music ? "music" : "effect") << " taken";
            } catch (const CompileError& e) {
                // This check is needed besides the next one, because an empty text is found at
                // position 0 of any message, so an unwanted error would pass unseen.
                EXPECT_NE(want, "") << e.what();
                // The message has to begin with the expected text but may go on after it, which
                // lets some cases leave out an offset or a number.
                EXPECT_EQ(std::string(e.what()).find(want), 0u) << (music ? "music: " : "effect: ") << e.what();
            }
        }
    }
}

}  // namespace
}  // namespace compiler
