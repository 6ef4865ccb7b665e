/*
 * Checks how save names become file names, and how the store reads, writes, sets aside and cleans
 * up those files in a real temporary folder. A name is percent-encoded and given the ending .save;
 * its bytes go to a temporary file that is then renamed over the old save. Several tests therefore
 * compare the folder's exact listing, to see that nothing else was left there. Reads and writes
 * report failure in their result, while encodeName throws on a name it refuses.
 */
#include "platform/storage/SaveStore.h"

#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>

namespace fs = std::filesystem;
using platform::storage::ReadStatus;
using platform::storage::SaveStore;
using platform::storage::StorageError;

namespace {

class TempFolder : public trelvox::testing::TempFolder {
public:
    TempFolder() : trelvox::testing::TempFolder("trelvox-store") {}
};

// Dot files and folders are listed too, so comparing the whole set shows leftover temporaries as
// well as missing saves.
std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// A file that cannot be opened reads as an empty string, so a comparison with expected contents
// also fails when the file is absent.
std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(SaveStoreNames, EncodingKeepsNamesInsideTheFolder) {
    // Letters, digits, '-' and '_' stay; the other bytes here become % and two upper-case hex
    // digits. The percent sign is encoded as well, or decoding would be ambiguous: "%41" becomes
    // %2541, which decodes to "%41" again and not to "A". The length 8 keeps the NUL and what
    // follows it in the name.
    struct Case {
        std::string name, encoded;
    } cases[] = {
        {"mySave", "mySave"},
        {"_jc-Pad_1", "_jc-Pad_1"},
        {"..", "%2E%2E"},
        {"../../etc/passwd", "%2E%2E%2F%2E%2E%2Fetc%2Fpasswd"},
        {"a b", "a%20b"},
        {"%41", "%2541"},
        {std::string("nul\0byte", 8), "nul%00byte"},
        {"\xC3\xA9t\xC3\xA9", "%C3%A9t%C3%A9"},
        {"C:\\x", "C%3A%5Cx"},
    };
    TempFolder tmp;
    SaveStore store(tmp.path());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(SaveStore::encodeName(c.name), c.encoded);
        EXPECT_EQ(SaveStore::decodeName(c.encoded), c.name);
        fs::path p = store.slotPath(c.name);
        EXPECT_EQ(p.parent_path(), tmp.path());
        EXPECT_EQ(p.filename().string().find('/'), std::string::npos);
    }
    // Distinct names never share a file.
    EXPECT_NE(SaveStore::encodeName("a/b"), SaveStore::encodeName("a%2Fb"));
}

// The limit of 200 is on the encoded length, so escaped bytes use it up three times as fast: 66
// dots make 198 and fit, 67 make 201 and do not.
TEST(SaveStoreNames, EmptyAndOverlongNamesAreRefused) {
    EXPECT_THROW(SaveStore::encodeName(""), StorageError);
    EXPECT_THROW(SaveStore::encodeName(std::string(201, 'a')), StorageError);
    EXPECT_THROW(SaveStore::encodeName(std::string(70, '.')), StorageError);  // 210 once encoded
    EXPECT_NO_THROW(SaveStore::encodeName(std::string(200, 'a')));
}

TEST(SaveStoreFolder, UsesXdgDataHomeElseHome) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // Copied at once, because setenv() and unsetenv() may invalidate the pointers getenv()
    // returned.
    std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", "/data/x", 1);
    EXPECT_EQ(SaveStore::defaultFolder("My Game"), fs::path("/data/x/trelvox/My%20Game"));
    ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
    ::setenv("HOME", "/home/u", 1);
    // A relative XDG_DATA_HOME is passed over as if it were unset, and the folder is built from
    // HOME.
    EXPECT_EQ(SaveStore::defaultFolder("g"), fs::path("/home/u/.local/share/trelvox/g"));
    ::unsetenv("XDG_DATA_HOME");
    // The game's name is encoded like a save's, so "../up" stays a single folder below trelvox.
    EXPECT_EQ(SaveStore::defaultFolder("../up"), fs::path("/home/u/.local/share/trelvox/%2E%2E%2Fup"));

    // A variable that was not set is removed again, since an empty value is not the same as none
    // to the tests that follow.
    if (oldXdg)
        ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else
        ::unsetenv("XDG_DATA_HOME");
    if (oldHome)
        ::setenv("HOME", savedHome.c_str(), 1);
    else
        ::unsetenv("HOME");
}

TEST(SaveStoreFiles, RoundTripAfterReopening) {
    TempFolder tmp;
    fs::path folder = tmp.path() / "nested" / "game";
    // The explicit length keeps the bytes after the NUL: 7 of JSON, the NUL, 0xff and 5 of " tail"
    // make 14.
    std::string bytes("{\"a\":1}\0\xff tail", 14);
    {
        // The folder does not exist yet. Reading from it gives Missing, not an error, and it is
        // there once the write has succeeded.
        SaveStore store(folder);
        EXPECT_EQ(store.read("mySave").status, ReadStatus::Missing);
        auto w = store.write("mySave", bytes);
        ASSERT_TRUE(w.ok) << w.message;
    }
    SaveStore reopened(folder);
    auto r = reopened.read("mySave");
    ASSERT_EQ(r.status, ReadStatus::Ok) << r.message;
    EXPECT_EQ(r.bytes, bytes);
    // Overwriting replaces the whole file and leaves no temporary behind.
    ASSERT_TRUE(reopened.write("mySave", "short").ok);
    EXPECT_EQ(reopened.read("mySave").bytes, "short");
    EXPECT_EQ(filesIn(folder), std::set<std::string>{"mySave.save"});
}

TEST(SaveStoreFiles, InjectedFailureKeepsThePreviousSave) {
    TempFolder tmp;
    SaveStore store(tmp.path());
    ASSERT_TRUE(store.write("slot", "old").ok);
    fs::path seen;
    // Returning false makes the write fail at its last step, when the temporary is complete and
    // the old save still stands.
    store.setBeforeRenameHook([&](const fs::path& t) {
        seen = t;
        EXPECT_EQ(readFile(t), "new");  // fully written before the rename
        return false;
    });
    auto w = store.write("slot", "new");
    EXPECT_FALSE(w.ok);
    EXPECT_NE(w.message.find("slot.save"), std::string::npos) << w.message;
    // The temporary has to be in the save's own folder, since rename() cannot cross file systems.
    // The path would still be empty had the hook not run, so this proves that it did.
    EXPECT_EQ(seen.parent_path(), tmp.path());
    EXPECT_EQ(store.read("slot").bytes, "old");
    EXPECT_EQ(filesIn(tmp.path()), std::set<std::string>{"slot.save"});

    store.setBeforeRenameHook(nullptr);
    EXPECT_TRUE(store.write("slot", "new").ok);
    EXPECT_EQ(store.read("slot").bytes, "new");
}

// Unreadable is kept apart from Missing so that a caller does not take a damaged slot for an
// unused one and save over it.
TEST(SaveStoreFiles, UnreadableFilesAreReportedNotEmpty) {
    TempFolder tmp;
    SaveStore store(tmp.path());
    fs::create_directories(store.slotPath("dir"));  // a folder where the file should be
    auto r = store.read("dir");
    EXPECT_EQ(r.status, ReadStatus::Unreadable);
    EXPECT_NE(r.message.find("dir.save"), std::string::npos) << r.message;

    { std::ofstream(store.slotPath("big")) << "x"; }
    fs::resize_file(store.slotPath("big"), SaveStore::kMaxFileSize + 1);  // sparse, cheap
    r = store.read("big");
    EXPECT_EQ(r.status, ReadStatus::Unreadable);
    EXPECT_NE(r.message.find("too large"), std::string::npos) << r.message;
}

// A FIFO in the slot's place is refused at once; opening it to read would
// otherwise wait for a writer forever.
TEST(SaveStoreFiles, AFifoSlotIsRefusedWithoutWaiting) {
    TempFolder tmp;
    SaveStore store(tmp.path());
    fs::path fifo = store.slotPath("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // The read gets its own thread so that a blocked one can be noticed. The future's destructor
    // waits for that thread, so the read must be released before FAIL() leaves the test, or the
    // test would hang there.
    auto pending = std::async(std::launch::async, [&] { return store.read("pipe"); });
    if (pending.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        // Without O_NONBLOCK this open could itself wait, if no reader were there any more.
        int unblock = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);  // lets the blocked read end
        if (unblock >= 0) ::close(unblock);
        FAIL() << "reading a FIFO slot blocked";
    }
    auto r = pending.get();
    EXPECT_EQ(r.status, ReadStatus::Unreadable);
    EXPECT_NE(r.message.find("pipe.save is not a regular file"), std::string::npos) << r.message;
    EXPECT_TRUE(fs::is_fifo(fifo)) << "left where it is";
}

// Temporary files of a write that was killed before its rename are removed
// when a store opens the folder again; those of a running writer stay.
TEST(SaveStoreFiles, TemporariesOfKilledWritesAreRemovedAtTheNextStart) {
    // A child that exits at once supplies a real process id that has ended. It must also be waited
    // for: until then it remains as a zombie and its id still counts as in use.
    pid_t gone = ::fork();
    if (gone == 0) ::_exit(0);
    ASSERT_GT(gone, 0);
    ::waitpid(gone, nullptr, 0);  // a process that no longer runs
    const std::string dead = std::to_string(gone), self = std::to_string(::getpid()),
                      running = std::to_string(::getppid());
    struct Case {
        std::string name;
        bool kept;
    };
    // A temporary goes only if its name has the full form .<name>.save.tmp-<process>-<number> and
    // that process has ended. The last three cases break the form: no number, .txt in place of
    // .save, and no leading dot.
    const Case cases[] = {
        {".mySave.save.tmp-" + dead + "-1", false},
        {".%2E%2E.save.tmp-" + dead + "-12", false},
        {".mySave.save.tmp-" + self + "-3", true},     // this process may be writing it
        {".mySave.save.tmp-" + running + "-1", true},  // so may a running one
        {"mySave.save", true},
        {"mySave.save.corrupt-1", true},
        {".mySave.save.tmp-" + dead, true},  // not a name the store makes
        {".mySave.txt.tmp-" + dead + "-1", true},
        {"notes.tmp-" + dead + "-1", true},
    };
    TempFolder tmp;
    for (const Case& c : cases) std::ofstream(tmp.path() / c.name) << "x";
    // The clean-up happens as the store is made, so the files have to be there before this line.
    SaveStore store(tmp.path());
    std::set<std::string> expected;
    for (const Case& c : cases)
        if (c.kept) expected.insert(c.name);
    EXPECT_EQ(filesIn(tmp.path()), expected);
    EXPECT_EQ(store.read("mySave").bytes, "x");
}

TEST(SaveStoreFiles, WriteIntoAFileInsteadOfAFolderFails) {
    TempFolder tmp;
    { std::ofstream(tmp.path() / "blocker") << "x"; }
    // Making a store on a path that is a regular file does not throw; the failure comes with the
    // write's result.
    SaveStore store(tmp.path() / "blocker");
    auto w = store.write("s", "data");
    EXPECT_FALSE(w.ok);
    EXPECT_FALSE(w.message.empty());
}

// keepAside moves the slot's file to a numbered name and returns the new path, or an empty path
// and a reason if there is no file. The number rises so that an earlier copy is not overwritten.
TEST(SaveStoreFiles, KeepAsideNumbersCopies) {
    TempFolder tmp;
    SaveStore store(tmp.path());
    std::string why;
    EXPECT_TRUE(store.keepAside("none", &why).empty());
    EXPECT_FALSE(why.empty());
    ASSERT_TRUE(store.write("s", "bad1").ok);
    fs::path first = store.keepAside("s");
    ASSERT_TRUE(store.write("s", "bad2").ok);
    fs::path second = store.keepAside("s");
    EXPECT_EQ(first.filename(), "s.save.corrupt-1");
    EXPECT_EQ(second.filename(), "s.save.corrupt-2");
    EXPECT_EQ(readFile(first), "bad1");
    EXPECT_EQ(readFile(second), "bad2");
    EXPECT_FALSE(store.exists("s"));
}

// Joined to the folder unencoded, "../../escape" would climb out of it and "/abs/path" would
// replace it, since appending an absolute path drops what stands before it.
TEST(SaveStoreFiles, HostileNamesWriteInsideTheFolder) {
    TempFolder tmp;
    fs::path folder = tmp.path() / "saves";
    SaveStore store(folder);
    ASSERT_TRUE(store.write("../../escape", "x").ok);
    ASSERT_TRUE(store.write("/abs/path", "y").ok);
    EXPECT_EQ(filesIn(tmp.path()), std::set<std::string>{"saves"});
    EXPECT_EQ(filesIn(folder), (std::set<std::string>{"%2E%2E%2F%2E%2E%2Fescape.save", "%2Fabs%2Fpath.save"}));
    EXPECT_EQ(store.read("../../escape").bytes, "x");
    EXPECT_TRUE(store.remove("/abs/path"));
}
