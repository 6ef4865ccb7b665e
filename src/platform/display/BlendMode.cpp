/*
 * Converts between blend modes and their names or numbers by scanning one small table, which all
 * three lookups share.
 */
#include "platform/display/BlendMode.h"

#include <array>
#include <utility>

namespace platform::display {

namespace {
constexpr std::array<std::pair<std::string_view, BlendMode>, 13> kModes = {{
    {"add", BlendMode::ADD},
    {"alpha", BlendMode::ALPHA},
    {"darken", BlendMode::DARKEN},
    {"difference", BlendMode::DIFFERENCE},
    {"erase", BlendMode::ERASE},
    {"hardlight", BlendMode::HARDLIGHT},
    {"invert", BlendMode::INVERT},
    {"lighten", BlendMode::LIGHTEN},
    {"multiply", BlendMode::MULTIPLY},
    {"normal", BlendMode::NORMAL},
    {"overlay", BlendMode::OVERLAY},
    {"screen", BlendMode::SCREEN},
    {"subtract", BlendMode::SUBTRACT},
}};
}  // namespace

// The match is exact, case included, so "Add" gives nullopt.
std::optional<BlendMode> blendModeFromName(std::string_view name) {
    for (const auto& [n, m] : kModes)
        if (n == name) return m;
    return std::nullopt;
}

std::string_view blendModeName(BlendMode mode) {
    for (const auto& [n, m] : kModes)
        if (m == mode) return n;
    // Reached only by a value cast from a number outside the enum, such as 7, since the table
    // holds all thirteen modes.
    return "normal";
}

// Searched rather than cast because the numbering has gaps: 7 and 13 give nullopt.
std::optional<BlendMode> blendModeFromNumber(int number) {
    for (const auto& [n, m] : kModes)
        if (static_cast<int>(m) == number) return m;
    return std::nullopt;
}

}  // namespace platform::display
