#include "game/Scripts.h"

#include "game/scripts/BackAndForth.h"
#include "game/scripts/EmptyEvents.h"
#include "game/scripts/TextLabels.h"
#include "trelvox/behavior/ClassRegistry.h"

namespace game {

void registerScripts(trelvox::behavior::ClassRegistry& registry) {
    scripts::registerBackAndForth(registry);
    scripts::registerEmptyEvents(registry);
    scripts::registerTextLabels(registry);
}

}  // namespace game
