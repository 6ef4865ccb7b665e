#include "compiler/Timings.h"

#include <atomic>

namespace compiler {

namespace {

using Clock = std::chrono::steady_clock;

// What every thread's steps have spent, in clock ticks, while timing is on.
struct Shared {
    std::atomic<bool> on{false};
    std::atomic<std::uint64_t> round{0};  // one per startTimings
    std::array<std::atomic<Clock::rep>, kPhases> spent{};
};

Shared& shared() {
    static Shared s;
    return s;
}

// A thread's running phase: the thread that started timing runs in Other
// between its steps; the others run in none (their waits are no work).
struct State {
    std::uint64_t round = 0;
    bool running = false;
    Phase current = Phase::Other;
    Clock::time_point mark{};

    // Charges the time since the last mark to the running phase.
    void charge() {
        Clock::time_point now = Clock::now();
        if (running) shared().spent[std::size_t(current)] += (now - mark).count();
        mark = now;
    }
    // Forgets what an earlier round left.
    void join() {
        std::uint64_t r = shared().round.load();
        if (round == r) return;
        *this = State{};
        round = r;
    }
};

State& state() {
    static thread_local State s;
    return s;
}

}  // namespace

const char* phaseName(Phase p) {
    switch (p) {
        case Phase::Other:
            return "records and checks";
        case Phase::Sources:
            return "reading sources";
        case Phase::ArtDrawing:
            return "drawing art";
        case Phase::ImageEncoding:
            return "encoding images";
        case Phase::Glyphs:
            return "drawing glyphs";
        case Phase::SoundRendering:
            return "rendering sounds";
        case Phase::SoundEncoding:
            return "encoding sounds";
        case Phase::SoundChecking:
            return "checking sounds";
        case Phase::Writing:
            return "writing files";
    }
    return "?";
}

void startTimings() {
    Shared& g = shared();
    g.on = false;
    for (auto& s : g.spent) s = 0;
    ++g.round;
    State& s = state();
    s.join();
    s.running = true;
    s.current = Phase::Other;
    s.mark = Clock::now();
    g.on = true;
}

std::array<double, kPhases> stopTimings() {
    Shared& g = shared();
    std::array<double, kPhases> out{};
    if (!g.on) return out;
    State& s = state();
    s.join();
    s.charge();
    g.on = false;
    s.running = false;
    for (std::size_t i = 0; i < kPhases; ++i)
        out[i] = std::chrono::duration<double>(Clock::duration(g.spent[i].load())).count();
    return out;
}

Timed::Timed(Phase phase) {
    if (!shared().on) return;
    State& s = state();
    s.join();
    s.charge();
    on_ = true;
    outerRunning_ = s.running;
    outer_ = s.current;
    s.running = true;
    s.current = phase;
}

Timed::~Timed() {
    // Timing may have stopped while this step ran (a failed build unwinding).
    if (!on_ || !shared().on) return;
    State& s = state();
    s.join();
    s.charge();
    s.running = outerRunning_;
    s.current = outer_;
}

}  // namespace compiler
