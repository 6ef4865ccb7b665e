// links: trelvox_utils
// 10,000 running tweens advanced by one 10 ms engine step each iteration.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "trelvox/utils/motion/Tween.h"

using namespace trelvox::utils::motion;

// The eight curves are dealt out in turn, 1,250 tweens to each, so one step measures an even mix
// of cheap and costly easings.
static void BM_TweenStep10k(benchmark::State& state) {
    TweenManager::resetStatics();
    const int count = 10000;
    std::vector<std::unique_ptr<TweenFloat2>> tweens;
    const EasingFunction* curves[] = {&Easing::linear,    &Easing::quadInOut, &Easing::elasticOut, &Easing::backIn,
                                      &Easing::bounceOut, &Easing::expoInOut, &Easing::sineIn,     &Easing::circOut};
    double sink = 0;
    for (int i = 0; i < count; ++i) {
        auto t = std::make_unique<TweenFloat2>();
        TweenFloat2* raw = t.get();
        // Moving the unique_ptr into the vector does not move the tween, so raw stays valid.
        // Adding to sink gives each update a visible effect.
        t->doOnUpdate([raw, &sink] { sink += raw->value1; });
        // Long enough never to finish inside the run; restarted if it does.
        t->doOnComplete([raw, c = curves[i % 8]] { raw->tween(0, 100, 0, 50, c, 1 << 30); });
        t->tween(0, 100, 0, 50, curves[i % 8], 1 << 30);
        tweens.push_back(std::move(t));
    }
    for (auto _ : state) {
        TweenManager::update(10);
        benchmark::DoNotOptimize(sink);
    }
    // Counts one item per tween per step, so the reported rate is tween updates per second.
    state.SetItemsProcessed(state.iterations() * count);
    // The tweens go while the manager's statics are still as the run left them; only then are
    // those reset for the next benchmark.
    tweens.clear();
    TweenManager::resetStatics();
}
BENCHMARK(BM_TweenStep10k);

// Tweens that complete and are restarted every few steps: list churn.
static void BM_TweenChurn10k(benchmark::State& state) {
    TweenManager::resetStatics();
    const int count = 10000;
    std::vector<std::unique_ptr<TweenTimer>> timers;
    for (int i = 0; i < count; ++i) {
        auto t = std::make_unique<TweenTimer>();
        TweenTimer* raw = t.get();
        // Durations run from 10 to 50 ms: i = 7 gives 10 * (1 + 2) = 30, three steps. The spread
        // keeps the timers from all completing in the same step.
        int d = 10 * (1 + i % 5);
        t->doOnComplete([raw, d] { raw->tween(d); });
        t->tween(d);
        timers.push_back(std::move(t));
    }
    for (auto _ : state) TweenManager::update(10);
    state.SetItemsProcessed(state.iterations() * count);
    timers.clear();
    TweenManager::resetStatics();
}
BENCHMARK(BM_TweenChurn10k);
