// Saves written on the writer's thread: the caller only hands them over, the
// newest bytes of a slot replace those whose write has not begun, reads see
// what is in hand, and whoever waits finds every write done.
#include "platform/storage/SaveWriter.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/storage/SaveStore.h"
#include "support/SaveGate.h"
#include "support/TempFolder.h"

namespace fs = std::filesystem;
using platform::storage::ReadStatus;
using platform::storage::SaveStore;
using platform::storage::SaveWriter;
using trelvox::testing::SaveGate;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class SaveWriterTest : public ::testing::Test {
protected:
    SaveWriterTest() : store(tmp.path()) {
        SaveWriter::get().takeFailures();
        store.setBeforeRenameHook(gate.hook());
    }
    ~SaveWriterTest() override {
        gate.open();
        store.waitForWrites();
        SaveWriter::get().takeFailures();
        EXPECT_FALSE(gate.timedOut());
    }
    trelvox::testing::TempFolder tmp{"trelvox-writer"};
    SaveGate gate;
    SaveStore store;
};

}  // namespace

// The caller goes on while the disk is slow; the slot's last save wins, and
// the saves whose writes had not begun are never written.
TEST_F(SaveWriterTest, HandsOverAtOnceAndTheNewestSaveWins) {
    ASSERT_TRUE(SaveStore(tmp.path()).write("slot", "old").ok);
    ASSERT_TRUE(store.submit("slot", "first").ok);
    gate.waitForAWrite();  // the first one is being written, held before its rename
    for (const char* bytes : {"second", "third", "fourth"}) ASSERT_TRUE(store.submit("slot", bytes).ok);
    EXPECT_EQ(readFile(store.slotPath("slot")), "old") << "nothing renamed yet";
    // Any store of the folder reads what the slot is about to hold.
    auto r = SaveStore(tmp.path()).read("slot");
    ASSERT_EQ(r.status, ReadStatus::Ok);
    EXPECT_EQ(r.bytes, "fourth");

    gate.open();
    store.waitForWrites();
    EXPECT_EQ(gate.written(), (std::vector<std::string>{"first", "fourth"}));
    EXPECT_EQ(readFile(store.slotPath("slot")), "fourth");
    EXPECT_TRUE(SaveWriter::get().takeFailures().empty());
    for (const auto& e : fs::directory_iterator(tmp.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

// One write at a time, in the order the slots were handed over; a slot
// handed over again while its write runs is written again after the others.
TEST_F(SaveWriterTest, WritesSlotsInTurn) {
    ASSERT_TRUE(store.submit("a", "a1").ok);
    gate.waitForAWrite();
    ASSERT_TRUE(store.submit("b", "b1").ok);
    ASSERT_TRUE(store.submit("a", "a2").ok);
    ASSERT_TRUE(store.submit("c", "c1").ok);
    ASSERT_TRUE(store.submit("b", "b2").ok);
    gate.open();
    store.waitForWrites();
    EXPECT_EQ(gate.written(), (std::vector<std::string>{"a1", "b2", "a2", "c1"}));
    EXPECT_EQ(readFile(store.slotPath("a")), "a2");
    EXPECT_EQ(readFile(store.slotPath("b")), "b2");
}

// A write that fails on the writer's thread keeps the last save and is
// reported to whoever takes the failures, naming the file.
TEST_F(SaveWriterTest, AFailedWriteKeepsTheLastSaveAndIsReported) {
    ASSERT_TRUE(SaveStore(tmp.path()).write("slot", "old").ok);
    ASSERT_TRUE(store.submit("slot", "new").ok);
    gate.open(false);
    store.waitForWrites();
    EXPECT_EQ(readFile(store.slotPath("slot")), "old");
    EXPECT_EQ(store.read("slot").bytes, "old") << "nothing in hand any more";
    ASSERT_TRUE(SaveWriter::get().hasFailures());
    auto failures = SaveWriter::get().takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].file, store.slotPath("slot"));
    EXPECT_NE(failures[0].message.find("slot.save"), std::string::npos) << failures[0].message;
    EXPECT_FALSE(SaveWriter::get().hasFailures());
}

// What the hand-over can see is refused there, and nothing is handed over.
TEST_F(SaveWriterTest, WhatCannotBeWrittenIsRefusedAtTheHandOver) {
    fs::create_directories(store.slotPath("folder"));
    { std::ofstream(tmp.path() / "file") << "x"; }
    struct Case {
        const char* what;
        SaveStore store;
        std::string slot;
        std::size_t size;
        const char* says;
    };
    const Case cases[] = {
        {"a folder in the slot's place", SaveStore(tmp.path()), "folder", 4, "is not a regular file"},
        {"a file in the folder's place", SaveStore(tmp.path() / "file"), "slot", 4, "save folder"},
        {"an empty name", SaveStore(tmp.path()), "", 4, "Empty save name"},
        {"too large", SaveStore(tmp.path()), "big", std::size_t(SaveStore::kMaxFileSize) + 1, "more than"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveStore s = c.store;
        auto w = s.submit(c.slot, std::string(c.size, 'x'));
        EXPECT_FALSE(w.ok);
        EXPECT_NE(w.message.find(c.says), std::string::npos) << w.message;
    }
    EXPECT_TRUE(fs::is_directory(store.slotPath("folder"))) << "left as it was";
    EXPECT_FALSE(fs::exists(store.slotPath("big")));
    gate.open();
    store.waitForWrites();
    EXPECT_TRUE(gate.written().empty());
}

// Moving a slot aside, removing it or writing it at once waits for its
// write in hand, which would otherwise land after them.
TEST_F(SaveWriterTest, WhatReplacesTheFileWaitsForTheWriteInHand) {
    for (const char* step : {"keepAside", "remove", "write"}) {
        SCOPED_TRACE(step);
        SaveGate later;
        SaveStore s(tmp.path());
        s.setBeforeRenameHook(later.hook());
        ASSERT_TRUE(s.submit("slot", "handed over").ok);
        later.waitForAWrite();
        // Opened a little later, so that a step that did not wait would run first.
        std::thread opener([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            later.open();
        });
        const std::string what = step;
        SaveStore direct(tmp.path());
        if (what == "keepAside") {
            const fs::path aside = direct.keepAside("slot");
            EXPECT_EQ(readFile(aside), "handed over");
            EXPECT_FALSE(fs::exists(direct.slotPath("slot")));
            fs::remove(aside);
        } else if (what == "remove") {
            EXPECT_TRUE(direct.remove("slot"));
            EXPECT_FALSE(fs::exists(direct.slotPath("slot")));
        } else {
            ASSERT_TRUE(direct.write("slot", "written at once").ok);
            EXPECT_EQ(readFile(direct.slotPath("slot")), "written at once");
        }
        opener.join();
    }
}

// A child of fork() has nothing of its parent's in hand and writes its own
// saves on a writer of its own.
TEST_F(SaveWriterTest, AForkedChildWritesItsOwnSaves) {
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "ThreadSanitizer ends a child of a threaded fork that starts a thread";
#endif
    ASSERT_TRUE(store.submit("parent", "parent's").ok);
    gate.waitForAWrite();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveStore own(tmp.path());
        const bool clean = !own.exists("parent") && own.submit("child", std::string(1 << 20, 'c')).ok;
        own.waitForWrites();
        // Without the parent's exit handlers: the leak checker would count
        // what the parent's threads held.
        ::_exit(clean ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(readFile(store.slotPath("child")) == std::string(1 << 20, 'c')) << "the child's save, whole";
    gate.open();
    store.waitForWrites();
    EXPECT_EQ(readFile(store.slotPath("parent")), "parent's");
}
