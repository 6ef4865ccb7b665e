// A sound source's recipe rendered and encoded as the sound's file.
#include "compiler/Build.h"
#include "compiler/Ogg.h"
#include "compiler/SynthRecipe.h"
#include "compiler/Timings.h"
#include "platform/audio/Sound.h"

namespace compiler {

std::vector<std::uint8_t> synthesizeSound(const Build& b, const Node& source, const std::optional<Node>& voices,
                                          std::int32_t id, bool music) {
    const auto path = resolveSourcePath(source, b.sourceDir);
    const std::string name = shownPath(path, b.sourceDir);
    std::shared_ptr<const SourceFile> file;
    try {
        file = SourceFile::load(path, name);
    } catch (const CompileError& e) {
        source.fail(e.what());
    }
    const synth::Recipe recipe = readRecipe(Node(file, &file->root(), ""));
    const auto chosen = selectVoices(recipe, voices, name);
    // A sound effect is decoded whole by the engine: the same bound here,
    // before any work is done.
    const std::uint64_t samples = std::uint64_t(synth::lengthOf(recipe)) * std::uint64_t(synth::channelsOf(recipe));
    if (!music && samples > platform::audio::Sound::kMaxDecodedSamples)
        source.fail(name + " renders " + std::to_string(samples) + " samples; a sound effect has at most " +
                    std::to_string(platform::audio::Sound::kMaxDecodedSamples) +
                    " (5 minutes of 44.1 kHz stereo): make it music");
    const synth::Rendered out = [&] {
        Timed timed(Phase::SoundRendering);
        return synth::render(recipe, chosen);
    }();
    Timed timed(Phase::SoundEncoding);
    return encodeVorbis(out.samples, out.channels, synth::kSampleRate, std::uint32_t(id));
}

}  // namespace compiler
