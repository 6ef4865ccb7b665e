// The run record's file: what it takes, and a write that fails.
#include "trelvox/engine/RecordFile.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>

#include "support/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using trelvox::engine::RecordFile;
using trelvox::testing::TempFolder;

// Reads the file's bytes unchanged. A file that cannot be opened gives an empty string, not an
// error.
std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Gives the constructor's message, or an empty string if the file opened. Only std::runtime_error
// is caught; another exception type fails the test.
std::string openError(const fs::path& path) {
    try {
        RecordFile file(path);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "";
}

TEST(RecordFile, TakesARegularOrANewFileOnly) {
    TempFolder dir;
    const fs::path existing = dir.path() / "old.jsonl", link = dir.path() / "link.jsonl",
                   fifo = dir.path() / "pipe.jsonl";
    // The temporary stream closes at the end of this statement, so the text is on disk before a
    // RecordFile opens the path.
    std::ofstream(existing) << "what an earlier run wrote\n";
    fs::create_symlink(existing, link);
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    struct Case {
        fs::path path;
        std::string reason;  // empty: taken
    };
    // Order matters little but shows more: the link case reopens the file that the case before it
    // filled, so appending would leave four lines, not two.
    const Case cases[] = {
        {dir.path() / "new.jsonl", ""},
        {existing, ""},
        {link, ""},
        {"/dev/full", "not a regular file"},
        // With no reader, an open for writing would wait for ever.
        {fifo, "not a regular file"},
        {dir.path(), "not a regular file"},
        {dir.path() / "no" / "run.jsonl", "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        if (!c.reason.empty()) {
            EXPECT_EQ(openError(c.path), "Cannot write the record file " + c.path.string() + ": " + c.reason);
            continue;
        }
        {
            // The inner block closes the file before it is read back.
            RecordFile file(c.path);
            EXPECT_TRUE(file.write(R"({"frame":0})"));
            EXPECT_TRUE(file.write(R"({"frame":1})"));
            EXPECT_FALSE(file.failed());
        }
        EXPECT_EQ(slurp(c.path), "{\"frame\":0}\n{\"frame\":1}\n") << "an earlier file is emptied first";
    }
    EXPECT_TRUE(fs::is_fifo(fifo)) << "left as it was";
}

// A full disk, as a file-size limit gives it to the one process.
TEST(RecordFile, AFailedWriteIsKeptAndTheLinesAfterItDropped) {
    TempFolder dir;
    const fs::path path = dir.path() / "run.jsonl";
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Without, the limit's signal would end the test.
    struct sigaction ignore {
    }, before{};
    // With the signal ignored, a write beyond the limit fails with an error code instead.
    ignore.sa_handler = SIG_IGN;
    ASSERT_EQ(::sigaction(SIGXFSZ, &ignore, &before), 0);
    // With its line end each write is 31 bytes. Under the limit of 40 the first fits and the
    // second has room for only 9.
    const std::string line(30, 'x');
    // Each starts as the opposite of what is expected, so a result never assigned fails.
    bool first = false, second = true, third = true;
    std::string error;
    {
        RecordFile file(path);
        rlimit small = saved;
        // Only the soft limit drops; the hard one stays, so the saved value can be restored.
        small.rlim_cur = 40;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
        // Results are kept and checked later, since the limit binds the whole process, including
        // test output sent to a file.
        first = file.write(line);
        second = file.write(line);
        third = file.write("{}");
        ::setrlimit(RLIMIT_FSIZE, &saved);
        error = file.error();
    }
    ::sigaction(SIGXFSZ, &before, nullptr);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_FALSE(third);
    EXPECT_EQ(error, "Cannot write the record file " + path.string() + ": File too large");
    EXPECT_EQ(fs::file_size(path), 40u) << "what fitted stays";
}

}  // namespace
