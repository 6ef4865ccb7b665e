#pragma once

// Checks that need an ordinary user: root reads every file and writes into
// every folder whatever their modes, and the tests run as root in CI. There
// the check runs in a child process as the user nobody, given the folder the
// test made its files in; for anyone else it runs here.

#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

namespace trelvox::testing {

inline constexpr uid_t kNobody = 65534;

// In the child: the folder and all it holds become nobody's (their modes
// stay), this process becomes nobody, and the check's failures go to
// standard error, where the test reports them; the exit status tells.
[[noreturn]] inline void checkAsNobody(const std::filesystem::path& folder, const std::function<void()>& check) {
    std::error_code ec;
    auto own = [](const std::filesystem::path& p) { return ::lchown(p.c_str(), kNobody, kNobody) == 0; };
    bool owned = own(folder);
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
        owned = own(it->path()) && owned;
    if (!owned || ec) {
        std::fprintf(stderr, "cannot hand %s to nobody\n", folder.c_str());
        std::_Exit(2);
    }
    if (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0) {
        std::fprintf(stderr, "cannot become nobody\n");
        std::_Exit(2);
    }
    if (::access(folder.c_str(), R_OK | X_OK) != 0) {
        std::fprintf(stderr, "nobody cannot reach %s: a folder above it is closed\n", folder.c_str());
        std::_Exit(2);
    }
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        check();
    }
    for (int i = 0; i < results.size(); ++i) {
        const ::testing::TestPartResult& r = results.GetTestPartResult(i);
        std::fprintf(stderr, "%s:%d: %s\n", r.file_name() ? r.file_name() : "?", r.line_number(), r.message());
    }
    std::fflush(stderr);
    std::_Exit(results.size() == 0 ? 0 : 1);
}

// Runs the check (gtest assertions) as an ordinary user.
inline void expectAsOrdinaryUser(const std::filesystem::path& folder, const std::function<void()>& check) {
    if (::geteuid() != 0) {
        check();
        return;
    }
    // The child starts afresh and runs the test again up to here: no thread
    // of this process is missing in it.
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(checkAsNobody(folder, check), ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

}  // namespace trelvox::testing
