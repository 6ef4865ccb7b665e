#pragma once

// Where a build's time goes, for `qel build --timings`. Off unless started:
// a timed step then charges the time it runs to its own phase alone, a step
// inside another pausing the outer one. The thread that started timing
// charges the rest of its time to Other; other threads (a build's workers)
// only their steps. So the phases add up to the build's work on all its
// threads.

#include <array>
#include <chrono>
#include <cstdint>
#include <cstddef>

namespace compiler {

enum class Phase {
    Other,  // the records, the checks, and whatever no step below names
    Sources,
    ArtDrawing,
    ImageEncoding,
    Glyphs,
    SoundRendering,
    SoundEncoding,
    SoundChecking,
    Writing,
};
constexpr std::size_t kPhases = 9;

// What a phase's line says.
const char* phaseName(Phase p);

// Times the steps of every thread from now on, from nothing.
void startTimings();
// Stops timing; gives the seconds of each phase, by its number.
std::array<double, kPhases> stopTimings();

class Timed {
public:
    explicit Timed(Phase phase);
    ~Timed();
    Timed(const Timed&) = delete;
    Timed& operator=(const Timed&) = delete;

private:
    bool on_ = false;
    bool outerRunning_ = false;
    Phase outer_ = Phase::Other;
};

}  // namespace compiler
