#include "compiler/Compiler.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <set>
#include <system_error>

#include "compiler/Build.h"
#include "compiler/Progress.h"
#include "compiler/Timings.h"
#include "platform/storage/FileDescriptor.h"
#include "platform/storage/FileWriter.h"

namespace compiler {

namespace fs = std::filesystem;

namespace {

// Whether a path, links followed, lies inside the source folder (or is it).
bool insideSources(const fs::path& path, const fs::path& root) {
    std::error_code ec;
    fs::path full = fs::weakly_canonical(path, ec);
    if (ec) return false;
    fs::path rel = full.lexically_relative(root);
    return !rel.empty() && *rel.begin() != "..";
}

// The .json files below a folder of the sources, in path order. Links are
// followed where they lead inside the sources and refused where they lead
// out of them, folders and files alike; each folder is walked once.
std::vector<std::shared_ptr<const SourceFile>> sourcesIn(const fs::path& root, const std::string& folder) {
    fs::path dir = root / folder;
    std::error_code ec;
    if (!fs::exists(fs::symlink_status(dir, ec))) return {};
    if (!insideSources(dir, root)) throw CompileError(folder + ": leads outside the source folder");
    if (!fs::is_directory(dir, ec)) throw CompileError(folder + ": not a folder");
    std::vector<std::pair<std::string, fs::path>> found;
    std::set<fs::path> walked{fs::weakly_canonical(dir, ec)};
    std::vector<fs::path> pending{dir};
    while (!pending.empty()) {
        fs::path at = pending.back();
        pending.pop_back();
        for (fs::directory_iterator it(at, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            std::string shown = p.lexically_relative(root).generic_string();
            std::error_code kind;
            bool isDir = it->is_directory(kind), isFile = !isDir && it->is_regular_file(kind);
            if (!isDir && !(isFile && p.extension() == ".json")) continue;
            if (!insideSources(p, root)) throw CompileError(shown + ": leads outside the source folder");
            if (isFile)
                found.emplace_back(std::move(shown), p);
            else if (walked.insert(fs::weakly_canonical(p, kind)).second)
                pending.push_back(p);
        }
        if (ec)
            throw CompileError(at.lexically_relative(root).generic_string() + ": cannot be listed: " + ec.message());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::shared_ptr<const SourceFile>> out;
    for (auto& [shown, path] : found) {
        building(shown);
        out.push_back(SourceFile::load(path, shown));
    }
    return out;
}

// One file of the sources that must lie inside them; none when it is missing
// (a link that leads nowhere is there, and fails as a missing file).
std::shared_ptr<const SourceFile> sourceFile(const fs::path& root, const std::string& shown, bool comments,
                                             bool required) {
    fs::path path = root / shown;
    std::error_code ec;
    bool there = fs::exists(fs::symlink_status(path, ec));
    if (!there && !required) return nullptr;
    if (there && fs::exists(path, ec) && !insideSources(path, root))
        throw CompileError(shown + ": leads outside the source folder");
    building(shown);
    return SourceFile::load(path, shown, comments);
}

Node rootOf(const std::shared_ptr<const SourceFile>& f) { return Node(f, &f->root(), ""); }

std::vector<Node> roots(const std::vector<std::shared_ptr<const SourceFile>>& files) {
    std::vector<Node> out;
    for (auto& f : files) out.push_back(rootOf(f));
    return out;
}

std::string systemError(const std::string& what, const fs::path& p, int error = errno) {
    return what + " " + p.string() + ": " + std::strerror(error);
}

// The names of the folders a build makes beside its output: ".<name>.<purpose>-XXXXXX".
std::string besideName(const fs::path& target, const char* purpose) {
    // Appended in turn: GCC 12 misreads a literal put before a temporary text.
    return std::string(".").append(target.filename().string()).append(".").append(purpose).append("-");
}

// A new empty folder beside `target`, named after it.
fs::path folderBeside(const fs::path& target, const char* purpose) {
    std::string pattern = (target.parent_path() / (besideName(target, purpose) + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data())) throw CompileError(systemError("cannot make a folder beside", target));
    return pattern;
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

void writeAll(const fs::path& path, const FileBytes& bytes) {
    // Nothing planted at the name is opened or followed.
    auto w = platform::storage::writeNewFile(
        path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), "output file", 0666, false);
    if (!w.ok) throw CompileError(w.message);
}

// The new folder of one build of an output, which takes the output's place
// when the build is complete and is removed otherwise. Builds of one output
// take turns through a lock file beside it, so that the new and old folders
// beside the output belong to the build that holds the lock: any other is
// what a killed build left, and is removed.
class StagedFolder {
public:
    explicit StagedFolder(const fs::path& outDir) {
        if (outDir.empty()) throw CompileError("no output folder given (the name is empty)");
        out_ = fs::absolute(outDir).lexically_normal();
        if (out_.filename().empty()) out_ = out_.parent_path();
        std::error_code ec;
        fs::create_directories(out_.parent_path(), ec);
        if (ec) throw CompileError("cannot make the folder " + out_.parent_path().string() + ": " + ec.message());
        lock();
        try {
            prepare();
        } catch (...) {
            discard();
            unlock();
            throw;
        }
    }
    ~StagedFolder() {
        if (!committed_) discard();
        unlock();
    }
    StagedFolder(const StagedFolder&) = delete;
    StagedFolder& operator=(const StagedFolder&) = delete;

    void write(const std::string& path, const FileBytes& bytes) {
        Timed timed(Phase::Writing);
        fs::path file = made_ / path;
        std::error_code ec;
        fs::create_directories(file.parent_path(), ec);
        if (ec) throw CompileError("cannot make the folder " + file.parent_path().string() + ": " + ec.message());
        if (bytes.isShared()) {
            // The same bytes again: one more name of the file written first.
            auto it = shared_.find(bytes.identity());
            if (it != shared_.end() && ::link(it->second.second.c_str(), file.c_str()) == 0) return;
        }
        writeAll(file, bytes);
        if (bytes.isShared()) shared_.emplace(bytes.identity(), std::make_pair(bytes, file));
    }

    void commit() {
        Timed timed(Phase::Writing);
        shared_.clear();
        // A temporary folder is the owner's alone; the game folder is not.
        // It is opened up only once written, so that no one else can put
        // anything into it meanwhile.
        mode_t mask = ::umask(0);
        ::umask(mask);
        if (::chmod(made_.c_str(), 0777 & ~mask) != 0) throw CompileError(systemError("cannot open up", made_));
        if (!exists_) {
            if (::rename(made_.c_str(), out_.c_str()) != 0)
                throw CompileError(systemError("cannot put in place", out_));
            committed_ = true;
            return;
        }
        // Swap the two folders in one step where the system can; otherwise
        // move the old one aside first.
        if (::renameat2(AT_FDCWD, made_.c_str(), AT_FDCWD, out_.c_str(), RENAME_EXCHANGE) != 0) {
            std::error_code ec;
            fs::path old = folderBeside(out_, "old");
            if (::rename(out_.c_str(), old.c_str()) != 0) {
                int e = errno;
                fs::remove(old, ec);
                throw CompileError(systemError("cannot move aside", out_, e));
            }
            if (::rename(made_.c_str(), out_.c_str()) != 0) {
                int e = errno;
                ::rename(old.c_str(), out_.c_str());
                throw CompileError(systemError("cannot put in place", out_, e));
            }
            made_ = old;
        }
        // What is left in made_ now is the old game.
        discard();
        committed_ = true;
    }

private:
    void prepare() {
        std::error_code ec;
        removeLeftovers();
        exists_ = fs::exists(fs::symlink_status(out_, ec));
        if (exists_) {
            if (!fs::is_directory(fs::symlink_status(out_, ec)))
                throw CompileError(out_.string() + ": exists and is not a folder; not replacing it");
            if (!isGameFolder(out_))
                throw CompileError(out_.string() + ": holds files that are not a game folder; not replacing it");
        }
        made_ = folderBeside(out_, "new");
    }

    // The lock file goes when its build is done, so a build that waited for
    // it may hold a file that is gone: it takes the one at the name again.
    void lock() {
        lockFile_ = out_.parent_path() / std::string(".").append(out_.filename().string()).append(".lock");
        bool told = false;
        for (;;) {
            lock_ = std::make_unique<platform::storage::FileDescriptor>(
                ::open(lockFile_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0666));
            if (lock_->get() < 0) throw CompileError(systemError("cannot open the lock file", lockFile_));
            struct stat held {};
            if (::fstat(lock_->get(), &held) != 0 || !S_ISREG(held.st_mode))
                throw CompileError(lockFile_.string() + ": the lock file is not a regular file");
            if (::flock(lock_->get(), LOCK_EX | LOCK_NB) != 0) {
                if (errno != EWOULDBLOCK) throw CompileError(systemError("cannot lock", lockFile_));
                if (!told) std::cerr << "qel build: waiting for another build of " << out_.string() << "\n";
                told = true;
                while (::flock(lock_->get(), LOCK_EX) != 0)
                    if (errno != EINTR) throw CompileError(systemError("cannot lock", lockFile_));
            }
            struct stat named {};
            if (::fstat(lock_->get(), &held) == 0 && held.st_nlink > 0 && ::lstat(lockFile_.c_str(), &named) == 0 &&
                named.st_dev == held.st_dev && named.st_ino == held.st_ino)
                return;
        }
    }

    void unlock() {
        if (!lock_ || lock_->get() < 0) return;
        ::unlink(lockFile_.c_str());
        lock_.reset();
    }

    // Folders beside the output that no build holding the lock made.
    void removeLeftovers() {
        std::error_code ec;
        std::vector<fs::path> left;
        for (fs::directory_iterator it(out_.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
            std::string name = it->path().filename().string();
            for (const char* purpose : {"new", "old"}) {
                std::string head = besideName(out_, purpose);
                std::error_code kind;
                if (name.size() == head.size() + 6 && name.compare(0, head.size(), head) == 0 &&
                    fs::is_directory(it->symlink_status(kind)))
                    left.push_back(it->path());
            }
        }
        for (auto& p : left) fs::remove_all(p, ec);
    }

    void discard() {
        std::error_code ec;
        if (!made_.empty()) fs::remove_all(made_, ec);
    }

    fs::path out_, made_, lockFile_;
    bool exists_ = false, committed_ = false;
    std::unique_ptr<platform::storage::FileDescriptor> lock_;
    std::map<const void*, std::pair<FileBytes, fs::path>> shared_;
};

void compileInto(const fs::path& sourceDir, const ScriptClasses* classes, FileSink out, int threads,
                 Progress* progress) {
    if (sourceDir.empty()) throw CompileError("no source folder given (the name is empty)");
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) throw CompileError(sourceDir.string() + ": not a folder of game sources");
    Build b;
    b.sourceDir = fs::weakly_canonical(sourceDir, ec);
    b.out = std::move(out);
    b.classes = classes;
    b.progress = progress;
    b.startWork(threads > 0 ? threads : Work::defaultThreads());
    auto phase = [&](const char* what) {
        if (progress) progress->phase(what);
    };
    try {
        phase("reading sources");
        building(sourceDir.string());
        auto game = sourceFile(b.sourceDir, "game.json", true, true);
        // The engine reads its configuration as plain JSON, and so does this. A
        // game without one gets one made for its initial scene.
        auto config = sourceFile(b.sourceDir, "config/game-config.json", false, false);
        const bool givenConfig = config != nullptr;
        if (!config) config = SourceFile::parse("{}", "config/game-config.json", false);
        auto resources = sourcesIn(b.sourceDir, "resources");
        auto behaviors = sourcesIn(b.sourceDir, "behaviors");
        auto scenes = sourcesIn(b.sourceDir, "scenes");

        readConfig(b, rootOf(config));
        declareGame(b, rootOf(game));
        for (auto& r : roots(resources)) declareResources(b, r);
        for (auto& r : roots(behaviors)) declareBehaviors(b, r);
        for (auto& r : roots(scenes)) declareScene(b, r);
        if (b.scenes.ids().empty()) throw CompileError("scenes: the game needs at least one scene");

        phase("game records and fonts");
        writeGame(b, rootOf(game));
        phase("resources");
        writeResources(b, roots(resources));
        phase("behaviours");
        writeBehaviors(b, roots(behaviors));
        phase("scenes");
        writeScenes(b, roots(scenes));
        writeConfig(b, rootOf(config), rootOf(game), givenConfig);
        phase("drawing and encoding");
        b.collect(true);
        b.writeLastFiles();
    } catch (...) {
        b.failAfterJobs(std::current_exception());
    }
}

bool isScene(const std::string& path) {
    return path.rfind("assets/data/scene-", 0) == 0 && path.size() > 4 && path.substr(path.size() - 4) == ".qel";
}

}  // namespace

GameFiles compileGame(const fs::path& sourceDir, const ScriptClasses* classes, int threads) {
    GameFiles files;
    compileInto(
        sourceDir, classes, [&](const std::string& path, const FileBytes& bytes) { files.emplace(path, bytes); },
        threads, nullptr);
    return files;
}

void writeGameFolder(const GameFiles& files, const fs::path& outDir) {
    StagedFolder staged(outDir);
    for (auto& [path, bytes] : files) staged.write(path, bytes);
    staged.commit();
}

BuildSummary buildGame(const fs::path& sourceDir, const fs::path& outDir, const ScriptClasses* classes, int threads) {
    if (sourceDir.empty()) throw CompileError("no source folder given (the name is empty)");
    StagedFolder staged(outDir);
    BuildSummary s;
    // Gone before the summary is printed.
    Progress progress(STDERR_FILENO);
    compileInto(
        sourceDir, classes,
        [&](const std::string& path, const FileBytes& bytes) {
            staged.write(path, bytes);
            ++s.files;
            if (isScene(path)) ++s.scenes;
        },
        threads, progress.on() ? &progress : nullptr);
    staged.commit();
    return s;
}

std::vector<std::shared_ptr<const SourceFile>> sourceFilesIn(const fs::path& sourceDir, const std::string& folder) {
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(sourceDir, ec);
    if (ec) throw CompileError(sourceDir.string() + ": " + ec.message());
    return sourcesIn(root, folder);
}

namespace {

// "qel build: timings: 1.234 s in all, 0.321 s from start to end on 8
// threads", then a line per phase that took any time: its seconds (of work
// on all threads) and its share of the whole.
void printTimings(const std::array<double, kPhases>& seconds, double wall, int threads) {
    double total = 0;
    for (double s : seconds) total += s;
    char line[160];
    std::snprintf(line, sizeof line, "qel build: timings: %.3f s in all, %.3f s from start to end on %d %s\n", total,
                  wall, threads, threads == 1 ? "thread" : "threads");
    std::cout << line;
    for (std::size_t i = 0; i < kPhases; ++i) {
        if (seconds[i] <= 0) continue;
        std::snprintf(line, sizeof line, "  %-20s %9.3f s %5.1f%%\n", phaseName(Phase(i)), seconds[i],
                      total > 0 ? 100 * seconds[i] / total : 0.0);
        std::cout << line;
    }
}

}  // namespace

int buildCommand(const std::string& sourceDir, const std::string& outDir, const ScriptClasses* classes, bool timings) {
    building("");
    // A failed build stops timing too.
    struct Stop {
        ~Stop() { stopTimings(); }
    } stop;
    try {
        if (timings) startTimings();
        const auto start = std::chrono::steady_clock::now();
        BuildSummary s = buildGame(sourceDir, outDir, classes);
        std::array<double, kPhases> seconds = stopTimings();
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::cout << "qel build: " << outDir << ": " << s.scenes << (s.scenes == 1 ? " scene, " : " scenes, ")
                  << s.files << " files\n";
        if (timings) printTimings(seconds, wall, Work::defaultThreads());
        return 0;
    } catch (const CompileError& e) {
        std::cerr << "qel build: " << e.what() << "\n";
    } catch (const std::bad_alloc&) {
        const std::string& file = nowBuilding();
        std::cerr << "qel build: out of memory while building " << (file.empty() ? sourceDir : file) << "\n";
    } catch (const std::exception& e) {
        std::cerr << "qel build: " << sourceDir << ": " << e.what() << "\n";
    } catch (...) {
        std::cerr << "qel build: " << sourceDir << ": the build failed\n";
    }
    return 1;
}

}  // namespace compiler
