#pragma once

// What the menu screens share: scene switches through fades in black to a
// scene the game knows, loops over the live actors of a type or a group,
// the game attributes read as numbers and flags, and the lists of one entry
// per level.

#include <memory>
#include <string>
#include <vector>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/base/Value.h"

namespace game::scripts::menus {

// The mouse states an actor's mouse listeners hear.
inline constexpr int MOUSE_ENTER = 1;
inline constexpr int MOUSE_PRESS = 3;
inline constexpr int MOUSE_RELEASE = 5;
inline constexpr int MOUSE_LEAVE = -1;

// A game attribute as a number (missing 0) or as a flag (missing false).
double attributeNumber(const std::string& name);
bool attributeFlag(const std::string& name);
// A number compared with a value only when the value is a number.
bool isNumber(const trelvox::base::Value& v, double n);

// The attribute's list of one entry per level, changed in place by its
// callers; an attribute that holds no list gets a new one of LEVELS zeros.
trelvox::base::ListRef levelList(const std::string& name);
// Writes the entry, growing the list to reach it.
void setEntry(trelvox::base::ValueList& list, std::size_t index, const trelvox::base::Value& v);

// Fades the layer of that name (the engine warns and takes its top layer
// for a name it does not have) to alpha over seconds, linearly.
void fadeLayer(const std::string& name, double alpha, double seconds);

}  // namespace game::scripts::menus
