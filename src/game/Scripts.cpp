#include "game/Scripts.h"

#include "game/scripts/BackAndForth.h"
#include "game/scripts/EmptyEvents.h"
#include "game/scripts/SoundManager.h"
#include "game/scripts/TransitionCode.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game {

void registerScripts(trelvox::behavior::ClassRegistry& registry) {
    scripts::registerBackAndForth(registry);
    scripts::registerEmptyEvents(registry);
    scripts::registerSoundManager(registry);
    scripts::registerTransitionCode(registry);
}

}  // namespace game
