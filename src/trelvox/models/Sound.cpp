/*
 * Gets a sound's data into `src` and plays it through the shared mixer. An effect is decoded from
 * its asset bytes when graphics load and dropped when they unload. A streamed sound gets `src`
 * from prepareStream or else from its first start, and keeps it through unloadGraphics. Playing
 * once and looping share one start path and differ only in the repeat count.
 */
#include "trelvox/models/Sound.h"

#include "trelvox/base/Trace.h"
#include "trelvox/models/GameAssets.h"

namespace trelvox::models {

Sound::Sound(int32_t ID, std::string name, bool streaming, bool looping, double panning, double volume,
             const std::string&, int32_t atlasID)
    : Resource(ID, std::move(name), atlasID), streaming(streaming), looping(looping), panning(panning), volume(volume) {
    // The members' default values, `ext` among them, are already set here, so effectPath is
    // complete. The virtual call runs Sound's own version, whatever class is being built.
    if (isAtlasActive()) loadGraphics();
}

std::string Sound::effectPath() const { return "assets/sfx/sound-" + std::to_string(ID) + "." + ext; }
std::string Sound::musicPath() const { return "assets/music/sound-" + std::to_string(ID) + "." + ext; }

void Sound::loadGraphics() {
    if (streaming) return;
    // Cleared before the read, so missing bytes or a failed decode leave it null and start refuses
    // to play.
    src = nullptr;
    try {
        if (auto bytes = GameAssets::bytes(effectPath())) src = platform::audio::Sound::fromBytes(*bytes, effectPath());
    } catch (const platform::audio::AudioError& e) {
        TRACE_ERROR(std::string("Could not decode sound: ") + e.what());
    } catch (const platform::assets::AssetReadError& e) {
        TRACE_ERROR(e.what());
    }
}

void Sound::unloadGraphics() {
    if (streaming || !src) return;
    // Runs while `src` still holds the sound, because the channels are found by its address.
    if (stopChannelsOf) stopChannelsOf(src.get());
    src = nullptr;
}

namespace {

// Throws what the stream's opening meets; a refused path of bytes in memory
// is traced as every asset read traces it, unless `quiet`.
std::shared_ptr<const platform::audio::Sound> openStreamOf(const std::string& path, bool quiet) {
    const auto& source = GameAssets::source();
    // Files are streamed from disk; other sources hold their bytes already.
    if (auto* files = dynamic_cast<const platform::assets::FileAssetSource*>(source.get()))
        return platform::audio::Sound::streamFile(files->resolve(path).string());
    if (auto bytes = quiet ? GameAssets::get().bytes(path) : GameAssets::bytes(path))
        return platform::audio::Sound::streamBytes(std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes)),
                                                   path);
    return nullptr;
}

}  // namespace

void Sound::prepareStream() {
    // A stream already open is kept, so repeated calls cost nothing; without an asset source there
    // is nothing to open yet.
    if (!streaming || src || !GameAssets::source()) return;
    try {
        src = openStreamOf(musicPath(), true);
    } catch (const std::exception&) {
        src = nullptr;
    }
}

std::shared_ptr<const platform::audio::Sound> Sound::getStreamingSource() {
    const std::string path = musicPath();
    try {
        return openStreamOf(path, false);
    } catch (const platform::audio::AudioError& e) {
        TRACE_ERROR(std::string("Could not stream music: ") + e.what());
    } catch (const platform::assets::AssetError& e) {
        TRACE_ERROR(e.what());
    } catch (const platform::assets::AssetReadError& e) {
        TRACE_ERROR(e.what());
    }
    return nullptr;
}

// A stream that fails to open leaves `src` null, so the next start tries again. A missing mixer
// also gives null, but without a trace.
std::shared_ptr<platform::audio::SoundChannel> Sound::start(double position, int loops) {
    // The stream is made once and kept.
    if (streaming && !src) src = getStreamingSource();
    if (!src) {
        TRACE("Trying to play uninitialized sound: " + name + " - " + std::to_string(ID));
        return nullptr;
    }
    if (!mixer) return nullptr;
    return mixer->play(src, position, loops);
}

std::shared_ptr<platform::audio::SoundChannel> Sound::play(int, double position) { return start(position, 0); }

std::shared_ptr<platform::audio::SoundChannel> Sound::loop(int, double position) { return start(position, LOOP_COUNT); }

void Sound::stopInstances() {
    if (src && stopChannelsOf) stopChannelsOf(src.get());
}

}  // namespace trelvox::models
