#pragma once

#include <string>
#include <string_view>

namespace trelvox::engine {

// One asset scale: screen pixels per scene unit and the image folder of that
// scale. The five scales are shared values; anything else reads as 1x.
struct Scale {
    double value;
    const char* name;

    static const Scale X1, X1_5, X2, X3, X4;
    static const Scale& fromString(std::string_view text);
    std::string toString() const { return name; }
    bool operator==(const Scale& o) const { return value == o.value; }
};

// The six ways the game area meets the window.
struct ScaleMode {
    static constexpr int NO_SCALING = 0;
    static constexpr int FULLSCREEN = 1;
    static constexpr int STRETCH_TO_FIT = 2;
    static constexpr int SCALE_TO_FIT_LETTERBOX = 3;
    static constexpr int SCALE_TO_FIT_FILL = 4;
    static constexpr int SCALE_TO_FIT_FULLSCREEN = 5;

    static int fromString(std::string_view text);  // unknown names give NO_SCALING
    static std::string toString(int mode);         // unknown numbers give "NO_SCALING"
};

struct PhysicsMode {
    static constexpr int NORMAL_PHYSICS = 0;
    static constexpr int SIMPLE_PHYSICS = 1;
    static constexpr int MINIMAL_PHYSICS = 2;

    static int fromString(std::string_view text);  // unknown names give NORMAL_PHYSICS
};

}  // namespace trelvox::engine
