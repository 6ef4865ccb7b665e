/*
 * Checks clocks, seeded random numbers, URL opening, process ending and resident memory through
 * the platform layer's public calls. Each test builds its own objects, so no test needs another to
 * run first. The URL tests hand the opener a lambda as launcher and look at what reached it, while
 * the process test forks and judges the child by its pipe output and exit status. The memory tests
 * compare readings for the whole process, so they allow wide margins instead of exact sizes.
 */
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/system/Clock.h"
#include "platform/system/Process.h"
#include "platform/system/Random.h"
#include "platform/system/Sanitizer.h"
#include "platform/system/UrlOpener.h"

namespace {

using namespace platform::system;

TEST(VirtualClock, MovesOnlyWhenAdvancedAndNeverBackwards) {
    VirtualClock clock;
    EXPECT_EQ(clock.nowMs(), 0);
    clock.advance(1000.0 / 65.0);
    EXPECT_EQ(clock.nowMs(), 15);
    clock.advance(1000.0 / 65.0);
    // Rounding to nearest would give 31 here; the first step, 15.38, gives 15 either way.
    EXPECT_EQ(clock.nowMs(), 30);  // 30.77 floored
    // None of these three steps may change the time. A NaN or an infinity added once would stay in
    // the sum for good.
    clock.advance(-50);
    clock.advance(std::numeric_limits<double>::quiet_NaN());
    clock.advance(std::numeric_limits<double>::infinity());
    EXPECT_NEAR(clock.nowMsExact(), 2000.0 / 65.0, 1e-9);
}

TEST(RealClock, IsMonotonic) {
    RealClock clock;
    double a = clock.nowMsExact();
    double b = clock.nowMsExact();
    EXPECT_GE(a, 0.0);
    // Equality is allowed, as two quick reads can fall on the same tick.
    EXPECT_GE(b, a);
    EXPECT_GE(clock.nowMs(), 0);
}

TEST(Random, SeededSequenceRepeatsAndStaysInRange) {
    Random a(42), b(42), c(43);
    std::vector<double> first;
    bool differs = false;
    for (int i = 0; i < 10000; ++i) {
        double x = a.next();
        ASSERT_GE(x, 0.0);
        ASSERT_LT(x, 1.0);
        first.push_back(x);
        EXPECT_EQ(x, b.next());
        // One differing draw is enough, since two seeds may agree on a single value by chance.
        if (c.next() != x) differs = true;
    }
    EXPECT_TRUE(differs);
    // Seeding again after 10000 draws must rewind the whole sequence, whatever state the generator
    // had reached.
    a.seed(42);
    for (double x : first) ASSERT_EQ(a.next(), x);
}

TEST(Random, IsRoughlyUniform) {
    Random r(7);
    int buckets[10] = {};
    const int n = 100000;
    // The index stays within 0 to 9 because next() is below 1: 0.37 counts in bucket 3, while 1.0
    // would write past the array.
    for (int i = 0; i < n; ++i) buckets[static_cast<int>(r.next() * 10)]++;
    // Each bucket expects 10000 and may be off by 1000, about ten standard deviations. The fixed
    // seed makes the outcome repeatable.
    for (int count : buckets) EXPECT_NEAR(count, n / 10, n / 100);
}

TEST(UrlOpener, AcceptsOnlyWebLinks) {
    struct Case {
        const char* url;
        bool ok;
    };
    const Case cases[] = {
        {"http://example.com", true},
        {"https://example.com/path?q=1&r=2#x", true},
        {"HTTPS://Example.com", true},
        {"https://example.com/a;b$(c)`d`|e", true},  // odd but harmless: one argument
        {"", false},
        {"http://", false},
        {"https:///etc/passwd", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.com", false},
        {"mailto:a@b.c", false},
        {"example.com", false},
        {"/usr/bin/xterm", false},
        {" https://example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\nrm -rf ~", false},
        {"https://example.com/\t", false},
        {"httpx://example.com", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> launched;
        // The launcher reports success, so a false from open() comes from the URL check.
        SystemUrlOpener opener([&](const std::string& u) {
            launched.push_back(u);
            return true;
        });
        EXPECT_EQ(opener.open(c.url), c.ok) << c.url;
        if (c.ok) {
            // Handed over unchanged, as the single argument of the launcher.
            EXPECT_EQ(launched, std::vector<std::string>{c.url});
        } else {
            // The return value alone would not show that a refused link stayed away from the
            // launcher.
            EXPECT_TRUE(launched.empty()) << c.url;
        }
    }
}

TEST(UrlOpener, LauncherFailureIsReported) {
    SystemUrlOpener opener([](const std::string&) { return false; });
    // The URL is one the table above accepts, so the false must come from the launcher.
    EXPECT_FALSE(opener.open("https://example.com"));
}

TEST(UrlOpener, RecordingOpenerKeepsOpenedAndRefused) {
    RecordingUrlOpener rec;
    EXPECT_TRUE(rec.open("https://a.example"));
    EXPECT_FALSE(rec.open("file:///x"));
    EXPECT_TRUE(rec.open("http://b.example/p"));
    EXPECT_EQ(rec.opened(), (std::vector<std::string>{"https://a.example", "http://b.example/p"}));
    EXPECT_EQ(rec.refused(), (std::vector<std::string>{"file:///x"}));
}

TEST(EndProcess, WritesWhatIsBufferedAndEndsWithTheStatus) {
    // 255 is the largest status that WEXITSTATUS can give back, as it holds eight bits.
    for (int status : {0, 3, 255}) {
        SCOPED_TRACE(status);
        int out[2];
        ASSERT_EQ(::pipe(out), 0);
        std::fflush(nullptr);  // the child must not write the parent's buffers again
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(out[0]);
            // Fully buffered, on standard output and on a stream of its own:
            // nothing reaches the pipe before a flush.
            ::dup2(out[1], STDOUT_FILENO);
            // Both texts are far shorter than 4096 bytes, so a full buffer can't push them out
            // early.
            std::setvbuf(stdout, nullptr, _IOFBF, 4096);
            std::FILE* own = ::fdopen(out[1], "w");
            std::setvbuf(own, nullptr, _IOFBF, 4096);
            std::fputs("[standard output]", stdout);
            std::fputs("[own stream]", own);
            // The child must end here; if it returned, it would run the parent's half of the test.
            endProcess(status);
        }
        ::close(out[1]);
        std::string got;
        char buf[256];
        // read() returns 0 once no write end is open, which takes both the parent's close above
        // and the child's end. Without that close the loop would wait forever.
        for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) got.append(buf, std::size_t(n));
        ::close(out[0]);
        int wstatus = 0;
        ASSERT_EQ(::waitpid(child, &wstatus, 0), child);
        // WEXITSTATUS has a meaning only after a normal exit, not after death by a signal.
        ASSERT_TRUE(WIFEXITED(wstatus));
        EXPECT_EQ(WEXITSTATUS(wstatus), status);
        EXPECT_NE(got.find("[standard output]"), std::string::npos) << got;
        EXPECT_NE(got.find("[own stream]"), std::string::npos) << got;
        // The two texts make 17 + 12 = 29 bytes, so a text written twice fails here. Their order
        // is left open.
        EXPECT_EQ(got.size(), std::string("[standard output][own stream]").size()) << got;
    }
}

TEST(ResidentMemory, GrowsWithMemoryTouched) {
    const std::size_t before = residentBytes();
    ASSERT_GT(before, 0u);
    constexpr std::size_t kTouched = 64u << 20;
    // Filling with 1 writes to every page, which makes the 64 MiB resident and not merely
    // reserved.
    std::vector<char> block(kTouched, 1);
    const std::size_t after = residentBytes();
    EXPECT_GE(after, before + kTouched / 2) << "the pages written are resident";
    EXPECT_EQ(block[kTouched - 1], 1);
}

TEST(ResidentMemory, FreedHeapBetweenLiveBlocksIsGivenBack) {
    if (kAddressSanitizer) GTEST_SKIP() << "the sanitizer's heap keeps freed memory in quarantine";
    // Blocks under the heap's mapping threshold, each followed by a small one
    // kept: freed, they are holes the heap's top never reaches, resident until
    // given back.
    constexpr std::size_t kBlock = 64u << 10, kBlocks = 512;
    std::vector<std::unique_ptr<char[]>> freed, kept;
    for (std::size_t i = 0; i < kBlocks; ++i) {
        freed.emplace_back(new char[kBlock]);
        // Untouched pages might never become resident, and freeing them would then show no drop.
        std::fill_n(freed.back().get(), kBlock, char(i));
        kept.emplace_back(new char[64]);
    }
    freed.clear();
    // Read after the blocks are freed, so a later drop is due to giving pages back and not to the
    // deletes.
    const std::size_t before = residentBytes();
    ASSERT_GT(before, 0u);
    giveBackFreedHeap();
    giveBackFreedHeap();  // while the first may still run: taken once it ends
    std::size_t after = before;
    // Polls for up to 200 x 10 ms, about 2 s, and stops early once 16 of the 32 MiB are gone.
    // Adding to after, rather than subtracting it from before, avoids unsigned wrap-around if
    // memory has grown.
    for (int i = 0; i < 200 && after + kBlock * kBlocks / 2 > before; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        after = residentBytes();
    }
    EXPECT_LE(after + kBlock * kBlocks / 2, before) << "half the freed blocks' pages went back";
    EXPECT_EQ(kept.size(), kBlocks);
}

}  // namespace
