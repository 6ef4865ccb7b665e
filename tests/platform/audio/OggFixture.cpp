/*
 * Encodes PCM to Ogg Vorbis in memory and edits the result at page level. Samples pass from sine
 * through encodeOgg, which feeds libvorbis in chunks and collects libogg's pages into one byte
 * vector. oggPages then finds the page bounds by reading headers, and withClaimedLength relies on
 * it to patch the last page.
 */
#include "OggFixture.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <stdexcept>

namespace platform::audio::testing {

namespace {
void append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}
}  // namespace

std::vector<std::uint8_t> encodeOgg(const std::vector<float>& interleaved, int channels, int sampleRate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, sampleRate, 0.6f) != 0) throw std::runtime_error("vorbis encoder init");
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);  // fixed serial: the bytes repeat

    std::vector<std::uint8_t> out;
    ogg_packet header, comm, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comm, &code);
    // The three headers must enter the stream in this order and before any audio. The flush below
    // ends their last page, so audio starts on a fresh one.
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comm);
    ogg_stream_packetin(&os, &code);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(out, page);

    const std::size_t frames = interleaved.size() / static_cast<std::size_t>(channels);
    const std::size_t chunk = 1024;
    bool eos = false;
    for (std::size_t done = 0; !eos;) {
        std::size_t n = std::min(chunk, frames - done);
        // Writing 0 samples marks the end of input. 2500 frames go in as 1024, 1024 and 452, then
        // n is 0.
        if (n == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            for (std::size_t i = 0; i < n; ++i)
                for (int c = 0; c < channels; ++c) buf[c][i] = interleaved[(done + i) * channels + c];
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // Vorbis blocks overlap and do not line up with the chunks, so one chunk may yield no
        // block or several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    append(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0) {
            while (ogg_stream_flush(&os, &page) != 0) append(out, page);
            eos = true;
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<float> sine(double freq, double amplitude, int ms, int channels, int sampleRate,
                        std::vector<double> gains) {
    // Multiplied before dividing to keep precision: 250 ms at 22050 Hz gives 5512 frames, the half
    // frame dropped.
    std::size_t frames = static_cast<std::size_t>(ms) * static_cast<std::size_t>(sampleRate) / 1000;
    std::vector<float> out(frames * channels);
    for (std::size_t i = 0; i < frames; ++i) {
        double v = amplitude * std::sin(2.0 * M_PI * freq * static_cast<double>(i) / sampleRate);
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = static_cast<float>(v * (c < static_cast<int>(gains.size()) ? gains[c] : 1.0));
    }
    return out;
}

std::vector<PageSpan> oggPages(const std::vector<std::uint8_t>& bytes) {
    std::vector<PageSpan> out;
    for (std::size_t at = 0; at + 27 <= bytes.size();) {
        const std::size_t segments = bytes[at + 26];
        // A page is 27 fixed bytes, a table of segment sizes, then the segments: a table of 255,
        // 255, 10 gives 27 + 3 + 520 = 550.
        std::size_t size = 27 + segments;
        if (at + size > bytes.size()) break;
        for (std::size_t i = 0; i < segments; ++i) size += bytes[at + 27 + i];
        out.push_back({at, size});
        at += size;
    }
    return out;
}

std::vector<std::uint8_t> withClaimedLength(std::vector<std::uint8_t> bytes, std::int64_t frames) {
    // With one page of audio the decoder takes its start from that page too.
    const auto pages = oggPages(bytes);
    // The headers fill at least two pages, since libogg gives the first packet a page alone; hence
    // 4 for two of audio.
    if (pages.size() < 4) throw std::runtime_error("withClaimedLength needs two pages of audio or more");
    const PageSpan last = pages.back();
    std::uint8_t* page = bytes.data() + last.offset;
    // Bytes 6 to 13 hold the page's end position, lowest byte first: 300 is written as 2C 01 and
    // six zeros.
    for (int i = 0; i < 8; ++i) page[6 + i] = std::uint8_t(std::uint64_t(frames) >> (8 * i));
    ogg_page og;
    og.header = page;
    og.header_len = 27 + page[26];
    og.body = page + og.header_len;
    og.body_len = long(last.size) - og.header_len;
    // The checksum covers the header too, so it is set after the position is written.
    ogg_page_checksum_set(&og);
    return bytes;
}

}  // namespace platform::audio::testing
