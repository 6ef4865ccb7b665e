// links: compiler
// One minute of a four-voice recipe (a pad of three-note chords, a filtered
// saw bass, noise hats through a high-pass, a square lead; stereo, as the
// bass is panned): rendered, encoded to OGG Vorbis, and both, as the build
// does for each sound. "x_real_time" is seconds of sound made per second.
// The peer is the engine decoding the same minute whole, as it does a sound
// effect: the ratio shows what making a sound costs beside playing it.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "compiler/Ogg.h"
#include "compiler/Source.h"
#include "compiler/SynthRecipe.h"
#include "platform/audio/Sound.h"

namespace {

namespace synth = compiler::synth;

constexpr double kSeconds = 60;

const char* kRecipe = R"({
  "tempo": 120, "length": 120, "loop": true,
  "voices": [
    {"name": "pad", "instrument": {"wave": "triangle", "attack": 0.2, "release": 0.8}, "volume": 0.25,
     "notes": "C3+E3+G3:2 A2+C3+E3:2 F2+A2+C3:2 G2+B2+D3:2", "repeat": 15},
    {"name": "bass", "instrument": {"wave": "saw", "decay": 0.2, "sustain": 0.3, "release": 0.1,
                                    "filter": "lowpass", "cutoff": 900, "resonance": 2},
     "volume": 0.4, "pan": -0.3, "notes": "C2:1/2 C2 C3 C2 A1 A1 A2 A1 F1 F1 F2 F1 G1 G1 G2 B1", "repeat": 15},
    {"name": "hats", "instrument": {"wave": "noise", "decay": 0.05, "sustain": 0, "release": 0.02,
                                    "filter": "highpass", "cutoff": 7000},
     "volume": 0.15, "pan": 0.4, "notes": "x:1/2 x@0.5 x x@0.5 x x@0.5 x x@0.6", "repeat": 30},
    {"name": "lead", "instrument": {"wave": "square", "duty": 0.3, "decay": 0.3, "sustain": 0.5, "release": 0.3},
     "volume": 0.12, "notes": "E4:1 G4 C5:2 B4:1 A4 G4:2", "repeat": 15}
  ]
})";

const synth::Recipe& recipe() {
    static const synth::Recipe r = [] {
        auto file = compiler::SourceFile::parse(kRecipe, "bench.jsonc");
        return compiler::readRecipe(compiler::Node(file, &file->root(), ""));
    }();
    return r;
}

void realTime(benchmark::State& state) {
    state.counters["x_real_time"] = benchmark::Counter(kSeconds, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Render(benchmark::State& state) {
    for (auto _ : state) {
        auto out = synth::render(recipe());
        benchmark::DoNotOptimize(out.samples.data());
    }
    realTime(state);
}
BENCHMARK(BM_Render)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
    const synth::Rendered pcm = synth::render(recipe());
    for (auto _ : state) {
        auto bytes = compiler::encodeVorbis(pcm.samples, pcm.channels, synth::kSampleRate, 1);
        benchmark::DoNotOptimize(bytes.data());
    }
    realTime(state);
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMillisecond);

void BM_RenderAndEncode(benchmark::State& state) {
    std::size_t size = 0;
    for (auto _ : state) {
        const synth::Rendered pcm = synth::render(recipe());
        auto bytes = compiler::encodeVorbis(pcm.samples, pcm.channels, synth::kSampleRate, 1);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    realTime(state);
    state.counters["kB"] = double(size) / 1000;
}
BENCHMARK(BM_RenderAndEncode)->Unit(benchmark::kMillisecond);

void BM_DecodePeer(benchmark::State& state) {
    const synth::Rendered pcm = synth::render(recipe());
    const auto bytes = compiler::encodeVorbis(pcm.samples, pcm.channels, synth::kSampleRate, 1);
    for (auto _ : state) {
        auto sound = platform::audio::Sound::fromBytes(bytes, "bench.ogg");
        benchmark::DoNotOptimize(sound.get());
    }
    realTime(state);
}
BENCHMARK(BM_DecodePeer)->Unit(benchmark::kMillisecond);

}  // namespace
