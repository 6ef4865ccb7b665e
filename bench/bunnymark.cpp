// links: platform_app
// The bunnymark: N 26 x 37 alpha sprites moving with velocity and gravity,
// bouncing at the edges of 640 x 480, all drawn every frame, through the
// display list and the application's real frame path: events, "enterFrame"
// with the bunnies' update, the render into the kept frame and, when a
// window can be opened (run under xvfb-run -a -s "-screen 0 1024x768x24"),
// the presenting. Each run times 200 frames after 50 of warm-up, as the LÖVE
// peer does; "Time" is the median frame, p95_ms the 95th percentile.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/app/Application.h"
#include "platform/display/Bitmap.h"

namespace {

using namespace platform;

constexpr int kWarmUp = 50;
constexpr int kFrames = 200;
constexpr double kBudgetMs = 1000.0 / 60.0;

std::shared_ptr<display::BitmapData> bunnyImage() {
    auto img = std::make_shared<display::BitmapData>(26, 37, true, 0);
    for (int y = 0; y < 37; ++y)
        for (int x = 0; x < 26; ++x) {
            double dx = x - 13.0, dy = y - 18.0;
            if (dx * dx / 169 + dy * dy / 324 < 1) img->setPixel32(x, y, 0xFFFFCCE5);
        }
    return img;
}

struct Bunny {
    display::Bitmap* bitmap;
    double x, y, vx, vy;
};

// N bunnies on an application's stage, moved by one "enterFrame" listener.
class Bunnymark {
public:
    Bunnymark(std::unique_ptr<app::Application> app, int n) : app_(std::move(app)), rng_(7) {
        auto img = bunnyImage();
        bunnies_.reserve(std::size_t(n));
        for (int i = 0; i < n; ++i) {
            auto b = std::make_shared<display::Bitmap>(img);
            bunnies_.push_back({b.get(), random() * 614, random() * 443, random() * 5, random() * 5 - 2.5});
            app_->stage().addChild(b);
        }
        app_->stage().addEventListener("enterFrame", [this](display::Event&) { update(); });
    }

    // Runs the frames and returns their times in milliseconds, sorted.
    std::vector<double> run(int warmUp, int frames) {
        for (int i = 0; i < warmUp; ++i) app_->step();
        std::vector<double> ms;
        ms.reserve(std::size_t(frames));
        for (int i = 0; i < frames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            app_->step();
            ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        return ms;
    }

private:
    double random() { return std::uniform_real_distribution<double>(0, 1)(rng_); }

    void update() {
        for (Bunny& b : bunnies_) {
            b.x += b.vx;
            b.y += b.vy;
            b.vy += 0.75;
            if (b.x > 614) {
                b.vx = -b.vx;
                b.x = 614;
            } else if (b.x < 0) {
                b.vx = -b.vx;
                b.x = 0;
            }
            if (b.y > 443) {
                b.vy = -b.vy * 0.85;
                b.y = 443;
                if (random() > 0.5) b.vy -= random() * 6;
            } else if (b.y < 0) {
                b.vy = 0;
                b.y = 0;
            }
            b.bitmap->setX(b.x);
            b.bitmap->setY(b.y);
        }
    }

    std::unique_ptr<app::Application> app_;
    std::vector<Bunny> bunnies_;
    std::mt19937 rng_;
};

// Frames as fast as they can run: no vsync, no waiting for the next frame.
app::WindowConfig unpaced() {
    app::WindowConfig c;
    c.vsync = false;
    c.frameRate = 1e6;
    c.resizable = false;
    return c;
}

std::unique_ptr<app::Application> open(bool windowed) {
    if (!windowed) return app::Application::createHeadless(unpaced());
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    return app::Application::createWindowed(unpaced());
}

double percentile(const std::vector<double>& sorted, double p) {
    return sorted[std::min(sorted.size() - 1, std::size_t(p * double(sorted.size() - 1) + 0.5))];
}

std::vector<double> frames(bool windowed, int n, int warmUp = kWarmUp, int count = kFrames) {
    return Bunnymark(open(windowed), n).run(warmUp, count);
}

void report(benchmark::State& state, const std::vector<double>& ms) {
    state.SetIterationTime(percentile(ms, 0.5) / 1000);
    state.counters["median_ms"] = percentile(ms, 0.5);
    state.counters["p95_ms"] = percentile(ms, 0.95);
}

// A window that cannot be opened skips the run rather than ending them all.
template <class Run>
void guarded(benchmark::State& state, Run run) {
    try {
        run();
    } catch (const app::WindowError& e) {
        state.SkipWithError(e.what());
    }
}

void BM_Bunnymark(benchmark::State& state, bool windowed) {
    for (auto _ : state) guarded(state, [&] { report(state, frames(windowed, int(state.range(0)))); });
}

// The largest N (to the nearest 1,000) whose 95th-percentile frame stays
// within 16.7 ms: doubling from 10,000, then halving the gap. A run that
// misses is run once more, so that one burst of another process's work on
// a shared machine does not end the search.
void BM_BunnymarkLargestN(benchmark::State& state, bool windowed) {
    for (auto _ : state)
        guarded(state, [&] {
            auto fits = [&](int n) {
                for (int attempt = 0; attempt < 2; ++attempt)
                    if (percentile(frames(windowed, n, 30, kFrames), 0.95) <= kBudgetMs) return true;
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
            state.SetIterationTime(1);
            state.counters["largest_n"] = lo;
        });
}

void registerAll(bool windowed) {
    std::string kind = windowed ? "windowed" : "headless";
    benchmark::RegisterBenchmark(("BM_Bunnymark/" + kind).c_str(), BM_Bunnymark, windowed)
        ->ArgName("n")
        ->Arg(1000)
        ->Arg(10000)
        ->Arg(30000)
        ->Arg(50000)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("BM_BunnymarkLargestN/" + kind).c_str(), BM_BunnymarkLargestN, windowed)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

// Windowed runs only where a window can be opened.
const bool registered = [] {
    registerAll(false);
    if (std::getenv("DISPLAY")) registerAll(true);
    return true;
}();

}  // namespace
