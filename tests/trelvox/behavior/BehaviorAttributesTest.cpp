// Behaviours made from the data: attribute values converted into the fields
// of the script, what each owner gets for itself, and the traces of what
// cannot be made.
#include <gtest/gtest.h>

#include "support/ScriptEngine.h"

namespace {

using trelvox::base::Value;
using trelvox::testing::Probe;
using trelvox::testing::ScriptEngine;

// One attachment of "Probe" with one value, and what the probe holds after.
struct AttributeCase {
    // Shown through SCOPED_TRACE, so a failed check says which row it belongs to.
    const char* name;
    const char* values;  // the attachment's "values"
    // Run on the started probe. An ASSERT inside it returns from this function alone, so the
    // checks after the call in the loop still run.
    std::function<void(const Probe&)> check;
};

// Each row is a build and start of its own: the row's JSON becomes the "values" of the single
// attachment, and the probe is read once the scene has started. Since the constructor leaves 10 in
// _Speed, the rows tell a missing value (10 stays) from a stored null (0).
TEST(BehaviorAttributes, StoredValuesBecomeTheFieldsOfTheScript) {
    const AttributeCase cases[] = {
        {"a number", R"({"Speed": 4.5})", [](const Probe& p) { EXPECT_EQ(p._Speed, 4.5); }},
        {"a whole number into a number field", R"({"Speed": 4})", [](const Probe& p) { EXPECT_EQ(p._Speed, 4.0); }},
        {"no value keeps the constructor's default", R"({})", [](const Probe& p) { EXPECT_EQ(p._Speed, 10.0); }},
        {"null replaces the default with zero", R"({"Speed": null})", [](const Probe& p) { EXPECT_EQ(p._Speed, 0); }},
        {"a boolean", R"({"Flag": true})", [](const Probe& p) { EXPECT_TRUE(p._Flag); }},
        {"a text", R"({"Label": "hello"})", [](const Probe& p) { EXPECT_EQ(p._Label, "hello"); }},
        {"a whole number truncated into an int field", R"({"Whole": 9})",
         [](const Probe& p) { EXPECT_EQ(p._Whole, 9); }},
        {"a list is copied", R"({"Items": [1, "two"]})",
         [](const Probe& p) {
             // Guards the dereference below: with no list the function returns here and the loop
             // goes on.
             ASSERT_TRUE(p._Items);
             EXPECT_EQ(Value(p._Items).toString(), "[1,two]");
         }},
        {"an empty list is a new list", R"({"Items": []})",
         [](const Probe& p) {
             ASSERT_TRUE(p._Items);
             EXPECT_TRUE(p._Items->empty());
         }},
        {"a map keeps its entries in order", R"({"Table": {"b": 2, "a": {"x": 1}}})",
         [](const Probe& p) {
             ASSERT_TRUE(p._Table);
             EXPECT_EQ(Value(p._Table).toString(), "{b => 2, a => {x => 1}}");
         }},
    };
    for (const AttributeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row, so that no field value or trace carries over from the row
        // before.
        ScriptEngine s;
        // The row's text is spliced in as it is. For the first row the scene gets [{"behavior":
        // "Probe", "values": {"Speed": 4.5}}].
        s.scene(std::string(R"([{"behavior": "Probe", "values": )") + c.values + "}]");
        s.start();
        auto p = s.probe("Probe");
        // In the test's own body a failed ASSERT ends the whole test, so the rows after it are not
        // tried.
        ASSERT_TRUE(p);
        c.check(*p);
        EXPECT_EQ(p->inits, 1);
        EXPECT_TRUE(p->scriptInit);
        // Compared with an empty list instead of asking for empty(), so that a mismatch prints the
        // entries themselves.
        EXPECT_EQ(s.failures(), std::vector<std::string>{});
    }
}

// Values that the data's attribute type lets through but the class's field
// does not take: the field keeps its default, the trace names the attribute.
TEST(BehaviorAttributes, AValueTheFieldCannotTakeIsTracedAndTheDefaultStays) {
    // The attribute's declared type agrees with the value while the script's field does not, so
    // the conversion fails when the script is made and not in the build.
    struct Case {
        const char* name;
        const char* attribute;  // the definition's attribute
        const char* value;
        std::function<void(const Probe&)> check;
        const char* trace;
    };
    const Case cases[] = {
        {"a text into a number field", R"({"id": 1, "name": "Speed", "type": "text"})", R"("fast")",
         [](const Probe& p) { EXPECT_EQ(p._Speed, 10.0); }, "Could not init attribute: Speed - Invalid Cast"},
        {"a list into a number field", R"({"id": 1, "name": "Speed", "type": "list"})", "[1]",
         [](const Probe& p) { EXPECT_EQ(p._Speed, 10.0); }, "Could not init attribute: Speed - Invalid Cast"},
        {"a name no field has", R"({"id": 1, "name": "Colour", "type": "number"})", "3",
         [](const Probe& p) { EXPECT_EQ(p._Speed, 10.0); }, "Could not init attribute: Colour - Invalid field:Colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptEngine s;
        // Replaces the Probe definition with one that has this single attribute. It has to be
        // written before start(), which takes the sources as they then are.
        s.src.write("behaviors/probe.json",
                    std::string(R"({"behaviors": [{"id": 1, "name": "Probe", "class": "scripts.Probe", "type": "scene",
                                "attributes": [)") +
                        c.attribute + "]}]}");
        // The value is keyed by the attribute's id, 1, and not by its name, so the same text
        // serves every row though the third names its attribute differently. The first row gives
        // {"1": "fast"}.
        s.scene(std::string(R"([{"behavior": "Probe", "values": {"1": )") + c.value + "}}]");
        s.start();
        auto p = s.probe("Probe");
        ASSERT_TRUE(p);
        c.check(*p);
        // The collected traces are printed on a failure, which shows a message that differs only
        // in its wording.
        EXPECT_TRUE(s.traces.contains(c.trace)) << ::testing::PrintToString(s.traces.messages());
        EXPECT_EQ(p->inits, 1) << "the other attributes and init still run";
    }
}

// A number reaches a bool field by its whole part, whatever the attribute's
// type says.
TEST(BehaviorAttributes, ABooleanFieldTakesANumberByItsWholePart) {
    struct Case {
        const char* value;
        bool stored;
    };
    // The fraction is dropped before the test against zero: 1.5 becomes 1 and is true, 0.5 becomes
    // 0 and is false. The sign plays no part, so -1 is true.
    for (Case c : {Case{"2", true}, Case{"1.5", true}, Case{"0.5", false}, Case{"0", false}, Case{"-1", true}}) {
        SCOPED_TRACE(c.value);
        ScriptEngine s;
        // Flag is declared a number here while the script's field is a bool. That sends a number
        // through the conversion to bool.
        s.src.write("behaviors/probe.json", R"({"behaviors": [{"id": 1, "name": "Probe", "class": "scripts.Probe",
            "type": "scene", "attributes": [{"id": 2, "name": "Flag", "type": "number"}]}]})");
        s.scene(std::string(R"([{"behavior": "Probe", "values": {"Flag": )") + c.value + "}}]");
        s.start();
        EXPECT_EQ(s.probe("Probe")->_Flag, c.stored);
    }
}

TEST(BehaviorAttributes, AScriptsListsAndMapsAreItsOwn) {
    ScriptEngine s;
    s.scene(R"([{"behavior": "Probe", "values": {"Items": [1, 2], "Table": {"k": 1}}}])");
    s.start();
    auto p = s.probe("Probe");
    // One check for the script and both containers, in this order, since the later operands
    // dereference p.
    ASSERT_TRUE(p && p->_Items && p->_Table);
    // The scene's behaviour values hold the data's list and map; the script has copies.
    const auto& stored = (*s.engine->scene->behaviorValues->find("1"))->values;
    // Both sides are references, so this compares identity and not contents. The contents are
    // still equal here, and only a separate object passes.
    EXPECT_NE(p->_Items, stored->get("4").listRef());
    EXPECT_NE(p->_Table, stored->get("5").mapRef());
    // Changes the script's side only. Had the two shared one list, the stored text would read
    // [1,2,3], and a shared map would read {k => 2}.
    p->_Items->push_back(Value(3));
    p->_Table->set("k", Value(2));
    EXPECT_EQ(stored->get("4").toString(), "[1,2]");
    EXPECT_EQ(stored->get("5").toString(), "{k => 1}");
}

TEST(BehaviorAttributes, AnEventScriptGetsNoAttributeValues) {
    ScriptEngine s;
    s.src.write("behaviors/probe.json", R"({"behaviors": [
      {"id": 2, "name": "Events", "class": "scripts.OtherProbe", "type": "scene", "event": true,
       "attributes": [{"id": 1, "name": "Speed", "type": "number", "default": 4},
                      {"id": 4, "name": "Items", "type": "list", "default": [1, 2]}]}]})");
    // The build refuses values for an event script; its defaults are not set either.
    s.scene(R"([{"behavior": "Events"}])");
    // The definition carries defaults, 4 for Speed and [1, 2] for Items, so a field that was set
    // after all would show it.
    s.start();
    auto p = s.probe("Events");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->_Speed, 10.0) << "every attribute of an event script is hidden";
    // The list field stays null, and is not an empty list: a script of this kind has to make its
    // own before using it.
    EXPECT_FALSE(p->_Items);
}

// The data gives the scene by name, "Other", and the script ends with the scene object whose ID is
// 5. The attribute is called Where while the field checked is _Scene.
TEST(BehaviorAttributes, ASceneAttributeIsTheSceneOfItsId) {
    ScriptEngine s;
    s.src.write("scenes/other.json", R"({"id": 5, "name": "Other", "size": [64, 48]})");
    s.scene(R"([{"behavior": "Probe", "values": {"Where": "Other"}}])");
    s.start();
    auto p = s.probe("Probe");
    ASSERT_TRUE(p && p->_Scene);
    EXPECT_EQ(p->_Scene->ID, 5);
    EXPECT_EQ(p->_Scene->name, "Other");
}

TEST(BehaviorAttributes, WhatCannotBeMadeIsTracedAndTheSceneStillLoads) {
    ScriptEngine s;
    s.src.write("behaviors/probe.json", R"({"behaviors": [
      {"id": 1, "name": "Probe", "class": "scripts.Probe", "type": "scene"},
      {"id": 2, "name": "Ghost", "class": "scripts.NoSuchClass", "type": "scene"}]})");
    // Three attachments that end in three ways: a class that cannot be found, a disabled one, and
    // one that is made.
    s.scene(R"([{"behavior": "Ghost"}, {"behavior": "Probe", "enabled": false}, {"behavior": "Probe"}])");
    s.start();
    EXPECT_TRUE(s.engine->hasScene());
    EXPECT_TRUE(s.traces.contains("Could not init Behavior: Ghost with scripts.NoSuchClass"));
    // The placeholder holds the name and answers nothing.
    ASSERT_TRUE(s.manager().hasBehavior("Ghost"));
    // Calls and reads on the placeholder give null and do not throw, so scripts that address it by
    // name keep running.
    EXPECT_TRUE(s.engine->say("Ghost", "_customBlock_Echo", {Value(1)}).isNull());
    EXPECT_TRUE(s.engine->getValue("Ghost", "Speed").isNull());
    // A disabled attachment is not made at all: the later one of the same
    // definition is the one the scene gets.
    EXPECT_EQ(s.manager().behaviors.size(), 2u);
    // Two entries are left, the placeholder for Ghost and one Probe. Its init ran once, so the
    // disabled attachment did not cause a second run.
    EXPECT_EQ(s.probe("Probe")->inits, 1);
}

TEST(BehaviorAttributes, AnActorBehaviourOnTheSceneGetsThePlaceholder) {
    ScriptEngine s;
    // The compiler refuses the mismatch; the definition changes after the build.
    s.scene(R"([{"behavior": "Probe"}])");
    s.src.write("behaviors/probe.json", R"({"behaviors": [{"id": 1, "name": "Probe", "class": "scripts.Probe",
        "type": "scene"}]})");
    // First build: Probe is a scene behaviour and the scene has it attached. This supplies all
    // files but one.
    auto files = s.src.compile();
    s.src.write("behaviors/probe.json", R"({"behaviors": [{"id": 1, "name": "Probe", "class": "scripts.Probe",
        "type": "actor"}]})");
    // The attachment is taken out of the scene, or the second build would be refused for the same
    // mismatch this test wants to reach at run time.
    s.src.write("scenes/start.json", R"({"id": 0, "name": "Start", "size": [64, 48]})");
    auto actorTyped = s.src.compile();
    // Only the definitions come from the second build. The scene file of the first still attaches
    // Probe, which is now of type actor.
    files["assets/data/behaviors.qel"] = actorTyped.at("assets/data/behaviors.qel");
    // Installed and started by hand in place of s.start(), since the mixed files come from no
    // single build. The files must be in place before the harness starts, and s.engine must be set
    // for the helpers used below.
    s.installed = std::make_unique<compiler::testing::Installed>(files);
    s.engine = &s.harness.start();
    EXPECT_TRUE(
        s.traces.contains("Actor behavior Probe failed to init because parent is scene.  Open and save the "
                          "scene to resolve this error."));
    EXPECT_FALSE(s.probe("Probe")) << "a placeholder, not the class";
}

TEST(BehaviorAttributes, AnInstanceOfNoDefinitionIsTracedAndSkipped) {
    ScriptEngine s;
    s.scene(R"([{"behavior": "Probe"}, {"behavior": "Second"}])");
    // The scene of this build attaches both behaviours. Below, its definitions are swapped for a
    // set that has only id 1, which leaves id 2 pointing at nothing.
    auto files = s.src.compile();
    s.src.write("behaviors/probe.json", R"({"behaviors": [{"id": 1, "name": "Probe", "class": "scripts.Probe",
        "type": "scene"}]})");
    s.src.write("scenes/start.json", R"({"id": 0, "name": "Start", "size": [64, 48]})");
    files["assets/data/behaviors.qel"] = s.src.compile().at("assets/data/behaviors.qel");
    s.installed = std::make_unique<compiler::testing::Installed>(files);
    s.engine = &s.harness.start();
    EXPECT_TRUE(s.traces.contains("Non-Existent Behavior ID (Init): 2"));
    EXPECT_TRUE(s.probe("Probe"));
    // Unlike a class that cannot be found, a missing definition leaves no placeholder, so the name
    // is not registered at all.
    EXPECT_FALSE(s.manager().hasBehavior("Second"));
}

TEST(BehaviorAttributes, ATextThrownByInitIsTracedAndTheBehaviourStays) {
    ScriptEngine s;
    s.scene(R"([{"behavior": "Probe", "values": {"FailInit": true}}])");
    s.start();
    auto p = s.probe("Probe");
    ASSERT_TRUE(p);
    // The run is counted although it threw, while scriptInit stays false. The pair tells a failed
    // init from one that did not run.
    EXPECT_EQ(p->inits, 1);
    EXPECT_FALSE(p->scriptInit);
    EXPECT_TRUE(s.manager().isBehaviorEnabled("Probe"));
    // The trace has two lines: the fixed text with the behaviour's name, then the text that init
    // threw.
    EXPECT_TRUE(s.traces.contains("Error in when created for behavior: Probe\ninit failed"));
}

}  // namespace
