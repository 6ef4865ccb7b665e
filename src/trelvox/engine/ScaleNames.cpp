/*
 * Turns configuration text into shared scale values and mode numbers, and mode numbers back into
 * text. Matching is exact, including case, and unknown input falls back to a default instead of
 * failing.
 */
#include "trelvox/engine/ScaleNames.h"

#include <array>

namespace trelvox::engine {

const Scale Scale::X1{1.0, "1x"};
const Scale Scale::X1_5{1.5, "1.5x"};
const Scale Scale::X2{2.0, "2x"};
const Scale Scale::X3{3.0, "3x"};
const Scale Scale::X4{4.0, "4x"};

const Scale& Scale::fromString(std::string_view text) {
    // The text is compared with the full name, so "1.5x" finds X1_5 while "1.5" falls through to
    // X1.
    for (const Scale* s : {&X1, &X1_5, &X2, &X3, &X4})
        if (text == s->name) return *s;
    return X1;
}

namespace {
// The index is the mode number, so the order must follow the constants in ScaleMode:
// "STRETCH_TO_FIT" sits at index 2.
constexpr std::array<const char*, 6> kScaleModeNames = {"NO_SCALING",        "FULLSCREEN",
                                                        "STRETCH_TO_FIT",    "SCALE_TO_FIT_LETTERBOX",
                                                        "SCALE_TO_FIT_FILL", "SCALE_TO_FIT_FULLSCREEN"};
constexpr std::array<const char*, 3> kPhysicsModeNames = {"NORMAL_PHYSICS", "SIMPLE_PHYSICS", "MINIMAL_PHYSICS"};
}  // namespace

int ScaleMode::fromString(std::string_view text) {
    for (std::size_t i = 0; i < kScaleModeNames.size(); ++i)
        if (text == kScaleModeNames[i]) return int(i);
    return NO_SCALING;
}

std::string ScaleMode::toString(int mode) {
    // Checked before the cast, as a negative mode would turn into a huge index.
    if (mode < 0 || mode >= int(kScaleModeNames.size())) return kScaleModeNames[0];
    return kScaleModeNames[std::size_t(mode)];
}

int PhysicsMode::fromString(std::string_view text) {
    for (std::size_t i = 0; i < kPhysicsModeNames.size(); ++i)
        if (text == kPhysicsModeNames[i]) return int(i);
    return NORMAL_PHYSICS;
}

}  // namespace trelvox::engine
