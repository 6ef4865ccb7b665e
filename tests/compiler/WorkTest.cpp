// The build's per-file work on several threads: the same files, byte for
// byte, as on one, and the same first fault.
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <new>
#include <thread>

#include "CompilerFixture.h"
#include "compiler/Build.h"
#include "compiler/Work.h"

namespace compiler::testing {
namespace {

// Art of several sizes and scales, a font, sound files and recipes: every
// kind of job a build has, and enough of them to keep eight threads busy.
void writeBusyGame(const SourceFolder& src) {
    writeRichGame(src);
    std::string actors = R"({"actorTypes": [)";
    for (int i = 0; i < 24; ++i) {
        const std::string n = std::to_string(i);
        src.write("art/busy-" + n + ".svg",
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" + std::to_string(24 + i) +
                      "\" height=\"20\"><circle cx=\"10\" cy=\"10\" "
                      "r=\"" +
                      std::to_string(3 + i % 7) + "\" fill=\"#3366" + (i % 2 ? "ff" : "00") + "\"/></svg>");
        actors += std::string(i ? "," : "") + "{\"id\": " + std::to_string(500 + 2 * i) + ", \"name\": \"Busy" + n +
                  "\", \"sprite\": {\"id\": " + std::to_string(501 + 2 * i) +
                  ", \"animations\": [{\"name\": \"a\", \"image\": \"../art/busy-" + n + ".svg\"}]}}";
    }
    src.write("resources/busy.json", actors + "]}");
    src.write("sfx/tune.jsonc", R"({"tempo": 240, "voices": [
      {"name": "a", "instrument": {"wave": "saw", "filter": "lowpass", "cutoff": 900}, "notes": "C4 E4 G4 C5"},
      {"name": "b", "instrument": {"wave": "noise", "decay": 0.05, "sustain": 0}, "pan": 0.4, "notes": "x:1/2 r x"}]})");
    src.write("resources/tunes.json", R"({"sounds": [
      {"id": 600, "name": "Tune", "synth": "../sfx/tune.jsonc"},
      {"id": 601, "name": "Tune A", "synth": "../sfx/tune.jsonc", "voices": ["a"]},
      {"id": 602, "name": "Tune B", "synth": "../sfx/tune.jsonc", "voices": ["b"]},
      {"id": 603, "name": "Tune again", "synth": "../sfx/tune.jsonc"}]})");
}

TEST(Work, AParallelBuildIsTheSerialBuild) {
    SourceFolder src;
    writeBusyGame(src);
    const GameFiles serial = compileGame(src.path(), nullptr, 1);
    ASSERT_GT(serial.size(), 60u);
    for (int threads : {2, 8}) {
        SCOPED_TRACE(threads);
        const GameFiles parallel = compileGame(src.path(), nullptr, threads);
        ASSERT_EQ(parallel.size(), serial.size());
        for (auto& [path, bytes] : serial) EXPECT_TRUE(parallel.at(path) == bytes) << path;
        // Entries of one recipe share their file on any number of threads.
        EXPECT_EQ(parallel.at("assets/sfx/sound-603.ogg").identity(),
                  parallel.at("assets/sfx/sound-600.ogg").identity());
    }
}

// Faults in the work of files (a sheet that does not divide, a recipe's
// voice) and in the records the build writes itself: whichever a build on
// one thread meets first is the fault on any number.
TEST(Work, TheFirstFaultIsTheOneOneThreadMeets) {
    struct Case {
        const char* name;
        std::string busy;  // resources/bad.json
        std::string scene;
        const char* first;  // what the first fault names
    } cases[] = {
        {"a sheet, then a record",
         R"({"actorTypes": [{"id": 700, "name": "Odd", "sprite": {"id": 701, "animations": [
           {"name": "a", "image": "../art/busy-3.svg", "across": 4, "durations": 100}]}},
           {"id": 702, "name": "Misspelt", "colour": 3}]})",
         "", "busy-3.svg"},
        {"a record, then a sheet",
         R"({"actorTypes": [{"id": 700, "name": "Misspelt", "colour": 3},
           {"id": 702, "name": "Odd", "sprite": {"id": 703, "animations": [
           {"name": "a", "image": "../art/busy-3.svg", "across": 4, "durations": 100}]}}]})",
         "", "colour"},
        {"two sheets, then a scene",
         R"({"actorTypes": [{"id": 700, "name": "Odd", "sprite": {"id": 701, "animations": [
           {"name": "a", "image": "../art/busy-5.svg", "across": 3, "durations": 100}]}},
           {"id": 702, "name": "Odder", "sprite": {"id": 703, "animations": [
           {"name": "a", "image": "../art/busy-3.svg", "across": 4, "durations": 100}]}}]})",
         R"({"id": 9, "name": "Bad", "size": [64, 48], "weather": 1})", "busy-5.svg"},
        {"a scene alone", "{}", R"({"id": 9, "name": "Bad", "size": [64, 48], "weather": 1})", "weather"},
        // Glyphs are drawn on jobs, and art is read ahead of its records.
        {"a font's glyphs, then a record",
         R"({"fonts": [{"id": 700, "name": "Odd", "file": "../fonts/body.ttf", "size": 12, "characters": "\u4e00"}],
           "actorTypes": [{"id": 702, "name": "Misspelt", "colour": 3}]})",
         "", "U+4E00"},
        {"a record, then a font's glyphs",
         R"({"actorTypes": [{"id": 700, "name": "Misspelt", "colour": 3}],
           "fonts": [{"id": 702, "name": "Odd", "file": "../fonts/body.ttf", "size": 12, "characters": "\u4e00"}]})",
         "", "colour"},
        {"missing art, then a font's glyphs",
         R"({"backgrounds": [{"id": 700, "name": "Gone", "image": "../art/gone.svg"}],
           "fonts": [{"id": 702, "name": "Odd", "file": "../fonts/body.ttf", "size": 12, "characters": "\u4e00"}]})",
         "", "gone.svg"},
        {"a font's glyphs, then missing art",
         R"({"backgrounds": [{"id": 702, "name": "Gone", "image": "../art/gone.svg"}],
           "fonts": [{"id": 700, "name": "Odd", "file": "../fonts/body.ttf", "size": 12, "characters": "\u4e00"}]})",
         "", "U+4E00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceFolder src;
        writeBusyGame(src);
        src.write("resources/bad.json", c.busy);
        if (!c.scene.empty()) src.write("scenes/bad.json", c.scene);
        auto errorOn = [&](int threads) {
            try {
                compileGame(src.path(), nullptr, threads);
            } catch (const CompileError& e) {
                return std::string(e.what());
            }
            return std::string("(built)");
        };
        const std::string serial = errorOn(1);
        EXPECT_NE(serial.find(c.first), std::string::npos) << serial;
        for (int run = 0; run < 2; ++run) EXPECT_EQ(errorOn(8), serial);
    }
}

TEST(Work, AJobOutOfMemoryNamesWhatItBuilds) {
    for (int threads : {1, 4}) {
        Work work(threads);
        building("assets/data/resources.qel");
        auto job = work.add("sounds/huge.jsonc", []() -> FileBytes { throw std::bad_alloc(); });
        work.wait(job);
        ASSERT_TRUE(job->error);
        try {
            std::rethrow_exception(job->error);
        } catch (const CompileError& e) {
            EXPECT_STREQ(e.what(), "out of memory while building sounds/huge.jsonc");
        }
        // What the adding thread was building is still named there.
        EXPECT_EQ(nowBuilding(), "assets/data/resources.qel");
    }
}

TEST(Work, EveryJobRunsOnceOnItsThreads) {
    Work work(4);
    std::atomic<int> runs{0};
    std::vector<Work::JobRef> jobs;
    for (int i = 0; i < 200; ++i)
        jobs.push_back(work.add("job " + std::to_string(i), [i, &runs] {
            ++runs;
            return FileBytes(std::vector<std::uint8_t>(std::size_t(i % 7), std::uint8_t(i)));
        }));
    for (auto& j : jobs) work.wait(j);
    EXPECT_EQ(runs.load(), 200);
    for (int i = 0; i < 200; ++i) {
        EXPECT_EQ(jobs[std::size_t(i)]->bytes.size(), std::size_t(i % 7));
        EXPECT_EQ(jobs[std::size_t(i)]->index, std::size_t(i));
    }
}

// The build's thread waits for a job it needs next (a font's drawing) and
// runs that one itself, not a long job queued before it.
TEST(Work, WaitingForAJobRunsThatJobAlone) {
    Work work(2);
    if (work.threads() < 2) GTEST_SKIP() << "no worker thread could be started";
    std::mutex gate;
    std::unique_lock<std::mutex> closed(gate);
    std::atomic<bool> busy{false};
    auto blocker = work.add("busy", [&] {
        busy = true;
        std::lock_guard<std::mutex> pass(gate);
        return FileBytes();
    });
    while (!busy) std::this_thread::yield();
    // The one worker is held: both jobs stay queued until asked for.
    std::atomic<int> longRuns{0};
    auto before = work.add("long", [&] {
        ++longRuns;
        return FileBytes();
    });
    auto needed = work.add("needed", [] { return FileBytes(std::vector<std::uint8_t>{7}); });
    work.wait(needed);
    EXPECT_EQ(needed->bytes.size(), 1u);
    EXPECT_FALSE(work.done(before));
    EXPECT_EQ(longRuns.load(), 0);
    closed.unlock();
    work.wait(before);
    work.wait(blocker);
    EXPECT_EQ(longRuns.load(), 1);
}

}  // namespace
}  // namespace compiler::testing
