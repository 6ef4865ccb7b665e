#pragma once

// What the story, achievement and link scripts share: the mouse states they
// answer, the player's language, timers bound to an actor, switches to a
// scene the game knows and loops over the live actors of a type.

#include <functional>
#include <string>
#include <vector>

#include "game/scripts/kit/GameHelpers.h"
#include "trelvox/base/Value.h"

namespace game::scripts::story {

// The mouse states an actor's mouse listeners hear.
inline constexpr int MOUSE_ENTER = 1;
inline constexpr int MOUSE_PRESS = 3;
inline constexpr int MOUSE_LEAVE = -1;

// The language of the texts: ENGLISH for "Langage" 0 or unset, FRENCH for 1,
// NO_LANGUAGE for any other value, which shows no text.
enum class Language { ENGLISH, FRENCH, NO_LANGUAGE };
Language language();

// A message's answer as a text: none is the empty text.
std::string textOf(const trelvox::base::Value& v);

// Runs `run` on the actor `ms` milliseconds from now, unless the actor has
// died or been recycled meanwhile.
void later(trelvox::engine::Actor* actor, double ms, std::function<void(trelvox::engine::Actor&)> run);

// Fades the layer of that name (the engine warns and takes its top layer for
// a name the scene lacks) to alpha over seconds, linearly.
void fadeLayer(const std::string& name, double alpha, double seconds);

// Switches to the scene through black, `outSeconds` out and `inSeconds` in.
// The engine drops a switch asked for while a transition runs: while this
// scene is still fading in, the switch waits for the fade's end and is asked
// for then; while the scene is already leaving, the switch under way stands.
void switchWhenSettled(int sceneID, double outSeconds, double inSeconds);

}  // namespace game::scripts::story
