#pragma once

// What the frame benchmarks share: applications that run frames as fast as
// they can, the frame timing (200 frames after 50 of warm-up, as the LÖVE
// peer measures), the report of the median, the 95th percentile and the
// worst frame, and the search for the largest N whose frames stay within
// 16.7 ms. A run, and a whole search, keeps one application (one window):
// opening and closing many windows in one process is what makes SDL lose
// its display now and then.

#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "platform/app/Application.h"

namespace bench {

constexpr int kWarmUp = 50;
constexpr int kFrames = 200;
constexpr double kBudgetMs = 1000.0 / 60.0;

// Frames as fast as they can run: no vsync, no waiting for the next frame.
// Headless, the virtual clock still moves by `frameRate` each frame.
inline platform::app::WindowConfig unpaced(double frameRate = 1e6) {
    platform::app::WindowConfig c;
    c.vsync = false;
    c.frameRate = frameRate;
    c.resizable = false;
    return c;
}

// Windowed needs a display (run under xvfb-run -a -s "-screen 0 1024x768x24").
inline std::unique_ptr<platform::app::Application> openApplication(bool windowed,
                                                                   const platform::app::WindowConfig& config) {
    if (!windowed) return platform::app::Application::createHeadless(config);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return platform::app::Application::createWindowed(config);
}

// One bunny of the bunnymark workload on its 640 x 480 stage: it falls,
// bounces off the walls and the floor (the stage less its 26 x 37 size)
// and now and then jumps.
struct BunnyMotion {
    double x, y, vx, vy;

    // A frame's move; `random()` gives a number in [0, 1).
    template <class Random>
    void step(Random&& random) {
        x += vx;
        y += vy;
        vy += 0.75;
        if (x > 614) {
            vx = -vx;
            x = 614;
        } else if (x < 0) {
            vx = -vx;
            x = 0;
        }
        if (y > 443) {
            vy = -vy * 0.85;
            y = 443;
            if (random() > 0.5) vy -= random() * 6;
        } else if (y < 0) {
            vy = 0;
            y = 0;
        }
    }
};

// The milliseconds a processor-time clock reads: CLOCK_PROCESS_CPUTIME_ID
// counts every thread, CLOCK_THREAD_CPUTIME_ID the caller's alone; neither
// moves while other processes have the processor.
inline double cpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double percentile(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size() - 1) + 0.5))];
}

// A run's frames: their milliseconds, sorted, and, where an engine runs in
// them, the engine steps each frame ran, sorted too. A frame that runs late
// makes the next one run more steps to catch up (up to 20, the engine's cap
// of 200 ms on a frame), so a frame time means little without its steps.
struct FrameRun {
    std::vector<double> ms;
    std::vector<int> steps;
};

// Runs `frame` warmUp times, then `count` times timed. `steps()`, given,
// tells the engine steps run since it was last asked.
template <class Frame, class Steps>
FrameRun timeFrames(Frame&& frame, int warmUp, int count, Steps&& steps) {
    for (int i = 0; i < warmUp; ++i) frame();
    FrameRun run;
    run.ms.reserve(std::size_t(count));
    steps();
    for (int i = 0; i < count; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        frame();
        run.ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        if (int n = steps(); n >= 0) run.steps.push_back(n);
    }
    std::sort(run.ms.begin(), run.ms.end());
    std::sort(run.steps.begin(), run.steps.end());
    return run;
}

// Without an engine to count the steps of.
template <class Frame>
FrameRun timeFrames(Frame&& frame, int warmUp, int count) {
    return timeFrames(std::forward<Frame>(frame), warmUp, count, [] { return -1; });
}

inline void report(benchmark::State& state, const FrameRun& run) {
    const std::vector<double>& ms = run.ms;
    state.SetIterationTime(percentile(ms, 0.5) / 1000);
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
    // A stall of one frame hides in the median and the 95th percentile.
    state.counters["max_ms"] = ms.back();
    if (run.steps.empty()) return;
    double total = 0;
    for (int n : run.steps) total += n;
    // The frame time over the steps it ran: what one step's frame costs once catch-up is taken out.
    state.counters["ms_per_step"] = total > 0 ? std::accumulate(ms.begin(), ms.end(), 0.0) / total : 0;
    state.counters["steps_median"] = run.steps[run.steps.size() / 2];
    state.counters["steps_max"] = run.steps.back();
    state.counters["steps_mean"] = total / double(run.steps.size());
}

// A window that cannot be opened skips the run rather than ending them all.
template <class Run>
void guarded(benchmark::State& state, Run&& run) {
    try {
        run();
    } catch (const platform::app::WindowError& e) {
        state.SkipWithError(e.what());
    }
}

// The largest N (to the nearest 1,000) whose 95th-percentile frame stays
// within 16.7 ms: doubling from 10,000, then halving the gap. `frames(n,
// warmUp, count)` gives the sorted frame times at N. A run that misses is
// run once more, so that one burst of another process's work on a shared
// machine does not end the search.
template <class Frames>
int largestN(Frames&& frames) {
    auto fits = [&](int n) {
        for (int attempt = 0; attempt < 2; ++attempt)
            if (percentile(frames(n, 30, kFrames).ms, 0.95) <= kBudgetMs) return true;
        return false;
    };
    int lo = 0, hi = 10000;
    while (fits(hi) && hi < 1280000) {
        lo = hi;
        hi *= 2;
    }
    while (hi - lo > 1000) {
        int mid = (lo + hi) / 2 / 1000 * 1000;
        (fits(mid) ? lo : hi) = mid;
    }
    return lo;
}

// The frame benchmark at N = 1,000 to 50,000 and its largest-N search, as
// "<name>/<headless|windowed>"; `frames(app, n, warmUp, count)` gives the
// FrameRun of N on `app`, and leaves its stage as it found it.
// Headless, the application's clock moves by `headlessFrameRate` a frame.
// Windowed runs only where a display is.
template <class Frames>
void registerFrameBenchmarks(const std::string& name, Frames frames, double headlessFrameRate = 1e6) {
    for (bool windowed : {false, true}) {
        if (windowed && !std::getenv("DISPLAY")) continue;
        const std::string kind = windowed ? "windowed" : "headless";
        const platform::app::WindowConfig config = unpaced(windowed ? 1e6 : headlessFrameRate);
        benchmark::RegisterBenchmark((name + "/" + kind).c_str(),
                                     [frames, windowed, config](benchmark::State& state) {
                                         for (auto _ : state)
                                             guarded(state, [&] {
                                                 auto app = openApplication(windowed, config);
                                                 report(state, frames(*app, int(state.range(0)), kWarmUp, kFrames));
                                             });
                                     })
            ->ArgName("n")
            ->Arg(1000)
            ->Arg(10000)
            ->Arg(30000)
            ->Arg(50000)
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "LargestN/" + kind).c_str(),
                                     [frames, windowed, config](benchmark::State& state) {
                                         for (auto _ : state)
                                             guarded(state, [&] {
                                                 auto app = openApplication(windowed, config);
                                                 state.SetIterationTime(1);
                                                 state.counters["largest_n"] = largestN(
                                                     [&](int n, int w, int c) { return frames(*app, n, w, c); });
                                             });
                                     })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace bench
