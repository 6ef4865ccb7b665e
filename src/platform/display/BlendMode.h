#pragma once

#include <optional>
#include <string_view>

namespace platform::display {

// The display blend modes, numbered as the scene data numbers them.
enum class BlendMode : int {
    ADD = 0,
    ALPHA = 1,
    DARKEN = 2,
    DIFFERENCE = 3,
    ERASE = 4,
    HARDLIGHT = 5,
    INVERT = 6,
    LIGHTEN = 8,
    MULTIPLY = 9,
    NORMAL = 10,
    OVERLAY = 11,
    SCREEN = 12,
    SUBTRACT = 14,
};

// Lower-case names ("add", "hardlight", ...); unknown names give nullopt.
std::optional<BlendMode> blendModeFromName(std::string_view name);
std::string_view blendModeName(BlendMode mode);
// nullopt for numbers that are not one of the modes above.
std::optional<BlendMode> blendModeFromNumber(int number);

}  // namespace platform::display
