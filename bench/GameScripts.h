#pragma once

// The game's scripts, registered before an engine is made to run them: a
// benchmark of the game's own screens holds one ahead of its EngineRun.

#include "game/Scripts.h"
#include "trelvox/behavior/BehaviorFactory.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace bench {

struct GameScripts {
    GameScripts() {
        game::registerScripts(trelvox::behavior::ClassRegistry::scripts());
        trelvox::behavior::install();
    }
};

}  // namespace bench
