// links: platform_app
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/app/Application.h"
#include "platform/audio/Mixer.h"

namespace {

using namespace platform;

// 32 channels, as many as the engine can play at once, mixed one device
// buffer at a time.
void BM_Mixer32Channels(benchmark::State& state) {
    audio::Mixer mixer(44100);
    std::vector<float> pcm(44100 * 2);
    for (std::size_t i = 0; i < pcm.size(); ++i) pcm[i] = static_cast<float>((i % 200) / 200.0 - 0.5);
    auto stereo = audio::Sound::fromPcm(pcm, 2, 44100);
    auto resampled = audio::Sound::fromPcm(pcm, 1, 22050);
    for (int i = 0; i < 32; ++i) {
        auto ch = mixer.play(i % 2 ? stereo : resampled, 0, 1000000);
        ch->setVolume(0.5);
        ch->setPan(i / 16.0 - 1.0);
    }
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        mixer.render(out.data(), 1024);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_Mixer32Channels);

// One frame of an empty 640 x 480 stage through the real frame path: events,
// enterFrame, the render into the kept frame and the clock step; windowed,
// the frame shown too (run under xvfb-run -a -s "-screen 0 1024x768x24").
app::WindowConfig unpaced() {
    app::WindowConfig c;
    c.vsync = false;
    c.frameRate = 1e6;  // no waiting for the next frame
    c.resizable = false;
    return c;
}

void BM_HeadlessFrame(benchmark::State& state) {
    auto app = app::Application::createHeadless(unpaced());
    for (auto _ : state) app->step();
}
BENCHMARK(BM_HeadlessFrame);

void BM_WindowedFrame(benchmark::State& state) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::unique_ptr<app::Application> app;
    try {
        app = app::Application::createWindowed(unpaced());
    } catch (const app::WindowError& e) {
        state.SkipWithError(e.what());
        return;
    }
    for (auto _ : state) app->step();
}

// Windowed only where a window can be opened.
const bool windowed = [] {
    if (std::getenv("DISPLAY")) benchmark::RegisterBenchmark("BM_WindowedFrame", BM_WindowedFrame);
    return true;
}();

}  // namespace
