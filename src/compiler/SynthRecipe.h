#pragma once

// Sound recipes as sources (see game/README.md, "Sounds from recipes").

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "compiler/Source.h"
#include "compiler/Synth.h"

namespace compiler {

struct Build;

// A recipe file's root read into a recipe; every fault names the file,
// the line and the field.
synth::Recipe readRecipe(const Node& root);

// The voices a sound takes from its recipe, by name; all when `names` is none.
std::vector<std::size_t> selectVoices(const synth::Recipe& recipe, const std::optional<Node>& names,
                                      const std::string& recipeName);

// The OGG Vorbis file of a sound source's "synth" (`source`, the recipe's
// path) with its "voices", rendered within the engine's bounds and encoded,
// as the file `out` of the build.
void synthesizeSound(Build& b, const Node& source, const std::optional<Node>& voices, std::int32_t id, bool music,
                     const std::string& out);

}  // namespace compiler
