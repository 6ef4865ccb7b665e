/*
 * Runs the two built command-line programs, trelvox and qel, as child processes and checks what
 * shows from outside: the exit status, the two output streams and the files left behind. A test
 * makes a TempDir, copies a finished game into it or has qel build one from sources written on the
 * spot, calls run(), and reads the Result along with whatever slurp() finds on disk. The folder is
 * the state these steps share, so the TempDir must be made first and outlive them, and each run()
 * overwrites the stdout.txt and stderr.txt of the one before. Command line, configuration and data
 * are thus tested through the real programs, with status 255, 2, 3 or 1 telling the kinds of
 * failure apart.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"

// POSIX leaves this declaration to the program. run() walks the array to build the child's
// environment, and the test's own environment is not changed.
extern char** environ;

namespace {

namespace fs = std::filesystem;

// What run() brings back from a child. The status stays -1 both when the program could not be
// started and when it ended by a signal; in the first case the two texts are empty as well, in the
// second they hold whatever was written before the end.
struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

// Reads byte for byte, which the comparisons of PNG and QEL content need. A file that cannot be
// opened reads as an empty string, so a test that must tell a missing file from an empty one has
// to ask fs::exists.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A folder that lives as long as one test. Its name joins the process id and the name of the
// running test, so test processes working side by side do not meet. It can be made only while a
// test is running, and only once in that test: a second one would get the same name and empty the
// first. Hand it on by reference, since the destructor of a copy would delete the folder too.
class TempDir {
public:
    TempDir()
        : path_(fs::temp_directory_path() / ("trelvox-e2e-" + std::to_string(::getpid()) + "-" +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name())) {
        // Process ids come round again, so a folder left by a run that was cut off could still
        // carry this name. It is removed before the new one is made, because the tests count files
        // and expect certain paths to be absent.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs an executable (by default trelvox) with the arguments (no shell) and an
// environment with no display, so nothing here can open a real window or
// sound device.
Result run(const std::vector<std::string>& args, const TempDir& dir, const char* exe = TRELVOX_EXE) {
    // Saves go to the test's own folder, never the user's.
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    std::string("LSAN_OPTIONS=suppressions=") + TRELVOX_LSAN_SUPP,
                                    "XDG_DATA_HOME=" + (dir.path() / "data").string()};
    // The caller's own variables follow the fixed ones, so that library paths and the like still
    // reach the child. The names set above are left out here; otherwise the environment would hold
    // them twice, and which of the two counts would be up to the reader.
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // equals sign is part of the pattern so that a longer name beginning the same way is kept;
        // SDL_ goes without it and so drops that whole family, including a video or audio driver
        // set by the caller.
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("SDL_", 0) == 0 ||
            v.rfind("LSAN_OPTIONS=", 0) == 0 || v.rfind("XDG_DATA_HOME=", 0) == 0)
            continue;
        env.push_back(v);
    }
    // argv[0] is the program's own path by convention, and the list must end in a null pointer.
    // posix_spawn takes pointers to non-const characters but does not write through them, hence
    // the casts. The strings belong to args and exe, which outlive the call.
    std::vector<char*> argv{const_cast<char*>(exe)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // Pointers into env are taken once it is complete. A later push_back could move the strings,
    // and with them the characters of the short ones, and leave the pointers dangling.
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    fs::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Both streams go to files and not to pipes. The parent sits in waitpid until the child ends,
    // so a child filling a pipe that nobody reads would block and neither would move on. O_TRUNC
    // empties what the previous run in the same folder wrote.
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result r;
    // posix_spawn takes exe as a path and does not search PATH, so callers pass a full path such
    // as /bin/sh. It reports failure through its return value, not through errno.
    int rc = posix_spawn(&pid, exe, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    // An exit status keeps 8 bits, so a program that exits with -1 is seen here as 255, while one
    // killed by a signal gives -1. Tests that expect 255 therefore do not pass on a crash.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// Width and height from a PNG's header chunk; false when it is no PNG.
bool pngSize(const fs::path& p, std::uint32_t& w, std::uint32_t& h) {
    std::string b = slurp(p);
    // The 24 bytes are the 8-byte signature, the first chunk's 4-byte length and 4-byte type, then
    // 4 bytes each of width and height. That puts IHDR at 12, the width at 16 and the height at
    // 20. The length is tested first, so the reads below stay inside the string.
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return false;
    // PNG stores numbers with the high byte first: 00 00 02 80 is 2 * 256 + 128 = 640. Each char
    // passes through uint8_t because char may be signed, and 0x80 widened directly would then fill
    // the upper bits with ones.
    auto be = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
    };
    w = be(16);
    h = be(20);
    return true;
}

// A copy of the demo game folder the build writes, to change at will.
fs::path copyDemoGame(const TempDir& dir, const std::string& name = "game") {
    // The copy is made without leave to overwrite, so fs::copy throws if the files are already
    // there. A test that wants several games in one folder gives each a name of its own.
    fs::path to = dir.path() / name;
    fs::copy(TRELVOX_DEMO_GAME, to, fs::copy_options::recursive);
    return to;
}

// Makes the folders above the file as needed and replaces any earlier content. Binary mode keeps
// the bytes as given, which matters for the cut QEL files and for messages that name a byte or a
// line.
void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// The demo game with art of its own, built into `name`: an actor type of two
// animations (one of two frames on a sheet) and a background.
fs::path buildDemoGameWithArt(const TempDir& dir, const std::string& name = "game") {
    // The sources lie beside the finished game under a name derived from it, so two games built in
    // one test keep apart as long as their names differ.
    fs::path sources = dir.path() / (name + "-sources");
    fs::copy(TRELVOX_DEMO_SOURCES, sources, fs::copy_options::recursive);
    // A sheet of two 16 by 16 frames side by side: the circle fills x 2 to 14 of the first, the
    // square x 18 to 30 of the sheet, which is x 2 to 14 of the second. The frames differ in shape
    // and colour, so showing one in place of the other is noticed.
    writeText(
        sources / "art/dot.svg",
        "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='16'>"
        "<circle cx='8' cy='8' r='6' fill='#E04040'/><rect x='18' y='2' width='12' height='12' fill='#40A040'/></svg>");
    writeText(sources / "art/still.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><rect width='16' height='16' "
              "fill='#4040E0'/></svg>");
    writeText(sources / "art/sky.svg",
              "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='48'><rect width='64' height='48' "
              "fill='#80C0F0'/></svg>");
    // Image paths are relative to the folder of this JSON file, hence the step up out of
    // resources. \"across\": 2 is what cuts the 32-pixel sheet into frames, and the two durations
    // match them in number.
    writeText(sources / "resources/art.json",
              R"({"actorTypes": [{"id": 1, "name": "Dot", "physics": "simple", "sprite": {"id": 2, "animations": [
                    {"name": "blink", "image": "../art/dot.svg", "across": 2, "durations": [100, 100]},
                    {"name": "still", "image": "../art/still.svg"}]}}],
                  "backgrounds": [{"id": 3, "name": "Sky", "image": "../art/sky.svg"}]})");
    fs::path game = dir.path() / name;
    Result r = run({"build", sources.string(), game.string()}, dir, QEL_EXE);
    // EXPECT and not ASSERT, because the ASSERT macros return without a value and cannot stand in
    // a function that returns one. After a failed build the path still comes back, and the
    // caller's own steps fail on it.
    EXPECT_EQ(r.status, 0) << r.err;
    return game;
}

// A valid configuration except that scene 9 is not in the demo data, so a run gets as far as
// loading its first scene and stops there. Release mode is on, which keeps trace output out of the
// picture.
const char* kConfigOfScene9 = R"({"stageWidth":640,"stageHeight":480,"initSceneID":9,"releaseMode":true,
  "config-desktop":{"gameScale":1.0,"scaleMode":"NO_SCALING","scales":["1x"]}})";

TEST(Trelvox, HeadlessRunsAHundredFramesAndExitsZero) {
    TempDir dir;
    fs::path game = copyDemoGame(dir);
    // Three ways to start: without a folder, with one, and with one but no frame count. The last
    // shows that a headless run ends by itself; since run() waits without a time limit, a run that
    // did not end would hold up the test. Standard error must stay empty, so even a warning fails
    // this.
    for (const auto& args : std::vector<std::vector<std::string>>{{"--headless", "--frames", "100"},
                                                                  {game.string(), "--headless", "--frames", "100"},
                                                                  {game.string(), "--headless"}}) {
        auto r = run(args, dir);
        EXPECT_EQ(r.status, 0) << args.front() << "\n" << r.out << r.err;
        EXPECT_EQ(r.err, "") << args.front();
    }
}

TEST(Trelvox, RecordWritesTheRunsEventsAsJsonLines) {
    TempDir dir;
    fs::path game = copyDemoGame(dir);
    const fs::path record = dir.path() / "run.jsonl";
    auto r = run({game.string(), "--headless", "--frames", "5", "--record", record.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string lines = slurp(record);
    // Compared up to the scene number, which is left open, so the test holds whichever scene comes
    // first. The line must open the file: events written before the scene is entered would fail
    // it.
    EXPECT_EQ(lines.rfind(R"({"frame":0,"event":"sceneEntered","scene":)", 0), 0u) << lines;
    EXPECT_EQ(lines.back(), '\n');
    // Two failures with different statuses: a path that cannot be opened stops a run whose command
    // line was fine and gives 255, while --record without a value is a wrong command line and
    // gives 2.
    auto bad = run({game.string(), "--headless", "--record", (dir.path() / "no" / "such.jsonl").string()}, dir);
    EXPECT_EQ(bad.status, 255);
    EXPECT_NE(bad.err.find("Cannot write the record file"), std::string::npos) << bad.err;
    EXPECT_EQ(run({game.string(), "--record"}, dir).status, 2);
}

// A record that could not be kept whole ends the run: a device would swallow
// it, and a FIFO without a reader would hold the run for ever.
TEST(Trelvox, ARecordGoesOnlyToARegularFile) {
    TempDir dir;
    fs::path game = copyDemoGame(dir);
    const fs::path fifo = dir.path() / "pipe.jsonl";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // A device, a FIFO and a folder, one of each kind that is not a regular file. /dev/full can be
    // opened and fails when written to, so trying to open it would not be enough to refuse it. The
    // message is compared whole, so a second line on standard error would fail as well.
    for (const fs::path& target : {fs::path("/dev/full"), fifo, dir.path()}) {
        auto r = run({game.string(), "--headless", "--frames", "5", "--record", target.string()}, dir);
        EXPECT_EQ(r.status, 255) << target;
        EXPECT_EQ(r.err, "Error : Cannot write the record file " + target.string() + ": not a regular file\n");
    }
}

TEST(Trelvox, ScreenshotIsAPngOfTheWindowSize) {
    TempDir dir;
    fs::path game = copyDemoGame(dir, "mygame");
    fs::path shot = dir.path() / "shot.png";
    auto r = run({game.string(), "--headless", "--frames", "3", "--screenshot", shot.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(pngSize(shot, w, h));
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    // Written whole: no temporary file left beside it.
    int files = 0;
    // Counts only the files directly in the folder. The copied game is a folder in itself and adds
    // nothing, so a temporary file next to the screenshot would make the sum 4.
    for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3);  // stdout, stderr, the screenshot
}

TEST(Trelvox, AnInvalidConfigurationIsAnErrorNamingTheFileAndThePlace) {
    TempDir dir;
    fs::path game = copyDemoGame(dir);
    const std::string file = (game / "config" / "game-config.json").string();
    struct C {
        const char* name;
        const char* text;
        std::string expect;
    };
    // The first text is 19 characters long, so byte 20 is the place just past its end, where the
    // parser ran out of input. The expected texts are beginnings only: what follows them, such as
    // the parser's own wording, is left open.
    for (const C& c : std::vector<C>{
             {"truncated", "{\"stageWidth\": 640,", "Error : " + file + ": not valid JSON at byte 20"},
             {"not an object", "[1, 2]", "Error : " + file + ": the configuration must be a JSON object"},
             {"wrong type", R"({"stageWidth":"wide","scales":["1x"]})", "Error : " + file + ": key \"stageWidth\""}}) {
        writeText(file, c.text);
        auto r = run({game.string(), "--headless", "--frames", "5"}, dir);
        EXPECT_EQ(r.status, 255) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ(r.err.rfind(c.expect, 0), 0u) << c.name << "\n" << r.err;
        // The search starts at position 1, past the message's own first letter, so it finds a
        // second \"Error : \" and not the one just checked.
        EXPECT_EQ(r.err.find("Error : ", 1), std::string::npos) << "printed once: " << r.err;
        EXPECT_EQ(r.out.find("Error : "), std::string::npos) << "errors go to standard error: " << r.out;
    }
}

// A newcomer's first game: sources without a configuration, built and run,
// show their initial scene whole, on a stage of its size.
TEST(Trelvox, AGameBuiltWithoutAConfigurationShowsItsScene) {
    TempDir dir;
    fs::path sources = dir.path() / "sources";
    fs::copy(TRELVOX_DEMO_SOURCES, sources, fs::copy_options::recursive);
    fs::remove(sources / "config" / "game-config.json");
    // The scene is made 400 by 300, unlike the demo's usual 640 by 480, so that a stage size taken
    // from some default would show up in the size of the screenshot.
    writeText(
        sources / "scenes/demo.json",
        R"({"id": 0, "name": "Demo", "size": [400, 300], "background": "#1F4E79", "layers": [{"id": 0, "name": "Main"}]})");
    fs::path game = dir.path() / "first";
    Result built = run({"build", sources.string(), game.string()}, dir, QEL_EXE);
    ASSERT_EQ(built.status, 0) << built.err;
    fs::path shot = dir.path() / "shot.png";
    Result r = run({game.string(), "--headless", "--frames", "3", "--screenshot", shot.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    auto png = platform::display::BitmapData::loadPng(shot.string());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width(), 400);
    EXPECT_EQ(png->height(), 300);
    // Two opposite corners and the middle: 399, 299 is the last pixel of a 400 by 300 picture, so
    // a stage that is too small or shifted leaves one of them uncoloured. The expected value is
    // the scene's #1F4E79 with full alpha in the top byte.
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {399, 299}, {200, 150}})
        EXPECT_EQ(png->getPixel32(x, y), 0xFF1F4E79u) << x << "," << y;
}

// A game folder whose configuration gives no stage to run on is refused
// before a window opens, and says which settings it needs.
TEST(Trelvox, AConfigurationWithoutAStageIsRefused) {
    TempDir dir;
    fs::path game = copyDemoGame(dir);
    const std::string file = (game / "config" / "game-config.json").string();
    // The start shared by three of the messages; each case adds the two sizes as the program read
    // them. A missing key counts as 0, so a width alone ends in \"640 by 0\".
    const std::string noStage = "Error : " + file +
                                ": the game has no stage: \"stageWidth\" and \"stageHeight\" must give the size of "
                                "the game area in scene pixels, whole numbers above 0 (it gives ";
    struct C {
        const char* name;
        const char* text;
        std::string expect;
    };
    // The last case gives a proper stage and leaves out the scale, so it gets past the check of
    // the sizes and reaches the one behind it. A case for a further setting must likewise satisfy
    // the checks that come before its own.
    for (const C& c : std::vector<C>{
             {"none at all", R"({"initSceneID": 0})", noStage + "0 by 0)\n"},
             {"a width only", R"({"initSceneID": 0, "stageWidth": 640, "gameScale": 1})", noStage + "640 by 0)\n"},
             {"a negative height", R"({"initSceneID": 0, "stageWidth": 640, "stageHeight": -480, "gameScale": 1})",
              noStage + "640 by -480)\n"},
             {"no game scale", R"({"initSceneID": 0, "stageWidth": 640, "stageHeight": 480})",
              "Error : " + file +
                  ": \"gameScale\" must be a number above 0, the window's pixels for each pixel of the stage (it "
                  "gives 0)\n"},
         }) {
        SCOPED_TRACE(c.name);
        writeText(file, c.text);
        // A screenshot is asked for so that a run which went ahead in spite of the message would
        // give itself away by the file.
        fs::path shot = dir.path() / "never.png";
        auto r = run({game.string(), "--headless", "--frames", "3", "--screenshot", shot.string()}, dir);
        EXPECT_EQ(r.status, 255) << r.out << r.err;
        EXPECT_EQ(r.err, c.expect);
        EXPECT_FALSE(fs::exists(shot));
    }
}

TEST(Trelvox, MissingGameDataIsAnError) {
    TempDir dir;
    fs::path game = dir.path() / "empty";
    // The folder has to exist. A path that leads nowhere is refused as a wrong argument with
    // status 2, whereas an empty folder is accepted and fails when its data is read, with 255.
    fs::create_directories(game);
    auto r = run({game.string(), "--headless", "--frames", "5"}, dir);
    EXPECT_EQ(r.status, 255) << r.out << r.err;
    EXPECT_EQ(r.err.rfind("Error : Data - Could not load game.", 0), 0u) << r.err;
}

TEST(Trelvox, AMissingInitialSceneExitsNonZeroAndSaysSo) {
    TempDir dir;
    // The folder's own configuration names a scene the data lacks; without
    // one the embedded configuration applies, whose first scene the demo data
    // lacks too. Release mode silences tracing, so standard error tells.
    fs::path own = copyDemoGame(dir, "own");
    writeText(own / "config" / "game-config.json", kConfigOfScene9);
    fs::path embedded = copyDemoGame(dir, "embedded");
    fs::remove(embedded / "config" / "game-config.json");
    struct C {
        fs::path game;
        const char* line;
    };
    // The status must be neither 0 nor 255: an absent first scene is told apart both from success
    // and from the failures printed with \"Error : \", a prefix that must not appear here. The
    // scene number in the line shows which configuration was in force, 9 for the folder's own and
    // 4 for the embedded one.
    for (const C& c : {C{own, "Could not load scene: 9\n"}, C{embedded, "Could not load scene: 4\n"}}) {
        auto r = run({c.game.string(), "--headless", "--frames", "100"}, dir);
        EXPECT_NE(r.status, 0) << c.game;
        EXPECT_NE(r.status, 255) << c.game;
        EXPECT_NE(r.err.find(c.line), std::string::npos) << c.game << ": " << r.err;
        EXPECT_EQ(r.err.find("Error : "), std::string::npos) << r.err;
    }
}

TEST(Trelvox, AnInitialSceneWhoseFileIsMissingOrBrokenExitsThree) {
    TempDir dir;
    struct C {
        const char* name;
        // A plain function pointer is enough, as the lambdas below capture nothing. Each receives
        // the scene file of a fresh copy, so the damage of one case does not reach the next.
        void (*damage)(const fs::path& scene);
        const char* expect;
    } cases[] = {
        {"missing", [](const fs::path& scene) { fs::remove(scene); },
         "Error : Scene 0 (Demo): Could not load assets/data/scene-0.qel.\n"},
        {"truncated", [](const fs::path& scene) { fs::resize_file(scene, fs::file_size(scene) / 2); }, "Error : "},
    };
    for (const auto& c : cases) {
        fs::path game = copyDemoGame(dir, c.name);
        c.damage(game / "assets/data/scene-0.qel");
        auto r = run({game.string(), "--headless", "--frames", "5"}, dir);
        // Status 3 stands for a scene that the game lists but cannot read, unlike a scene it does
        // not list at all. For the truncated file only the prefix is fixed, because the rest
        // depends on where the cut falls.
        EXPECT_EQ(r.status, 3) << c.name << "\n" << r.out << r.err;
        EXPECT_EQ(r.err.rfind(c.expect, 0), 0u) << c.name << ": " << r.err;
    }
}

TEST(Trelvox, BadArgumentsGiveTheUsageAndStatusTwo) {
    TempDir dir;
    // Wrong values, missing values, one folder too many and a folder that is not there.
    // 18446744073709551616 is 2 to the 64th, one more than a 64-bit unsigned number holds, so it
    // must be refused and not wrap round to 0.
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "--frames"},
        {"--headless", "--frames", "abc"},
        {"--headless", "--frames", "0"},
        {"--headless", "--frames", "-5"},
        {"--headless", "--screenshot"},
        {"--headless", "--seed"},
        {"--headless", "--seed", ""},
        {"--headless", "--seed", "1.5"},
        {"--headless", "--seed", "-3"},
        {"--headless", "--seed", "12abc"},
        {"--headless", "--seed", "18446744073709551616"},
        {"one", "two", "--headless"},
        {(dir.path() / "no-such-folder").string(), "--headless"},
    };
    for (const auto& args : cases) {
        auto r = run(args, dir);
        EXPECT_EQ(r.status, 2) << args.front() << " " << args.back();
        EXPECT_NE(r.err.find("usage: trelvox"), std::string::npos) << r.err;
    }
    // The accepted side of the same limits: 0 is a valid seed although it is no valid frame count,
    // and 18446744073709551615 is the largest 64-bit unsigned value.
    for (const char* seed : {"0", "42", "18446744073709551615"}) {
        auto r = run({"--headless", "--frames", "2", "--seed", seed}, dir);
        EXPECT_EQ(r.status, 0) << seed << ": " << r.err;
    }
}

TEST(Trelvox, ScriptedInputIsCheckedWholeBeforeTheRun) {
    TempDir dir;
    const fs::path bad = dir.path() / "input.txt";
    // The faulty event comes third, after a comment and a good event, and is set for frame 12
    // while the run would last 2 frames. Checking lines as their frames came up would miss it. The
    // comment line counts, hence \":3:\" in the message.
    std::ofstream(bad) << "# frames, then events\n0 key down RIGHT\n12 key sideways RIGHT\n";
    auto r = run({TRELVOX_DEMO_GAME, "--headless", "--frames", "2", "--input", bad.string()}, dir);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(bad.string() + ":3: a key is \"down\" or \"up\""), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Connected"), std::string::npos);  // nothing ran

    auto missing = run({TRELVOX_DEMO_GAME, "--headless", "--input", (dir.path() / "none.txt").string()}, dir);
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("not found"), std::string::npos) << missing.err;

    const fs::path good = dir.path() / "good.txt";
    // A key and a mouse button, each pressed and released within the 5 frames, so both kinds of
    // event are carried out and not merely parsed.
    std::ofstream(good) << "0 key down RIGHT\n1 mouse down 10 10\n2 mouse up 10 10\n3 key up RIGHT\n";
    auto ok = run({TRELVOX_DEMO_GAME, "--headless", "--frames", "5", "--input", good.string()}, dir);
    EXPECT_EQ(ok.status, 0) << ok.err;
}

// A game of one scene in which a red box with the two-way mover stands on
// black, built from its sources by the compiler.
fs::path buildMoverGame(const TempDir& dir) {
    // The parts find each other by name: the value \"left\" of the attribute Left Control is a
    // control of game.json, which binds it to the LEFT key that the input script presses. Renaming
    // one end alone breaks the chain.
    const fs::path src = dir.path() / "mover-src";
    writeText(src / "config/game-config.json", R"({"stageWidth": 320, "stageHeight": 120, "releaseMode": true,
      "config-desktop": {"gameScale": 1.0, "scaleMode": "NO_SCALING", "scales": ["1x"]}})");
    writeText(src / "game.json", R"({"initialScene": "Field", "controls": {"left": ["LEFT"], "right": ["RIGHT"]}})");
    writeText(src / "art/box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
      <rect width="16" height="16" fill="#FF0000"/></svg>)");
    writeText(src / "behaviors/movement.json", R"({"behaviors": [
      {"id": 3, "name": "2 Way Horizontal Movement", "class": "scripts.Design_3_3_2WayHorizontalMovement",
       "type": "actor", "attributes": [{"id": 1, "name": "Left Control", "type": "control"},
                                       {"id": 2, "name": "Right Control", "type": "control"}]}]})");
    writeText(src / "resources/box.json", R"({"actorTypes": [{"id": 1, "name": "Box", "physics": "simple",
      "sprite": {"id": 2, "animations": [{"name": "still", "image": "../art/box.svg"}]},
      "behaviors": [{"behavior": "2 Way Horizontal Movement",
                     "values": {"Left Control": "left", "Right Control": "right"}}]}]})");
    // The box is 16 pixels high and placed at y 52, so it covers rows 52 to 67 of the 120.
    // boxLeft() reads row 60, and moving the box up or down by more than a few pixels would take
    // it out of that row.
    writeText(src / "scenes/field.json", R"({"id": 0, "name": "Field", "size": [320, 120], "background": "#000000",
      "layers": [{"id": 0, "name": "Main"}], "actors": [{"type": "Box", "x": 20, "y": 52}]})");
    const fs::path game = dir.path() / "mover";
    Result built = run({"build", src.string(), game.string()}, dir, QEL_EXE);
    EXPECT_EQ(built.status, 0) << built.err;  // the run below names what is missing
    return game;
}

// The left edge of the red box on the screenshot's middle row; -1 for none.
int boxLeft(const fs::path& shot) {
    auto image = platform::display::BitmapData::loadPng(shot.string());
    // Scans from the left and compares the colour exactly, without alpha. Background and box are
    // pure black and pure red for that reason. The game scale is 1.0, so the column found is also
    // the position in the scene.
    for (int x = 0; x < image->width(); ++x)
        if (image->getPixel(x, image->height() / 2) == 0xFF0000) return x;
    return -1;
}

TEST(Trelvox, TheTwoWayMoverDrivenByScriptedKeysMovesRightAndStops) {
    TempDir dir;
    const fs::path game = buildMoverGame(dir);
    const fs::path input = dir.path() / "input.txt";
    writeText(input, "# hold the right arrow from frame 5 to frame 25\n5 key down RIGHT\n25 key up RIGHT\n");
    std::vector<int> left;
    // The program starts afresh for each count with the same script, so the three pictures are
    // three moments of one course: frame 4 before the press at 5, frame 40 after the release at
    // 25, and frame 80 well after that.
    for (const char* frames : {"4", "40", "80"}) {
        const fs::path shot = dir.path() / (std::string("shot-") + frames + ".png");
        auto r = run(
            {game.string(), "--headless", "--frames", frames, "--input", input.string(), "--screenshot", shot.string()},
            dir);
        ASSERT_EQ(r.status, 0) << frames << "\n" << r.out << r.err;
        left.push_back(boxLeft(shot));
    }
    EXPECT_EQ(left[0], 20) << "still before the press";
    // 20 frames of 1/65 s at 300 pixels a second: about 90 pixels.
    EXPECT_GT(left[1], 20 + 60);
    // 20 / 65 * 300 is about 92, which puts the edge near 112. Between 81 and 139 is accepted, far
    // enough from the end of the 320-pixel stage that the border cannot be what stops the box.
    EXPECT_LT(left[1], 20 + 120);
    // Exactly equal, as 40 further frames without a key must not move the box by one pixel. A
    // mover that slowed down gradually and was still rolling at frame 40 would fail here.
    EXPECT_EQ(left[2], left[1]) << "stopped once the key went up";
}

TEST(Trelvox, NoDisplayPointsToHeadless) {
    TempDir dir;
    // Leaves out --headless on purpose. run() has taken the display variables away and set SDL's
    // dummy driver, so there is no window to be had, and the message has to name the option that
    // helps.
    auto r = run({"--frames", "1"}, dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, 255);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(Trelvox, UnwritableScreenshotIsAnError) {
    TempDir dir;
    auto r = run({"--headless", "--frames", "1", "--screenshot", (dir.path() / "missing/dir/shot.png").string()}, dir);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.err.rfind("Error : ", 0), 0u) << r.err;
}

}  // namespace

namespace {

// The qel tool on the demo game the build writes: a sound file checks, a
// damaged one names its fault, and a scene loads through the engine's readers.
TEST(QelTool, ChecksDumpsAndDescribesTheDemoGame) {
    TempDir dir;
    fs::path game = copyDemoGame(dir);
    fs::path scene = game / "assets/data/scene-0.qel";

    Result check = run({"check", scene.string()}, dir, QEL_EXE);
    EXPECT_EQ(check.status, 0) << check.err;

    Result dump = run({"dump", scene.string()}, dir, QEL_EXE);
    EXPECT_EQ(dump.status, 0) << dump.err;
    EXPECT_NE(dump.out.find("QelScene"), std::string::npos) << dump.out;

    Result summary = run({"scene", game.string(), "0"}, dir, QEL_EXE);
    EXPECT_EQ(summary.status, 0) << summary.err;
    EXPECT_NE(summary.out.find("Main"), std::string::npos) << summary.out;

    // A well-formed request for a scene the demo lacks is a failure of status 1. Compare the list
    // at the end of this test, where the request itself is malformed and the status is 2.
    Result missing = run({"scene", game.string(), "7"}, dir, QEL_EXE);
    EXPECT_EQ(missing.status, 1);
    EXPECT_FALSE(missing.err.empty());

    // The content is read into memory before writeText() empties the file. The earlier commands
    // need the scene whole, so the damage has to come after them.
    std::string bytes = slurp(scene);
    writeText(scene, bytes.substr(0, bytes.size() / 2));
    Result damaged = run({"check", scene.string()}, dir, QEL_EXE);
    EXPECT_EQ(damaged.status, 1);
    EXPECT_NE(damaged.err.find("scene-0.qel"), std::string::npos) << damaged.err;

    // A scene number that is not a number, an unknown command, and no arguments at all. The first
    // vector is spelled out with its type so that the list's element type can be deduced.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"scene", game.string(), "x1"}, std::vector<std::string>{"frob", scene.string()},
          std::vector<std::string>{}}) {
        Result r = run(bad, dir, QEL_EXE);
        EXPECT_EQ(r.status, 2);
        EXPECT_NE(r.err.find("usage: qel"), std::string::npos);
    }
}

// qel build knows the classes the game registers: a behaviour of another
// class, or an attribute the class has no field for, would do nothing in the
// game, and is refused where it is defined.
TEST(QelTool, BuildRefusesBehavioursTheGameCannotRun) {
    TempDir dir;
    const fs::path src = dir.path() / "src";
    writeText(src / "game.json", R"({"initialScene": 0, "controls": {"left": ["LEFT"]}})");
    writeText(src / "scenes/start.json", R"({"id": 0, "name": "Start", "size": [64, 48]})");
    struct Case {
        const char* name;
        std::string behaviors;
        // The expected message also decides the rest: empty means the build must succeed, give
        // status 0 and leave its folder, anything else means status 1 and no folder.
        std::string err;
    } cases[] = {
        {"a class the game has", R"({"behaviors": [{"id": 3, "name": "Move",
           "class": "scripts.Design_3_3_2WayHorizontalMovement", "type": "actor",
           "attributes": [{"id": 1, "name": "Left Control", "type": "control"}]}]})",
         ""},
        {"an unknown class", R"({"behaviors": [{"id": 3, "name": "Move",
           "class": "scripts.Design_3_3_Teleport", "type": "actor"}]})",
         "qel build: behaviors/all.json:2: behaviors[0].class: no behavior class \"scripts.Design_3_3_Teleport\" is "
         "registered in the engine\n"},
        {"an unknown attribute", R"({"behaviors": [{"id": 3, "name": "Move",
           "class": "scripts.Design_3_3_2WayHorizontalMovement", "type": "actor",
           "attributes": [{"id": 1, "name": "Left Control", "type": "control"},
                          {"id": 2, "name": "Jump Control", "type": "control"}]}]})",
         "qel build: behaviors/all.json:4: behaviors[0].attributes[1].name: the class "
         "\"scripts.Design_3_3_2WayHorizontalMovement\" has no field for the attribute \"Jump Control\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeText(src / "behaviors/all.json", c.behaviors);
        const fs::path out = dir.path() / "out";
        Result r = run({"build", src.string(), out.string()}, dir, QEL_EXE);
        EXPECT_EQ(r.err, c.err);
        EXPECT_EQ(r.status, c.err.empty() ? 0 : 1);
        EXPECT_EQ(fs::exists(out), c.err.empty());
        // Clears the way for the next case. A folder left by the successful build would make the
        // check that a refused build writes nothing fail for the wrong reason.
        fs::remove_all(out);
    }
}

// game/README.md carries the catalogue of the behaviour classes as qel
// behaviors prints it from the game's sources and the classes the game
// registers: a class or a definition changed since is a stale catalogue.
TEST(QelTool, TheGameReadmeCataloguesTheBehavioursAsTheyAre) {
    TempDir dir;
    const fs::path readme = fs::path(TRELVOX_GAME_SOURCES) / "README.md";
    Result r = run({"behaviors", TRELVOX_GAME_SOURCES}, dir, QEL_EXE);
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string text = slurp(readme);
    // The line break belongs to each marker, so the text between them starts at the beginning of a
    // line and can be compared with the program's output as it is.
    const std::string begin = "<!-- behaviours: begin -->\n", end = "<!-- behaviours: end -->\n";
    const std::size_t b = text.find(begin);
    ASSERT_NE(b, std::string::npos) << readme << " has no line " << begin;
    // The closing line is looked for from the end of the opening one, so a closing line further up
    // does not count and the length e - from cannot be negative.
    const std::size_t from = b + begin.size(), e = text.find(end, from);
    ASSERT_NE(e, std::string::npos) << readme << " has no line " << end;
    // EXPECT_TRUE on the comparison and not EXPECT_EQ: on a mismatch the reader gets the command
    // that brings the catalogue up to date instead of two long texts.
    EXPECT_TRUE(text.substr(from, e - from) == r.out)
        << readme.string()
        << ": the catalogue of behaviours is not what the sources and the classes give; refresh it with\n    "
        << QEL_EXE << " behaviors " << TRELVOX_GAME_SOURCES << " --write " << readme.string();
}

// The catalogue from a small set of sources: each behaviour with its class,
// its attributes and their defaults, the event scripts, and the registered
// classes no source defines, with what their fields start as.
TEST(QelTool, TheCatalogueShowsEachBehaviourOfTheSources) {
    TempDir dir;
    const fs::path src = dir.path() / "src";
    // Each attribute calls for a different treatment in the table: a bar inside a description, a
    // list, a text too long to show, a hidden one, and two of type actor, of which just the one
    // named Actor is described as the actor it is attached to.
    writeText(src / "behaviors/gauge.json", R"({"behaviors": [
      {"id": 249, "name": "Gauge", "class": "scripts.Design_249_249_SyringeCode", "type": "actor", "attributes": [
        {"name": "Actor", "type": "actor"},
        {"name": "StarWidth", "type": "number", "default": 32, "description": "pixels | between marks"},
        {"name": "Stars", "type": "list", "default": ["one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten"]},
        {"name": "Note", "type": "text", "default": "A text long enough to be cut short where the catalogue shows it"},
        {"name": "Secret", "type": "text", "hidden": true},
        {"name": "NewStar", "type": "actor"}]}]})");
    // In a folder of its own, and in an order the catalogue does not keep.
    writeText(src / "behaviors/events/all.json", R"({"behaviors": [
      {"id": 10101, "name": "ActorEvents_101", "class": "scripts.ActorEvents_101", "type": "actor", "event": true},
      {"id": 10088, "name": "ActorEvents_88", "class": "scripts.ActorEvents_88", "type": "actor", "event": true,
       "attributes": [{"name": "dying", "type": "boolean", "default": false}]},
      {"id": 91, "name": "Board_Infection", "class": "scripts.Design_91_91_BoardInfection", "type": "scene"}]})");
    Result r = run({"behaviors", src.string()}, dir, QEL_EXE);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // The long text has 63 bytes, of which the first 50 are shown followed by the full count. The
    // bar in the description comes out with a backslash, since a bare one would start another
    // column. The block is compared as a single string, so the order of the rows and the blank
    // lines count too.
    const std::string gauge =
        "#### Gauge\n\n"
        "`scripts.Design_249_249_SyringeCode`, the class `Syringe`; for actors; defined in `behaviors/gauge.json`.\n\n"
        "| attribute | type | default | unit, meaning |\n"
        "| --- | --- | --- | --- |\n"
        "| `Actor` | actor | — | the actor it is attached to, not set from data |\n"
        "| `StarWidth` | number | `32` | pixels \\| between marks |\n"
        "| `Stars` | list | a list of 10 texts |  |\n"
        "| `Note` | text | `\"A text long enough to be cut short where the catal\"` … (63 bytes) |  |\n"
        "| `Secret` | text | — | hidden: the engine does not set it |\n"
        "| `NewStar` | actor | — |  |\n";
    EXPECT_NE(r.out.find(gauge), std::string::npos) << r.out;
    // Behaviours by name, whichever file holds them.
    EXPECT_LT(r.out.find("#### Board_Infection\n\n`scripts.Design_91_91_BoardInfection`, the class `BoardInfection`; "
                         "for scenes; defined in `behaviors/events/all.json`.\n\nNo attributes.\n"),
              r.out.find("#### Gauge"));
    // ActorEvents_88 comes before ActorEvents_101, although the source lists them the other way
    // round and plain text order would put 101 first, since 1 sorts before 8. The order follows
    // the numbers.
    const std::string events =
        "### Event scripts\n\n"
        "| event script | class | C++ class | for | defined in |\n"
        "| --- | --- | --- | --- | --- |\n"
        "| `ActorEvents_88` | `scripts.ActorEvents_88` | `VirusBubbleEvents` | actors | `behaviors/events/all.json` |\n"
        "| `ActorEvents_101` | `scripts.ActorEvents_101` | `OkButton` | actors | `behaviors/events/all.json` |\n";
    EXPECT_NE(r.out.find(events), std::string::npos) << r.out;
    // Classes no source defines: listed with what their fields start as.
    const std::size_t undefined = r.out.find("### Classes no source defines a behaviour of\n");
    ASSERT_NE(undefined, std::string::npos) << r.out;
    // From the heading to the end of the output. The absence checks below need this cut, because
    // Syringe and ActorEvents_88 do appear further up, in the sections for what the sources
    // define.
    const std::string rest = r.out.substr(undefined);
    EXPECT_NE(rest.find("| `TwoWayHorizontalMovement` | actors | `scripts.Design_3_3_2WayHorizontalMovement` |\n"),
              std::string::npos)
        << rest;
    EXPECT_NE(rest.find("#### TwoWayHorizontalMovement\n\n| attribute | field | starts as |\n"), std::string::npos);
    // The name, the field and the start value come from the registered class, as no source here
    // mentions this behaviour.
    EXPECT_NE(rest.find("| `Speed` | `_Speed` | `30` |\n"), std::string::npos) << rest;
    EXPECT_EQ(rest.find("| `Syringe` | actors |"), std::string::npos) << "a defined class is not listed as undefined";
    EXPECT_EQ(rest.find("`scripts.ActorEvents_88`"), std::string::npos);
}

// --write puts the catalogue between its two lines and keeps the rest of
// the file; a file without them is left as it was.
TEST(QelTool, TheCatalogueIsWrittenBetweenItsLines) {
    TempDir dir;
    const fs::path src = dir.path() / "src";
    writeText(src / "behaviors/b.json", R"({"behaviors": [
      {"id": 91, "name": "Board_Infection", "class": "scripts.Design_91_91_BoardInfection", "type": "scene"}]})");
    Result printed = run({"behaviors", src.string()}, dir, QEL_EXE);
    ASSERT_EQ(printed.status, 0) << printed.err;

    const fs::path readme = dir.path() / "README.md";
    // The marker lines are part of these two strings, so the expected file is simply before, the
    // printed catalogue, after. This also shows that the markers survive and the next --write can
    // find them again.
    const std::string before = "# Game\n\n<!-- behaviours: begin -->\n", after = "<!-- behaviours: end -->\n\nMore.\n";
    writeText(readme, before + "an old catalogue\n" + after);
    Result written = run({"behaviors", src.string(), "--write", readme.string()}, dir, QEL_EXE);
    EXPECT_EQ(written.status, 0) << written.err;
    EXPECT_EQ(written.out, "");
    EXPECT_EQ(slurp(readme), before + printed.out + after);

    // A write that fails says why, and leaves the file and its folder as they were: here the
    // file-size limit of the process (ulimit -f), which root too is held to.
    const std::string filler(8192, 'x');
    writeText(readme, before + filler + "\n" + after);
    // sh -c takes the next argument as $0 and the rest as \"$@\", so exec turns the shell into qel
    // with its own arguments. The size limit and the ignored signal both carry over through exec.
    // Without the trap, going over the limit would kill the process by SIGXFSZ and run() would
    // give -1; ignored, the write fails with an error that qel can report.
    Result full = run({"-c", "ulimit -f 4; trap '' XFSZ; exec \"$0\" \"$@\"", QEL_EXE, "behaviors", src.string(),
                       "--write", readme.string()},
                      dir, "/bin/sh");
    EXPECT_EQ(full.status, 1);
    // The temporary name has an ending of its own after the last dash, so the message is compared
    // up to there and the reason is looked for separately.
    EXPECT_EQ(
        full.err.rfind("qel behaviors: Cannot write catalogue file " + (dir.path() / ".README.md.tmp-").string(), 0),
        0u)
        << full.err;
    EXPECT_NE(full.err.find(": File too large\n"), std::string::npos) << full.err;
    // The long old text must still be there in full. Had the file been opened for writing in
    // place, it would have been cut off by now.
    EXPECT_EQ(slurp(readme), before + filler + "\n" + after);
    // The temporary file is made in the same folder as the target, so that folder is where a
    // forgotten one would be found.
    for (auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".README.md.tmp-"), std::string::npos) << e.path();

    // Both lines are there but in the wrong order. Looking for each on its own would accept this
    // file; the closing line has to come after the opening one.
    writeText(readme, "# Game\n\n<!-- behaviours: end -->\n<!-- behaviours: begin -->\n");
    Result misplaced = run({"behaviors", src.string(), "--write", readme.string()}, dir, QEL_EXE);
    EXPECT_EQ(misplaced.status, 1);
    EXPECT_EQ(misplaced.err, "qel behaviors: " + readme.string() +
                                 ": no line <!-- behaviours: end --> after the line <!-- behaviours: begin -->\n");
    EXPECT_EQ(slurp(readme), "# Game\n\n<!-- behaviours: end -->\n<!-- behaviours: begin -->\n");
}

// Every fault of qel behaviors is a message: a class the game does not
// register named where it is defined, no such folder, wrong arguments.
TEST(QelTool, TheCatalogueRefusesWhatItCannotShow) {
    TempDir dir;
    const fs::path src = dir.path() / "src";
    // The line break before \"class\" puts it on the third line of the file, which is the 3 in the
    // expected message.
    writeText(src / "behaviors/b.json",
              "{\"behaviors\": [\n  {\"id\": 3, \"name\": \"Move\",\n"
              "   \"class\": \"scripts.Design_3_3_Teleport\", \"type\": \"actor\"}]}");
    writeText(dir.path() / "README.md", "no lines\n");
    // For a status of 2 the err field is left empty and unused, and the loop checks for the usage
    // line instead. The cases about the output file name the game's real sources, which are known
    // to give a catalogue, so that the run gets as far as the file to write.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string err;
    } cases[] = {
        {"an unknown class",
         {"behaviors", src.string()},
         1,
         "qel behaviors: behaviors/b.json:3: behaviors[0].class: no behavior class \"scripts.Design_3_3_Teleport\" is "
         "registered in the engine\n"},
        {"no such folder",
         {"behaviors", (dir.path() / "none").string()},
         1,
         "qel behaviors: " + (dir.path() / "none").string() + ": no such folder\n"},
        {"no file to write",
         {"behaviors", TRELVOX_GAME_SOURCES, "--write", (dir.path() / "none.md").string()},
         1,
         "qel behaviors: " + (dir.path() / "none.md").string() + ": no such file\n"},
        {"a file without the lines",
         {"behaviors", TRELVOX_GAME_SOURCES, "--write", (dir.path() / "README.md").string()},
         1,
         "qel behaviors: " + (dir.path() / "README.md").string() +
             ": no line <!-- behaviours: begin --> to put the catalogue after\n"},
        {"no folder named", {"behaviors"}, 2, ""},
        {"an unknown option", {"behaviors", src.string(), "--into", "x.md"}, 2, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = run(c.args, dir, QEL_EXE);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.out, "");
        if (c.status == 2)
            EXPECT_NE(r.err.find("qel behaviors SOURCE_DIR [--write FILE]"), std::string::npos) << r.err;
        else
            EXPECT_EQ(r.err, c.err);
    }
    // Checked after the whole loop: the refused --write must leave the file without markers
    // exactly as it was.
    EXPECT_EQ(slurp(dir.path() / "README.md"), "no lines\n");
}

// A small game with some of everything the build makes: a sprite sheet and a
// sprite of frame files, a background, a font, a sound effect and a stem of a
// looping score, all at two scales, and a behaviour of a class the game has.
void writeSmallGame(const fs::path& src) {
    writeText(src / "game.json", R"({"initialScene": "Start", "controls": {"left": ["LEFT"]},
  "palette": "art/palette.json"})");
    // Two scales make the build produce the pictures once for 1x and once for 2x. The build test
    // looks for files in both folders, so dropping a scale here would fail it there.
    writeText(src / "config/game-config.json",
              R"({"stageWidth": 64, "stageHeight": 48, "gameScale": 1, "initSceneID": 0,
  "config-desktop": {"scales": ["1x", "2x"]}})");
    // The drawings take their colours from here through var(--ink) and its like, and game.json
    // points to the file. A colour name used in an SVG must therefore have an entry.
    writeText(src / "art/palette.json", R"({"ink": "#2B2340", "sun": "#F2C14E", "sky": "#7FB7E0"})");
    // Raw strings with a delimiter: the SVGs hold ')"'.
    writeText(src / "art/hero.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="32" height="16">
  <rect x="2" y="2" width="12" height="12" fill="var(--ink)"/><circle cx="24" cy="8" r="6" fill="var(--sun)"/></svg>)svg");
    // Two separate files for one animation, in contrast to the single sheet above. Only the middle
    // of the curve changes: 2 + 12 * i gives 2 for the first and 14 for the second, one bending up
    // and the other down.
    for (int i = 0; i < 2; ++i)
        writeText(src / ("art/wave-" + std::to_string(i) + ".svg"),
                  R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16"><path d="M0 8 Q8 )svg" +
                      std::to_string(2 + 12 * i) + R"svg( 16 8" stroke="var(--ink)" fill="none"/></svg>)svg");
    writeText(src / "art/sky.svg", R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="64" height="48">
  <rect width="64" height="48" fill="var(--sky)"/><circle cx="48" cy="12" r="7" fill="var(--sun)"/></svg>)svg");
    fs::create_directories(src / "fonts");
    // Takes the font from the machine the test runs on. Where it is not installed at this path
    // copy_file throws, and the test fails before any build starts.
    fs::copy_file("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", src / "fonts/sans.ttf");
    writeText(src / "sounds/tap.jsonc", R"(// a short tap
{"voices": [{"name": "tap", "notes": "880:0.05", "instrument": {"decay": 0.04, "sustain": 0}}]})");
    // Two voices, of which the music entry in resources names \"hats\" alone, so the build has to
    // render a single part of the score.
    writeText(src / "sounds/score.jsonc", R"({"tempo": 240, "length": 2, "loop": true, "voices": [
  {"name": "tune", "notes": "C4:1 E4:1"},
  {"name": "hats", "pan": 0.5, "notes": "x:1/2 x x x", "instrument": {"wave": "noise", "decay": 0.03, "sustain": 0}}]})");
    writeText(src / "behaviors/all.json", R"({"behaviors": [{"id": 3, "name": "Move",
  "class": "scripts.Design_3_3_2WayHorizontalMovement", "type": "actor",
  "attributes": [{"id": 1, "name": "Left Control", "type": "control"}]}]})");
    // The ids come back in the names of the built files: sound 4 as assets/sfx/sound-4.ogg and
    // music 5 as assets/music/sound-5.ogg. Changing them here means changing the list in the build
    // test.
    writeText(src / "resources/all.json", R"({
  "actorTypes": [{"id": 1, "name": "Hero",
    "sprite": {"id": 2, "animations": [
      {"name": "stand", "image": "../art/hero.svg", "across": 2, "down": 1, "count": 2, "durations": 100},
      {"name": "wave", "frames": ["../art/wave-0.svg", "../art/wave-1.svg"], "durations": 100}]},
    "behaviors": [{"behavior": "Move", "values": {"Left Control": "left"}}]}],
  "backgrounds": [{"id": 3, "name": "Sky", "image": "../art/sky.svg"}],
  "fonts": [{"id": 7, "name": "Body", "file": "../fonts/sans.ttf", "size": 10}],
  "sounds": [{"id": 4, "name": "Tap", "synth": "../sounds/tap.jsonc"}],
  "music": [{"id": 5, "name": "Hats", "synth": "../sounds/score.jsonc", "voices": ["hats"]}]
})");
    writeText(src / "scenes/start.json", R"({"id": 0, "name": "Start", "size": [64, 48],
  "layers": [{"id": 0, "name": "Main"}, {"id": 1, "name": "Sky", "background": "Sky"}],
  "actors": [{"name": "hero", "type": "Hero", "x": 16, "y": 16}]})");
}

// Every file below a folder, by its path inside it.
std::map<std::string, std::string> filesIn(const fs::path& dir) {
    // Keys use forward slashes and are relative, so two folders built from the same sources give
    // equal maps. The map keeps its keys sorted, which the prefix search in the build test depends
    // on. Folders are not entered, so an empty one goes unnoticed.
    std::map<std::string, std::string> out;
    for (auto& e : fs::recursive_directory_iterator(dir))
        if (e.is_regular_file()) out[e.path().lexically_relative(dir).generic_string()] = slurp(e.path());
    return out;
}

// qel build: the same sources give the same files, with or without the
// timings; a faulty source is reported with its place and writes nothing.
TEST(QelTool, BuildsAGameFromItsSources) {
    TempDir dir;
    const fs::path src = dir.path() / "src";
    writeSmallGame(src);
    const fs::path a = dir.path() / "a", b = dir.path() / "b";
    Result plain = run({"build", src.string(), a.string()}, dir, QEL_EXE);
    ASSERT_EQ(plain.status, 0) << plain.err;
    EXPECT_EQ(plain.err, "");
    const auto built = filesIn(a);
    // The number in the summary is held against the files found on disk, so the test need not know
    // how many a build makes. One scene also covers the singular form of the word.
    const std::string summary = "qel build: " + a.string() + ": 1 scene, " + std::to_string(built.size()) + " files\n";
    EXPECT_EQ(plain.out, summary);

    Result timed = run({"build", "--timings", src.string(), b.string()}, dir, QEL_EXE);
    ASSERT_EQ(timed.status, 0) << timed.err;
    EXPECT_EQ(timed.err, "");
    // The summary, then the whole time and the phases that took any.
    const std::string head = "qel build: " + b.string() + ": 1 scene, " + std::to_string(built.size()) + " files\n";
    EXPECT_EQ(timed.out.rfind(head + "qel build: timings: ", 0), 0u) << timed.out;
    // Each phase is looked for with its line break and indent, so it must start a line of its own.
    // Their order and the times themselves are left open, as they vary from run to run.
    for (const char* phase : {"\n  drawing art ", "\n  encoding images ", "\n  drawing glyphs ",
                              "\n  rendering sounds ", "\n  encoding sounds ", "\n  writing files "})
        EXPECT_NE(timed.out.find(phase), std::string::npos) << phase << "\n" << timed.out;

    // Each kind of output is there, so that comparing them means something.
    for (const char* kind :
         {"assets/graphics/1x/sprite-", "assets/graphics/2x/sprite-", "assets/graphics/2x/background-",
          "assets/sfx/sound-4.ogg", "assets/music/sound-5.ogg", "assets/data/scene-0.qel"}) {
        // In a sorted map lower_bound gives the first path not less than the prefix. If some path
        // starts with it, that is the one found; if not, the result is the end or an unrelated
        // path, which the next line tells apart.
        auto it = built.lower_bound(kind);
        EXPECT_TRUE(it != built.end() && it->first.rfind(kind, 0) == 0) << kind;
    }
    const auto again = filesIn(b);
    // Equal counts, together with finding each path of the first build in the second, mean that
    // the two sets of files are the same. Neither check would be enough alone.
    EXPECT_EQ(again.size(), built.size());
    for (const auto& [path, bytes] : built) {
        SCOPED_TRACE(path);
        auto other = again.find(path);
        ASSERT_NE(other, again.end());
        // A bare truth value, so that differing binary files are not printed in full. The path
        // comes from the trace above.
        EXPECT_TRUE(other->second == bytes);
        if (path.size() > 4 && path.compare(path.size() - 4, 4, ".qel") == 0) {
            Result dump = run({"dump", (a / path).string()}, dir, QEL_EXE);
            EXPECT_EQ(dump.status, 0) << dump.err;
        }
    }

    fs::path sources = dir.path() / "sources";
    fs::copy(src, sources, fs::copy_options::recursive);
    // The \"48\" in quotes is text where a number belongs. It stands on the second line as the
    // second element of the list, which gives \":2:\" and size[1] in the message. The change goes
    // into a copy, so the good sources stay as they were.
    writeText(sources / "scenes/start.json", "{\"id\": 0, \"name\": \"Start\",\n \"size\": [64, \"48\"]}");
    fs::path c = dir.path() / "c";
    Result bad = run({"build", sources.string(), c.string()}, dir, QEL_EXE);
    EXPECT_EQ(bad.status, 1);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(bad.err, "qel build: scenes/start.json:2: size[1]: must be a whole number\n");
    EXPECT_FALSE(fs::exists(c));

    // One folder missing, with and without the option, a misspelt option, and the option after the
    // folders, where it is not accepted. The second case must not take the one folder left as
    // enough.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"build", sources.string()},
                                                 {"build", "--timings", c.string()},
                                                 {"build", "--timing", sources.string(), c.string()},
                                                 {"build", sources.string(), c.string(), "--timings"}}) {
        SCOPED_TRACE(args.size());
        Result usage = run(args, dir, QEL_EXE);
        EXPECT_EQ(usage.status, 2);
        EXPECT_NE(usage.err.find("qel build [--timings] SOURCE_DIR OUT_DIR"), std::string::npos) << usage.err;
        EXPECT_FALSE(fs::exists(c));
    }
}

// qel sheet: every animation of every actor type and every background of the
// game, at 1x, in one picture; each listed picture shows its frames' own
// pixels where the listing says.
TEST(QelTool, TheContactSheetHoldsEveryAnimationFrameByFrame) {
    using platform::display::BitmapData;
    TempDir dir;
    fs::path game = buildDemoGameWithArt(dir);
    fs::path out = dir.path() / "sheet.png";
    Result r = run({"sheet", game.string(), out.string()}, dir, QEL_EXE);
    ASSERT_EQ(r.status, 0) << r.err;
    auto sheetBytes = slurp(out);
    auto sheet = BitmapData::decodePng(std::vector<std::uint8_t>(sheetBytes.begin(), sheetBytes.end()), "sheet.png");

    // `<id> "<name>" "<animation>"|background <frames> x <w>x<h> at <x>,<y> <image>`
    std::map<std::string, int> listed;
    std::istringstream lines(r.out);
    std::string line;
    while (std::getline(lines, line)) {
        SCOPED_TRACE(line);
        // The line is read from its end, since the names in quotes may hold spaces and even \" at
        // \" or \" x \". In the part that follows, >> takes x, the comma, y and the image path in
        // turn.
        auto at = line.rfind(" at ");
        ASSERT_NE(at, std::string::npos);
        std::istringstream tail(line.substr(at + 4));
        int x = 0, y = 0;
        char comma = 0;
        std::string image;
        tail >> x >> comma >> y >> image;
        auto size = line.rfind(" x ", at);
        ASSERT_NE(size, std::string::npos);
        // In \"blink\" 2 x 16x16 at ..., size is the space after the 2. The search backwards from
        // the character before it finds the space in front of the number, and stoi stops after the
        // digits.
        int frames = std::stoi(line.substr(line.rfind(' ', size - 1) + 1));
        int w = 0, h = 0;
        ASSERT_EQ(std::sscanf(line.c_str() + size + 3, "%dx%d", &w, &h), 2);
        ++listed[image];
        auto bytes = slurp(game / image);
        auto source = BitmapData::decodePng(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), image);
        // Frames sit on the source sheet in rows, and its width divided by a frame's gives the
        // number in a row: 32 / 16 = 2 for the dot.
        int across = source->width() / w;
        for (int f = 0; f < frames; ++f) {
            // Frame 1 of the dot is read from column 16 of its source and looked for at x + 18 on
            // the contact sheet, where the frames stand in one row with a gap of 2 pixels.
            int sx = (f % across) * w, sy = (f / across) * h, dx = x + f * (w + 2);
            int opaque = 0, same = 0;
            for (int py = 0; py < h; ++py)
                for (int px = 0; px < w; ++px) {
                    std::uint32_t p = source->getPixel32(sx + px, sy + py);
                    // Only fully opaque pixels are compared. A translucent one is mixed with what
                    // lies beneath it on the contact sheet, so its value there need not match the
                    // source.
                    if ((p >> 24) != 0xFF) continue;
                    ++opaque;
                    same += sheet->getPixel32(dx + px, y + py) == p;
                }
            EXPECT_EQ(same, opaque) << "frame " << f;
        }
    }
    // Every sprite and background image of the game is on the sheet once.
    int images = 0;
    for (auto& e : fs::directory_iterator(game / "assets/graphics/1x")) {
        std::string name = e.path().filename().string();
        if (name.rfind("sprite-", 0) != 0 && name.rfind("background-", 0) != 0) continue;
        if (e.path().extension() != ".png") continue;  // the pixel-run form beside it is the same image
        ++images;
        // For an image missing from the listing, the brackets create an entry of 0, which fails as
        // it should. A count of 2 means the image was listed twice. The comparison of sizes after
        // the loop then rules out listed pictures that are not in this folder.
        EXPECT_EQ(listed["assets/graphics/1x/" + name], 1) << name;
    }
    EXPECT_GT(images, 0);
    EXPECT_EQ(listed.size(), std::size_t(images));

    // A second sheet replaces the first.
    Result again = run({"sheet", game.string(), out.string()}, dir, QEL_EXE);
    EXPECT_EQ(again.status, 0) << again.err;
    // The target exists this time and has to be replaced, with the same bytes, since nothing in
    // the game has changed.
    EXPECT_EQ(slurp(out), sheetBytes);
}

TEST(QelTool, AContactSheetThatCannotBeMadeIsAMessage) {
    TempDir dir;
    fs::path game = buildDemoGameWithArt(dir);
    fs::path out = dir.path() / "sheet.png";
    // The second case names the test's own folder as the output; it must be refused and left
    // standing. None of the three may leave a picture, which is checked after each run.
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string says;
    } cases[] = {
        {"no game folder", {"sheet", (dir.path() / "none").string(), out.string()}, 1, "not a game folder"},
        {"a folder to write over", {"sheet", game.string(), dir.path().string()}, 1, "is not a regular file"},
        {"no output named", {"sheet", game.string()}, 2, "usage: qel"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        Result r = run(c.args, dir, QEL_EXE);
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // A game that lost one of its images.
    for (auto& e : fs::directory_iterator(game / "assets/graphics/1x"))
        if (e.path().filename().string().rfind("sprite-", 0) == 0 && e.path().extension() == ".png") {
            // The name is kept before the file goes, as the message has to contain it. The .pxr
            // form is removed as well, since it holds the same image and could be read in place of
            // the PNG.
            std::string lost = e.path().filename().string();
            fs::remove(e.path());
            fs::remove(fs::path(e.path()).replace_extension(".pxr"));
            Result r = run({"sheet", game.string(), out.string()}, dir, QEL_EXE);
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.err.find(lost), std::string::npos) << r.err;
            EXPECT_FALSE(fs::exists(out));
            // One lost image is enough. Leaving the loop here also avoids going on with a
            // directory walk whose entries have just been deleted.
            break;
        }
}

}  // namespace

namespace {

// A QEL file whose root is a list of `uses` dynamic values that all name one
// stored text of `length` bytes: small on disk, huge once every use is
// written out. Assembled by hand: this test links none of the libraries.
std::string fileNamingOneTextManyTimes(int length, int uses) {
    std::string b;
    // Appends a 32-bit number with its high byte first, the order this file uses for its numbers.
    auto i32 = [&](std::uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) b += char((v >> s) & 0xFF);
    };
    i32(1), i32(0x86C42C6Au), i32(0), i32(0), i32(4), i32(24);  // header, root: the list at 24
    i32(std::uint32_t(uses)), i32(5);                           // a block of dynamic values
    for (int i = 0; i < uses; ++i) i32(3), i32(1);              // text, string 1
    // The header is 6 numbers, 24 bytes, and the list adds 8 bytes of its own and 8 for each use.
    // With 10 uses the table of texts therefore starts at 32 + 80 = 112.
    std::uint32_t table = std::uint32_t(b.size());
    // The table holds its count and two addresses, 12 bytes, so text 0 starts at table + 12. That
    // one is empty and consists of its 4-byte length alone, which puts text 1 at table + 16: its
    // length here, its characters in the next line.
    i32(2), i32(table + 12), i32(table + 16), i32(0), i32(std::uint32_t(length));
    b.append(std::size_t(length), 'x');
    // The table's address belongs in bytes 12 to 15 of the header, the fourth number, which was
    // written as 0 because the address was not known yet.
    for (int i = 0; i < 4; ++i) b[std::size_t(12 + i)] = char((table >> (24 - 8 * i)) & 0xFF);
    return b;
}

// Every failure of the tool is a message on standard error and status 1,
// never an abort; nothing is half printed.
TEST(QelTool, EveryFaultEndsInAMessageAndStatusOne) {
    TempDir dir;
    fs::path folder = dir.path() / "folder.qel";
    fs::create_directories(folder);
    fs::path fifo = dir.path() / "pipe.qel";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::path expanding = dir.path() / "expanding.qel";
    // Size on disk: 32 + 2000 * 8 for the list, 20 for the table and lengths, and 50000
    // characters, 66052 bytes in all. Written out, 2000 times 50000 characters make the 100 MB
    // that the dump has to refuse.
    writeText(expanding, fileNamingOneTextManyTimes(50000, 2000));  // 66 KB; its dump would be 100 MB
    fs::path truncated = dir.path() / "truncated.qel";
    // The whole file would be 232 bytes. Cut at 60 it ends in the middle of the list, and the
    // header's table address, 112, points past the end.
    writeText(truncated, fileNamingOneTextManyTimes(100, 10).substr(0, 60));
    struct Case {
        std::vector<std::string> args;
        std::string fault;
    };
    // In the last case the expected text is empty and found in whatever is printed, so that case
    // rests on the status and on standard error not being empty. A FIFO is among the cases because
    // opening one for reading waits for a writer, and the test would wait with it.
    const Case cases[] = {
        {{"check", folder.string()}, folder.string() + " is not a regular file"},
        {{"dump", folder.string()}, folder.string() + " is not a regular file"},
        {{"check", fifo.string()}, fifo.string() + " is not a regular file"},
        {{"dump", (dir.path() / "missing.qel").string()}, "missing.qel: no such file"},
        {{"dump", expanding.string()}, expanding.string() + ": the dump would be larger than"},
        {{"check", truncated.string()}, truncated.string() + ": malformed QEL data at offset"},
        {{"dump", truncated.string()}, truncated.string() + ": malformed QEL data at offset"},
        {{"scene", folder.string(), "0"}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args[1]);
        Result r = run(c.args, dir, QEL_EXE);
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(c.fault), std::string::npos) << r.err;
        EXPECT_FALSE(r.err.empty());
    }
    // Named many times, the text is still read once: the file checks.
    Result check = run({"check", expanding.string()}, dir, QEL_EXE);
    // The counterpart of the refused dump above: the limit concerns the size of the output, so the
    // same file has to pass a check.
    EXPECT_EQ(check.status, 0) << check.err;
    EXPECT_EQ(check.out, "ok\n");
}

}  // namespace

// A transition scene built from sources in the test: its title stays for 2.5
// seconds, then a 1.5-second fade to black hands over to the next scene.
TEST(Trelvox, ATransitionSceneReachesItsNextSceneAfterItsTime) {
    TempDir dir;
    const fs::path sources = dir.path() / "sources";
    fs::create_directories(sources / "config");
    fs::copy_file(fs::path(TRELVOX_GAME_SOURCES) / "config/game-config.json", sources / "config/game-config.json");
    writeText(sources / "game.json", R"({"initialScene": "Interlude"})");
    // The attributes are declared in full, while the scene below sets just the two English texts
    // and the next scene. The behaviour has to do its work with the two actors and the French
    // texts unset.
    writeText(sources / "behaviors/transition.json", R"({"behaviors": [
      {"id": 1, "name": "Transition", "class": "scripts.Design_306_306_TransitionCode", "type": "scene",
       "attributes": [{"id": 1, "name": "DateActor", "type": "actor"}, {"id": 2, "name": "TitleActor", "type": "actor"},
                      {"id": 3, "name": "TitleText_EN", "type": "text"}, {"id": 4, "name": "DateTexte_EN", "type": "text"},
                      {"id": 5, "name": "NextScene", "type": "scene"}, {"id": 6, "name": "TitleText_FR", "type": "text"},
                      {"id": 7, "name": "DateText_FR", "type": "text"}]}]})");
    writeText(sources / "scenes/interlude.json", R"({"id": 0, "name": "Interlude", "size": [640, 480],
      "layers": [{"id": 0, "name": "Main"}],
      "behaviors": [{"behavior": "Transition", "values": {"TitleText_EN": "Wuhan", "DateTexte_EN": "December",
                                                          "NextScene": "Ward"}}]})");
    writeText(sources / "scenes/ward.json", R"({"id": 3, "name": "Ward", "size": [640, 480],
      "layers": [{"id": 0, "name": "Main"}]})");
    const fs::path game = dir.path() / "game";
    Result built = run({"build", sources.string(), game.string()}, dir, QEL_EXE);
    ASSERT_EQ(built.status, 0) << built.err;

    const fs::path record = dir.path() / "run.jsonl";
    // 400 frames are about 6 seconds of engine time, well past the hand-over at 4, so a second
    // change of scene would be recorded too and make the count of entered scenes wrong.
    Result r = run({game.string(), "--headless", "--frames", "400", "--record", record.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::vector<std::string> entered;
    std::istringstream lines(slurp(record));
    for (std::string line; std::getline(lines, line);)
        if (line.find(R"("event":"sceneEntered")") != std::string::npos) entered.push_back(line);
    ASSERT_EQ(entered.size(), 2u) << slurp(record);
    EXPECT_EQ(entered[0], R"({"frame":0,"event":"sceneEntered","scene":0})");
    // 4 seconds of engine time at the headless 65 frames a second: frame 260, and the hand-over.
    const std::string prefix = R"({"frame":)";
    ASSERT_EQ(entered[1].rfind(prefix, 0), 0u);
    // stoi reads the digits right after the prefix and stops at the comma that follows.
    const int frame = std::stoi(entered[1].substr(prefix.size()));
    // 2.5 + 1.5 seconds at 65 frames a second is frame 260. One frame earlier and four later are
    // allowed, for rounding of the time steps and the change of scene itself.
    EXPECT_GE(frame, 259) << entered[1];
    EXPECT_LE(frame, 264) << entered[1];
    EXPECT_NE(entered[1].find(R"("scene":3})"), std::string::npos) << entered[1];
}

namespace {

// Nothing planted beside the screenshot is followed: the old fixed temporary
// name as a link to another file leaves that file alone, and a target that is
// there and is not a regular file is refused, not replaced.
TEST(Trelvox, TheScreenshotNeverWritesThroughWhatIsPlantedAtItsNames) {
    TempDir dir;
    const fs::path game = copyDemoGame(dir);
    const fs::path victim = dir.path() / "victim.txt", shot = dir.path() / "shot.png";
    writeText(victim, "precious");
    fs::create_symlink(victim, dir.path() / "shot.png.tmp");
    auto r = run({game.string(), "--headless", "--frames", "2", "--screenshot", shot.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::uint32_t w = 0, h = 0;
    EXPECT_TRUE(pngSize(shot, w, h));
    EXPECT_EQ(slurp(victim), "precious");
    // symlink_status looks at the link and does not follow it. Together with the unchanged text
    // this shows that the link was neither written through nor replaced by a file.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dir.path() / "shot.png.tmp")));

    struct Case {
        const char* what;
        void (*plant)(const fs::path&);
    };
    const Case cases[] = {
        {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path target = dir.path() / (std::string(c.what) + ".png");
        c.plant(target);
        // The kind is noted before the run and compared afterwards without following links, so a
        // target that was swapped for a regular file is caught even if the message is right.
        const auto kind = fs::symlink_status(target).type();
        auto refused = run({game.string(), "--headless", "--frames", "2", "--screenshot", target.string()}, dir);
        EXPECT_EQ(refused.status, 255);
        EXPECT_EQ(refused.err,
                  "Error : Image file " + target.string() + " exists and is not a regular file; not replacing it\n");
        EXPECT_EQ(fs::symlink_status(target).type(), kind) << "left as it was";
    }
    // A screenshot that cannot be written says why.
    auto missing = run(
        {game.string(), "--headless", "--frames", "1", "--screenshot", (dir.path() / "no" / "shot.png").string()}, dir);
    EXPECT_EQ(missing.status, 255);
    EXPECT_NE(missing.err.find(": No such file or directory"), std::string::npos) << missing.err;
}

// A data file that fails to read once the scene's first actors exist (one of
// them with a running tween): the run ends with the file's fault, and nothing
// the failed load made outlives the run (under the sanitizers, no use after
// free at exit).
TEST(Trelvox, ADataFaultAfterTheActorsExistEndsTheRunCleanly) {
    TempDir dir;
    const fs::path src = dir.path() / "late-src";
    writeText(src / "config/game-config.json", R"({"stageWidth": 320, "stageHeight": 120, "releaseMode": true,
      "config-desktop": {"gameScale": 1.0, "scaleMode": "NO_SCALING", "scales": ["1x"]}})");
    writeText(src / "game.json", R"({"initialScene": "Field", "controls": {"left": ["LEFT"], "right": ["RIGHT"]}})");
    writeText(src / "art/box.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="16" height="16">
      <rect width="16" height="16" fill="#FF0000"/></svg>)");
    writeText(src / "behaviors/movement.json", R"({"behaviors": [
      {"id": 3, "name": "2 Way Horizontal Movement", "class": "scripts.Design_3_3_2WayHorizontalMovement",
       "type": "actor", "attributes": [{"id": 1, "name": "Left Control", "type": "control"},
                                       {"id": 2, "name": "Right Control", "type": "control"}]}]})");
    writeText(src / "resources/box.json", R"({"actorTypes": [
      {"id": 1, "name": "Box", "physics": "simple",
       "sprite": {"id": 2, "animations": [{"name": "still", "image": "../art/box.svg"}]}},
      {"id": 3, "name": "Mover", "physics": "simple",
       "sprite": {"id": 4, "animations": [{"name": "still", "image": "../art/box.svg"}]},
       "behaviors": [{"behavior": "2 Way Horizontal Movement",
                      "values": {"Left Control": "left", "Right Control": "right"}}]}]})");
    // The box is placed scaled, which it reaches through a tween.
    writeText(src / "scenes/field.json", R"({"id": 0, "name": "Field", "size": [320, 120],
      "layers": [{"id": 0, "name": "Main"}],
      "actors": [{"type": "Box", "x": 20, "y": 52, "scale": [2, 2]}, {"type": "Mover", "x": 80, "y": 52}]})");
    const fs::path game = dir.path() / "late";
    Result built = run({"build", src.string(), game.string()}, dir, QEL_EXE);
    ASSERT_EQ(built.status, 0) << built.err;

    // The behaviour's attribute list is read when the mover is made: its
    // block address (its first element's less the block's 8-byte head) is
    // pointed outside the file.
    const fs::path behaviors = game / "assets/data/behaviors.qel";
    Result dump = run({"dump", behaviors.string()}, dir, QEL_EXE);
    ASSERT_EQ(dump.status, 0) << dump.err;
    const std::string marker = "\"QelAttributeDef\",\n        \"$address\": ";
    const auto at = dump.out.find(marker);
    ASSERT_NE(at, std::string::npos) << dump.out;
    // The dump gives the address of the first attribute, and the block's start is 8 bytes before
    // it. Reading the address from the dump keeps the test working when the layout of the file
    // shifts.
    const std::uint32_t block = std::uint32_t(std::stoul(dump.out.substr(at + marker.size()))) - 8;
    std::string bytes = slurp(behaviors);
    // The same address as it stands in the file, high byte first. The search begins at byte 32,
    // past the header, and takes the first place where these four bytes occur.
    const char be[4] = {char(block >> 24), char(block >> 16), char(block >> 8), char(block)};
    const auto field = bytes.find(std::string(be, 4), 32);
    ASSERT_NE(field, std::string::npos);
    // The length has to be given, as the text contains zero bytes and would otherwise end at the
    // first. Read high byte first it is 0x00100000 = 1048576, the offset named in the expected
    // message. Four bytes replace four, so the other addresses in the file stay right.
    bytes.replace(field, 4, std::string("\x00\x10\x00\x00", 4));
    writeText(behaviors, bytes);

    auto r = run({game.string(), "--headless", "--frames", "5"}, dir);
    EXPECT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err.rfind("Error : ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find("behaviors.qel: malformed QEL data at offset 1048576"), std::string::npos) << r.err;
    // A sanitizer prints its report to standard error at the end of the process, so in a build
    // with one a leak or a use after free shows up as this word.
    EXPECT_EQ(r.err.find("Sanitizer"), std::string::npos) << r.err;
}

// Release mode silences traces; errors that lose an asset still reach
// standard error, and the run goes on.
TEST(Trelvox, LostAssetsAreReportedOnStandardErrorInReleaseMode) {
    TempDir dir;
    // Built once and then copied for each case, which saves a build and makes sure that only the
    // one file named in the case is damaged.
    const fs::path built = buildMoverGame(dir);
    struct Case {
        const char* what;
        const char* file;
        const char* bytes;
        const char* expected;
    };
    const Case cases[] = {
        {"a malformed font", "assets/graphics/default-font.fnt",
         "<font><info face=", "Font descriptor assets/graphics/default-font.fnt is not valid XML at offset "},
        {"an undecodable image", "assets/graphics/1x/sprite-2-0.png", "not a PNG", "Could not decode image: "},
        {"a damaged pixel-run image", "assets/graphics/1x/sprite-2-0.pxr", "not runs",
         "Could not decode image: image 'assets/graphics/1x/sprite-2-0.pxr' is not a pixel-run file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path game = dir.path() / "copy";
        fs::remove_all(game);
        fs::copy(built, game, fs::copy_options::recursive);
        // The engine reads an image's pixel-run form where there is one.
        if (fs::path(c.file).extension() == ".png") fs::remove((game / c.file).replace_extension(".pxr"));
        writeText(game / c.file, c.bytes);
        auto r = run({game.string(), "--headless", "--frames", "3"}, dir);
        // The status stays 0: a lost font or image is reported and the run carries on to its last
        // frame, unlike a scene that cannot be read.
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_NE(r.err.find(c.expected), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "") << "traces stay silent";
    }
}

// A game folder's configuration that is a link to nothing was meant to be
// read: it is an error naming the link, not a run on the built-in one.
TEST(Trelvox, AConfigurationThatLinksToNothingIsAnErrorNamingIt) {
    TempDir dir;
    struct Case {
        const char* what;
        fs::path link;  // relative to the game folder
    };
    const Case cases[] = {{"the file", "config/game-config.json"}, {"its folder", "config"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path game = copyDemoGame(dir, std::string("game-") + c.what);
        fs::remove_all(game / "config");
        // For the link in place of the file this brings back the config folder just removed. For
        // the link in place of the folder the parent is the game folder, which is there already,
        // and nothing happens.
        fs::create_directories((game / c.link).parent_path());
        fs::create_symlink(dir.path() / "nowhere", game / c.link);
        auto r = run({game.string(), "--headless", "--frames", "2"}, dir);
        EXPECT_EQ(r.status, 255) << r.err;
        // The message names the link itself, so where the whole folder is the link it ends in
        // \"config\" and not in the file that would have been inside.
        EXPECT_EQ(r.err, "Error : " + (game / c.link).string() + ": a link that leads nowhere\n");
    }
}

}  // namespace
