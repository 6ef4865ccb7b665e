#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Result {
    int status = -1;
    std::string out;
    std::string err;
};

std::string slurp(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TempDir {
public:
    TempDir() : path_(fs::temp_directory_path() / ("trelvox-e2e-" + std::to_string(::getpid()))) {
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// Runs the executable with the arguments (no shell) and an environment with
// no display, so nothing here can open a real window or sound device.
Result run(const std::vector<std::string>& args, const TempDir& dir) {
    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                                    std::string("LSAN_OPTIONS=suppressions=") + TRELVOX_LSAN_SUPP};
    for (char** e = environ; *e; ++e) {
        std::string v = *e;
        if (v.rfind("DISPLAY=", 0) == 0 || v.rfind("WAYLAND_DISPLAY=", 0) == 0 || v.rfind("SDL_", 0) == 0 ||
            v.rfind("LSAN_OPTIONS=", 0) == 0)
            continue;
        env.push_back(v);
    }
    std::vector<char*> argv{const_cast<char*>(TRELVOX_EXE)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    fs::path out = dir.path() / "stdout.txt", err = dir.path() / "stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    pid_t pid = 0;
    Result r;
    int rc = posix_spawn(&pid, TRELVOX_EXE, &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = slurp(out);
    r.err = slurp(err);
    return r;
}

// Width and height from a PNG's header chunk; false when it is no PNG.
bool pngSize(const fs::path& p, std::uint32_t& w, std::uint32_t& h) {
    std::string b = slurp(p);
    if (b.size() < 24 || b.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0 || b.compare(12, 4, "IHDR") != 0) return false;
    auto be = [&](std::size_t at) {
        return (std::uint32_t(std::uint8_t(b[at])) << 24) | (std::uint32_t(std::uint8_t(b[at + 1])) << 16) |
               (std::uint32_t(std::uint8_t(b[at + 2])) << 8) | std::uint32_t(std::uint8_t(b[at + 3]));
    };
    w = be(16);
    h = be(20);
    return true;
}

TEST(Trelvox, HeadlessRunsAHundredFramesAndExitsZero) {
    TempDir dir;
    auto r = run({"--headless", "--frames", "100"}, dir);
    EXPECT_EQ(r.status, 0) << r.out << r.err;
}

TEST(Trelvox, ScreenshotIsAPngOfTheWindowSize) {
    TempDir dir;
    fs::path game = dir.path() / "mygame";
    fs::create_directories(game);
    fs::path shot = dir.path() / "shot.png";
    auto r = run({game.string(), "--headless", "--frames", "3", "--screenshot", shot.string()}, dir);
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(pngSize(shot, w, h));
    EXPECT_EQ(w, 640u);
    EXPECT_EQ(h, 480u);
    // Written whole: no temporary file left beside it.
    int files = 0;
    for (const auto& e : fs::directory_iterator(dir.path())) files += e.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 3);  // stdout, stderr, the screenshot
}

TEST(Trelvox, BadArgumentsGiveTheUsageAndStatusTwo) {
    TempDir dir;
    const std::vector<std::vector<std::string>> cases = {
        {"--bogus"},
        {"--headless", "--frames"},
        {"--headless", "--frames", "abc"},
        {"--headless", "--frames", "0"},
        {"--headless", "--frames", "-5"},
        {"--headless", "--screenshot"},
        {"one", "two", "--headless"},
        {(dir.path() / "no-such-folder").string(), "--headless"},
    };
    for (const auto& args : cases) {
        auto r = run(args, dir);
        EXPECT_EQ(r.status, 2) << args.front();
        EXPECT_NE(r.err.find("usage: trelvox"), std::string::npos) << r.err;
    }
}

TEST(Trelvox, NoDisplayPointsToHeadless) {
    TempDir dir;
    auto r = run({"--frames", "1"}, dir);
    EXPECT_NE(r.status, 0);
    EXPECT_NE(r.status, 255);
    EXPECT_NE(r.err.find("--headless"), std::string::npos) << r.err;
}

TEST(Trelvox, UnwritableScreenshotIsAnError) {
    TempDir dir;
    auto r = run({"--headless", "--frames", "1", "--screenshot", (dir.path() / "missing/dir/shot.png").string()}, dir);
    EXPECT_EQ(r.status, 255);
    EXPECT_EQ(r.out.rfind("Error : ", 0), 0u) << r.out;
}

}  // namespace
