#pragma once

#include <chrono>
#include <cstdint>

namespace platform::system {

// Milliseconds since the clock started. The real clock follows the wall; the
// virtual one only moves when the headless loop advances it, so runs repeat.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t nowMs() const = 0;
    // Sub-millisecond reading, for frame pacing.
    virtual double nowMsExact() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    std::int64_t nowMs() const override;
    double nowMsExact() const override;

private:
    std::chrono::steady_clock::time_point start_;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double startMs = 0.0) : now_(startMs) {}
    std::int64_t nowMs() const override;
    double nowMsExact() const override { return now_; }
    // Negative or non-finite steps are ignored: time never runs backwards.
    void advance(double ms);

private:
    double now_;
};

}  // namespace platform::system
