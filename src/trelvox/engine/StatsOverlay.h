#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>

#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

namespace trelvox::engine {

// The frame-rate and memory overlay: the frames shown in the last second
// and the memory the process holds, in the built-in font on a dark panel
// whose size never changes, so it stays where it was placed.
class StatsOverlay : public platform::display::Sprite {
public:
    using Memory = std::function<std::size_t()>;  // bytes

    explicit StatsOverlay(Memory memory);
    StatsOverlay();

    // A frame shown at nowMs (milliseconds of any steady clock). The
    // picture is redrawn only when its text changes; the memory is asked
    // for at most twice a second.
    void frame(double nowMs);

    int framesPerSecond() const { return int(frames_.size()); }
    // The two rows shown, parted by a line break.
    const std::string& text() const { return text_; }

private:
    void show(double nowMs);

    Memory memory_;
    std::deque<double> frames_;
    std::size_t bytes_ = 0;
    double memoryAskedAt_ = 0;
    bool memoryAsked_ = false;
    std::string text_;
    std::shared_ptr<platform::display::Bitmap> picture_;
};

}  // namespace trelvox::engine
