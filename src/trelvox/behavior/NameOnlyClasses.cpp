/*
 * Gives two classes empty member tables chained to SceneScript's, so inherited names still
 * resolve, and registers both under their CLASS_NAME.
 */
#include "trelvox/behavior/NameOnlyClasses.h"

namespace trelvox::behavior {

TRELVOX_SCRIPT_MEMBERS(SplashBox, SceneScript) {}

TRELVOX_SCRIPT_MEMBERS(MyScripts, SceneScript) {}

void registerNameOnlyClasses(ClassRegistry& registry) {
    registry.addSceneScript<SplashBox>(SplashBox::CLASS_NAME);
    registry.addSceneScript<MyScripts>(MyScripts::CLASS_NAME);
}

}  // namespace trelvox::behavior
