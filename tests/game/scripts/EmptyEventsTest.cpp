// The event scripts of scenes without events: made by their names, silent.
#include <gtest/gtest.h>

#include "game/Scripts.h"
#include "game/scripts/EmptyEvents.h"
#include "support/ScriptEngine.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::Script;
using trelvox::testing::ScriptEngine;

// The ids are a sample of the family. Each class is looked up under its full name with the
// scripts. prefix, while typeName gives the name without it.
TEST(EmptyEvents, EveryClassOfTheFamilyIsMadeByItsName) {
    ClassRegistry registry;
    game::registerScripts(registry);
    for (int id : {0, 78, 100, 122, 132}) {
        std::string name = "scripts.SceneEvents_" + std::to_string(id);
        SCOPED_TRACE(name);
        const ClassRegistry::Class* c = registry.find(name);
        // Asserted rather than expected, because the next step goes through c; a failure ends the
        // test and the ids after it are not tried.
        ASSERT_TRUE(c);
        auto made = c->create({Value(0), Value()});
        ASSERT_TRUE(made);
        EXPECT_EQ(made->typeName(), "SceneEvents_" + std::to_string(id));
        EXPECT_EQ(made->fieldNames(), (std::vector<std::string>{"scriptInit", "checkProperties"}));
    }
    EXPECT_FALSE(registry.find("scripts.SceneEvents_79")) << "a scene whose events are not empty";
}

TEST(EmptyEvents, ASceneOfTheFamilyLoadsWithItsEventScriptThatAnswersNothing) {
    ScriptEngine s;
    // Registers into the shared registry, since the engine is not handed one of its own.
    game::registerScripts(ClassRegistry::scripts());
    s.src.write("behaviors/events.json", R"({"behaviors": [
      {"id": 40, "name": "SceneEvents_78", "class": "scripts.SceneEvents_78", "type": "scene", "event": true}]})");
    // The scene picks its event script by the definition's name, not by its class.
    s.scene("[]", R"(, "eventBehavior": "SceneEvents_78")");
    s.start();
    ASSERT_TRUE(Script::sceneHasBehavior("SceneEvents_78"));
    auto script = s.script<game::scripts::EmptySceneEvents>("SceneEvents_78");
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->scriptInit);
    // The script has no such member, so the say gives null, and the last check wants no failure
    // reported for it.
    EXPECT_TRUE(Script::sayToScene("SceneEvents_78", "_customBlock_Anything", {Value(1)}).isNull());
    EXPECT_TRUE(Script::shoutToScene("_customEvent_Anything").isNull());
    EXPECT_EQ(s.failures(), std::vector<std::string>{});
}

}  // namespace
