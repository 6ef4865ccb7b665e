#pragma once

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace platform::audio {

// A sound that could not be read or decoded; the text names the file.
class AudioError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A decoded sound: interleaved float PCM, one or two channels, at the
// file's own sample rate. Immutable once made, so channels may share it.
class Sound {
public:
    // Decodes an OGG Vorbis file. Throws AudioError naming the path when the
    // file is missing, unreadable, not a valid OGG Vorbis stream, or decodes
    // to more than 15 minutes of sound.
    static std::shared_ptr<const Sound> fromFile(const std::string& path);
    // Decodes OGG Vorbis bytes; `name` is used in error texts.
    static std::shared_ptr<const Sound> fromBytes(const std::vector<std::uint8_t>& bytes, const std::string& name);
    static std::shared_ptr<const Sound> fromBytes(const std::uint8_t* data, std::size_t size, const std::string& name);
    // Wraps PCM already decoded (interleaved, channels 1 or 2).
    static std::shared_ptr<const Sound> fromPcm(std::vector<float> samples, int channels, int sampleRate,
                                                std::string name = "pcm");

    int channels() const { return channels_; }
    int sampleRate() const { return sampleRate_; }
    std::size_t frames() const { return channels_ > 0 ? samples_.size() / static_cast<std::size_t>(channels_) : 0; }
    // Length in milliseconds.
    double lengthMs() const;
    const std::vector<float>& samples() const { return samples_; }
    const std::string& name() const { return name_; }

    Sound(std::vector<float> samples, int channels, int sampleRate, std::string name);

private:
    std::vector<float> samples_;
    int channels_;
    int sampleRate_;
    std::string name_;
};

}  // namespace platform::audio
