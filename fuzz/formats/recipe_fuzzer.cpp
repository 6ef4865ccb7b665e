// Reads one input as a sound recipe and renders it when it is short. Only
// CompileError may come out; a rendered recipe has its promised length and
// every sample is a number within full scale.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "compiler/Source.h"
#include "compiler/SynthRecipe.h"

using compiler::CompileError;
using compiler::Node;
using compiler::SourceFile;
namespace synth = compiler::synth;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    synth::Recipe recipe;
    try {
        auto file = SourceFile::parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz.jsonc");
        recipe = compiler::readRecipe(Node(file, &file->root(), ""));
    } catch (const CompileError&) {
        return 0;
    }
    const std::int64_t length = synth::lengthOf(recipe);
    if (length <= 0) std::abort();
    // The readers' bounds allow minutes of work; the fuzzer renders what takes moments.
    if (length > 4 * synth::kSampleRate || synth::workOf(recipe) > 4u * synth::kSampleRate) return 0;
    const synth::Rendered out = synth::render(recipe);
    if (out.frames() != std::size_t(length) || out.channels != synth::channelsOf(recipe)) std::abort();
    for (float s : out.samples)
        if (!(s >= -1.0f && s <= 1.0f)) std::abort();
    return 0;
}
