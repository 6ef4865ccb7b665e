#pragma once

#include "trelvox/behavior/ClassRegistry.h"

namespace game::scripts {

// Enters the story's classes into the registry: the achievement texts, card,
// banner and share buttons, the cinematics, the story and ending scenes with
// the doctor, the thrown tokens and the credits, and the web-link buttons.
void registerStory(trelvox::behavior::ClassRegistry& registry);

}  // namespace game::scripts
