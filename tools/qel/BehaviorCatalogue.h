#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "trelvox/behavior/ClassRegistry.h"

namespace qel {

// The lines of a Markdown file between which the catalogue stands.
inline constexpr const char* kCatalogueBegin = "<!-- behaviours: begin -->";
inline constexpr const char* kCatalogueEnd = "<!-- behaviours: end -->";

// The catalogue of the behaviour classes the registry holds, in Markdown:
// each class with the behaviours that the game sources' behaviors/ folder
// defines on it (their names, attributes, types, defaults and descriptions),
// the event scripts, and the classes no source defines a behaviour of.
// Throws compiler::CompileError on a source it cannot read, or one that
// names a class the registry lacks.
std::string behaviorCatalogue(const std::filesystem::path& sourceDir, const trelvox::behavior::ClassRegistry& registry);

// `text` with what lies between the catalogue's lines replaced by
// `catalogue`; throws std::runtime_error naming `shown` when the lines are
// missing or out of order.
std::string replaceCatalogue(const std::string& text, const std::string& catalogue, const std::string& shown);

// `qel behaviors SOURCE_DIR [--write FILE]`: prints the catalogue of the
// game's classes, or puts it in FILE between the catalogue's lines (written
// to a new file that takes the old one's place). 0 on success; any failure
// is a message on standard error and 1.
int behaviorsCommand(const std::string& sourceDir, const std::optional<std::string>& writeTo);

}  // namespace qel
