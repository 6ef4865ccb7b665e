#pragma once

#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"

namespace trelvox::behavior {

// Two classes that exist only to be found by name: a lookup of
// "scripts.SplashBox" or "scripts.MyScripts" succeeds, and what it makes has
// no members of its own.
class SplashBox : public SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("SplashBox")
};

class MyScripts : public SceneScript {
public:
    TRELVOX_SCRIPT_CLASS("MyScripts")
};

// Enters both; the registry of the process holds them from its start.
void registerNameOnlyClasses(ClassRegistry& registry);

}  // namespace trelvox::behavior
