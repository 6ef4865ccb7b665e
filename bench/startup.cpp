// links: trelvox_engine
// Whole-program benchmark: the trelvox executable started headless on its
// default game folder, run for one frame and waited for. The time covers the
// process start, the configuration, the data files, the first scene, one
// frame and the exit.
//
//   bench_startup [--trelvox=PATH] [benchmark options]
// Without --trelvox the executable is looked for in the build folder, two
// levels above this benchmark (build/<name>/bench/bench_startup).
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string trelvoxPath;

// Runs the executable once with the arguments, its output thrown away;
// returns its exit status (-1 when it could not be run or did not exit).
int runOnce(const std::vector<std::string>& args) {
    std::vector<char*> argv{trelvoxPath.data()};
    std::vector<std::string> owned = args;
    for (auto& a : owned) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::vector<std::string> env = {"SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy"};
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "SDL_", 4) != 0) env.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& v : env) envp.push_back(v.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int rc = posix_spawn(&pid, trelvoxPath.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (rc != 0) return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_StartToFirstFrame(benchmark::State& state) {
    const std::vector<std::string> args = {"--headless", "--frames", std::to_string(state.range(0))};
    for (auto _ : state) {
        int status = runOnce(args);
        if (status != 0) {
            state.SkipWithError(
                ("trelvox exited with status " + std::to_string(status) + " (" + trelvoxPath + ")").c_str());
            break;
        }
    }
}
// One frame is the start-up; a hundred show what the frames add to it.
BENCHMARK(BM_StartToFirstFrame)->Arg(1)->Arg(100)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    std::vector<char*> rest{argv[0]};
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--trelvox=", 10) == 0)
            trelvoxPath = argv[i] + 10;
        else
            rest.push_back(argv[i]);
    }
    if (trelvoxPath.empty()) {
        std::error_code ec;
        fs::path self = fs::read_symlink("/proc/self/exe", ec);
        if (ec) self = fs::absolute(argv[0]);
        trelvoxPath = (self.parent_path().parent_path() / "trelvox").string();
    }
    int n = int(rest.size());
    benchmark::Initialize(&n, rest.data());
    if (benchmark::ReportUnrecognizedArguments(n, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
