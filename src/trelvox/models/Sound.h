#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio/Mixer.h"
#include "platform/audio/Sound.h"
#include "trelvox/models/Resource.h"

namespace trelvox::models {

// A sound effect or a piece of music. Effects load with their atlas; music is
// streamed when first played and never loads with the atlas.
class Sound : public Resource {
public:
    // `type` is the data's file type; the extension is always "ogg".
    Sound(int32_t ID, std::string name, bool streaming, bool looping, double panning, double volume,
          const std::string& type, int32_t atlasID);

    std::string typeName() const override { return "Sound"; }

    bool streaming;
    bool looping;
    double panning;
    double volume;
    std::string ext = "ogg";
    std::shared_ptr<const platform::audio::Sound> src;

    // "assets/sfx/sound-<id>.ogg" and "assets/music/sound-<id>.ogg".
    std::string effectPath() const;
    std::string musicPath() const;

    void loadGraphics() override;
    void unloadGraphics() override;

    // A new stream of the music file: its header read, its sound decoded
    // while it plays. Null (traced) when it cannot be opened.
    std::shared_ptr<const platform::audio::Sound> getStreamingSource();
    // Opens the stream of a streamed sound before it first plays, so that
    // its start does not set up the decoder. A failure is left for that
    // start to meet and trace, as it would without this.
    void prepareStream();
    // Starts the sound from position (milliseconds); null, traced, when it is
    // not loaded. The channel number is not used. loop repeats it.
    std::shared_ptr<platform::audio::SoundChannel> play(int channel = 0, double position = 0);
    std::shared_ptr<platform::audio::SoundChannel> loop(int channel = 0, double position = 0);
    // Stops every channel playing this sound.
    void stopInstances();

    // Where sounds play; set by the engine. None: nothing plays, as unloaded.
    static inline platform::audio::Mixer* mixer = nullptr;
    // How often loop repeats a sound.
    static constexpr int LOOP_COUNT = 100000000;

    // Set by the sound channels: stops every channel playing this source.
    static inline std::function<void(const platform::audio::Sound*)> stopChannelsOf;

private:
    std::shared_ptr<platform::audio::SoundChannel> start(double position, int loops);
};

}  // namespace trelvox::models
