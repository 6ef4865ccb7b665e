// Writing files so that nothing planted at a name is followed or opened, and
// a replaced file is whole or untouched.
#include "platform/storage/FileWriter.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>

#include "support/TempFolder.h"

namespace fs = std::filesystem;
using platform::storage::isTemporaryName;
using platform::storage::replaceFile;
using platform::storage::ReplaceOptions;
using platform::storage::writeNewFile;

namespace {

class TempFolder : public trelvox::testing::TempFolder {
public:
    TempFolder() : trelvox::testing::TempFolder("trelvox-writer") {}
};

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void writeText(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }

std::set<std::string> filesIn(const fs::path& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

// What stands at a new file's name before it is written: each is refused,
// and neither it nor what it leads to changes.
TEST(WriteNewFile, RefusesAnythingAlreadyAtTheName) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& at, const fs::path& victim)> plant;
    };
    const Case cases[] = {
        {"a link to a file", [](const fs::path& at, const fs::path& victim) { fs::create_symlink(victim, at); }},
        {"a link to nothing", [](const fs::path& at, const fs::path&) { fs::create_symlink("nowhere", at); }},
        {"a file", [](const fs::path& at, const fs::path&) { writeText(at, "kept"); }},
        {"a FIFO", [](const fs::path& at, const fs::path&) { ASSERT_EQ(::mkfifo(at.c_str(), 0600), 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const fs::path victim = tmp.path() / "victim", at = tmp.path() / "out.bin";
        writeText(victim, "victim");
        c.plant(at, victim);
        const auto before = fs::symlink_status(at).type();
        auto w = writeNewFile(at, "new bytes", "output file");
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.message.rfind("Cannot create output file " + at.string() + ": File exists", 0), 0u) << w.message;
        EXPECT_EQ(fs::symlink_status(at).type(), before);
        EXPECT_EQ(readFile(victim), "victim");
    }
}

TEST(WriteNewFile, WritesTheBytesAndSaysWhyItCannot) {
    TempFolder tmp;
    const fs::path file = tmp.path() / "new.bin";
    const std::string bytes("a\0b", 3);
    ASSERT_TRUE(writeNewFile(file, bytes, "output file").ok);
    EXPECT_EQ(readFile(file), bytes);
    auto missing = writeNewFile(tmp.path() / "no" / "such.bin", "x", "output file", 0666, false);
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find(": No such file or directory"), std::string::npos) << missing.message;
}

// A target that is there and is not a regular file is refused and left as it
// is; a FIFO without a reader is not opened (that would wait for ever).
TEST(ReplaceFile, RefusesATargetThatIsNotARegularFile) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& target, const fs::path& folder)> plant;
    };
    const Case cases[] = {
        {"a folder", [](const fs::path& t, const fs::path&) { fs::create_directory(t); }},
        {"a FIFO", [](const fs::path& t, const fs::path&) { ASSERT_EQ(::mkfifo(t.c_str(), 0600), 0); }},
        {"a link to a FIFO",
         [](const fs::path& t, const fs::path& folder) {
             ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
             fs::create_symlink(folder / "pipe", t);
         }},
        {"a link to a device", [](const fs::path& t, const fs::path&) { fs::create_symlink("/dev/null", t); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolder tmp;
        const fs::path target = tmp.path() / "shot.png";
        c.plant(target, tmp.path());
        const auto before = filesIn(tmp.path());
        const auto kind = fs::symlink_status(target).type();
        auto w = replaceFile(target, "png", "image file");
        EXPECT_FALSE(w.ok);
        EXPECT_EQ(w.message, "Image file " + target.string() + " exists and is not a regular file; not replacing it");
        EXPECT_EQ(fs::symlink_status(target).type(), kind);
        EXPECT_EQ(filesIn(tmp.path()), before) << "no temporary file left";
    }
}

// A link to a regular file is replaced by the new file: the rename never
// writes through it, so what it led to is untouched.
TEST(ReplaceFile, ReplacesTheNameNotWhatALinkLeadsTo) {
    TempFolder tmp;
    const fs::path victim = tmp.path() / "victim", target = tmp.path() / "out";
    writeText(victim, "victim");
    fs::create_symlink(victim, target);
    ASSERT_TRUE(replaceFile(target, "new", "output file").ok);
    EXPECT_FALSE(fs::is_symlink(fs::symlink_status(target)));
    EXPECT_EQ(readFile(target), "new");
    EXPECT_EQ(readFile(victim), "victim");
    EXPECT_EQ(filesIn(tmp.path()), (std::set<std::string>{"out", "victim"}));
}

// The temporary file is new each time, beside the target, under a name of the
// process and digits nobody could know ahead; the old fixed name "<file>.tmp"
// planted as a link is neither followed nor touched.
TEST(ReplaceFile, WritesThroughANewTemporaryFileOfAnUnpredictableName) {
    TempFolder tmp;
    const fs::path target = tmp.path() / "shot.png", victim = tmp.path() / "victim";
    writeText(victim, "victim");
    fs::create_symlink(victim, tmp.path() / "shot.png.tmp");
    std::vector<fs::path> seen;
    ReplaceOptions options;
    options.beforeRename = [&](const fs::path& t) {
        seen.push_back(t);
        EXPECT_EQ(fs::symlink_status(t).type(), fs::file_type::regular);
        return true;
    };
    ASSERT_TRUE(replaceFile(target, "one", "image file", options).ok);
    ASSERT_TRUE(replaceFile(target, "two", "image file", options).ok);
    EXPECT_EQ(readFile(target), "two");
    EXPECT_EQ(readFile(victim), "victim");
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_NE(seen[0], seen[1]);
    for (const fs::path& t : seen) {
        EXPECT_EQ(t.parent_path(), tmp.path());
        pid_t writer = 0;
        EXPECT_TRUE(isTemporaryName(t.filename().string(), writer)) << t;
        EXPECT_EQ(writer, ::getpid());
        EXPECT_EQ(t.filename().string().rfind(".shot.png.tmp-" + std::to_string(::getpid()) + "-", 0), 0u) << t;
    }
    EXPECT_EQ(filesIn(tmp.path()), (std::set<std::string>{"shot.png", "shot.png.tmp", "victim"}));
}

TEST(ReplaceFile, AFailedWriteKeepsTheOldFileAndSaysWhy) {
    TempFolder tmp;
    const fs::path target = tmp.path() / "out";
    writeText(target, "old");
    ReplaceOptions refuse;
    refuse.beforeRename = [](const fs::path&) { return false; };
    auto w = replaceFile(target, "new", "output file", refuse);
    EXPECT_FALSE(w.ok);
    EXPECT_EQ(readFile(target), "old");
    EXPECT_EQ(filesIn(tmp.path()), std::set<std::string>{"out"});

    auto missing = replaceFile(tmp.path() / "no" / "out", "x", "output file");
    EXPECT_FALSE(missing.ok);
    EXPECT_NE(missing.message.find(": No such file or directory"), std::string::npos) << missing.message;
}

}  // namespace
