// The trelvox executable plays the compiled game headless under scripted
// input, from the loader to the end of the story, and its run record and its
// save are checked; a new game on that save, and a French start with a look
// at its first story text, follow.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/storage/SaveStore.h"
#include "playthrough/Playthrough.h"
#include "trelvox/utils/SaveFormat.h"

// Starts the game executable as a child process, reads back the record it writes as one JSON
// object per line, and compares that record, the save and a screenshot with what the scripted
// input should produce. One whole play is made before the first test and shared by most of them; a
// few tests start further runs of their own. play() turns a script into an Outcome, events() tags
// each record line with its scene, and visits() cuts the events into scene ranges. Each run gets
// its own name and data home inside one work folder, so runs do not disturb each other's files or
// saves.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using playthrough::Script;
using trelvox::base::Value;

// A file that cannot be opened gives an empty string, not an exception, so a run that wrote no
// record ends up with no lines and the caller's checks report it.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    // The temporary stream is closed at the end of this statement, so the text is on file before a
    // child process is started on it.
    std::ofstream(p, std::ios::binary | std::ios::trunc) << text;
}

// One folder for the whole suite: saves, records, inputs and a stand-in
// browser that leaves a mark when anything hands it a link.
const fs::path& workDir() {
    // The lambda runs once, on the first call. The process id in the name keeps test processes
    // running side by side apart, and remove_all clears what an earlier process with the same id
    // left.
    static const fs::path dir = [] {
        fs::path d = fs::temp_directory_path() / ("trelvox-playthrough-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "bin");
        const fs::path browser = d / "bin" / "xdg-open";
        // The script appends its arguments to browser-called, so the mere existence of that file
        // shows that some run handed a link to the system.
        writeText(browser, "#!/bin/sh\necho \"$@\" >> \"" + (d / "browser-called").string() + "\"\n");
        // Without the execute bit a search of the path would pass over the script.
        fs::permissions(browser, fs::perms::owner_all);
        return d;
    }();
    return dir;
}

struct Outcome {
    // Stays at -1 when the process could not be started or was ended by a signal; otherwise it is
    // the exit code.
    int status = -1;
    std::string err;
    std::vector<std::string> lines;  // the record
};

// The executable on the compiled game, saving under `data`, with no display
// and the stand-in browser first on the path.
Outcome play(const Script& script, const std::string& name, const fs::path& data, const fs::path& screenshot = {}) {
    // All three files are named after the run, so two runs in one suite need different names or
    // the later one overwrites the earlier one's files.
    const fs::path input = workDir() / (name + ".input.txt"), record = workDir() / (name + ".record.jsonl"),
                   err = workDir() / (name + ".stderr.txt");
    writeText(input, script.text());
    // An old record must not be taken for this run's when the executable ends before writing one.
    fs::remove(record);
    // The seed is fixed at 1 for every run, which the repeat test and the shortened run depend on.
    std::vector<std::string> args = {
        TRELVOX_EXE, TRELVOX_GAME_FOLDER, "--headless", "--frames",      std::to_string(script.frames),
        "--input",   input.string(),      "--record",   record.string(), "--seed",
        "1"};
    if (!screenshot.empty()) {
        args.push_back("--screenshot");
        args.push_back(screenshot.string());
    }
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    std::string("LSAN_OPTIONS=suppressions=") + TRELVOX_LSAN_SUPP_FILE,
                                    "XDG_DATA_HOME=" + data.string()};
    // The rest of the parent's environment is passed on, except variables set above or able to
    // bring back a real display, sound driver or browser. PATH is rewritten: "PATH=/usr/bin"
    // becomes the work folder's bin, a colon, then "/usr/bin", as substr(5) drops "PATH=".
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("PATH=", 0) == 0) {
            env.push_back("PATH=" + (workDir() / "bin").string() + ":" + v.substr(5));
            continue;
        }
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("SDL_", 0) == 0 ||
            v.rfind("LSAN_OPTIONS=", 0) == 0 || v.rfind("XDG_DATA_HOME=", 0) == 0 || v.rfind("BROWSER=", 0) == 0)
            continue;
        env.push_back(v);
    }
    // These arrays point into the strings of args and env, so neither vector may change from here
    // until the spawn. Both arrays must end in a null pointer.
    std::vector<char*> argv, envp;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Standard output is thrown away; standard error goes to a file that is later quoted in
    // failure messages.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Outcome r;
    // posix_spawn returns the error number itself and takes argv[0] as a path, without searching
    // PATH. On failure the Outcome goes back with status -1 and no lines.
    const int rc = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    // A crash by signal has no exit code and becomes -1, so the checks for status 0 catch it too.
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.err = slurp(err);
    std::istringstream in(slurp(record));
    for (std::string line; std::getline(in, line);) r.lines.push_back(line);
    return r;
}

// The record as events, each with the scene it happened in.
struct Event {
    long frame = 0;
    int scene = -1;
    json line;
    // A line without the field gives the default, so it simply matches no event name; a field of
    // the wrong type throws.
    std::string event() const { return line.value("event", ""); }
    // The default -1 keeps a line that lacks the field from matching a sound, channel or scene
    // number.
    int integer(const char* field) const { return line.value(field, -1); }
};

std::vector<Event> events(const Outcome& run) {
    std::vector<Event> out;
    // Events before the first sceneEntered keep scene -1.
    int scene = -1;
    for (const auto& text : run.lines) {
        Event e;
        e.line = json::parse(text);
        e.frame = e.line.value("frame", -1L);
        // The scene changes before it is stored in the event, so a sceneEntered event counts as
        // part of the scene it opens.
        if (e.event() == "sceneEntered") scene = e.integer("scene");
        e.scene = scene;
        out.push_back(std::move(e));
    }
    return out;
}

// The scenes entered, each with its first and last event.
struct Visit {
    int scene;
    // Indices into the record, with end one past the last event: the range is half open.
    std::size_t begin, end;
};

std::vector<Visit> visits(const std::vector<Event>& record) {
    std::vector<Visit> out;
    for (std::size_t i = 0; i < record.size(); ++i) {
        if (record[i].event() != "sceneEntered") continue;
        if (!out.empty()) out.back().end = i;
        // The visit runs to the end of the record until a later sceneEntered shortens it. With
        // entries at 3 and 10 in a record of 25 events, the visits are 3 to 10 and 10 to 25.
        out.push_back({record[i].integer("scene"), i, record.size()});
    }
    return out;
}

// Lists are compared as text, such as "4 3 78", so a mismatch prints both sequences whole on one
// line each.
std::string show(const std::vector<int>& v) {
    std::string s;
    for (int x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
}

class Playthrough : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The order matters: the script is made from the map and the run from the script. An
        // exception leaves the later pointers null and its text in setupError_, which the tests
        // check before using any of them.
        try {
            game_ = new playthrough::GameMap(playthrough::readGame(TRELVOX_GAME_FOLDER));
            whole_ = new Script(playthrough::wholeGame(*game_));
            first_ = new Outcome(play(*whole_, "whole-game", workDir() / "data-a"));
        } catch (const std::exception& e) {
            setupError_ = new std::string(e.what());
        }
    }
    static void TearDownTestSuite() {
        // Pointers that setup never reached are null, and deleting null does nothing.
        delete setupError_;
        delete first_;
        delete whole_;
        delete game_;
        // Kept for a look when a case failed: the inputs, records and errors of every run.
        if (::testing::UnitTest::GetInstance()->failed_test_count() > 0)
            std::cerr << "The runs' inputs, records and errors are kept in " << workDir() << "\n";
        else
            fs::remove_all(workDir());
    }

    // The game's save folder under a data home.
    static fs::path saveFolder(const fs::path& data) {
        // This must name the folder the executable saves in when XDG_DATA_HOME is set to data,
        // since the tests read the save from here.
        return data / "trelvox" /
               platform::storage::SaveStore::encodeName(fs::path(TRELVOX_GAME_FOLDER).filename().string());
    }
    static trelvox::base::MapRef save(const fs::path& data) {
        const platform::storage::SaveStore store(saveFolder(data));
        const fs::path file = store.slotPath("mySave");
        return trelvox::utils::SaveFormat::decode(slurp(file), file.string());
    }
    static Value attribute(const trelvox::base::MapRef& save, const std::string& name) {
        // A null save gives an empty Value instead of a null dereference.
        if (!save) return {};
        auto v = save->get(name);
        return v;
    }

    // Where the game's data leaves the story unfinished, the checks of what
    // lies beyond are skipped, saying why.
    static bool storyBroken() { return !game_->broken.empty(); }
    static std::string brokenNote() { return "the story breaks off: " + game_->broken + "; the run ends there"; }

    // The inputs could be written from the game.
    static void expectInputs() { ASSERT_FALSE(setupError_) << "no input for the game: " << *setupError_; }
    // An ASSERT leaves only the function it stands in. That is why this helper, and each test
    // calling it, wraps the call in ASSERT_NO_FATAL_FAILURE: without it the code would go on and
    // dereference a null Outcome.
    static void expectRunOk(const Outcome* r) {
        ASSERT_NO_FATAL_FAILURE(expectInputs());
        ASSERT_EQ(r->status, 0) << r->err;
        ASSERT_FALSE(r->lines.empty()) << r->err;
    }

    static playthrough::GameMap* game_;
    static Script* whole_;
    static Outcome* first_;
    static std::string* setupError_;
};

playthrough::GameMap* Playthrough::game_ = nullptr;
Script* Playthrough::whole_ = nullptr;
Outcome* Playthrough::first_ = nullptr;
std::string* Playthrough::setupError_ = nullptr;

// The position gives the channel: entry i plays on channel 9 + i, so 327 belongs on 11.
constexpr int kMusic[] = {325, 326, 327, 328};  // on channels 9 to 12
// By the end of a visit to one of these, channels 10 to 12 must be at volume 0.
constexpr int kStoryScenes[] = {79, 102, 103, 104, 123};

// Both numbers must match; the same sound on another channel does not count.
bool isSound(const Event& e, int sound, int channel) {
    return e.event() == "soundStarted" && e.integer("sound") == sound && e.integer("channel") == channel;
}

TEST_F(Playthrough, TheWholeGameGoesThroughItsScenesInOrder) {
    ASSERT_NO_FATAL_FAILURE(expectRunOk(first_));
    const auto record = events(*first_);
    std::vector<int> entered;
    for (const Visit& v : visits(record)) entered.push_back(v.scene);
    EXPECT_EQ(show(entered), show(whole_->scenes));
    // The run's ends as the story has them, whatever the chain between.
    ASSERT_GE(whole_->scenes.size(), 6u);
    // The opening is checked even when the story breaks off, as it comes before the skip below.
    // The size check above keeps begin() + 6 inside the list.
    EXPECT_EQ(show({whole_->scenes.begin(), whole_->scenes.begin() + 6}), "4 3 78 2 127 80");
    if (storyBroken()) GTEST_SKIP() << brokenNote();
    EXPECT_EQ(show({whole_->scenes.end() - 5, whole_->scenes.end()}), "124 5 126 0 3");
    // Levels 0 to 36 are expected in that order, so a missing, repeated or swapped board all show
    // up as a different list.
    std::vector<int> boards;
    for (const auto& s : game_->chain)
        if (s.kind == playthrough::Step::Kind::Board) boards.push_back(s.level);
    std::vector<int> levels(37);
    for (int i = 0; i < 37; ++i) levels[i] = i;
    EXPECT_EQ(show(boards), show(levels)) << "the story does not pass every board once, in order";
}

TEST_F(Playthrough, TheMusicLayersStartOnceTogetherAndSwell) {
    ASSERT_NO_FATAL_FAILURE(expectRunOk(first_));
    const auto record = events(*first_);
    std::vector<long> starts;
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE("sound " + std::to_string(kMusic[i]));
        int count = 0;
        for (const Event& e : record)
            if (isSound(e, kMusic[i], 9 + i)) {
                ++count;
                starts.push_back(e.frame);
            }
        EXPECT_EQ(count, 1) << "started " << count << " times on channel " << 9 + i;
        // One start alone would not prove that the layer keeps playing, so any stop or end on its
        // channel fails as well.
        for (const Event& e : record)
            if ((e.event() == "soundStopped" || e.event() == "soundEnded") && e.integer("channel") == 9 + i)
                ADD_FAILURE() << "channel " << 9 + i << " stopped: " << e.line.dump();
    }
    // With four starts certain, the smallest and largest frame can be read, and they are equal
    // just when all four layers began in the same frame.
    ASSERT_EQ(starts.size(), 4u);
    EXPECT_EQ(*std::min_element(starts.begin(), starts.end()), *std::max_element(starts.begin(), starts.end()))
        << "the four layers start in different frames";

    // Its fade to half volume ends within the first 6 s of the run.
    const long by = playthrough::frameAt(6000) + 1;
    // One volume event close enough to 0.5 in time is enough. A missing volume reads as -1, which
    // is 1.5 away and does not match.
    bool reached = false;
    for (const Event& e : record)
        if (e.event() == "channelVolume" && e.integer("channel") == 9 && e.frame <= by &&
            std::abs(e.line.value("volume", -1.0) - 0.5) < 1e-6)
            reached = true;
    EXPECT_TRUE(reached) << "channel 9 is not at 0.5 by frame " << by;

    // The story scenes silence the three other layers.
    for (const Visit& v : visits(record)) {
        if (std::find(std::begin(kStoryScenes), std::end(kStoryScenes), v.scene) == std::end(kStoryScenes)) continue;
        std::map<int, double> volume;
        // Counting starts at the beginning of the record, not of the visit, because a volume holds
        // across scenes: a channel silenced earlier may have no event in this one. The map keeps
        // the last value of each channel.
        for (std::size_t i = 0; i < v.end; ++i)
            if (record[i].event() == "channelVolume") volume[record[i].integer("channel")] = record[i].line["volume"];
        // A channel whose volume was never set counts as -1 and fails, rather than passing as
        // silent.
        for (int channel : {10, 11, 12})
            EXPECT_EQ(volume.count(channel) ? volume[channel] : -1, 0)
                << "channel " << channel << " at the end of scene " << v.scene << " (frame " << record[v.end - 1].frame
                << ")";
    }
}

TEST_F(Playthrough, EachBoardSavesOnceAndEachPlayedOneHasOneOutcome) {
    ASSERT_NO_FATAL_FAILURE(expectRunOk(first_));
    const auto record = events(*first_);
    // Keyed by scene, not level, because visits are known by their scene number.
    std::set<int> boards;
    for (const auto& s : game_->chain)
        if (s.kind == playthrough::Step::Kind::Board) boards.insert(s.scene);
    int seen = 0;
    for (const Visit& v : visits(record)) {
        if (!boards.count(v.scene)) continue;
        ++seen;
        int saves = 0, outcomes = 0;
        for (std::size_t i = v.begin; i < v.end; ++i) {
            // Each comparison adds 0 or 1, so these sums count the matching events of this visit.
            saves += record[i].event() == "saveWritten";
            outcomes += isSound(record[i], 615, 18) || isSound(record[i], 434, 16);
        }
        EXPECT_EQ(saves, 1) << "board scene " << v.scene << " from frame " << record[v.begin].frame;
        const auto& played = whole_->playedBoards;
        // Boards the script does not play are held to the save alone, with no outcome sound
        // expected of them.
        if (std::find(played.begin(), played.end(), v.scene) != played.end()) {
            EXPECT_EQ(outcomes, 1) << "outcome sounds of board scene " << v.scene << " from frame "
                                   << record[v.begin].frame;
        }
    }
    // The loop sees only scenes that were entered, so a board the run never reached would go
    // unnoticed without this count.
    EXPECT_EQ(seen, int(boards.size()));
}

TEST_F(Playthrough, TheOneLinkOpenedIsTheGamePageAndNoneReachesTheSystem) {
    ASSERT_NO_FATAL_FAILURE(expectRunOk(first_));
    if (storyBroken()) GTEST_SKIP() << brokenNote();
    std::vector<std::string> opened;
    for (const Event& e : events(*first_)) {
        if (e.event() == "urlOpened") {
            opened.push_back(e.line.value("url", ""));
            // The link must be opened in scene 0, going by the scene that events() attached to the
            // line.
            EXPECT_EQ(e.scene, 0) << e.line.dump();
        }
        EXPECT_NE(e.event(), "urlRefused") << e.line.dump();
    }
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].rfind("https://", 0), 0u) << opened[0];
    // The mark is shared by all runs in the work folder, so a link handed over by an earlier
    // test's run fails here too. The message shows the arguments the script received.
    EXPECT_FALSE(fs::exists(workDir() / "browser-called")) << slurp(workDir() / "browser-called");
}

TEST_F(Playthrough, TheSaveHoldsTheFinishedStory) {
    ASSERT_NO_FATAL_FAILURE(expectRunOk(first_));
    // Reads the shared run's own save, which the new-game test leaves untouched by working on a
    // copy.
    const auto saved = save(workDir() / "data-a");
    ASSERT_TRUE(saved);
    const Value scores = attribute(saved, "ScorePerLevel");
    ASSERT_TRUE(scores.isList());
    ASSERT_FALSE(scores.listRef()->empty());
    EXPECT_GE((*scores.listRef())[0].asNumber(), 3) << "the first board, which has no infection, was not won";
    const Value temp = attribute(saved, "TempList");
    ASSERT_TRUE(temp.isList()) << temp.toString();
    EXPECT_TRUE(temp.listRef()->empty()) << temp.toString();
    if (storyBroken()) GTEST_SKIP() << brokenNote();
    // Levels count from 0 to 36, so 37 stands one past the last board.
    EXPECT_EQ(attribute(saved, "LevelNumber").asNumber(), 37);
    const Value shown = attribute(saved, "DisplayedLastAchievment");
    EXPECT_TRUE(shown.isBool() && shown.asNumber() != 0) << shown.toString();
}

// The same play, its run ended a few frames after the first board is won,
// long before the second the board's save waits: the save holds the win.
TEST_F(Playthrough, AWinIsSavedWhenTheRunEndsRightAfterIt) {
    ASSERT_NO_FATAL_FAILURE(expectRunOk(first_));
    // The first win is wanted, hence the break; -1 is left when there was none.
    long won = -1;
    for (const Event& e : events(*first_))
        if (isSound(e, 615, 18)) {
            won = e.frame;
            break;
        }
    ASSERT_GE(won, 0) << "no board was won";
    // Only the frame count changes. With the same input and seed the shortened run plays as the
    // whole one did up to its end: a win at frame 4000 would stop it at 4005.
    Script cut = *whole_;
    cut.frames = won + 5;
    const fs::path data = workDir() / "data-cut";
    const Outcome r = play(cut, "won-then-ended", data);
    ASSERT_EQ(r.status, 0) << r.err;
    const auto record = events(r);
    ASSERT_FALSE(record.empty());
    // The save must be the last thing recorded, with no other event after it.
    EXPECT_EQ(record.back().event(), "saveWritten") << record.back().line.dump();
    const auto saved = save(data);
    ASSERT_TRUE(saved);
    EXPECT_EQ(attribute(saved, "LevelNumber").asNumber(), 1);
    const Value scores = attribute(saved, "ScorePerLevel");
    ASSERT_TRUE(scores.isList());
    EXPECT_GE((*scores.listRef())[0].asNumber(), 3);
}

// A new game on the finished story's save: it asks first, then clears.
TEST_F(Playthrough, ANewGameOnTheSaveClearsTheProgress) {
    ASSERT_NO_FATAL_FAILURE(expectRunOk(first_));
    // The new game clears progress, so it works on a copy: other tests still read data-a, whatever
    // order they run in.
    const fs::path data = workDir() / "data-b";
    fs::remove_all(data);
    fs::copy(workDir() / "data-a", data, fs::copy_options::recursive);
    const Script script = playthrough::newGame(*game_);
    const Outcome r = play(script, "new-game", data);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> entered;
    for (const Visit& v : visits(events(r))) entered.push_back(v.scene);
    // Scene 7 comes between 3 and 78 here, unlike the French start, which has no save and goes "4
    // 3 78".
    EXPECT_EQ(show(entered), "4 3 7 78");

    const auto saved = save(data);
    ASSERT_TRUE(saved);
    for (const auto& [name, value] : std::vector<std::pair<const char*, double>>{
             {"LevelNumber", 0}, {"MaxHelpR", -1}, {"MaxHelpV", -1}, {"DisplayedLastAchievment", 0}}) {
        const Value v = attribute(saved, name);
        // Checked apart from the number, so that an absent entry is reported as absent and not
        // just as a wrong value.
        EXPECT_FALSE(v.isNull()) << name;
        EXPECT_EQ(v.asNumber(), value) << name;
    }
    for (const char* name : {"MedalsPerLevel", "ScorePerLevel"}) {
        const Value list = attribute(saved, name);
        ASSERT_TRUE(list.isList()) << name;
        // The size has to be known before the loop reads entries 0 to 36.
        ASSERT_GE(list.listRef()->size(), 37u) << name;
        for (int i = 0; i < 37; ++i) EXPECT_EQ((*list.listRef())[i].asNumber(), 0) << name << "[" << i << "]";
    }
}

// The screenshot and the golden picture may differ by more than a tenth of a
// channel's range on two pixels in a thousand at most: edges of text that
// another rounding moves by a pixel, not a missing or wrong text. With
// TRELVOX_WRITE_GOLDEN set the run's picture becomes the golden one; look at
// it before keeping it.
TEST_F(Playthrough, TheFirstStoryTextInFrenchLooksAsItShould) {
    ASSERT_NO_FATAL_FAILURE(expectInputs());
    const Script script = playthrough::frenchStart(*game_);
    const fs::path shot = workDir() / "french-start.png";
    const Outcome r = play(script, "french-start", workDir() / "data-c", shot);
    ASSERT_EQ(r.status, 0) << r.err;
    std::vector<int> entered;
    for (const Visit& v : visits(events(r))) entered.push_back(v.scene);
    EXPECT_EQ(show(entered), "4 3 78");

    const fs::path golden = fs::path(TRELVOX_GOLDEN) / "french-story-start.png";
    // A missing file gives an empty vector, leaving it to the assertions after decoding to report
    // it.
    const auto bytes = [](const fs::path& p) {
        const std::string b = slurp(p);
        return std::vector<std::uint8_t>(b.begin(), b.end());
    };
    auto actual = platform::display::BitmapData::decodePng(bytes(shot), shot.string());
    ASSERT_TRUE(actual) << "no screenshot";
    // The copy comes before the golden picture is read, so a run with the variable set compares
    // the picture with itself and passes.
    if (std::getenv("TRELVOX_WRITE_GOLDEN")) fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
    auto expected = platform::display::BitmapData::decodePng(bytes(golden), golden.string());
    ASSERT_TRUE(expected) << "no golden picture " << golden;
    // The loop reads both pictures at the same coordinates, so their sizes must agree first.
    ASSERT_EQ(actual->width(), expected->width());
    ASSERT_EQ(actual->height(), expected->height());
    long off = 0;
    int worst = 0;
    for (int y = 0; y < actual->height(); ++y)
        for (int x = 0; x < actual->width(); ++x) {
            const std::uint32_t a = actual->getPixel32(x, y), e = expected->getPixel32(x, y);
            int d = 0;
            // Compares the four 8-bit channels of the pixel and keeps the largest difference. The
            // casts to int come before the subtraction, which would wrap around in unsigned
            // arithmetic. 0xFF102030 against 0xFF104030 differs by 32.
            for (int shift = 0; shift < 32; shift += 8)
                d = std::max(d, std::abs(int((a >> shift) & 0xFF) - int((e >> shift) & 0xFF)));
            worst = std::max(worst, d);
            // 25 is about a tenth of 255: a difference of 25 still passes and 26 counts the pixel
            // as off.
            off += d > 25;
        }
    const long pixels = long(actual->width()) * actual->height();
    // Multiplying both sides avoids a rounding division. For 640 by 480, 307200 pixels, 614 may be
    // off (614000 against 614400) but 615 may not.
    EXPECT_LE(off * 1000, pixels * 2) << off << " pixels differ (the worst by " << worst << "); the run's picture is "
                                      << shot << ", kept when the test fails";
}

// The same input on the same seed plays the same game.
TEST_F(Playthrough, TheWholeGameRepeatsExactly) {
    ASSERT_NO_FATAL_FAILURE(expectRunOk(first_));
    // The repeat needs its own empty data home, since a save left by the first run would change
    // how the game starts.
    const Outcome second = play(*whole_, "whole-game-again", workDir() / "data-again");
    ASSERT_EQ(second.status, 0) << second.err;
    // Only the common length is compared line by line; a record that merely goes on longer is
    // caught after the loop.
    const std::size_t n = std::min(first_->lines.size(), second.lines.size());
    for (std::size_t i = 0; i < n; ++i)
        if (first_->lines[i] != second.lines[i]) {
            // FAIL leaves the test, so just the first differing line is reported, counted from 1.
            FAIL() << "the records part at line " << i + 1 << " (frame "
                   << json::parse(first_->lines[i]).value("frame", -1L) << "):\n  first:  " << first_->lines[i]
                   << "\n  second: " << second.lines[i];
        }
    EXPECT_EQ(first_->lines.size(), second.lines.size()) << "one record goes on after the other ends";
}

}  // namespace
