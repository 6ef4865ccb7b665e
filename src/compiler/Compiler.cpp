#include "compiler/Compiler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <iostream>
#include <system_error>

#include "compiler/Build.h"
#include "platform/storage/FileWriter.h"

namespace compiler {

namespace fs = std::filesystem;

namespace {

// The .json files below a folder of the sources, in path order.
std::vector<std::shared_ptr<const SourceFile>> sourcesIn(const fs::path& root, const std::string& folder) {
    std::vector<std::pair<std::string, fs::path>> found;
    fs::path dir = root / folder;
    std::error_code ec;
    if (!fs::exists(dir, ec)) return {};
    if (!fs::is_directory(dir, ec)) throw CompileError(folder + ": not a folder");
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec) || it->path().extension() != ".json") continue;
        found.emplace_back(it->path().lexically_relative(root).generic_string(), it->path());
    }
    if (ec) throw CompileError(folder + ": cannot be listed: " + ec.message());
    std::sort(found.begin(), found.end());
    std::vector<std::shared_ptr<const SourceFile>> out;
    for (auto& [shown, path] : found) out.push_back(SourceFile::load(path, shown));
    return out;
}

Node rootOf(const std::shared_ptr<const SourceFile>& f) { return Node(f, &f->root(), ""); }

std::vector<Node> roots(const std::vector<std::shared_ptr<const SourceFile>>& files) {
    std::vector<Node> out;
    for (auto& f : files) out.push_back(rootOf(f));
    return out;
}

std::string systemError(const std::string& what, const fs::path& p) {
    return what + " " + p.string() + ": " + std::strerror(errno);
}

// A new empty folder beside `target`, named after it.
fs::path folderBeside(const fs::path& target, const char* purpose) {
    std::string name = ".";
    name += target.filename().string();
    name += ".";
    name += purpose;
    name += "-XXXXXX";
    std::string pattern = (target.parent_path() / name).string();
    if (!::mkdtemp(pattern.data())) throw CompileError(systemError("cannot make a folder beside", target));
    return pattern;
}

void writeFile(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    std::error_code ec;
    fs::create_directories(path.parent_path(), ec);
    if (ec) throw CompileError("cannot make the folder " + path.parent_path().string() + ": " + ec.message());
    // Nothing planted at the name is opened or followed.
    auto w = platform::storage::writeNewFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "output file", 0666, false);
    if (!w.ok) throw CompileError(w.message);
}

// A folder the build may replace: one that holds a game, or no files at
// all (build tools make the folders of an output before the output).
bool isGameFolder(const fs::path& dir) {
    std::error_code ec;
    if (fs::is_regular_file(dir / "assets" / "data" / "game.qel", ec)) return true;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_directory(ec) || it->is_symlink(ec)) return false;
    return !ec;
}

}  // namespace

GameFiles compileGame(const fs::path& sourceDir) {
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) throw CompileError(sourceDir.string() + ": not a folder of game sources");
    Build b;
    b.sourceDir = fs::weakly_canonical(sourceDir, ec);
    auto game = SourceFile::load(b.sourceDir / "game.json", "game.json");
    // The engine reads its configuration as plain JSON, and so does this.
    auto config = SourceFile::load(b.sourceDir / "config" / "game-config.json", "config/game-config.json", false);
    auto resources = sourcesIn(b.sourceDir, "resources");
    auto behaviors = sourcesIn(b.sourceDir, "behaviors");
    auto scenes = sourcesIn(b.sourceDir, "scenes");

    readConfig(b, rootOf(config));
    declareGame(b, rootOf(game));
    for (auto& r : roots(resources)) declareResources(b, r);
    for (auto& r : roots(behaviors)) declareBehaviors(b, r);
    for (auto& r : roots(scenes)) declareScene(b, r);
    if (b.scenes.ids().empty()) throw CompileError("scenes: the game needs at least one scene");

    writeGame(b, rootOf(game));
    writeResources(b, roots(resources));
    writeBehaviors(b, roots(behaviors));
    writeScenes(b, roots(scenes));
    writeConfig(b, rootOf(config), rootOf(game));
    return std::move(b.files);
}

void writeGameFolder(const GameFiles& files, const fs::path& outDir) {
    fs::path out = fs::absolute(outDir).lexically_normal();
    if (out.filename().empty()) out = out.parent_path();
    std::error_code ec;
    bool exists = fs::exists(fs::symlink_status(out, ec));
    if (exists) {
        if (!fs::is_directory(fs::symlink_status(out, ec)))
            throw CompileError(out.string() + ": exists and is not a folder; not replacing it");
        if (!isGameFolder(out))
            throw CompileError(out.string() + ": holds files that are not a game folder; not replacing it");
    }
    fs::create_directories(out.parent_path(), ec);
    if (ec) throw CompileError("cannot make the folder " + out.parent_path().string() + ": " + ec.message());

    fs::path made = folderBeside(out, "new");
    try {
        // A temporary folder is the owner's alone; the game folder is not.
        // It is opened up only once written, so that no one else can put
        // anything into it meanwhile.
        for (auto& [path, bytes] : files) writeFile(made / path, bytes);
        mode_t mask = ::umask(0);
        ::umask(mask);
        if (::chmod(made.c_str(), 0777 & ~mask) != 0) throw CompileError(systemError("cannot open up", made));
        if (!exists) {
            if (::rename(made.c_str(), out.c_str()) != 0) throw CompileError(systemError("cannot put in place", out));
            return;
        }
        // Swap the two folders in one step where the system can; otherwise
        // move the old one aside first.
        if (::renameat2(AT_FDCWD, made.c_str(), AT_FDCWD, out.c_str(), RENAME_EXCHANGE) != 0) {
            fs::path old = folderBeside(out, "old");
            if (::rename(out.c_str(), old.c_str()) != 0) {
                fs::remove(old, ec);
                throw CompileError(systemError("cannot move aside", out));
            }
            if (::rename(made.c_str(), out.c_str()) != 0) {
                int saved = errno;
                ::rename(old.c_str(), out.c_str());
                errno = saved;
                throw CompileError(systemError("cannot put in place", out));
            }
            made = old;
        }
        fs::remove_all(made, ec);
    } catch (...) {
        fs::remove_all(made, ec);
        throw;
    }
}

BuildSummary buildGame(const fs::path& sourceDir, const fs::path& outDir) {
    GameFiles files = compileGame(sourceDir);
    writeGameFolder(files, outDir);
    BuildSummary s;
    s.files = files.size();
    for (auto& [path, bytes] : files) {
        if (path.rfind("assets/data/scene-", 0) == 0 && path.size() > 4 && path.substr(path.size() - 4) == ".qel")
            ++s.scenes;
    }
    return s;
}

int buildCommand(const std::string& sourceDir, const std::string& outDir) {
    try {
        BuildSummary s = buildGame(sourceDir, outDir);
        std::cout << "qel build: " << outDir << ": " << s.scenes << (s.scenes == 1 ? " scene, " : " scenes, ")
                  << s.files << " files\n";
        return 0;
    } catch (const CompileError& e) {
        std::cerr << "qel build: " << e.what() << "\n";
    } catch (const std::exception& e) {
        std::cerr << "qel build: " << sourceDir << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << "qel build: " << sourceDir << ": the build failed\n";
    }
    return 1;
}

}  // namespace compiler
