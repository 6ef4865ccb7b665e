#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "compiler/FileBytes.h"
#include "compiler/ScriptClasses.h"
#include "compiler/Source.h"

namespace compiler {

// Compiles the readable sources of a game (see game/README.md) into the files
// of the folder the engine reads. Throws CompileError naming the source file,
// the line and the field of the first fault. With `classes`, every behaviour
// must name a class the engine can make, and every attribute a field of it.
// The work on each file (drawing and encoding images, rendering and encoding
// sounds) runs on `threads` threads, by default one per processor the
// process may run on; the files are the same bytes on any number.
GameFiles compileGame(const std::filesystem::path& sourceDir, const ScriptClasses* classes = nullptr, int threads = 0);

// The JSON sources of one folder of a game's sources ("behaviors"), as a
// build reads them: every .json file below it, in path order, each named by
// its path from sourceDir; none when the folder is missing. Throws
// CompileError.
std::vector<std::shared_ptr<const SourceFile>> sourceFilesIn(const std::filesystem::path& sourceDir,
                                                             const std::string& folder);

// Writes a compiled folder to outDir as a whole: into a new folder beside it,
// which then takes its place. An existing outDir is replaced only when it is
// empty or holds a game folder (assets/data/game.qel); anything else is left
// alone and is an error. Builds into one outDir take turns (a lock file
// ".<name>.lock" beside it), and new folders that a killed build left are
// removed. Throws CompileError.
void writeGameFolder(const GameFiles& files, const std::filesystem::path& outDir);

struct BuildSummary {
    std::size_t scenes = 0, files = 0;
};

// compileGame into writeGameFolder, each file written as it is made: nothing
// is put in place when the build fails. A build of more than a second says
// what it is doing on standard error when that is a terminal.
BuildSummary buildGame(const std::filesystem::path& sourceDir, const std::filesystem::path& outDir,
                       const ScriptClasses* classes = nullptr, int threads = 0);

// `qel build [--timings] SOURCE_DIR OUT_DIR`: builds, says what it wrote on
// standard output, and gives 0; on any failure prints it to standard error and
// gives 1. With `timings`, a successful build also lists where its time went.
int buildCommand(const std::string& sourceDir, const std::string& outDir, const ScriptClasses* classes = nullptr,
                 bool timings = false);

}  // namespace compiler
