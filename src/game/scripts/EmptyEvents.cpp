/*
 * Enters one do-nothing scene script class under 45 names, one for each listed scene id, with a
 * single member table shared by them all.
 */
#include "game/scripts/EmptyEvents.h"

#include <array>

#include "trelvox/behavior/ClassRegistry.h"

namespace game::scripts {

namespace {

using trelvox::behavior::MemberTable;

// The scenes of the game data whose event script carries no events.
constexpr std::array<int, 45> kEmptySceneEvents = {
    0,   78,  80,  81,  82,  83,  84,  86,  87,  88,  89,  90,  91,  92,  93,  94,  95,  96,  97,  100, 101, 105, 106,
    107, 108, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 127, 128, 129, 130, 131, 132};

}  // namespace

const MemberTable& EmptySceneEvents::table() {
    // Built on the first call and kept for the whole run, so the address handed to the registry
    // stays valid.
    static const MemberTable t = [] {
        MemberTable m(&SceneScript::table());
        m.method("init", &EmptySceneEvents::init).method("forwardMessage", &EmptySceneEvents::forwardMessage);
        return m;
    }();
    return t;
}

void registerEmptyEvents(trelvox::behavior::ClassRegistry& registry) {
    for (int id : kEmptySceneEvents) {
        std::string name = "SceneEvents_" + std::to_string(id);
        // The factory captures the name by value because the loop's string is gone after each
        // pass, while the factory may run much later.
        registry.add(
            name, [name](const trelvox::base::ValueList&) { return std::make_shared<EmptySceneEvents>(name); },
            &EmptySceneEvents::table());
    }
}

}  // namespace game::scripts
