#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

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

    // Set by the sound channels: stops every channel playing this source.
    static inline std::function<void(const platform::audio::Sound*)> stopChannelsOf;
};

}  // namespace trelvox::models
