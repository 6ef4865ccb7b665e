// Whole headless runs of the application as the executable starts them (a
// record file, a seed), on a small game compiled in the test whose scene
// behaviour loops a sound with a fade, opens links and draws random numbers.
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "compiler/Compiler.h"
#include "platform/audio/OggFixture.h"
#include "platform/system/Random.h"
#include "platform/system/UrlOpener.h"
#include "support/TempFolder.h"
#include "trelvox/behavior/BehaviorFactory.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/ApplicationMain.h"
#include "trelvox/engine/Engine.h"

namespace {

namespace fs = std::filesystem;
using trelvox::behavior::Script;
using trelvox::engine::ApplicationMain;
using trelvox::engine::StartOptions;

// At the scene's start: three random draws, a loop on channel 3 faded to 40 %
// over 0.1 s; 0.1 s later a web link and a link the browser must not get.
class LinkAndFade : public trelvox::behavior::SceneScript {
public:
    // Static because the engine builds the behaviour itself, so a test has no instance to ask. The
    // list outlives a run and init() only appends, so it has to be cleared before each run.
    static inline std::vector<int> draws;

    void init() override {
        for (int i = 0; i < 3; ++i) draws.push_back(randomInt(0, 1000000));
        loopSoundOnChannel(getSound(4), 3);
        // The level is a percentage here but a fraction in the record: 40 comes out as
        // "volume":0.4.
        fadeSoundOnChannel(3, 0.1, 40);
        // The delay has to end within the 30 frames options() allows, or neither link event
        // reaches the record.
        runLater(100, [](trelvox::engine::TimedTask&) {
            openURLInBrowser("https://trelvox.example/news");
            openURLInBrowser("javascript:alert(1)");
        });
    }
    void forwardMessage(const std::string&) override {}

    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table() {
        // Built once, on the first call, on top of the parent's table.
        static const trelvox::behavior::MemberTable t = [] {
            trelvox::behavior::MemberTable m(&SceneScript::table());
            m.method("init", &LinkAndFade::init).method("forwardMessage", &LinkAndFade::forwardMessage);
            return m;
        }();
        return t;
    }
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void writeText(const fs::path& p, const std::string& text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

// The record's lines of one event, without their frame.
std::vector<std::string> events(const std::string& record, const std::string& event) {
    std::vector<std::string> out;
    std::istringstream lines(record);
    const std::string key = "\"event\":\"" + event + "\"";
    // The quotes in the key make the whole event name match. Cutting at the key drops what varies
    // from run to run ahead of it but keeps the line's closing brace, which is why the expected
    // strings end in "}".
    for (std::string line; std::getline(lines, line);)
        if (auto at = line.find(key); at != std::string::npos) out.push_back(line.substr(at));
    return out;
}

class RunRecordTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        trelvox::behavior::install();
        // Has to be registered before a run loads the scene, since link.json names this class.
        trelvox::behavior::ClassRegistry::scripts().addSceneScript<LinkAndFade>("LinkAndFade");
    }
    void SetUp() override {
        // Saves of the run stay in the test's folder.
        ::setenv("XDG_DATA_HOME", (dir.path() / "data").c_str(), 1);
        // A minimal source tree: one scene, with one behaviour and one sound, whose id 4 is the
        // one init() asks for.
        const fs::path src = dir.path() / "src";
        writeText(src / "config/game-config.json",
                  R"({"stageWidth": 64, "stageHeight": 48, "gameScale": 1, "scales": ["1x"], "releaseMode": true})");
        writeText(src / "game.json", R"({"initialScene": 0})");
        const auto ogg =
            platform::audio::testing::encodeOgg(platform::audio::testing::sine(440, 0.5, 1000, 1, 22050), 1, 22050);
        writeText(src / "sounds/beep.ogg", std::string(ogg.begin(), ogg.end()));
        writeText(src / "resources/sounds.json",
                  R"({"sounds": [{"id": 4, "name": "Beep", "file": "../sounds/beep.ogg"}]})");
        writeText(
            src / "behaviors/link.json",
            R"({"behaviors": [{"id": 1, "name": "LinkAndFade", "class": "scripts.LinkAndFade", "type": "scene"}]})");
        writeText(src / "scenes/start.json",
                  R"({"id": 0, "name": "Start", "size": [64, 48], "behaviors": [{"behavior": "LinkAndFade"}]})");
        // Runs load this compiled folder, not the sources above.
        compiler::writeGameFolder(compiler::compileGame(src), game);
        LinkAndFade::draws.clear();
    }
    void TearDown() override {
        // Runs even when an ASSERT has left the test early. After drawsOfARun() it is a second
        // shutdown in a row. The temporary folder still exists here, as members are destroyed
        // after TearDown.
        ApplicationMain::shutdown();
        ::unsetenv("XDG_DATA_HOME");
    }
    // Without a seed the option stays empty and the application picks its own.
    StartOptions options(std::optional<std::uint64_t> seed = std::nullopt) {
        StartOptions o;
        o.gameFolder = game;
        o.headless = true;
        o.frames = 30;
        o.gameData = true;
        o.record = record;
        o.seed = seed;
        return o;
    }
    // A whole run, then the teardown; the random draws of its scene.
    std::vector<int> drawsOfARun(std::optional<std::uint64_t> seed) {
        // Without this, a second run would return six numbers instead of three.
        LinkAndFade::draws.clear();
        EXPECT_EQ(ApplicationMain::run(options(seed)), 0);
        ApplicationMain::shutdown();
        return LinkAndFade::draws;
    }

    // Declared first because the two paths below are initialised from it, and members are
    // initialised in declaration order.
    trelvox::testing::TempFolder dir;
    fs::path game = dir.path() / "game";
    fs::path record = dir.path() / "run.jsonl";
};

TEST_F(RunRecordTest, TheRecordShowsTheLinksAndTheLevelAFadeEndsOn) {
    ASSERT_EQ(ApplicationMain::run(options()), 0);
    const std::string lines = slurp(record);
    ASSERT_EQ(events(lines, "soundStarted").size(), 1u) << lines;
    // Exactly one event is expected, so a fade that recorded its steps on the way to 0.4 would
    // fail here.
    EXPECT_EQ(events(lines, "channelVolume"),
              std::vector<std::string>{R"("event":"channelVolume","channel":3,"volume":0.4})"})
        << lines;
    // Offsets in the text stand for the order of events.
    EXPECT_LT(lines.find("soundStarted"), lines.find("channelVolume"));
    EXPECT_EQ(events(lines, "urlOpened"),
              std::vector<std::string>{R"("event":"urlOpened","url":"https://trelvox.example/news"})"});
    EXPECT_EQ(events(lines, "urlRefused"),
              std::vector<std::string>{R"x("event":"urlRefused","url":"javascript:alert(1)"})x"});

    // Headless, the link was kept, not handed to the system's browser.
    ASSERT_TRUE(trelvox::engine::Engine::engine);
    // The engine can still be asked because run() leaves it up until shutdown().
    auto* kept = dynamic_cast<platform::system::RecordingUrlOpener*>(&trelvox::engine::Engine::engine->urlOpener());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->opened(), std::vector<std::string>{"https://trelvox.example/news"});
}

TEST_F(RunRecordTest, TheSeedGivesTheRandomSourceAndTheFixedOneIsTheDefault) {
    const std::vector<int> fixed = drawsOfARun(std::nullopt);
    // Keeps the comparisons below from passing on empty lists.
    ASSERT_EQ(fixed.size(), 3u);
    EXPECT_EQ(drawsOfARun(platform::system::Random::DEFAULT_SEED), fixed);
    EXPECT_EQ(drawsOfARun(std::nullopt), fixed) << "runs repeat";
    const std::vector<int> seven = drawsOfARun(7);
    EXPECT_NE(seven, fixed);
    EXPECT_EQ(drawsOfARun(7), seven);
}

// A full disk, as a file-size limit gives it to this process alone.
TEST_F(RunRecordTest, AFailedRecordWriteEndsTheRunWith255AndSaysWhy) {
    // Standard error into a pipe: a file would be held by the limit too.
    int pipe[2];
    ASSERT_EQ(::pipe(pipe), 0);
    // Kept so that standard error can be put back after the run.
    const int savedErr = ::dup(2);
    ::dup2(pipe[1], 2);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // By default SIGXFSZ kills the process. Ignored, it lets the write fail with EFBIG instead,
    // whose text is the "File too large" expected below.
    struct sigaction ignore {
    }, before{};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGXFSZ, &ignore, &before);
    rlimit none = saved;
    // Only the soft limit drops. The hard one stays, so the process may raise the soft limit again
    // afterwards.
    none.rlim_cur = 0;
    ::setrlimit(RLIMIT_FSIZE, &none);
    // The status is only stored: a fatal check here would return with the limit, the signal and
    // standard error still changed. Nothing reads the pipe during the run, so the messages must
    // fit its buffer.
    const int status = ApplicationMain::run(options());
    ::setrlimit(RLIMIT_FSIZE, &saved);
    ::sigaction(SIGXFSZ, &before, nullptr);
    ::dup2(savedErr, 2);
    ::close(savedErr);
    ::close(pipe[1]);
    std::string err;
    char buf[4096];
    // The read ends only when every write end is closed, which is why both descriptor 2 and
    // pipe[1] were released first.
    for (ssize_t n; (n = ::read(pipe[0], buf, sizeof buf)) > 0;) err.append(buf, std::size_t(n));
    ::close(pipe[0]);

    EXPECT_EQ(status, 255);
    EXPECT_EQ(err, "Error : Cannot write the record file " + record.string() + ": File too large\n");
    // Read before TearDown shuts the application down. A run that ignored the failure would reach
    // all 30 frames.
    EXPECT_LT(ApplicationMain::app->frameCount(), 30) << "the run ends with the frame of the failed write";
}

}  // namespace
