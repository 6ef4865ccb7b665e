// What a long build says on a terminal, and that it says nothing elsewhere.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>

#include "compiler/Progress.h"

namespace compiler::testing {
namespace {

// What is waiting to be read on a descriptor, without blocking.
std::string drain(int fd) {
    std::string out;
    char buf[512];
    pollfd ready{fd, POLLIN, 0};
    while (::poll(&ready, 1, 50) > 0) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n <= 0) break;
        out.append(buf, std::size_t(n));
    }
    return out;
}

TEST(Progress, ALongBuildSaysWhatItDoesOnATerminal) {
    int master = ::posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    ASSERT_EQ(::grantpt(master), 0);
    ASSERT_EQ(::unlockpt(master), 0);
    int terminal = ::open(::ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(terminal, 0);
    {
        Progress progress(terminal, std::chrono::milliseconds(0));
        ASSERT_TRUE(progress.on());
        progress.phase("scenes");
        progress.files(3, 10);  // within a tenth of a second of the last: not shown
        progress.phase("drawing and encoding");
        EXPECT_EQ(drain(master), "\r\033[Kqel build: scenes\r\033[Kqel build: drawing and encoding, 3 of 10 files");
    }
    EXPECT_EQ(drain(master), "\r\033[K") << "the line is cleared at the end";
    {
        // A short build says nothing at all.
        Progress progress(terminal, std::chrono::seconds(60));
        progress.phase("scenes");
        progress.files(1, 2);
    }
    EXPECT_EQ(drain(master), "");
    ::close(terminal);
    ::close(master);
}

TEST(Progress, APipeOrAFileHearsNothing) {
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    {
        Progress progress(pipeEnds[1], std::chrono::milliseconds(0));
        EXPECT_FALSE(progress.on());
        progress.phase("scenes");
        progress.files(1, 2);
    }
    ::close(pipeEnds[1]);
    char c;
    EXPECT_EQ(::read(pipeEnds[0], &c, 1), 0);
    ::close(pipeEnds[0]);
}

}  // namespace
}  // namespace compiler::testing
