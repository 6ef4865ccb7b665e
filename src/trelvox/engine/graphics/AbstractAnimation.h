/*
 * Declares the interface through which an animation is advanced, drawn and asked for its frame,
 * image and durations, whatever class plays it.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.h"

namespace trelvox::engine::graphics {

class G;

// What an actor asks of one of its animations.
class AbstractAnimation {
public:
    // Virtual, so deleting a player through this type also runs its own destructor.
    virtual ~AbstractAnimation() = default;
    virtual void update(double elapsed) = 0;
    virtual int32_t getCurrentFrame() const = 0;
    virtual int32_t getNumFrames() const = 0;
    virtual void setFrame(int32_t frame) = 0;
    virtual bool isFinished() const = 0;
    virtual void activate() = 0;
    virtual void reset() = 0;
    virtual void draw(G& g, double x, double y, double angle, double alpha) = 0;
    virtual const std::vector<int32_t>& getFrameDurations() const = 0;
    // Gives one time to the whole animation, where setFrameDuration changes a single frame.
    virtual void setFrameDurations(int32_t time) = 0;
    virtual void setFrameDuration(int32_t frame, int32_t time) = 0;
    virtual platform::display::BitmapDataPtr getCurrentImage() const = 0;
};

}  // namespace trelvox::engine::graphics
