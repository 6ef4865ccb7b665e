// A sound source's recipe rendered and encoded as the sound's file.
#include "compiler/Build.h"
#include "compiler/Ogg.h"
#include "compiler/SynthRecipe.h"
#include "compiler/Timings.h"
#include "platform/audio/Sound.h"

namespace compiler {

void synthesizeSound(Build& b, const Node& source, const std::optional<Node>& voices, std::int32_t id, bool music,
                     const std::string& out) {
    const auto path = resolveSourcePath(source, b.sourceDir);
    const std::string name = shownPath(path, b.sourceDir);
    building(name);
    auto& recipe = b.recipes[path];
    if (!recipe) {
        std::shared_ptr<const SourceFile> file;
        try {
            file = SourceFile::load(path, name);
        } catch (const CompileError& e) {
            b.recipes.erase(path);
            source.fail(e.what());
        }
        try {
            recipe = std::make_shared<const synth::Recipe>(readRecipe(Node(file, &file->root(), "")));
        } catch (...) {
            b.recipes.erase(path);
            throw;
        }
    }
    const auto chosen = selectVoices(*recipe, voices, name);
    // A sound effect is decoded whole by the engine: the same bound here,
    // before any work is done.
    const std::uint64_t samples = std::uint64_t(synth::lengthOf(*recipe)) * std::uint64_t(synth::channelsOf(*recipe));
    if (!music && samples > platform::audio::Sound::kMaxDecodedSamples)
        source.fail(name + " renders " + std::to_string(samples) + " samples; a sound effect has at most " +
                    std::to_string(platform::audio::Sound::kMaxDecodedSamples) +
                    " (5 minutes of 44.1 kHz stereo): make it music");
    // Entries of one recipe and voices are one file: rendered and encoded
    // once, with the stream serial of the first of them.
    auto& rendered = b.renderedRecipes[{path, chosen}];
    if (rendered) return b.putAlso(rendered, out);
    rendered = b.putLater(
        out, name,
        [recipe = recipe, chosen, id] {
            const synth::Rendered made = [&] {
                Timed timed(Phase::SoundRendering);
                return synth::render(*recipe, chosen);
            }();
            Timed timed(Phase::SoundEncoding);
            return FileBytes(encodeVorbis(made.samples, made.channels, synth::kSampleRate, std::uint32_t(id)));
        },
        source, true);
}

}  // namespace compiler
