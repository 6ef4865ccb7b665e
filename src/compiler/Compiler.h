#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "compiler/Source.h"

namespace compiler {

// A compiled game folder in memory: each file's path inside the folder
// ("assets/data/game.qel") to its bytes, in path order.
using GameFiles = std::map<std::string, std::vector<std::uint8_t>>;

// Compiles the readable sources of a game (see game/README.md) into the files
// of the folder the engine reads. Throws CompileError naming the source file,
// the line and the field of the first fault.
GameFiles compileGame(const std::filesystem::path& sourceDir);

// Writes a compiled folder to outDir as a whole: into a new folder beside it,
// which then takes its place. An existing outDir is replaced only when it is
// empty or holds a game folder (assets/data/game.qel); anything else is left
// alone and is an error. Throws CompileError.
void writeGameFolder(const GameFiles& files, const std::filesystem::path& outDir);

struct BuildSummary {
    std::size_t scenes = 0, files = 0;
};

// compileGame, then writeGameFolder: nothing is written when the build fails.
BuildSummary buildGame(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir);

// `qel build SOURCE_DIR OUT_DIR`: builds, says what it wrote on standard
// output, and gives 0; on any failure prints it to standard error and gives 1.
int buildCommand(const std::string& sourceDir, const std::string& outDir);

}  // namespace compiler
