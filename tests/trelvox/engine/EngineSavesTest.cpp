// The game's progress saved and loaded whole, through the save store.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/EngineHarness.h"
#include "support/SaveGate.h"
#include "support/TempFolder.h"
#include "support/TraceCapture.h"
#include "trelvox/base/Record.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace {

using namespace trelvox;
using base::Value;
using trelvox::testing::EngineHarness;
namespace fs = std::filesystem;

constexpr const char* kConfig = R"({"stageWidth":64,"stageHeight":48,"gameScale":1,"scales":["1x"],"initSceneID":1})";

std::shared_ptr<utils::SharedObjectStore> openStore(const fs::path& folder) {
    return std::make_shared<utils::SharedObjectStore>(platform::storage::SaveStore(folder));
}

class EngineSavesTest : public ::testing::Test {
protected:
    EngineSavesTest() : harness(kConfig, 64, 48) {
        utils::Utils::setSharedObjectStore(openStore(dir.path()));
        engine = &harness.start(false);
        engine->gameAttributes->set("level", Value(3));
        engine->gameAttributes->set("name", Value("Ada"));
        engine->gameAttributes->set("medals", Value(std::make_shared<base::ValueList>(base::ValueList{Value(1)})));
    }
    ~EngineSavesTest() override {
        utils::Utils::setSharedObjectStore(nullptr);
        base::Record::setSink(nullptr);
    }
    trelvox::testing::TraceCapture traces;
    trelvox::testing::TempFolder dir;
    EngineHarness harness;
    engine::Engine* engine = nullptr;
};

TEST_F(EngineSavesTest, SavedProgressComesBackInTheNextRun) {
    std::vector<std::string> recorded;
    base::Record::setSink([&](std::string_view line) { recorded.emplace_back(line); });
    std::vector<bool> answers;
    engine->saveGame("mySave", [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(recorded, (std::vector<std::string>{R"({"frame":0,"event":"saveWritten","slot":"mySave"})"}));

    // The next run: a new store over the same folder, attributes at their defaults.
    utils::Utils::setSharedObjectStore(openStore(dir.path()));
    engine->gameAttributes->set("level", Value(0));
    engine->gameAttributes->set("medals", Value());
    engine->loadGame("mySave", [&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(answers, (std::vector<bool>{true, true}));
    EXPECT_EQ(engine->gameAttributes->get("level"), Value(3));
    EXPECT_EQ(engine->gameAttributes->get("medals").listRef()->size(), 1u);
}

// A saved value of another kind than the game holds takes its default, with
// one error naming it; the rest of the save is loaded and the file stays.
TEST_F(EngineSavesTest, AValueOfTheWrongKindAloneTakesItsDefault) {
    {
        auto other = openStore(dir.path());
        auto& so = other->getLocal("mySave");
        so.data->set("name", Value("Grace"));   // fits
        so.data->set("level", Value("seven"));  // a text where the game keeps a number
        so.data->set("medals", Value(4));       // a number where it keeps a list
        ASSERT_TRUE(so.flush().flushed);
    }
    utils::Utils::setSharedObjectStore(openStore(dir.path()));
    trelvox::testing::ErrorCapture errors;
    bool answer = false;
    engine->loadGame("mySave", [&](bool ok) { answer = ok; });
    EXPECT_TRUE(answer);
    EXPECT_EQ(engine->gameAttributes->get("name"), Value("Grace"));
    EXPECT_EQ(engine->gameAttributes->get("level"), Value(3));
    ASSERT_TRUE(engine->gameAttributes->get("medals").isList());
    EXPECT_EQ(engine->gameAttributes->get("medals").listRef()->size(), 1u);
    EXPECT_FALSE(fs::exists(dir.path() / "mySave.save.corrupt-1"));
    EXPECT_TRUE(fs::exists(dir.path() / "mySave.save"));
    EXPECT_EQ(errors.errors(),
              (std::vector<std::string>{
                  "Error: Save mySave does not match the game: level is String, expected Int; it takes its default 3",
                  "Error: Save mySave does not match the game: medals is Int, expected Array; it takes its default (a "
                  "list of 1)"}));
    // Whole and fractional numbers stand for each other.
    engine->gameAttributes->set("level", Value(2.5));
    engine->saveGame("mySave", nullptr);
    engine->gameAttributes->set("level", Value(1));
    engine->loadGame("mySave", [&](bool ok) { answer = ok; });
    EXPECT_TRUE(answer);
    EXPECT_EQ(engine->gameAttributes->get("level"), Value(2.5));
}

// A disk that takes its time holds up no frame: each save is handed over in
// the frame that asks for it (its record there too), the frames go on, a
// load sees the newest save, and the end of the run waits until the newest
// is on disk; the saves between never reach it.
TEST_F(EngineSavesTest, ASlowDiskHoldsUpNoFrame) {
    trelvox::testing::SaveGate gate;
    auto store = openStore(dir.path());
    store->files().setBeforeRenameHook(gate.hook());
    utils::Utils::setSharedObjectStore(store);
    std::vector<std::string> recorded;
    int frame = 0;
    base::Record::setFrameSource([&] { return std::int64_t(frame); });
    base::Record::setSink([&](std::string_view line) { recorded.emplace_back(line); });
    int answers = 0;
    for (int level = 1; level <= 4; ++level) {
        engine->gameAttributes->set("level", Value(level));
        engine->saveGame("mySave", [&](bool ok) { answers += ok; });
        if (level == 1) gate.waitForAWrite();  // the first is on the disk's slow path
        for (int i = 0; i < 10; ++i, ++frame) {
            harness.clock.advance(15);
            harness.stage->dispatchEvent("enterFrame");
        }
    }
    base::Record::setFrameSource(nullptr);
    EXPECT_EQ(answers, 4);
    EXPECT_EQ(frame, 40) << "the frames went on";
    std::vector<std::string> expected;
    for (int f : {0, 10, 20, 30})
        expected.push_back(R"({"frame":)" + std::to_string(f) + R"(,"event":"saveWritten","slot":"mySave"})");
    EXPECT_EQ(recorded, expected);
    EXPECT_FALSE(fs::exists(dir.path() / "mySave.save")) << "nothing on disk yet";
    auto nextRun = openStore(dir.path());
    EXPECT_EQ(nextRun->getLocal("mySave").data->get("level"), Value(4)) << "the next run's view";

    std::thread later([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        gate.open();
    });
    utils::Utils::waitForSaves();  // as the end of the run does
    EXPECT_TRUE(fs::exists(dir.path() / "mySave.save"));
    later.join();
    EXPECT_FALSE(gate.timedOut());
    ASSERT_EQ(gate.written().size(), 2u) << "the first, then the newest; the two between never written";
    std::ifstream in(dir.path() / "mySave.save");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), gate.written()[1]);
    utils::Utils::setSharedObjectStore(openStore(dir.path()));
    engine->loadGame("mySave", nullptr);
    EXPECT_EQ(engine->gameAttributes->get("level"), Value(4));
}

// A process killed in the middle of its saves, again and again: each start
// reads the last save that was complete, and nothing a killed write left.
TEST_F(EngineSavesTest, KilledWritesLeaveTheLastGoodSave) {
    int lastSeen = -1;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        // The child says each finished save down a pipe, so the kill always
        // comes after at least one, however slow the machine is.
        int saved[2];
        ASSERT_EQ(::pipe(saved), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(saved[0]);
            ::fcntl(saved[1], F_SETFL, O_NONBLOCK);
            auto store = openStore(dir.path());
            auto& so = store->getLocal("mySave");
            for (int n = lastSeen + 1;; ++n) {
                so.data->set("n", Value(n));
                so.data->set("copy", Value(std::string(std::size_t(n % 5000), 'x')));
                so.data->set("check", Value(n));
                so.flush();
                // The first save is on disk before the parent hears of it;
                // the others are killed wherever the writer is.
                if (n == lastSeen + 1) store->waitForWrites();
                const char done = 1;
                [[maybe_unused]] auto ignored = ::write(saved[1], &done, 1);
            }
        }
        ::close(saved[1]);
        char done = 0;
        ASSERT_EQ(::read(saved[0], &done, 1), 1);
        ::close(saved[0]);
        std::this_thread::sleep_for(std::chrono::milliseconds(3 + 7 * round));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);

        auto store = openStore(dir.path());
        for (const auto& entry : fs::directory_iterator(dir.path()))
            EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
        auto& so = store->getLocal("mySave");
        EXPECT_TRUE(so.loadError().empty()) << so.loadError();
        if (so.data->find("n")) {
            const int n = so.data->get("n").asInt();
            EXPECT_EQ(so.data->get("check").asInt(), n);
            EXPECT_EQ(so.data->get("copy").toString().size(), std::size_t(n % 5000));
            EXPECT_GE(n, lastSeen);
            lastSeen = n;
        }
    }
    EXPECT_GE(lastSeen, 0);
}

}  // namespace
