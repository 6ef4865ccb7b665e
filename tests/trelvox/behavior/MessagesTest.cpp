// Messages by name to the scene's behaviours (say and shout), values by
// name, and the manager's enabling and deferred start.
#include <gtest/gtest.h>

#include "support/ScriptEngine.h"
#include "support/Thrown.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::Behavior;
using trelvox::behavior::BehaviorManager;
using trelvox::behavior::Script;
using trelvox::testing::Bare;
using trelvox::testing::Probe;
using trelvox::testing::ScriptEngine;

// Every test gets a new fixture, and with it a new engine, so enabled flags, recorded calls and
// traces do not pass from one test to the next.
class MessagesTest : public ::testing::Test {
protected:
    // Takes the scene's behaviours as JSON text. They have to be in the scene before the engine
    // starts, because starting is what makes their scripts.
    void start(const std::string& behaviors) {
        s.scene(behaviors);
        s.start();
    }
    ScriptEngine s;
};

TEST_F(MessagesTest, SayReachesOneEnabledBehaviourAndAnswersNullOtherwise) {
    start(R"([{"behavior": "Probe"}, {"behavior": "Bare"}])");
    auto probe = s.probe("Probe");
    auto bare = s.script<Bare>("Bare");
    // Drops what the start traced, so the check at the end covers the says alone.
    s.traces.clear();
    struct Case {
        const char* name;
        const char* behavior;
        const char* msg;
        trelvox::base::ValueList args;
        const char* result;                   // text form
        std::vector<std::string> probeCalls;  // what the probe's members saw
        std::vector<std::string> forwards;    // forwardMessage calls, probe's then bare's
    };
    // A say that fails on a script, for want of a member, through a throw, on a bad argument or
    // because the name is a field, answers null and hands the message's name to that script's
    // forwardMessage. An absent behaviour has no script to tell, so nothing is forwarded. Add
    // shows the arguments: 2 with a default of 1 is 3, and "2" with true is 2 + 1.
    const Case cases[] = {
        {"a present member", "Probe", "_customBlock_Echo", {Value(5)}, "5", {"Echo"}, {}},
        {"missing arguments take the defaults", "Probe", "_customBlock_Add", {Value(2)}, "3", {"Add"}, {}},
        {"arguments are converted", "Probe", "_customBlock_Add", {Value("2"), Value(true)}, "3", {"Add"}, {}},
        {"an absent behaviour", "Nobody", "_customBlock_Echo", {Value(5)}, "null", {}, {}},
        {"a member the class lacks", "Bare", "_customBlock_Echo", {Value(5)}, "null", {}, {"_customBlock_Echo"}},
        {"a member that throws a text", "Probe", "_customBlock_Fail", {}, "null", {}, {"_customBlock_Fail"}},
        {"an argument that does not convert",
         "Probe",
         "_customBlock_Add",
         {Value::list()},
         "null",
         {},
         {"_customBlock_Add"}},
        {"a field is not a callable", "Probe", "_Speed", {}, "null", {}, {"_Speed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The probes add to these lists with every message, so they are emptied to leave the
        // records of one case.
        probe->calls.clear();
        probe->forwarded.clear();
        bare->forwarded.clear();
        EXPECT_EQ(Script::sayToScene(c.behavior, c.msg, c.args).toString(), c.result);
        EXPECT_EQ(probe->calls, c.probeCalls);
        // A say reaches one behaviour, so at most one of the two lists has entries and joining
        // them hides nothing.
        std::vector<std::string> forwards = probe->forwarded;
        forwards.insert(forwards.end(), bare->forwarded.begin(), bare->forwarded.end());
        EXPECT_EQ(forwards, c.forwards);
    }
    EXPECT_EQ(s.failures(), std::vector<std::string>{}) << "say traces no failure";
}

// Outside release mode a message that reaches scripts none of which has a
// member of its name is traced the first time the name goes unanswered;
// the scene's behaviours and the actors' share the names of the run.
TEST_F(MessagesTest, AMessageNoScriptHasAMemberForIsTracedOncePerName) {
    // Walker is an actor type whose behaviour Mover has the class scripts.ActorProbe, as the trace
    // expected below shows.
    s.sceneWithActors(R"([{"id": 1, "type": "Walker"}])", R"([{"behavior": "Probe"}, {"behavior": "Bare"}])");
    s.start();
    // The field exists but holds null. A shout of its name must not count as unanswered, which one
    // of the cases checks.
    s.probe("Probe")->_Anything = Value();
    const trelvox::engine::ActorPtr walker = s.engine->getActor(1);
    ASSERT_TRUE(walker);
    struct Case {
        const char* name;
        std::function<void()> send;  // sent twice
        std::vector<std::string> traced;
    };
    // The order of the cases matters, because the names already traced carry over. The actor's
    // shout of _customEvent_Nobody traces nothing since the scene's shout has used the name up,
    // and the last case needs the release mode case before it.
    const Case cases[] = {
        {"a say to a member its class lacks",
         [] { Script::sayToScene("Bare", "_customBlock_Echo"); },
         {"Message _customBlock_Echo to Bare (scripts.Bare) dropped: no such member"}},
        {"a shout no behaviour has a member for",
         [] { Script::shoutToScene("_customEvent_Nobody"); },
         {"Shout _customEvent_Nobody dropped: no behavior has such a member"}},
        {"the same name to an actor", [&] { walker->shout("_customEvent_Nobody"); }, {}},
        {"an actor's say to a member its class lacks",
         [&] { walker->say("Mover", "_customBlock_Missing"); },
         {"Message _customBlock_Missing to Mover (scripts.ActorProbe) dropped: no such member"}},
        {"an answered say", [] { Script::sayToScene("Probe", "_customBlock_Echo", {Value(1)}); }, {}},
        {"a shout one behaviour answers", [] { Script::shoutToScene("_customEvent_Ping"); }, {}},
        {"a member that throws", [] { Script::sayToScene("Probe", "_customBlock_Fail"); }, {}},
        {"a field that holds nothing", [] { Script::shoutToScene("_Anything"); }, {}},
        {"a say to a behaviour the scene does not have", [] { Script::sayToScene("Nobody", "_customBlock_Gone"); }, {}},
        {"a say to a disabled behaviour",
         [] {
             // Enabled again after the say, because the release mode cases that follow send to
             // Bare too.
             Script::disableBehaviorForScene("Bare");
             Script::sayToScene("Bare", "_customBlock_Deaf");
             Script::enableBehaviorForScene("Bare");
         },
         {}},
        {"release mode",
         [] {
             // Tracing is switched by a free function and not by the engine object, so it has to
             // be turned back on here or the next case would trace nothing. A name that goes
             // unanswered while it is off is not marked as traced, so _customBlock_Quiet is still
             // reported later.
             trelvox::base::setTraceEnabled(false);
             Script::sayToScene("Bare", "_customBlock_Quiet");
             trelvox::base::setTraceEnabled(true);
         },
         {}},
        {"a name release mode left untraced",
         [] { Script::sayToScene("Bare", "_customBlock_Quiet"); },
         {"Message _customBlock_Quiet to Bare (scripts.Bare) dropped: no such member"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the messages but not the memory of the names. One expected line for two sends is
        // what shows that a name is traced once.
        s.traces.clear();
        c.send();
        c.send();
        EXPECT_EQ(s.traces.messages(), c.traced);
    }
}

TEST_F(MessagesTest, SayToADisabledBehaviourCallsNothing) {
    start(R"([{"behavior": "Probe"}])");
    Script::disableBehaviorForScene("Probe");
    EXPECT_FALSE(Script::isBehaviorEnabledForScene("Probe"));
    // Being disabled is not being absent: the scene still has the behaviour, and its values can be
    // read.
    EXPECT_TRUE(Script::sceneHasBehavior("Probe"));
    EXPECT_TRUE(Script::sayToScene("Probe", "_customBlock_Echo", {Value(1)}).isNull());
    // Null for a member that exists and for one that does not, so the answer alone does not tell
    // which it was.
    EXPECT_TRUE(Script::sayToScene("Probe", "_customBlock_Missing").isNull());
    EXPECT_TRUE(s.probe("Probe")->calls.empty());
    EXPECT_TRUE(s.probe("Probe")->forwarded.empty()) << "not even forwardMessage";
    // Its values are still read: the class's default, since the attachment
    // gives none (the definition's default is not given to the script).
    EXPECT_EQ(Script::getValueForScene("Probe", "Speed").asNumber(), 10);
}

TEST_F(MessagesTest, ShoutAnswersWithTheLastBehaviourWhoseMemberRanToItsEnd) {
    start(R"([{"behavior": "Probe"}, {"behavior": "Second"}, {"behavior": "Bare"}])");
    auto first = s.probe("Probe");
    auto second = s.probe("Second");
    auto bare = s.script<Bare>("Bare");
    // Stays 5 through all the cases, so a "5" means that the first behaviour's answer was the last
    // one to count.
    first->_Anything = Value(5);
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* msg;
        const char* result;
    };
    // The cases build on each other. A member that runs to its end replaces the answer even with
    // null, so the first case gives null and not 5. Disabling Second brings back the 5. It is
    // enabled again for the Fail case, where both probes throw and no answer remains.
    const Case cases[] = {
        {"the second answers nothing", [&] { second->_Anything = Value(); }, "_customBlock_Result", "null"},
        {"the second answers", [&] { second->_Anything = Value(7); }, "_customBlock_Result", "7"},
        {"the second is disabled", [&] { Script::disableBehaviorForScene("Second"); }, "_customBlock_Result", "5"},
        {"the second throws", [] { Script::enableBehaviorForScene("Second"); }, "_customBlock_Fail", "null"},
        {"none has the member", [] {}, "_customBlock_Missing", "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        EXPECT_EQ(Script::shoutToScene(c.msg).toString(), c.result);
    }
    // Each behaviour that could not take a message was told its name.
    EXPECT_EQ(bare->forwarded.size(), 5u);
    // Second answered the first two shouts and was disabled for the third, which leaves the one
    // that threw and the one it lacks.
    EXPECT_EQ(second->forwarded, (std::vector<std::string>{"_customBlock_Fail", "_customBlock_Missing"}));
}

TEST_F(MessagesTest, AThrowingOrMissingMemberLeavesTheResultOfTheOneBefore) {
    start(R"([{"behavior": "Probe"}, {"behavior": "Bare"}])");
    s.probe("Probe")->_Anything = Value(5);
    // Bare comes after Probe and lacks the member. Its turn must not reset the 5 to null.
    EXPECT_EQ(Script::shoutToScene("_customBlock_Result").toString(), "5");
    EXPECT_EQ(s.script<Bare>("Bare")->forwarded, std::vector<std::string>{"_customBlock_Result"});
}

TEST_F(MessagesTest, ShoutWithoutBehavioursAnswersNull) {
    start("[]");
    EXPECT_TRUE(Script::shoutToScene("_customEvent_Ping").isNull());
    EXPECT_FALSE(Script::sceneHasBehavior("Probe"));
}

TEST_F(MessagesTest, ABehaviourAddedDuringAShoutIsNotVisitedByIt) {
    start(R"([{"behavior": "Probe"}])");
    auto probe = s.probe("Probe");
    auto& manager = s.manager();
    std::shared_ptr<Probe> late;
    // Runs inside the probe's Ping member, that is, while the manager is still going through its
    // behaviours.
    probe->onPing = [&] {
        // The second shout reaches this again, and without the check it would add another
        // behaviour and replace the one being tested.
        if (late) return;
        auto b =
            std::make_shared<Behavior>(trelvox::engine::BehaviorParent{s.engine}, s.engine, 9, "Late", "scripts.Probe",
                                       true, false, trelvox::behavior::AttributeMap{}, "scene", false);
        // Makes the script, which the cast below needs. The shout in progress passes the new
        // behaviour by even though it is ready and enabled.
        b->initScript();
        manager.add(b);
        late = std::dynamic_pointer_cast<Probe>(b->script);
    };
    Script::shoutToScene("_customEvent_Ping");
    ASSERT_TRUE(late);
    EXPECT_TRUE(late->calls.empty());
    // The behaviour is visited from the next shout on. Its record holds one Ping, so the first
    // shout did not reach it late either.
    Script::shoutToScene("_customEvent_Ping");
    EXPECT_EQ(late->calls, std::vector<std::string>{"Ping"});
}

TEST_F(MessagesTest, TwoBehavioursOfOneNameAreBothShoutedAndTheLaterIsSaid) {
    start("[]");
    // A manager of the test's own, apart from the scene's, so that two behaviours can be added
    // under one name directly.
    BehaviorManager m;
    auto make = [&](const std::string& cls) {
        return std::make_shared<Behavior>(trelvox::engine::BehaviorParent{s.engine}, s.engine, 1, "Twin", cls, true,
                                          false, trelvox::behavior::AttributeMap{}, "scene", false);
    };
    auto a = make("scripts.Probe");
    auto b = make("scripts.OtherProbe");
    m.add(a);
    m.add(b);
    // Makes the scripts, so the casts below have to come after it.
    m.initScripts();
    std::static_pointer_cast<Probe>(a->script)->_Anything = Value("a");
    std::static_pointer_cast<Probe>(b->script)->_Anything = Value("b");
    // Both are called in the order they were added, and the later answer stands.
    EXPECT_EQ(m.call("_customBlock_Result", {}).toString(), "b");
    m.call("_customEvent_Ping", {});
    // The earlier twin was reached too, although its answer to the shout above was replaced.
    EXPECT_EQ(std::static_pointer_cast<Probe>(a->script)->calls, std::vector<std::string>{"Ping"});
    EXPECT_EQ(m.call2("Twin", "_customBlock_Result", {}).toString(), "b");
    m.disableBehavior("Twin");
    // The name leads to the twin added last. The first stays enabled and still hears shouts, but
    // it can no longer be addressed by name.
    EXPECT_TRUE(b->enabled == false && a->enabled) << "by name only the later is reached";

    // Afterwards the manager answers as if it were empty: lookups are false and messages give null
    // instead of throwing.
    m.destroy();
    EXPECT_FALSE(m.hasBehavior("Twin"));
    EXPECT_FALSE(m.isBehaviorEnabled("Twin"));
    EXPECT_TRUE(m.call("_customBlock_Result", {}).isNull());
    EXPECT_TRUE(m.call2("Twin", "_customBlock_Result", {}).isNull());
}

TEST_F(MessagesTest, ABehaviourDisabledAtTheStartRunsItsInitOnItsFirstEnable) {
    start("[]");
    BehaviorManager m;
    auto b = std::make_shared<Behavior>(trelvox::engine::BehaviorParent{s.engine}, s.engine, 1, "Late", "scripts.Probe",
                                        true, false, trelvox::behavior::AttributeMap{}, "scene", false);
    m.add(b);
    // Disabling has to come before initScripts(), since that is the call that would otherwise run
    // the init.
    m.disableBehavior("Late");
    m.initScripts();
    auto p = std::dynamic_pointer_cast<Probe>(b->script);
    ASSERT_TRUE(p) << "the script is made, its attributes given";
    EXPECT_EQ(p->inits, 0);
    EXPECT_FALSE(p->scriptInit);
    m.enableBehavior("Late");
    // A second enable finds scriptInit already set and does not run the init again.
    m.enableBehavior("Late");
    EXPECT_EQ(p->inits, 1);
    EXPECT_TRUE(p->scriptInit);

    // An init that throws a text is traced in two lines and runs again on the next enable.
    p->scriptInit = false;
    p->_FailInit = true;
    s.traces.clear();
    m.enableBehavior("Late");
    EXPECT_EQ(s.traces.messages(),
              (std::vector<std::string>{"Error in when created for behavior: Late", "init failed"}));
    // The flag is set only by an init that succeeds, and that is what makes the next enable try
    // again.
    EXPECT_FALSE(p->scriptInit);
    p->_FailInit = false;
    m.enableBehavior("Late");
    // Three runs: the first enable, the one that threw, which was counted before its throw, and
    // this one.
    EXPECT_EQ(p->inits, 3);
    EXPECT_TRUE(p->scriptInit);
}

TEST_F(MessagesTest, ValuesAreReadByAttributeNameAndWrittenByFieldName) {
    start(R"([{"behavior": "Probe", "values": {"Speed": 4}}])");
    auto p = s.probe("Probe");
    EXPECT_EQ(Script::getValueForScene("Probe", "Speed").asNumber(), 4) << "through the name map";
    EXPECT_EQ(Script::getValueForScene("Probe", "_Speed").asNumber(), 4) << "and by the field's own name";
    EXPECT_TRUE(Script::getValueForScene("Probe", "NoSuchField").isNull());

    std::vector<std::string> notices;
    // An empty second name makes this a listener to _Speed alone.
    p->addPropertyChangeListener("_Speed", "",
                                 [&](const Value& v, Script::PropertyListeners&) { notices.push_back(v.toString()); });
    // Reading goes through the attribute names, but writing does not: "Speed" can be read and yet
    // is refused here, and the refused write gives no notice.
    EXPECT_EQ(trelvox::testing::thrownText([] { Script::setValueForScene("Probe", "Speed", Value(6)); }),
              "Invalid field:Speed");
    Script::setValueForScene("Probe", "_Speed", Value(6));
    EXPECT_EQ(p->_Speed, 6);
    EXPECT_EQ(notices, std::vector<std::string>{"6"});

    s.traces.clear();
    EXPECT_TRUE(Script::getValueForScene("Nobody", "Speed").isNull());
    Script::setValueForScene("Nobody", "Speed", Value(1));
    // An absent behaviour is no error in either direction. The read and the write trace one
    // warning each and carry on.
    EXPECT_EQ(s.traces.messages(), (std::vector<std::string>{"Warning: Behavior does not exist - Nobody",
                                                             "Warning: Behavior does not exist - Nobody"}));
}

TEST_F(MessagesTest, TheScenesBehavioursAreNewWithEachSceneAndGoneAfterItsTeardown) {
    start(R"([{"behavior": "Probe"}])");
    // Held weakly, because a strong pointer here would keep the script alive and the check after
    // the teardown would fail.
    std::weak_ptr<Probe> first = s.probe("Probe");
    s.engine->cleanup();
    EXPECT_TRUE(first.expired()) << "the teardown drops the scripts";
    // Between teardown and the next load, messages and queries find an empty scene and answer null
    // and false.
    EXPECT_TRUE(Script::sayToScene("Probe", "_customBlock_Echo", {Value(1)}).isNull());
    EXPECT_FALSE(Script::sceneHasBehavior("Probe"));
    s.engine->loadScene(0);
    ASSERT_TRUE(s.probe("Probe"));
    // One run of init shows a new script and not the earlier one started a second time.
    EXPECT_EQ(s.probe("Probe")->inits, 1);
}

}  // namespace
