// links: trelvox_engine trelvox_behavior trelvox_game platform_app platform_assets compiler
// Whole-play benchmark of the game's own frames: the trelvox start-up runs a
// game folder headless on its input, each frame painted as a window paints
// it, and each frame's process CPU (clock_gettime(CLOCK_PROCESS_CPUTIME_ID),
// so the render workers count) and wall clock (CLOCK_MONOTONIC: what a
// player waits, a disk's sync or a busy machine included) are taken from the
// start of one frame to the start of the next. It prints, for each kind of
// screen, the median, 95th percentile and worst frame of each and how many
// frames took more than 16.7 ms of each; the five worst frames by wall clock
// and every frame over 16.7 ms of either, with their scene and what the
// run's record says happened in them; and last
// "whole play: frames N, median X ms, p95 Y ms, max Z ms, over 16.7 ms K" for
// the CPU and then for the wall clock.
//
//   bench_game_frames GAME INPUT [--frames N] [--record FILE] [--hashes FILE] [--times FILE] [--whole]
//   bench_game_frames [--times FILE] [--whole]
//
// Without --frames the run lasts until 5 s after the input's last event.
// --hashes writes a hash of every painted frame, one a line, so that two
// builds can be shown to paint the same frames (its time is not counted).
// --times writes a line a frame, "FRAME MS WALL SCENE START IMAGES RESIDENT
// HEAP": its milliseconds of CPU and of wall clock, its scene, its start on
// the monotonic clock in seconds (to pick out a profile's samples, perf
// record -k CLOCK_MONOTONIC), and at its end the MB of the images' large
// pixel blocks, of resident memory and of the heap's blocks in use (small
// images' pixels among them).
// Without arguments it plays the whole scripted play of the build's game
// (the input the playthrough generator writes) and then the demo game for as
// many frames, whose figures it prints beside, with the ratios game / demo.
//
// The kinds, from the game's data as the run enters each scene: the first
// scene is the loader; a board (its Board_LevelManager) is "played" when the
// input presses on it more than twice (its intro's button and a help's close
// are not play), else "entered"; a scene of Transition_Code is a transition,
// one of Cine_Control a story; a scene first seen after the last board is
// the ending; the rest (the title and its menus) is the title.
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <map>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "FrameBench.h"
#include "GameScripts.h"
#include "compiler/Compiler.h"
#include "platform/display/BitmapData.h"
#include "platform/render/Surface.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/ApplicationMain.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/input/ScriptedInput.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// The process's peak resident memory so far, in MB.
double peakMB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024;
}

// The process's resident memory now, in MB.
double residentMB() {
    std::ifstream statm("/proc/self/statm");
    double size = 0, resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1 << 20);
}

// The heap's blocks in use now, in MB, the large ones it maps on their own included.
double heapMB() {
#ifdef __GLIBC__
    const struct mallinfo2 m = mallinfo2();
    return double(m.uordblks + m.hblkhd) / (1 << 20);
#else
    return 0;
#endif
}

// Every frame painted whole (--whole).
bool paintWhole = false;

double monotonicSeconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// The budget of a frame at 60 frames a second.
constexpr double kFrameBudgetMs = 1000.0 / 60.0;

// One frame as the run went through it.
struct Frame {
    double ms = 0;        // process CPU
    double wallMs = 0;    // monotonic clock
    double start = 0;     // monotonic seconds
    double imagesMB = 0;  // the images' large pixel blocks at its end
    double residentMB = 0;
    double heapMB = 0;  // the heap's blocks in use at its end
    int scene = -1;
    int visit = -1;  // index into the run's visits
};

// A stay in one scene, from its entry to the next.
struct Visit {
    int scene = -1;
    std::string kind;  // before the last board is known: "board", "transition", "story", "other"
    int presses = 0;
    double peakMB = 0;        // the process's peak memory at the visit's last frame
    double peakImagesMB = 0;  // the most the images' pixel blocks held up to then
};

struct Run {
    std::vector<Frame> frames;
    std::vector<Visit> visits;
    std::map<std::int64_t, std::vector<std::string>> happened;  // frame -> what the record says
};

// Standard output goes nowhere while the game runs: its traces are not the report.
class QuietOutput {
public:
    QuietOutput() {
        std::fflush(stdout);
        saved_ = dup(1);
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            close(null);
        }
    }
    ~QuietOutput() {
        std::fflush(stdout);
        if (saved_ >= 0) {
            dup2(saved_, 1);
            close(saved_);
        }
    }
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

private:
    int saved_ = -1;
};

std::string kindOfLoadedScene() {
    using trelvox::behavior::Script;
    if (Script::sceneHasBehavior("Board_LevelManager")) return "board";
    if (Script::sceneHasBehavior("Transition_Code")) return "transition";
    if (Script::sceneHasBehavior("Cine_Control")) return "story";
    return "other";
}

// "soundStarted Click Sound", "sceneEntered 80", "channelVolume 9", "saveWritten mySave".
std::string describe(const nlohmann::json& e) {
    std::string out = e.value("event", "?");
    const char* key = e.contains("scene")  ? "scene"
                      : e.contains("name") ? "name"
                      : e.contains("slot") ? "slot"
                      : e.contains("url")  ? "url"
                                           : "channel";
    if (e.contains(key)) out += " " + (e[key].is_string() ? e[key].get<std::string>() : e[key].dump());
    return out;
}

// A line with an FNV-1a hash over the pixels of the frame's rows.
std::string hashLine(const platform::render::Surface& s) {
    std::uint64_t h = 1469598103934665603ull;
    for (int y = 0; y < s.height(); ++y) {
        const std::uint32_t* row = s.data() + std::size_t(y) * std::size_t(s.strideBytes() / 4);
        for (int x = 0; x < s.width(); ++x) h = (h ^ row[x]) * 1099511628211ull;
    }
    char text[32];
    std::snprintf(text, sizeof text, "%016llx\n", static_cast<unsigned long long>(h));
    return text;
}

Run play(const fs::path& game, const std::shared_ptr<trelvox::engine::input::ScriptedInput>& input, std::int64_t frames,
         const fs::path& record, const std::string& hashes = {}) {
    using trelvox::engine::ApplicationMain;
    using trelvox::engine::Engine;
    const fs::path saves = fs::temp_directory_path() / ("trelvox-bench-frames-" + std::to_string(getpid()));
    fs::remove_all(saves);
    setenv("XDG_DATA_HOME", saves.c_str(), 1);

    Run run;
    run.frames.reserve(std::size_t(frames));
    double last = 0, lastStart = 0, imagesMB = 0;
    bool started = false;
    auto closeFrame = [&](double now, double wallNow) {
        Frame f;
        f.ms = now - last;
        f.wallMs = (wallNow - lastStart) * 1000;
        f.start = lastStart;
        if (Engine* e = Engine::engine) f.scene = e->loadedSceneID();
        if (run.visits.empty() || run.visits.back().scene != f.scene) {
            Visit v;
            v.scene = f.scene;
            v.kind = Engine::engine ? kindOfLoadedScene() : "other";
            run.visits.push_back(v);
        }
        f.visit = int(run.visits.size()) - 1;
        run.visits.back().peakMB = peakMB();
        f.imagesMB = double(platform::display::mappedPixelBytes()) / (1 << 20);
        f.residentMB = residentMB();
        f.heapMB = heapMB();
        imagesMB = std::max(imagesMB, f.imagesMB);
        run.visits.back().peakImagesMB = imagesMB;
        run.frames.push_back(f);
    };

    trelvox::engine::StartOptions start;
    start.gameFolder = game;
    start.headless = true;
    start.paintEveryFrame = true;
    start.frames = frames;
    start.record = record;
    start.gameData = true;
    start.input = input;
    std::ofstream hashOut;
    if (!hashes.empty()) hashOut.open(hashes);
    start.onApplication = [&](platform::app::Application& app) {
        app.setRepaintChanges(!paintWhole);
        app.onFrameStart.add([&](std::int64_t) {
            const double now = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID), wallNow = monotonicSeconds();
            if (started) closeFrame(now, wallNow);
            started = true;
            if (hashOut.is_open() && app.frame()) hashOut << hashLine(*app.frame());
            // What the bench does between frames is not the frame's.
            last = bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID);
            lastStart = monotonicSeconds();
        });
        app.onMouse.add([&](const platform::app::MouseEvent& m) {
            if (m.type == platform::app::MouseEvent::Type::Down && !run.visits.empty()) ++run.visits.back().presses;
        });
    };
    int status = 0;
    {
        QuietOutput quiet;
        status = ApplicationMain::run(start);
        if (started) closeFrame(bench::cpuMs(CLOCK_PROCESS_CPUTIME_ID), monotonicSeconds());
        if (hashOut.is_open() && ApplicationMain::app && ApplicationMain::app->frame())
            hashOut << hashLine(*ApplicationMain::app->frame());
        ApplicationMain::shutdown();
    }
    fs::remove_all(saves);
    if (status != 0)
        throw std::runtime_error("the run of " + game.string() + " ended with status " + std::to_string(status));

    std::ifstream in(record);
    for (std::string line; std::getline(in, line);) {
        if (line.empty()) continue;
        const auto e = nlohmann::json::parse(line);
        run.happened[e.value("frame", std::int64_t(-1))].push_back(describe(e));
    }
    return run;
}

// The row each visit's frames go in.
std::vector<std::string> rows(const Run& run) {
    int firstBoard = -1, lastBoard = -1;
    for (int i = 0; i < int(run.visits.size()); ++i)
        if (run.visits[std::size_t(i)].kind == "board") {
            if (firstBoard < 0) firstBoard = i;
            lastBoard = i;
        }
    std::set<int> seenBefore;
    for (int i = 0; i < (firstBoard < 0 ? int(run.visits.size()) : firstBoard); ++i)
        seenBefore.insert(run.visits[std::size_t(i)].scene);
    std::vector<std::string> out;
    for (int i = 0; i < int(run.visits.size()); ++i) {
        const Visit& v = run.visits[std::size_t(i)];
        std::string row;
        if (i == 0)
            row = "loader";
        else if (v.kind == "board")
            row = v.presses > 2 ? "boards played" : "boards entered";
        else if (lastBoard >= 0 && i > lastBoard && !seenBefore.count(v.scene))
            row = "ending";
        else if (v.kind == "transition")
            row = "transitions";
        else if (v.kind == "story")
            row = "stories";
        else
            row = "title";
        out.push_back(row);
    }
    return out;
}

struct Figures {
    std::size_t frames = 0, over = 0;  // over: frames above the budget
    double median = 0, p95 = 0, max = 0;
};

Figures figures(std::vector<double> ms) {
    Figures f;
    f.frames = ms.size();
    if (ms.empty()) return f;
    std::sort(ms.begin(), ms.end());
    f.median = bench::percentile(ms, 0.5);
    f.p95 = bench::percentile(ms, 0.95);
    f.max = ms.back();
    f.over = std::size_t(ms.end() - std::upper_bound(ms.begin(), ms.end(), kFrameBudgetMs));
    return f;
}

// Three decimals: the demo's frames take well under a hundredth of a millisecond.
std::string line(const Figures& f) {
    char text[200];
    std::snprintf(text, sizeof text, "frames %zu, median %.3f ms, p95 %.3f ms, max %.3f ms, over %.1f ms %zu", f.frames,
                  f.median, f.p95, f.max, kFrameBudgetMs, f.over);
    return text;
}

// Both clocks' figures of a run.
struct Both {
    Figures cpu, wall;
};

Both whole(const Run& run) {
    std::vector<double> cpu, wall;
    for (const Frame& f : run.frames) {
        cpu.push_back(f.ms);
        wall.push_back(f.wallMs);
    }
    return {figures(cpu), figures(wall)};
}

std::string ratio(double game, double demo) {
    char text[32];
    if (demo > 0)
        std::snprintf(text, sizeof text, "%.1fx", game / demo);
    else
        std::snprintf(text, sizeof text, "-");
    return text;
}

std::string ratios(const Figures& game, const Figures& demo) {
    return "median " + ratio(game.median, demo.median) + ", p95 " + ratio(game.p95, demo.p95) + ", max " +
           ratio(game.max, demo.max);
}

// What the record says happened in a frame, "; "-separated.
std::string happenedIn(const Run& run, std::size_t i) {
    std::string what;
    if (auto it = run.happened.find(std::int64_t(i)); it != run.happened.end())
        for (const auto& e : it->second) what += (what.empty() ? "" : "; ") + e;
    return what;
}

void frameLine(const Run& run, const std::vector<std::string>& rowOf, std::size_t i) {
    const Frame& f = run.frames[i];
    const std::string what = happenedIn(run, i);
    std::printf("  frame %zu: %.2f ms wall, %.2f ms CPU, scene %d (%s)%s%s\n", i, f.wallMs, f.ms, f.scene,
                rowOf[std::size_t(f.visit)].c_str(), what.empty() ? "" : ": ", what.c_str());
}

void report(const Run& run, const Both* demo) {
    const std::vector<std::string> rowOf = rows(run);
    const char* order[] = {"loader", "title", "stories", "boards played", "boards entered", "transitions", "ending"};
    std::map<std::string, std::vector<double>> cpuByRow, wallByRow;
    for (const Frame& f : run.frames) {
        cpuByRow[rowOf[std::size_t(f.visit)]].push_back(f.ms);
        wallByRow[rowOf[std::size_t(f.visit)]].push_back(f.wallMs);
    }
    std::printf("%-16s %7s   %-33s   %-33s\n", "", "", "CPU ms", "wall ms");
    std::printf("%-16s %7s   %7s %7s %7s %9s   %7s %7s %7s %9s\n", "screen", "frames", "median", "p95", "max",
                ">16.7 ms", "median", "p95", "max", ">16.7 ms");
    for (const char* row : order) {
        const Figures c = figures(cpuByRow[row]), w = figures(wallByRow[row]);
        if (c.frames == 0) continue;
        std::printf("%-16s %7zu   %7.2f %7.2f %7.2f %9zu   %7.2f %7.2f %7.2f %9zu\n", row, c.frames, c.median, c.p95,
                    c.max, c.over, w.median, w.p95, w.max, w.over);
    }
    std::vector<std::size_t> worst(run.frames.size());
    for (std::size_t i = 0; i < worst.size(); ++i) worst[i] = i;
    const std::size_t shown = std::min<std::size_t>(5, worst.size());
    std::partial_sort(worst.begin(), worst.begin() + long(shown), worst.end(),
                      [&](std::size_t a, std::size_t b) { return run.frames[a].wallMs > run.frames[b].wallMs; });
    std::printf("worst frames by wall clock:\n");
    for (std::size_t k = 0; k < shown; ++k) frameLine(run, rowOf, worst[k]);
    // Every frame a player would see stall, by either clock (the first 40).
    std::vector<std::size_t> over;
    for (std::size_t i = 0; i < run.frames.size(); ++i)
        if (run.frames[i].wallMs > kFrameBudgetMs || run.frames[i].ms > kFrameBudgetMs) over.push_back(i);
    std::printf("frames over %.1f ms of wall clock or CPU: %zu\n", kFrameBudgetMs, over.size());
    for (std::size_t k = 0; k < std::min<std::size_t>(40, over.size()); ++k) frameLine(run, rowOf, over[k]);
    if (over.size() > 40) std::printf("  ... and %zu more\n", over.size() - 40);
    // The frames that saved, beside all the frames.
    std::vector<double> saveCpu, saveWall;
    for (std::size_t i = 0; i < run.frames.size(); ++i)
        if (happenedIn(run, i).find("saveWritten") != std::string::npos) {
            saveCpu.push_back(run.frames[i].ms);
            saveWall.push_back(run.frames[i].wallMs);
        }
    if (!saveCpu.empty()) {
        std::printf("frames that saved, CPU: %s\n", line(figures(saveCpu)).c_str());
        std::printf("frames that saved, wall: %s\n", line(figures(saveWall)).c_str());
    }
    // Memory: the peak once the first board played is left, and at the end.
    for (std::size_t i = 0; i < run.visits.size(); ++i)
        if (rowOf[i] == "boards played") {
            const double first = run.visits[i].peakMB, end = run.visits.back().peakMB;
            std::printf(
                "peak memory: %.1f MB after the first board played, %.1f MB at the end (%.2fx); "
                "of it the images' large pixel blocks %.1f MB and %.1f MB\n",
                first, end, first > 0 ? end / first : 0.0, run.visits[i].peakImagesMB, run.visits.back().peakImagesMB);
            break;
        }
    const Both game = whole(run);
    if (demo) {
        std::printf("demo game, CPU: %s\n", line(demo->cpu).c_str());
        std::printf("demo game, wall: %s\n", line(demo->wall).c_str());
    }
    std::printf("whole play, CPU: %s\n", line(game.cpu).c_str());
    std::printf("whole play, wall: %s\n", line(game.wall).c_str());
    if (demo) {
        std::printf("whole play / demo game, CPU: %s\n", ratios(game.cpu, demo->cpu).c_str());
        std::printf("whole play / demo game, wall: %s\n", ratios(game.wall, demo->wall).c_str());
    }
}

// The frame of the input's last event, from its text ("FRAME what ...").
std::int64_t lastEventFrame(const fs::path& input) {
    std::ifstream in(input);
    std::int64_t last = 0;
    for (std::string text; std::getline(in, text);) {
        text = text.substr(0, text.find('#'));
        std::istringstream words(text);
        std::int64_t frame = 0;
        if (words >> frame) last = std::max(last, frame);
    }
    return last;
}

// Runs a program with its output thrown away; true when it exits with 0.
bool runQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    return rc == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::shared_ptr<trelvox::engine::input::ScriptedInput> loadInput(const fs::path& path) {
    return std::make_shared<trelvox::engine::input::ScriptedInput>(
        trelvox::engine::input::ScriptedInput::load(path.string()));
}

void writeTimes(const Run& run, const std::string& path) {
    if (path.empty()) return;
    std::ofstream out(path);
    // Fixed decimals throughout: the stream's default six significant digits
    // would print 10.48 ms as "10" once a fixed field had been written.
    out << std::fixed;
    for (std::size_t i = 0; i < run.frames.size(); ++i) {
        const Frame& f = run.frames[i];
        out << i << ' ' << std::setprecision(3) << f.ms << ' ' << f.wallMs << ' ' << f.scene << ' '
            << std::setprecision(6) << f.start << std::setprecision(2) << ' ' << f.imagesMB << ' ' << f.residentMB
            << ' ' << f.heapMB << '\n';
    }
    if (!out) throw std::runtime_error("cannot write the frame times to " + path);
}

int usage() {
    std::fprintf(stderr,
                 "usage: bench_game_frames [GAME INPUT] [--frames N] [--record FILE] [--hashes FILE] [--times FILE] "
                 "[--whole]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> positional;
    std::int64_t frames = 0;
    std::string keepRecord, hashes, times;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--frames" && i + 1 < argc) {
            frames = std::atoll(argv[++i]);
            if (frames <= 0) return usage();
        } else if (a == "--record" && i + 1 < argc) {
            keepRecord = argv[++i];
        } else if (a == "--hashes" && i + 1 < argc) {
            hashes = argv[++i];
        } else if (a == "--times" && i + 1 < argc) {
            times = argv[++i];
        } else if (a == "--whole") {
            paintWhole = true;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 0 && positional.size() != 2) return usage();

    const fs::path work = fs::temp_directory_path() / ("trelvox-bench-game-frames-" + std::to_string(getpid()));
    try {
        fs::create_directories(work);
        const fs::path record = keepRecord.empty() ? work / "record.jsonl" : fs::path(keepRecord);
        bench::GameScripts scripts;
        if (positional.size() == 2) {
            const fs::path input = positional[1];
            if (frames == 0) frames = lastEventFrame(input) + 5 * 65;
            const Run game = play(positional[0], loadInput(input), frames, record, hashes);
            writeTimes(game, times);
            report(game, nullptr);
        } else {
            // The whole scripted play of the build's game, then the demo game as long.
            const fs::path inputs = work / "inputs";
            if (!runQuietly({TRELVOX_PLAYTHROUGH_INPUTS, TRELVOX_GAME_FOLDER, inputs.string()}))
                throw std::runtime_error(std::string("cannot write the play's input with ") +
                                         TRELVOX_PLAYTHROUGH_INPUTS);
            std::ifstream counts(inputs / "frames.txt");
            for (std::string name; counts >> name;) {
                std::int64_t n = 0;
                counts >> n;
                if (name == "whole-game" && frames == 0) frames = n;
            }
            if (frames <= 0) throw std::runtime_error("no frame count for the whole play in " + inputs.string());
            const fs::path demo = work / "demo-game";
            {
                QuietOutput quiet;
                compiler::buildGame(fs::path(TRELVOX_SOURCE_DIR) / "tests/fixtures/demo-game", demo);
            }
            const Run game = play(TRELVOX_GAME_FOLDER, loadInput(inputs / "whole-game.txt"), frames, record, hashes);
            writeTimes(game, times);
            const Both demoFigures = whole(play(demo, nullptr, frames, work / "demo-record.jsonl"));
            report(game, &demoFigures);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_game_frames: %s\n", e.what());
        fs::remove_all(work);
        return 1;
    }
    fs::remove_all(work);
    return 0;
}
