// Streamed sounds: the header is read when the sound is made, the PCM while
// it plays, a chunk at a time, by a reader of each playing channel.
#include <vorbis/vorbisfile.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/audio/Sound.h"

namespace platform::audio {

namespace {

// Frames decoded per refill, about 93 ms at 44.1 kHz.
constexpr long kChunk = 4096;

// Shares ownership of the bytes, so they last as long as the decoder reading them. pos never
// exceeds their size.
struct BytesCursor {
    std::shared_ptr<const std::vector<std::uint8_t>> bytes;
    std::size_t pos = 0;
};

std::size_t bytesRead(void* ptr, std::size_t size, std::size_t count, void* source) {
    auto* c = static_cast<BytesCursor*>(source);
    if (size == 0) return 0;
    // Cut to what is left; at the end this is 0, which the decoder takes as the end of the data.
    const std::size_t n = std::min(size * count, c->bytes->size() - c->pos);
    if (n) std::memcpy(ptr, c->bytes->data() + c->pos, n);
    c->pos += n;
    return n / size;
}

int bytesSeek(void* source, ogg_int64_t offset, int whence) {
    auto* c = static_cast<BytesCursor*>(source);
    const ogg_int64_t size = ogg_int64_t(c->bytes->size());
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? ogg_int64_t(c->pos) : size;
    // An unknown whence got the size as its base above, but it is refused here before that base is
    // used.
    if (whence != SEEK_SET && whence != SEEK_CUR && whence != SEEK_END) return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0 || target > size) return -1;
    c->pos = std::size_t(target);
    return 0;
}

long bytesTell(void* source) { return long(static_cast<BytesCursor*>(source)->pos); }

std::size_t fileRead(void* ptr, std::size_t size, std::size_t count, void* f) {
    return std::fread(ptr, size, count, static_cast<FILE*>(f));
}
int fileSeek(void* f, ogg_int64_t offset, int whence) { return fseeko(static_cast<FILE*>(f), off_t(offset), whence); }
// Called by ov_clear, so after a successful open the decoder's state owns the file and closes it.
int fileClose(void* f) { return std::fclose(static_cast<FILE*>(f)); }
long fileTell(void* f) { return long(ftello(static_cast<FILE*>(f))); }

// Opens only a regular file; a FIFO or device would block or never end.
FILE* openRegular(const std::string& path) {
    // Without O_NONBLOCK, opening a FIFO that has no writer would hang before its type could be
    // checked. O_CLOEXEC keeps the descriptor out of programs started later.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw AudioError("cannot open sound file '" + path + "': " + std::strerror(errno));
    struct stat st {};
    // Asks about the open descriptor and not the path, so the file checked is the very one that
    // will be read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        throw AudioError("sound file '" + path + "' is not a regular file");
    }
    // Back to blocking reads for the decoder.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the FILE owns the descriptor; on failure it is still ours to close.
    FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        ::close(fd);
        throw AudioError("cannot open sound file '" + path + "'");
    }
    return f;
}

}  // namespace

// A decoder with a window of decoded frames, covering bufStart up to but not including bufStart +
// bufFrames. For bytes in memory the decoder keeps a pointer to cursor in this same object, so a
// State must not be moved or copied once opened; it is passed around by unique_ptr.
struct StreamReader::State {
    OggVorbis_File vf{};
    BytesCursor cursor;  // for bytes in memory
    int channels = 1;
    std::size_t total = 0;
    std::vector<float> buf;  // interleaved, `channels` wide
    std::size_t bufStart = 0, bufFrames = 0;
    std::size_t next = 0;  // the frame the decoder gives next
    // Stays set once decoding fails: no further refills happen, though frames already in the
    // window can still be read.
    bool failed = false;

    // openState zeroes vf after a failed open, which leaves nothing here to free.
    ~State() { ov_clear(&vf); }

    // Fills the buffer from `index` on; false past the end or on an error.
    bool fill(std::size_t index) {
        if (failed || index >= total) return false;
        // Playing straight on needs no seek, because the decoder already stands at the wanted
        // frame. A start position or a loop back to an earlier frame does.
        if (index != next) {
            if (ov_pcm_seek(&vf, ogg_int64_t(index)) != 0) return failed = true, false;
            next = index;
        }
        buf.resize(std::size_t(kChunk) * std::size_t(channels));
        bufStart = next;
        bufFrames = 0;
        while (bufFrames < std::size_t(kChunk)) {
            float** pcm = nullptr;
            int section = 0;
            // Asks only for the room left, so buf can't overflow. One read often gives less than
            // that, hence the loop.
            const long n = ov_read_float(&vf, &pcm, int(kChunk - long(bufFrames)), &section);
            if (n == OV_HOLE) continue;
            if (n < 0) {
                failed = true;
                break;
            }
            // The end of the data leaves a shorter window: a sound of 5000 frames gives 4096 and
            // then 904.
            if (n == 0) break;
            const vorbis_info* info = ov_info(&vf, section);
            // A chained stream may change its channel count, while buf keeps the width chosen at
            // opening. A mono section in a stereo sound is written to both sides.
            const int in = info ? info->channels : 0;
            if (in < 1) {
                failed = true;
                break;
            }
            for (long i = 0; i < n; ++i) {
                float* out = &buf[(bufFrames + std::size_t(i)) * std::size_t(channels)];
                out[0] = pcm[0][i];
                if (channels == 2) out[1] = pcm[in >= 2 ? 1 : 0][i];
            }
            bufFrames += std::size_t(n);
        }
        // Keeps next in step with the decoder, which is what lets the following refill skip the
        // seek.
        next = bufStart + bufFrames;
        // Frames decoded before an error still count as a success, so they are heard before the
        // silence.
        return bufFrames > 0;
    }
};

StreamReader::StreamReader(std::unique_ptr<State> state) : state_(std::move(state)) {}
StreamReader::~StreamReader() = default;

void StreamReader::frame(std::size_t index, float& left, float& right) {
    State& s = *state_;
    // Indexes before the window miss as well as those after it, and so does the first call, when
    // the window is empty. A successful fill starts the window at index itself, so the lookup
    // below is in range.
    if (index < s.bufStart || index >= s.bufStart + s.bufFrames) {
        if (!s.fill(index)) {
            left = right = 0;
            return;
        }
    }
    const float* f = &s.buf[(index - s.bufStart) * std::size_t(s.channels)];
    left = f[0];
    right = s.channels == 2 ? f[1] : f[0];
}

namespace {

// Opens a decoder on the file or the bytes; throws AudioError naming it.
std::unique_ptr<StreamReader::State> openState(const std::string& path,
                                               const std::shared_ptr<const std::vector<std::uint8_t>>& bytes,
                                               const std::string& name) {
    // Allocated before opening because the decoder is given the address of its cursor.
    auto state = std::make_unique<StreamReader::State>();
    int rc;
    if (bytes) {
        state->cursor.bytes = bytes;
        rc = ov_open_callbacks(&state->cursor, &state->vf, nullptr, 0,
                               ov_callbacks{bytesRead, bytesSeek, nullptr, bytesTell});
    } else {
        FILE* f = openRegular(path);
        rc = ov_open_callbacks(f, &state->vf, nullptr, 0, ov_callbacks{fileRead, fileSeek, fileClose, fileTell});
        if (rc < 0) std::fclose(f);  // not taken over on failure
    }
    if (rc < 0) {
        // ov_clear on a failed open is not allowed: the state must not clear it again.
        state->vf = OggVorbis_File{};
        throw AudioError("cannot stream sound '" + name + "': not a valid OGG Vorbis stream");
    }
    const vorbis_info* info = ov_info(&state->vf, -1);
    const ogg_int64_t total = ov_pcm_total(&state->vf, -1);
    // Seeking is required, since start positions and loops depend on it. From here on a throw
    // destroys the state, which clears the decoder and closes its file.
    if (!info || info->channels < 1 || info->rate < 1 || total < 0 || !ov_seekable(&state->vf))
        throw AudioError("cannot stream sound '" + name + "': bad stream parameters");
    // The same rate bound as for sounds decoded whole; a forged length must
    // not overflow the positions.
    if (info->rate > Sound::kMaxSampleRate)
        throw AudioError("cannot stream sound '" + name + "': its sample rate of " + std::to_string(info->rate) +
                         " Hz is above the " + std::to_string(Sound::kMaxSampleRate) + " Hz the mixer can use");
    // The limit is 691,200,000 frames.
    if (total > Sound::kMaxStreamFrames)
        throw AudioError("cannot stream sound '" + name + "': longer than " + std::to_string(Sound::kMaxStreamFrames) +
                         " frames (4 hours at 48 kHz)");
    state->channels = info->channels >= 2 ? 2 : 1;
    state->total = std::size_t(total);
    return state;
}

}  // namespace

// Both destructors are defined here because they destroy a unique_ptr to State, whose full
// definition the header doesn't have.
Sound::Spare::~Spare() = default;
Sound::~Sound() = default;

// Returns a Sound that isn't const yet, so streamFile and streamBytes can record where the data
// came from before sharing it. That record is what later readers are opened from.
std::shared_ptr<Sound> Sound::makeStreamed(std::unique_ptr<StreamReader::State> probe, const std::string& name) {
    const vorbis_info* info = ov_info(&probe->vf, -1);
    // The rate fits an int because openState has already limited it to 48000.
    auto sound = std::make_shared<Sound>(std::vector<float>{}, probe->channels, int(info->rate), name);
    sound->streamed_ = true;
    sound->streamFrames_ = probe->total;
    // Untouched since it was opened: it stands where a new one would.
    sound->spare_ = std::make_unique<Spare>();
    sound->spare_->state = std::move(probe);
    return sound;
}

std::shared_ptr<const Sound> Sound::streamFile(const std::string& path) {
    auto sound = makeStreamed(openState(path, nullptr, path), path);
    sound->streamPath_ = path;
    return sound;
}

std::shared_ptr<const Sound> Sound::streamBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                const std::string& name) {
    // openState takes null bytes to mean a file, so they must be refused here or it would try to
    // open an empty path.
    if (!bytes) throw AudioError("cannot stream sound '" + name + "': no data");
    auto sound = makeStreamed(openState({}, bytes, name), name);
    sound->streamBytes_ = std::move(bytes);
    return sound;
}

std::unique_ptr<StreamReader> Sound::openStream() const {
    if (!streamed_) throw AudioError("sound '" + name_ + "' is not streamed");
    {
        std::lock_guard lock(spare_->mutex);
        // The first caller takes the spare and leaves null behind. Played twice at once, a sound
        // gives its first channel this decoder and opens a new one for the second; the lock stops
        // two callers from taking the same one.
        if (spare_->state) return std::make_unique<StreamReader>(std::move(spare_->state));
    }
    // Runs after the lock is released, so a slow open doesn't hold up other callers. If the file
    // has gone, the AudioError reaches Mixer::play, which returns null.
    return std::make_unique<StreamReader>(openState(streamPath_, streamBytes_, name_));
}

}  // namespace platform::audio
