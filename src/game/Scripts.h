#pragma once

namespace trelvox::behavior {
class ClassRegistry;
}

namespace game {

// Enters every script class of the game into the registry: the one list of
// the game's classes by name, called once before the engine starts.
void registerScripts(trelvox::behavior::ClassRegistry& registry);

}  // namespace game
