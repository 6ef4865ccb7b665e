#include "compiler/Timings.h"

namespace compiler {

namespace {

using Clock = std::chrono::steady_clock;

struct State {
    bool on = false;
    Phase current = Phase::Other;
    Clock::time_point mark{};
    std::array<Clock::duration, kPhases> spent{};

    // Charges the time since the last mark to the running phase.
    void charge() {
        Clock::time_point now = Clock::now();
        spent[std::size_t(current)] += now - mark;
        mark = now;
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
    State& s = state();
    s = State{};
    s.on = true;
    s.mark = Clock::now();
}

std::array<double, kPhases> stopTimings() {
    State& s = state();
    std::array<double, kPhases> out{};
    if (!s.on) return out;
    s.charge();
    for (std::size_t i = 0; i < kPhases; ++i) out[i] = std::chrono::duration<double>(s.spent[i]).count();
    s = State{};
    return out;
}

Timed::Timed(Phase phase) {
    State& s = state();
    if (!s.on) return;
    s.charge();
    on_ = true;
    outer_ = s.current;
    s.current = phase;
}

Timed::~Timed() {
    State& s = state();
    // Timing may have stopped while this step ran (a failed build unwinding).
    if (!on_ || !s.on) return;
    s.charge();
    s.current = outer_;
}

}  // namespace compiler
