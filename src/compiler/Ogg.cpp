/*
 * Encodes float PCM to Ogg Vorbis in memory, and checks finished streams that are already in
 * memory. Encoding pushes samples through analysis into packets, packets into pages, and appends
 * each page to the result. Checking goes from the outside in: first the raw pages, then the
 * headers through vorbisfile reading from a byte vector, then the length, and last, for sounds
 * that are not streamed, the decoded samples. Small guard structs release the libraries' state
 * when a check throws part way.
 */
#include "compiler/Ogg.h"

#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>

#include "compiler/Source.h"
#include "compiler/Timings.h"
#include "platform/audio/Sound.h"

namespace compiler {

namespace {

using platform::audio::Sound;

// A page's header and body are separate buffers owned by libogg and valid only until its next
// call, so both are copied at once.
void append(std::vector<std::uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

// The encoder's state, released on every path.
struct Encoder {
    vorbis_info vi{};
    vorbis_comment vc{};
    vorbis_dsp_state vd{};
    vorbis_block vb{};
    ogg_stream_state os{};
    // True once vd, vb and os are set up. When the encoder rejects the format they are not, and
    // the destructor must leave them alone.
    bool analysing = false;

    Encoder() {
        vorbis_info_init(&vi);
        vorbis_comment_init(&vc);
    }
    ~Encoder() {
        // Released from the inside out: the block works on vd and vd points at vi, so vi has to go
        // last.
        if (analysing) {
            ogg_stream_clear(&os);
            vorbis_block_clear(&vb);
            vorbis_dsp_clear(&vd);
        }
        vorbis_comment_clear(&vc);
        vorbis_info_clear(&vi);
    }
    // A copy would free the same library memory twice.
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;
};

// A read position over bytes that it does not own; the vector must outlive it. pos stays between 0
// and the size, which keeps the subtraction in memRead from wrapping.
struct MemoryFile {
    const std::vector<std::uint8_t>* bytes;
    std::size_t pos = 0;
};

// Behaves as fread does: the result counts items, not bytes, and 0 at the end of the data. With 10
// bytes left, a request for 4096 items of size 1 copies 10 and returns 10.
std::size_t memRead(void* ptr, std::size_t size, std::size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    const std::size_t n = std::min(size * count, f->bytes->size() - f->pos);
    if (n > 0) std::memcpy(ptr, f->bytes->data() + f->pos, n);
    f->pos += n;
    return n / size;
}

// Behaves as fseek does. A target outside the data returns -1 and leaves the position alone; the
// end itself is allowed. With 100 bytes, SEEK_END and -20 lead to 80.
int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    const ogg_int64_t size = ogg_int64_t(f->bytes->size());
    ogg_int64_t base;
    if (whence == SEEK_SET)
        base = 0;
    else if (whence == SEEK_CUR)
        base = ogg_int64_t(f->pos);
    else if (whence == SEEK_END)
        base = size;
    else
        return -1;
    if (base + offset < 0 || base + offset > size) return -1;
    f->pos = std::size_t(base + offset);
    return 0;
}

long memTell(void* source) { return long(static_cast<MemoryFile*>(source)->pos); }

// Every byte is in a page with a good checksum, no page is missing and the
// last page ends the stream: a cut or damaged file is found here even where
// the decoder would skip over it.
void checkPages(const std::vector<std::uint8_t>& bytes) {
    // The size is tested first because memcmp would read past a shorter file.
    if (bytes.size() < 4 || std::memcmp(bytes.data(), "OggS", 4) != 0) throw CompileError("is not an OGG Vorbis file");
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    struct Clear {
        ogg_sync_state* s;
        ~Clear() { ogg_sync_clear(s); }
    } clear{&sync};
    // fed counts the bytes handed to libogg, at those found in whole pages; the difference is
    // still waiting in sync.
    std::size_t fed = 0, at = 0;
    std::map<int, long> pageNumbers;  // of each stream, the next one
    bool lastEnds = false;
    constexpr std::size_t kChunk = 1 << 16;
    for (;;) {
        ogg_page page;
        // Gives the length of a whole page, 0 when more bytes are needed, or a negative count of
        // bytes skipped. Reading pages this way makes a skip visible, and any skip is an error
        // here.
        const long n = ogg_sync_pageseek(&sync, &page);
        if (n < 0)
            throw CompileError("is damaged at offset " + std::to_string(at) +
                               ": the bytes there are not a whole Ogg page, or its checksum fails");
        if (n > 0) {
            // Pages of a stream are numbered: a gap is a page lost.
            auto next = pageNumbers.emplace(ogg_page_serialno(&page), ogg_page_pageno(&page)).first;
            // A stream's first page enters its own number, so it passes whatever that is. After
            // pages 0 and 1 the map holds 2, and a page 3 then fails.
            if (ogg_page_pageno(&page) != next->second)
                throw CompileError("is damaged at offset " + std::to_string(at) + ": a page is missing before it");
            ++next->second;
            at += std::size_t(n);
            lastEnds = ogg_page_eos(&page) != 0;
            continue;
        }
        if (fed == bytes.size()) break;
        const std::size_t take = std::min(kChunk, bytes.size() - fed);
        char* buffer = ogg_sync_buffer(&sync, long(take));
        if (!buffer) throw CompileError("cannot be read: out of memory");
        std::memcpy(buffer, bytes.data() + fed, take);
        ogg_sync_wrote(&sync, long(take));
        fed += take;
    }
    // Only an unfinished page can be left over. If 5000 bytes hold whole pages up to 4200, at is
    // 4200 and the message names that offset.
    if (at != bytes.size()) throw CompileError("is cut short: it ends inside the page at offset " + std::to_string(at));
    if (!lastEnds) throw CompileError("is cut short: its last page does not end the stream");
}

const char* openError(int rc) {
    switch (rc) {
        case OV_ENOTVORBIS:
            return "is not an OGG Vorbis file";
        case OV_EVERSION:
            return "has a Vorbis version the decoder does not know";
        case OV_EBADHEADER:
            return "has a damaged Vorbis header";
        default:
            return "does not hold the three Vorbis headers";
    }
}

}  // namespace

// Samples past the last whole frame are dropped by the division into frames. The serial number
// comes from the caller, so nothing random enters the output.
std::vector<std::uint8_t> encodeVorbis(const std::vector<float>& interleaved, int channels, int sampleRate,
                                       std::uint32_t serial, float quality) {
    Encoder e;
    if (vorbis_encode_init_vbr(&e.vi, channels, sampleRate, quality) != 0)
        throw CompileError("the Vorbis encoder does not take " + std::to_string(channels) + " channels at " +
                           std::to_string(sampleRate) + " Hz");
    vorbis_analysis_init(&e.vd, &e.vi);
    vorbis_block_init(&e.vd, &e.vb);
    ogg_stream_init(&e.os, int(serial));
    e.analysing = true;

    std::vector<std::uint8_t> out;
    ogg_packet header, comments, codebooks;
    // The decoder needs the three headers first and in this order: identification, comments,
    // codebooks.
    vorbis_analysis_headerout(&e.vd, &e.vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&e.os, &header);
    ogg_stream_packetin(&e.os, &comments);
    ogg_stream_packetin(&e.os, &codebooks);
    ogg_page page;
    // The audio starts on a page of its own, as the format asks.
    while (ogg_stream_flush(&e.os, &page) != 0) append(out, page);

    const std::size_t frames = interleaved.size() / std::size_t(channels);
    constexpr std::size_t kChunk = 1024;
    for (std::size_t done = 0;;) {
        // 2500 frames go in as 1024, 1024, 452 and then 0; that last empty pass ends the stream.
        const std::size_t n = std::min(kChunk, frames - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&e.vd, int(n));
            for (int c = 0; c < channels; ++c)
                for (std::size_t i = 0; i < n; ++i)
                    buffer[c][i] = interleaved[(done + i) * std::size_t(channels) + std::size_t(c)];
        }
        // Zero frames written marks the end.
        vorbis_analysis_wrote(&e.vd, int(n));
        done += n;
        // One write may complete no block or several, so all are drained before the next write.
        while (vorbis_analysis_blockout(&e.vd, &e.vb) == 1) {
            // No packet is taken here, since the bitrate manager receives the block and hands out
            // the packets below.
            vorbis_analysis(&e.vb, nullptr);
            vorbis_bitrate_addblock(&e.vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.vd, &packet)) {
                ogg_stream_packetin(&e.os, &packet);
                while (ogg_stream_pageout(&e.os, &page) != 0) append(out, page);
            }
        }
        // Leaving only here lets the empty pass drain the final blocks first; the flush after the
        // loop then writes the page that is still part full.
        if (n == 0) break;
    }
    while (ogg_stream_flush(&e.os, &page) != 0) append(out, page);
    return out;
}

VorbisInfo checkVorbis(const std::vector<std::uint8_t>& bytes, bool streamed) {
    Timed timed(Phase::SoundChecking);
    checkPages(bytes);
    MemoryFile file{&bytes};
    OggVorbis_File vf;
    // There is no close callback because the bytes belong to the caller. file is declared before
    // the guard below, so it is still alive when ov_clear runs.
    const int rc = ov_open_callbacks(&file, &vf, nullptr, 0, ov_callbacks{memRead, memSeek, nullptr, memTell});
    if (rc < 0) throw CompileError(openError(rc));
    struct Close {
        OggVorbis_File* vf;
        ~Close() { ov_clear(vf); }
    } close{&vf};

    const vorbis_info* info = ov_info(&vf, -1);
    if (!info || info->channels < 1 || info->rate < 1) throw CompileError("has a damaged Vorbis header");
    VorbisInfo out;
    out.channels = info->channels;
    out.sampleRate = int(info->rate);
    if (info->rate > Sound::kMaxSampleRate)
        throw CompileError("has a sample rate of " + std::to_string(info->rate) + " Hz; the engine takes at most " +
                           std::to_string(Sound::kMaxSampleRate) + " Hz");
    const ogg_int64_t total = ov_pcm_total(&vf, -1);
    if (total < 0) throw CompileError("has no length the decoder can read");
    // The limit counts only channels that are kept: a file with 6 channels counts as 2, a mono
    // file as 1.
    const std::uint64_t kept = std::uint64_t(std::min(info->channels, 2));
    if (streamed) {
        // Music is decoded while it plays, not here: its pages and headers are what the engine opens.
        if (total > Sound::kMaxStreamFrames)
            throw CompileError("is longer than music may be: " + std::to_string(Sound::kMaxStreamFrames) +
                               " frames (4 hours at 48 kHz)");
        out.frames = std::uint64_t(total);
        return out;
    }
    const std::uint64_t maxFrames = Sound::kMaxDecodedSamples / kept;
    const std::string tooLong = "decodes to more than " + std::to_string(Sound::kMaxDecodedSamples) +
                                " samples (5 minutes of 44.1 kHz stereo); a sound this long must be music";
    // The stated length is tested before any decoding, which spares the work on a file that is
    // plainly too long. The loop below counts again from what really decodes.
    if (std::uint64_t(total) > maxFrames) throw CompileError(tooLong);
    for (;;) {
        float** pcm = nullptr;
        int section = 0;
        // n is frames per channel, at most 4096 a call, and 0 at the end.
        const long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) throw CompileError("has a gap in its audio data (a page is missing or damaged)");
        if (n < 0) throw CompileError("has damaged audio data");
        // An Ogg file may chain several streams, each with its own format; the section number
        // picks the one just decoded.
        const vorbis_info* cur = ov_info(&vf, section);
        if (!cur || cur->channels != info->channels || cur->rate != info->rate)
            throw CompileError("changes its channels or rate part way");
        out.frames += std::uint64_t(n);
        if (out.frames > maxFrames) throw CompileError(tooLong);
    }
    return out;
}

}  // namespace compiler
