/*
 * Decodes complete Ogg Vorbis data into interleaved float samples and wraps them, or samples the
 * caller already has, in a shared constant Sound. Loads from a file and from bytes meet in decode,
 * which lets libvorbisfile read memory through a set of callbacks. Format and size are checked
 * before and during decoding, and a failure leaves as an AudioError that names the sound, with the
 * decoder released on the way out.
 */
#include "platform/audio/Sound.h"

#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::audio {

namespace {

// A read position over bytes it doesn't own. pos stays between 0 and size, which memRead and
// memSeek both keep, so the subtraction in memRead can't wrap.
struct MemoryFile {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t pos;
};

// Follows fread's contract and returns whole items, though pos moves by bytes: with 10 bytes left,
// a request for 3 items of 4 copies 10 and returns 2. At the end it returns 0.
std::size_t memRead(void* ptr, std::size_t size, std::size_t count, void* source) {
    auto* f = static_cast<MemoryFile*>(source);
    if (size == 0) return 0;
    std::size_t want = size * count;
    std::size_t left = f->size - f->pos;
    std::size_t n = std::min(want, left);
    if (n > 0) std::memcpy(ptr, f->data + f->pos, n);
    f->pos += n;
    return n / size;
}

int memSeek(void* source, ogg_int64_t offset, int whence) {
    auto* f = static_cast<MemoryFile*>(source);
    ogg_int64_t base = 0;
    switch (whence) {
        case SEEK_SET:
            base = 0;
            break;
        case SEEK_CUR:
            base = static_cast<ogg_int64_t>(f->pos);
            break;
        case SEEK_END:
            base = static_cast<ogg_int64_t>(f->size);
            break;
        default:
            return -1;
    }
    ogg_int64_t target = base + offset;
    // The end itself is a valid target, needed because the decoder seeks there to find the length.
    // A refused seek leaves pos unchanged.
    if (target < 0 || target > static_cast<ogg_int64_t>(f->size)) return -1;
    f->pos = static_cast<std::size_t>(target);
    return 0;
}

long memTell(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->pos); }

const char* openErrorText(int rc) {
    switch (rc) {
        case OV_EREAD:
            return "read error";
        case OV_ENOTVORBIS:
            return "not an OGG Vorbis stream";
        case OV_EVERSION:
            return "unsupported Vorbis version";
        case OV_EBADHEADER:
            return "bad Vorbis header";
        case OV_EFAULT:
            return "decoder fault";
        default:
            return "not a valid OGG Vorbis stream";
    }
}

std::string tooLong(const std::string& name) {
    return "cannot decode sound '" + name + "': decodes to more than " + std::to_string(Sound::kMaxDecodedSamples) +
           " samples (5 minutes of 44.1 kHz stereo); a sound this long must be streamed as music";
}

// Vorbis allows up to 255 channels; we keep mono and stereo, and take the
// front pair of anything wider.
std::shared_ptr<const Sound> decode(const std::uint8_t* data, std::size_t size, const std::string& name) {
    MemoryFile file{data, size, 0};
    // There is no close callback because the bytes belong to the caller.
    ov_callbacks callbacks{memRead, memSeek, nullptr, memTell};
    OggVorbis_File vf;
    int rc = ov_open_callbacks(&file, &vf, nullptr, 0, callbacks);
    if (rc < 0) throw AudioError("cannot decode sound '" + name + "': " + openErrorText(rc));

    // Releases the decoder on every way out, including the throws below. It is made only after a
    // successful open, since a failed one leaves nothing to clear, and it runs before vf and file
    // go out of scope.
    struct Closer {
        OggVorbis_File* vf;
        ~Closer() { ov_clear(vf); }
    } closer{&vf};

    vorbis_info* info = ov_info(&vf, -1);
    if (info == nullptr || info->channels < 1 || info->rate < 1)
        throw AudioError("cannot decode sound '" + name + "': bad stream parameters");
    if (info->rate > Sound::kMaxSampleRate)
        throw AudioError("cannot decode sound '" + name + "': its sample rate of " + std::to_string(info->rate) +
                         " Hz is above the " + std::to_string(Sound::kMaxSampleRate) + " Hz the mixer can use");
    const int inChannels = info->channels;
    const int outChannels = inChannels >= 2 ? 2 : 1;
    const int rate = static_cast<int>(info->rate);
    // A few bytes of Vorbis can stand for a lot of sound: the decoded size
    // is bounded, by the header's length before decoding and by what the
    // data really gives while decoding.
    const std::size_t maxFrames = Sound::kMaxDecodedSamples / static_cast<std::size_t>(outChannels);
    ogg_int64_t total = ov_pcm_total(&vf, -1);
    // The limit of 26,460,000 samples allows 13,230,000 stereo frames or twice as many mono ones.
    // A negative total means the length is unknown, and the check inside the loop then does the
    // work.
    if (total > 0 && static_cast<std::uint64_t>(total) > maxFrames) throw AudioError(tooLong(name));

    std::vector<float> samples;
    // The header's length is a hint only; never trust it for more than the
    // bytes could possibly hold.
    if (total > 0 && static_cast<std::uint64_t>(total) < size * 64ull)
        samples.reserve(static_cast<std::size_t>(total) * static_cast<std::size_t>(outChannels));

    int section = 0;
    for (;;) {
        float** pcm = nullptr;
        // Gives up to 4096 frames, often fewer, as one array per channel. The arrays belong to the
        // decoder and hold only until the next read, so the samples are copied out at once.
        long n = ov_read_float(&vf, &pcm, 4096, &section);
        if (n == 0) break;
        if (n == OV_HOLE) continue;  // a gap in the data: skip it and go on
        if (n < 0) throw AudioError("cannot decode sound '" + name + "': corrupt audio data");
        vorbis_info* cur = ov_info(&vf, section);
        // An Ogg file may chain several streams with different formats, but a Sound has a single
        // rate and channel count, so a change is an error.
        if (cur == nullptr || cur->channels != inChannels || cur->rate != info->rate)
            throw AudioError("cannot decode sound '" + name + "': stream changes format");
        // Tested before the samples are appended, so the buffer stays within the limit even when
        // the header gives too small a length.
        if (samples.size() / static_cast<std::size_t>(outChannels) + static_cast<std::size_t>(n) > maxFrames)
            throw AudioError(tooLong(name));
        // Turns separate channel arrays into left, right, left, right order; mono stays a single
        // run.
        for (long i = 0; i < n; ++i) {
            samples.push_back(pcm[0][i]);
            if (outChannels == 2) samples.push_back(pcm[1][i]);
        }
    }
    return std::make_shared<const Sound>(std::move(samples), outChannels, rate, name);
}

}  // namespace

Sound::Sound(std::vector<float> samples, int channels, int sampleRate, std::string name)
    : samples_(std::move(samples)), channels_(channels), sampleRate_(sampleRate), name_(std::move(name)) {
    if (channels_ != 1 && channels_ != 2) throw AudioError("sound '" + name_ + "': only mono and stereo are supported");
    if (sampleRate_ < 1) throw AudioError("sound '" + name_ + "': bad sample rate");
    // Drops an incomplete last frame: 7 stereo samples become 6. The channel check above must come
    // first, as it rules out a division by zero here.
    samples_.resize(samples_.size() - samples_.size() % static_cast<std::size_t>(channels_));
}

// Uses frames(), so it holds for streamed sounds too, whose sample vector is empty.
double Sound::lengthMs() const { return static_cast<double>(frames()) * 1000.0 / sampleRate_; }

std::shared_ptr<const Sound> Sound::fromFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw AudioError("cannot open sound file '" + path + "'");
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw AudioError("cannot read sound file '" + path + "'");
    return decode(bytes.data(), bytes.size(), path);
}

// The bytes are needed only during the call, because the Sound keeps decoded samples and not the
// input.
std::shared_ptr<const Sound> Sound::fromBytes(const std::vector<std::uint8_t>& bytes, const std::string& name) {
    return decode(bytes.data(), bytes.size(), name);
}

std::shared_ptr<const Sound> Sound::fromBytes(const std::uint8_t* data, std::size_t size, const std::string& name) {
    return decode(data, size, name);
}

// Only the constructor's checks apply to ready PCM; the upper limits on rate and length are
// enforced in decode.
std::shared_ptr<const Sound> Sound::fromPcm(std::vector<float> samples, int channels, int sampleRate,
                                            std::string name) {
    return std::make_shared<const Sound>(std::move(samples), channels, sampleRate, std::move(name));
}

}  // namespace platform::audio
