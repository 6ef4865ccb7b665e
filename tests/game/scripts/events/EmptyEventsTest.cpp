// The event scripts of scenes without events: made by their names, silent.
#include <gtest/gtest.h>

#include "game/Scripts.h"
#include "game/scripts/events/EmptyEvents.h"
#include "support/GameFixture.h"
#include "support/ScriptEngine.h"

namespace {

using game::testing::GameEngine;
using trelvox::base::Value;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::Script;
using trelvox::testing::ScriptEngine;
namespace gs = game::scripts;

TEST(EmptyEvents, EveryClassOfTheFamilyIsMadeByItsName) {
    // A registry of the test's own, filled by registerScripts, so the lookups do not depend on
    // what other tests put into the shared one.
    ClassRegistry registry;
    game::registerScripts(registry);
    for (int id : {0, 78, 100, 122, 132}) {
        std::string name = "scripts.SceneEvents_" + std::to_string(id);
        SCOPED_TRACE(name);
        const ClassRegistry::Class* c = registry.find(name);
        ASSERT_TRUE(c);
        auto made = c->create({Value(0), Value()});
        ASSERT_TRUE(made);
        // The type name lacks the "scripts." prefix under which the class is registered.
        EXPECT_EQ(made->typeName(), "SceneEvents_" + std::to_string(id));
        // The comparison is exact: a field added to one of these classes, or a change of order,
        // fails here.
        EXPECT_EQ(made->fieldNames(), (std::vector<std::string>{"scriptInit", "checkProperties"}));
    }
    const ClassRegistry::Class* other = registry.find("scripts.SceneEvents_79");
    // Passes both when the class is not registered and when it is another type; only an
    // EmptySceneEvents under this name fails. The made object lives until the end of the
    // expression, so the cast pointer is still valid when tested.
    EXPECT_FALSE(other && dynamic_cast<game::scripts::EmptySceneEvents*>(other->create({Value(0), Value()}).get()))
        << "a scene whose events are not empty";
}

TEST(EmptyEvents, ASceneOfTheFamilyLoadsWithItsEventScriptThatAnswersNothing) {
    ScriptEngine s;
    // Here the shared registry is filled, and before the start, since the scene names its script
    // only through the data written below.
    game::registerScripts(ClassRegistry::scripts());
    // The name links the pieces: the scene's eventBehavior refers to it, and the class entry leads
    // to the registered script.
    s.src.write("behaviors/events.json", R"({"behaviors": [
      {"id": 40, "name": "SceneEvents_78", "class": "scripts.SceneEvents_78", "type": "scene", "event": true}]})");
    s.scene("[]", R"(, "eventBehavior": "SceneEvents_78")");
    s.start();
    ASSERT_TRUE(Script::sceneHasBehavior("SceneEvents_78"));
    auto script = s.script<game::scripts::EmptySceneEvents>("SceneEvents_78");
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->scriptInit);
    EXPECT_TRUE(Script::sayToScene("SceneEvents_78", "_customBlock_Anything", {Value(1)}).isNull());
    EXPECT_TRUE(Script::shoutToScene("_customEvent_Anything").isNull());
    // Calls that no one answers give null and must not be recorded as failures either.
    EXPECT_EQ(s.failures(), std::vector<std::string>{});
}

TEST(EmptyEvents, EveryActorEventScriptOfTheFamilyIsMadeByItsNameWithItsOneAttributeIfAny) {
    ClassRegistry registry;
    game::registerScripts(registry);
    // Taken from the base class's table instead of being spelled out, so a field added to
    // ActorScript does not break the cases below.
    const std::vector<std::string> actorFields = trelvox::behavior::ActorScript::table().fieldNames();
    struct Case {
        int id;
        std::vector<std::string> ownFields;
    };
    const Case cases[] = {{6, {}},
                          {8, {}},
                          {99, {}},
                          {453, {}},
                          {537, {}},
                          {657, {}},
                          {839, {}},
                          {2, {"_TextValue"}},
                          {437, {"_Activated"}},
                          {440, {"_Activated"}}};
    for (const Case& c : cases) {
        std::string name = "ActorEvents_" + std::to_string(c.id);
        SCOPED_TRACE(name);
        const ClassRegistry::Class* cls = registry.find("scripts." + name);
        ASSERT_TRUE(cls);
        // The second argument is no actor: the script is made without one.
        auto made = cls->create({Value(0), Value("not an actor"), Value()});
        ASSERT_TRUE(made);
        EXPECT_EQ(made->typeName(), name);
        auto* events = dynamic_cast<trelvox::behavior::ActorScript*>(made.get());
        ASSERT_TRUE(events);
        EXPECT_EQ(events->actor, nullptr);
        // A class lists its own fields first and the inherited ones after them: for type 2 that is
        // _TextValue, then all of actorFields.
        std::vector<std::string> fields = c.ownFields;
        fields.insert(fields.end(), actorFields.begin(), actorFields.end());
        EXPECT_EQ(made->fieldNames(), fields);
        // Starts as true so that the call itself has to set it to false; a call that left it
        // untouched would fail.
        bool found = true;
        EXPECT_TRUE(made->callByName("_customBlock_Anything", {Value(1)}, found).isNull());
        EXPECT_FALSE(found) << "ends in the empty forwardMessage";
    }
    // Neighbouring ids that must not be in the family. As with the scenes, an unregistered name
    // passes as well as a class of another type.
    for (int id : {1, 3, 7, 201, 436, 438}) {
        const ClassRegistry::Class* other = registry.find("scripts.ActorEvents_" + std::to_string(id));
        EXPECT_FALSE(other && dynamic_cast<gs::EmptyActorEvents*>(other->create({Value(0), Value(), Value()}).get()))
            << id << " is not empty or not used";
    }
}

class EmptyActorEventsTest : public ::testing::Test {
protected:
    // Defines the scripts and the actor types before a test builds its scene. Each script name
    // ends in the id of the type it belongs to.
    void SetUp() override {
        g.defineEventScript("ActorEvents_6");
        // The attribute is declared without a default value, so the text the test reads later has
        // to come from the script class.
        g.defineEventScript("ActorEvents_2", R"([{"id": 1, "name": "TextValue", "type": "text"}])");
        g.actorType(6, "Card6", {}, "auto");
        g.actorType(2, "Card2", {}, "auto");
    }
    GameEngine g;
};

TEST_F(EmptyActorEventsTest, AnActorOfTheTypeGetsItsEventScriptThatAnswersNothing) {
    g.sceneWithActors("[]");
    g.start();
    auto card = g.create(6);
    ASSERT_TRUE(card);
    auto events = g.actorScript<gs::EmptyActorEvents>(*card, "ActorEvents_6");
    ASSERT_TRUE(events);
    EXPECT_EQ(events->actor, card.get());
    EXPECT_TRUE(events->scriptInit);
    EXPECT_TRUE(card->say("ActorEvents_6", "_customBlock_Anything", {Value(1)}).isNull());
    EXPECT_TRUE(card->shout("_customEvent_Anything").isNull());

    auto text = g.create(2);
    // Read by the attribute's name, without the underscore of the field that holds it.
    EXPECT_EQ(text->getValue("ActorEvents_2", "TextValue"), Value("Hello !")) << "its default";
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

// The engine writes a data value into the field its attribute's name maps
// to, converted to the field's kind.
TEST(EmptyActorEvents, TheOneAttributeHoldsWhatTheDataGivesConvertedToItsKind) {
    ClassRegistry registry;
    game::registerScripts(registry);
    struct Case {
        int type;
        const char* attribute;
        Value given;
        Value expected;
    };
    // For Activated, not every non-zero number counts as true: 0.5 gives false while 1, 1.5 and 2
    // give true. Text gives false even when it reads "true". TextValue turns the number 12 into
    // the text "12".
    const Case cases[] = {
        {437, "Activated", Value(1), Value(true)},       {440, "Activated", Value(0.5), Value(false)},
        {437, "Activated", Value(2), Value(true)},       {440, "Activated", Value(1.5), Value(true)},
        {437, "Activated", Value(true), Value(true)},    {440, "Activated", Value(0), Value(false)},
        {437, "Activated", Value("true"), Value(false)}, {2, "TextValue", Value("Bonjour"), Value("Bonjour")},
        {2, "TextValue", Value(12), Value("12")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.given.toString());
        auto made =
            registry.find("scripts.ActorEvents_" + std::to_string(c.type))->create({Value(0), Value(), Value()});
        // The data's name becomes the field's name by a leading underscore: Activated is stored in
        // _Activated.
        const std::string field = made->toInternalName(c.attribute);
        EXPECT_EQ(field, std::string("_") + c.attribute);
        made->setByName(field, c.given);
        // The kind is checked apart from the value, so that a number stored unconverted in a
        // true-or-false field fails whatever equality says.
        EXPECT_EQ(made->getByName(field).kind(), c.expected.kind());
        EXPECT_EQ(made->getByName(field), c.expected);
    }
    auto six = registry.find("scripts.ActorEvents_6")->create({Value(0), Value(), Value()});
    // The name is still mapped for a class without the attribute; it is the write that throws, so
    // such data is not dropped silently.
    EXPECT_THROW(six->setByName(six->toInternalName("Activated"), Value(1)), trelvox::base::ScriptText)
        << "no field of that name";
}

}  // namespace
