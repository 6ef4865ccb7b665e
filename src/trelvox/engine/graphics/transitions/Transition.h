#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/display/BitmapData.h"
#include "platform/display/Graphics.h"
#include "trelvox/engine/Engine.h"

namespace trelvox::engine::graphics::transitions {

// The effect that covers a scene switch. The plain class is the transition
// without effect the engine puts in place when none is given.
class Transition : public engine::TransitionPort {
public:
    static inline const std::string IN = "in";
    static inline const std::string OUT = "out";
    static inline const std::string THROUGH = "through";
    // What a missing colour argument means: opaque black.
    static constexpr std::uint32_t DEFAULT_COLOR = 0xFF000000u;

    // A duration of exactly 0 is over at once: active and complete.
    explicit Transition(double duration);

    double duration;
    std::string direction;  // empty where a kind has none
    bool active = false;
    bool complete = false;

    void start() override {}
    void cleanup() override {}
    void update(double) override {}
    void draw() override {}

    void reset() override { complete = false; }
    void stop() { complete = true; }
    void deactivate() override { active = false; }
    bool isActive() const override { return active; }
    bool isComplete() const override { return complete; }
    double getDuration() const override { return duration; }

protected:
    // The screen in display pixels: screenWidth and screenHeight times SCALE.
    struct Screen {
        double width = 0, height = 0;
        // The whole-pixel size of a picture of it, at least 1 by 1.
        int pixelWidth = 1, pixelHeight = 1;
        // False when a side is zero or less or not a number: nothing is drawn.
        bool drawable = false;
    };
    static Screen screen();
    // The tween length of the duration: whole milliseconds, toward zero,
    // held within the range of the tween clock.
    std::int32_t tweenMs() const;
    // A picture of the screen's size, opaque black.
    static platform::display::BitmapDataPtr newPicture(const Screen& s);
    // The colour background and the scene's layers drawn into the picture,
    // cleared first so nothing of an earlier frame shows through.
    static void pictureScene(platform::display::BitmapData& picture);
    // The fill of a kind's colour argument: its low 24 bits.
    static std::uint32_t rgb(std::uint32_t color) { return color & 0xFFFFFFu; }
    // A rectangle from the origin in the colour, always opaque.
    static void cover(platform::display::Graphics& g, std::uint32_t color, double width, double height);
    // The engine's transition layer, or null without an engine.
    static platform::display::Sprite* layer();
    // Takes the object off the transition layer and drops it.
    template <class T>
    static void takeOff(std::shared_ptr<T>& object) {
        if (!object) return;
        if (auto* l = layer()) l->removeChild(object.get());
        object.reset();
    }
};

}  // namespace trelvox::engine::graphics::transitions
