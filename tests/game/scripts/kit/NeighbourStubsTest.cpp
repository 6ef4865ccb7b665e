// Stand-ins a test registers: made by their names, answering their members
// as they are told and recording the calls.
#include "support/NeighbourStubs.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/GameFixture.h"

namespace {

using game::testing::GameEngine;
using game::testing::StubClass;
using game::testing::StubState;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::Script;

// Stand-ins of a scene behaviour and an actor behaviour.
class NeighbourStubsTest : public ::testing::Test {
protected:
    // The order counts: classes, then the behaviours naming them, then the actor type, then the
    // scene, then the start. The scene built at the end needs all the names before it.
    void SetUp() override {
        // Each entry gives a class name, whether it is an actor behaviour, and its members with
        // their first answers. Value() makes a member answer null.
        game::testing::registerStubs(
            ClassRegistry::scripts(),
            {{"TestLevelNumber",
              false,
              {{"_customBlock_CheckMedalFromScore", Value()},
               {"_customBlock_GetLevelNumber", Value(0)},
               {"_customBlock_GetNewHighScore", Value(false)},
               {"_customEvent_NextScene", Value()}}},
             {"TestSyringe",
              true,
              {{"_JaugeHeight", Value(0)}, {"_DropJauge", Value(false)}, {"_customBlock_GetJaugeCenterY", Value(0)}}}});
        // The false marks a scene behaviour and has to agree with the flag registered for its
        // class above.
        g.defineBehavior("Level_Number", "TestLevelNumber", false);
        g.defineBehavior("Syringe_Code", "TestSyringe");
        g.actorType(453, "Syringe", {"Syringe_Code"});
        g.sceneWithActors(R"([{"id": 1, "type": "Syringe", "layer": "Main", "x": 0, "y": 0}])",
                          R"([{"behavior": "Level_Number"}])");
        g.start();
        // Actor 1 is the one with that id in the scene's list. It can be fetched only once the
        // scene is running, and a failed ASSERT in SetUp keeps the test's body from running on a
        // null pointer.
        syringe = g.engine->getActor(1);
        ASSERT_TRUE(syringe);
    }
    GameEngine g;
    trelvox::engine::ActorPtr syringe;
};

// Calls members in three ways, by say and shout on the scene and by say on the actor, then reads
// the calls back from the common log and from each stub.
TEST_F(NeighbourStubsTest, StandInsAnswerByNameOnTheSceneAndOnActorsAndRecordWhatReachedThem) {
    EXPECT_EQ(Script::sayToScene("Level_Number", "_customBlock_GetLevelNumber"), Value(0));
    EXPECT_EQ(Script::sayToScene("Level_Number", "_customBlock_GetNewHighScore"), Value(false));
    EXPECT_TRUE(Script::sayToScene("Level_Number", "_customBlock_CheckMedalFromScore", {Value(14)}).isNull());
    Script::shoutToScene("_customEvent_NextScene");
    // A member the table does not have answers null. It is missing from the log below and counts
    // as no failure.
    EXPECT_TRUE(Script::sayToScene("Level_Number", "_customBlock_Unknown").isNull());

    EXPECT_EQ(syringe->say("Syringe_Code", "_customBlock_GetJaugeCenterY"), Value(0));
    // The common log keeps the order of the calls across all stubs, with the class name in front
    // of the member.
    EXPECT_EQ(g.stubCalls(), (std::vector<std::string>{
                                 "TestLevelNumber._customBlock_GetLevelNumber",
                                 "TestLevelNumber._customBlock_GetNewHighScore",
                                 "TestLevelNumber._customBlock_CheckMedalFromScore",
                                 "TestLevelNumber._customEvent_NextScene",
                                 "TestSyringe._customBlock_GetJaugeCenterY",
                             }));

    StubState* level = g.sceneStub("Level_Number");
    ASSERT_TRUE(level);
    // The size is asserted first because the next line reads index 2, the third call, which
    // carried the argument 14.
    ASSERT_EQ(level->calls.size(), 4u);
    EXPECT_EQ(level->calls[2].args, (ValueList{Value(14)}));
    StubState* gauge = g.actorStub(*syringe, "Syringe_Code");
    ASSERT_TRUE(gauge);
    EXPECT_EQ(gauge->calls.size(), 1u);
    EXPECT_EQ(g.failures(), std::vector<std::string>{});
}

// Changes the answers of stubs that already exist, since SetUp has started the scene by now.
TEST_F(NeighbourStubsTest, ATestGivesAStandInTheAnswersItNeeds) {
    g.stubAnswer("TestLevelNumber", "_customBlock_GetLevelNumber", Value(7));
    EXPECT_EQ(Script::sayToScene("Level_Number", "_customBlock_GetLevelNumber"), Value(7));

    // A function answers from the arguments.
    g.stubAnswer("TestLevelNumber", "_customBlock_CheckMedalFromScore",
                 Value::function([](const ValueList& args) { return Value(args.at(0).asNumber() * 2); }));
    EXPECT_EQ(Script::sayToScene("Level_Number", "_customBlock_CheckMedalFromScore", {Value(21)}), Value(42));

    // Fields are held and written by name, as the real class's would be.
    EXPECT_EQ(syringe->getValue("Syringe_Code", "_JaugeHeight"), Value(0));
    // Writing one field must leave the other alone, so _DropJauge is read afterwards and still has
    // its registered false.
    syringe->setValue("Syringe_Code", "_JaugeHeight", Value(30));
    EXPECT_EQ(syringe->getValue("Syringe_Code", "_JaugeHeight"), Value(30));
    EXPECT_EQ(syringe->getValue("Syringe_Code", "_DropJauge"), Value(false));

    // Clearing the log also drops the answers a test has set: the 7 from above is gone and the
    // table's 0 is back.
    StubState::clearLog();
    EXPECT_EQ(Script::sayToScene("Level_Number", "_customBlock_GetLevelNumber"), Value(0)) << "back to the table's";
}

// Works on a registry of its own, so the class made here does not end up among the shared scripts.
TEST(NeighbourStubs, ATestRegistersAStandInOfItsOwn) {
    ClassRegistry registry;
    {
        // The classes given need not outlive the call.
        std::vector<StubClass> own = {
            {"Design_1_1_Later", true, {{"_customBlock_Ask", Value("yes")}, {"_Count", Value(2)}}}};
        game::testing::registerStubs(registry, own);
    }
    // The class is registered under its bare name but found with "scripts." in front.
    const ClassRegistry::Class* c = registry.find("scripts.Design_1_1_Later");
    ASSERT_TRUE(c);
    auto made = c->create({Value(0), Value(), Value()});
    bool found = false;
    EXPECT_EQ(made->callByName("_customBlock_Ask", {}, found), Value("yes"));
    EXPECT_EQ(made->getByName("_Count"), Value(2));
    // The table lists _Count after the block, yet it comes first here: a block is no field and is
    // left out of the field names.
    EXPECT_EQ(made->fieldNames().front(), "_Count");
    // The log is common to all tests of the program, so the call made here must not be left for
    // the next one.
    StubState::clearLog();
}

}  // namespace
