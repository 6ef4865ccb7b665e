#include "trelvox/models/Sound.h"

#include "trelvox/base/Trace.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::models {

Sound::Sound(int32_t ID, std::string name, bool streaming, bool looping, double panning, double volume,
             const std::string&, int32_t atlasID)
    : Resource(ID, std::move(name), atlasID), streaming(streaming), looping(looping), panning(panning), volume(volume) {
    if (isAtlasActive()) loadGraphics();
}

std::string Sound::effectPath() const { return "assets/sfx/sound-" + std::to_string(ID) + "." + ext; }
std::string Sound::musicPath() const { return "assets/music/sound-" + std::to_string(ID) + "." + ext; }

void Sound::loadGraphics() {
    if (streaming) return;
    src = nullptr;
    try {
        if (auto bytes = GameAssets::bytes(effectPath())) src = platform::audio::Sound::fromBytes(*bytes, effectPath());
    } catch (const platform::audio::AudioError& e) {
        TRACE(std::string("Could not decode sound: ") + e.what());
    } catch (const platform::assets::AssetReadError& e) {
        TRACE(e.what());
    }
}

void Sound::unloadGraphics() {
    if (streaming || !src) return;
    if (stopChannelsOf) stopChannelsOf(src.get());
    src = nullptr;
}

}  // namespace trelvox::models
