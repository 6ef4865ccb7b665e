#include "trelvox/behavior/NameOnlyClasses.h"

namespace trelvox::behavior {

const MemberTable& SplashBox::table() {
    static const MemberTable t(&SceneScript::table());
    return t;
}

const MemberTable& MyScripts::table() {
    static const MemberTable t(&SceneScript::table());
    return t;
}

void registerNameOnlyClasses(ClassRegistry& registry) {
    registry.addSceneScript<SplashBox>(SplashBox::CLASS_NAME);
    registry.addSceneScript<MyScripts>(MyScripts::CLASS_NAME);
}

}  // namespace trelvox::behavior
