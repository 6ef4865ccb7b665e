#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::audio {

// A sound that could not be read or decoded; the text names the file.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Decodes a streamed sound as it plays: one per playing channel, each at
// its own place in the file.
class StreamReader {
public:
    ~StreamReader();
    StreamReader(const StreamReader&) = delete;
    StreamReader& operator=(const StreamReader&) = delete;
    // The frame's samples (left, right; mono gives both the same), decoding
    // ahead in chunks; silence past the end or where the data is corrupt.
    void frame(std::size_t index, float& left, float& right);

    struct State;
    explicit StreamReader(std::unique_ptr<State> state);

private:
    std::unique_ptr<State> state_;
};

// A decoded sound: interleaved float PCM, one or two channels, at the
// file's own sample rate; or a streamed one, whose header alone is read
// when it is made and whose PCM is decoded while it plays. Immutable once
// made, so channels may share it.
class Sound {
public:
    // The mixer plays at 44.1 kHz: a higher rate than 48 kHz would only cost
    // memory and time, so files above it are refused.
    static constexpr int kMaxSampleRate = 48000;
    // A sound decoded whole holds at most this many samples (frames times
    // the one or two channels kept): 5 minutes of 44.1 kHz stereo. Longer
    // sounds are streamed.
    static constexpr std::size_t kMaxDecodedSamples = std::size_t(44100) * 60 * 5 * 2;
    // A streamed sound is never held whole; its length is bounded only so
    // that positions cannot overflow: 4 hours at the highest rate.
    static constexpr std::int64_t kMaxStreamFrames = std::int64_t(kMaxSampleRate) * 60 * 60 * 4;

    // Decodes an OGG Vorbis file. Throws AudioError naming the path when the
    // file is missing, unreadable, not a valid OGG Vorbis stream, above
    // kMaxSampleRate or decodes to more than kMaxDecodedSamples.
    static std::shared_ptr<const Sound> fromFile(const std::string& path);
    // Decodes OGG Vorbis bytes; `name` is used in error texts.
    static std::shared_ptr<const Sound> fromBytes(const std::vector<std::uint8_t>& bytes, const std::string& name);
    static std::shared_ptr<const Sound> fromBytes(const std::uint8_t* data, std::size_t size, const std::string& name);
    // Wraps PCM already decoded (interleaved, channels 1 or 2).
    static std::shared_ptr<const Sound> fromPcm(std::vector<float> samples, int channels, int sampleRate,
                                                std::string name = "pcm");

    // A sound decoded from its file while it plays. Only a regular file is
    // opened; throws AudioError naming the path when it is missing, not a
    // regular file, not OGG Vorbis, above kMaxSampleRate or longer than
    // kMaxStreamFrames.
    static std::shared_ptr<const Sound> streamFile(const std::string& path);
    // The same from bytes held in memory (assets that are not files).
    static std::shared_ptr<const Sound> streamBytes(std::shared_ptr<const std::vector<std::uint8_t>> bytes,
                                                    const std::string& name);
    bool streamed() const { return streamed_; }
    // A reader at the start; throws AudioError when the file can no longer be opened.
    std::unique_ptr<StreamReader> openStream() const;

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t frames() const {
        if (streamed_) return streamFrames_;
        return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0;
    }
    // Length in milliseconds.
    double lengthMs() const;
    // Empty for a streamed sound.
    const std::vector<float>& samples() const { return samples_; }
    const std::string& name() const { return name_; }

    Sound(std::vector<float> samples, int channels, int sampleRate, std::string name);
    ~Sound();

private:
    // The decoder that read a streamed sound's header, kept for its first
    // reader: opening a stream sets up the whole decoder, and a sound is
    // mostly played as soon as it is made.
    struct Spare {
        ~Spare();
        std::mutex mutex;
        std::unique_ptr<StreamReader::State> state;
    };
    static std::shared_ptr<Sound> makeStreamed(std::unique_ptr<StreamReader::State> probe, const std::string& name);

    bool streamed_ = false;
    std::unique_ptr<Spare> spare_;
    std::size_t streamFrames_ = 0;
    std::string streamPath_;                                        // a file, or
    std::shared_ptr<const std::vector<std::uint8_t>> streamBytes_;  // bytes in memory
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    std::string name_;
};

}  // namespace platform::audio
