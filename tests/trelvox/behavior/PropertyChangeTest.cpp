// Attribute change notices and attribute tweens of a script.
#include <gtest/gtest.h>

#include "support/ScriptEngine.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::testing::Probe;
using trelvox::testing::ScriptEngine;
using Listeners = Script::PropertyListeners;

// Every test starts with _Speed at 0 from the scene's values, which the tween figures below rely
// on. The probe pointer is a strong reference, so a test of the script's end has to let go of it
// first.
class PropertyChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        s.scene(R"([{"behavior": "Probe", "values": {"Speed": 0}}])");
        s.start();
        probe = s.probe("Probe");
    }
    ScriptEngine s;
    std::shared_ptr<Probe> probe;
    std::vector<std::string> calls;
};

TEST_F(PropertyChangeTest, NoticesRunOnlyOnceSomethingListens) {
    // Nothing listens yet, so this passes without a record and leaves the switch off.
    probe->propertyChanged("_Speed", Value(1));
    EXPECT_FALSE(probe->checkProperties);
    probe->addPropertyChangeListener("_Speed", "", [&](const Value& v, Listeners&) { calls.push_back(v.toString()); });
    EXPECT_TRUE(probe->checkProperties);
    probe->propertyChanged("_Speed", Value(2));
    // A notice reaches the listeners of its own name, so the 3 is not recorded.
    probe->propertyChanged("_Other", Value(3));
    EXPECT_EQ(calls, std::vector<std::string>{"2"});
    // Forgetting the listeners leaves the switch on.
    probe->clearListeners();
    probe->propertyChanged("_Speed", Value(4));
    EXPECT_EQ(calls, std::vector<std::string>{"2"});
    EXPECT_TRUE(probe->checkProperties);
}

TEST_F(PropertyChangeTest, OneThatRemovesItselfLeavesBothNamesAndSkipsNoOther) {
    // Registered under two names as one listener, which either field's change can call.
    probe->addPropertyChangeListener("_Speed", "_Flag", [&](const Value&, Listeners& l) {
        calls.push_back("pair");
        // Removes the listener from both names while the _Speed notices are still running.
        // "speed", next in the list, must still get its turn, and the later _Flag notice must not
        // find the pair again.
        l.removeCurrent();
    });
    probe->addPropertyChangeListener("_Speed", "", [&](const Value&, Listeners&) { calls.push_back("speed"); });
    probe->addPropertyChangeListener("_Flag", "", [&](const Value&, Listeners&) { calls.push_back("flag"); });
    probe->propertyChanged("_Speed", Value(1));
    probe->propertyChanged("_Flag", Value(true));
    EXPECT_EQ(calls, (std::vector<std::string>{"pair", "speed", "flag"}));
    EXPECT_TRUE(probe->equalityPairs.empty());
}

TEST_F(PropertyChangeTest, ACallableRegisteredTwiceRunsTwiceAndAThrownTextIsTraced) {
    auto fn = [&](const Value&, Listeners&) { calls.push_back("fn"); };
    probe->addPropertyChangeListener("_Speed", "", fn);
    probe->addPropertyChangeListener("_Speed", "",
                                     [](const Value&, Listeners&) { throw trelvox::base::ScriptText("bad"); });
    // Stands after the one that throws: the second "fn" shows that a thrown text ends that
    // listener's call and not the whole round.
    probe->addPropertyChangeListener("_Speed", "", fn);
    probe->propertyChanged("_Speed", Value(1));
    EXPECT_EQ(calls, (std::vector<std::string>{"fn", "fn"}));
    EXPECT_TRUE(s.traces.contains("bad"));
}

TEST_F(PropertyChangeTest, ATweenWritesTheFieldEveryStepAndEndsAtItsTarget) {
    // A step is a hundredth of a second, so 0.05 seconds take five steps of 20 each: 20 after the
    // first, 100 after four more.
    probe->tweenNumber("_Speed", 100, 0.05);
    s.step();
    EXPECT_DOUBLE_EQ(probe->_Speed, 20);
    s.step(4);
    EXPECT_DOUBLE_EQ(probe->_Speed, 100);
    // Another tween of the field reuses the first and starts from the value now.
    probe->_Speed = 50;
    probe->tweenNumber("_Speed", 0);
    EXPECT_EQ(probe->attributeTweens.size(), 1u);
    // Fifty steps are half of the default second, so the value is halfway from 50 to 0.
    s.step(50);
    EXPECT_DOUBLE_EQ(probe->_Speed, 25) << "a full second again by default";
    // Zero seconds writes the target at once.
    probe->tweenNumber("_Speed", 9, 0);
    EXPECT_DOUBLE_EQ(probe->_Speed, 9);
}

TEST_F(PropertyChangeTest, TweensPauseResumeAndAbortWhereTheyAre) {
    probe->abortTweenNumber("_Speed");  // never tweened: nothing
    probe->tweenNumber("_Speed", 100, 1);
    s.step(10);
    probe->pauseTweens();
    s.step(10);
    // Ten steps of a hundred gave 10, and the ten steps while paused added nothing.
    EXPECT_DOUBLE_EQ(probe->_Speed, 10);
    probe->unpauseTweens();
    s.step(10);
    EXPECT_DOUBLE_EQ(probe->_Speed, 20);
    probe->abortTweenNumber("_Speed");
    s.step(10);
    EXPECT_DOUBLE_EQ(probe->_Speed, 20);
    // Starting again after an abort uses the stored tween, unpaused.
    probe->pauseTweens();
    // Starting clears the pause set just above. Ten steps cover the whole 0.1 seconds, so the
    // target is reached.
    probe->tweenNumber("_Speed", 30, 0.1);
    s.step(10);
    EXPECT_DOUBLE_EQ(probe->_Speed, 30);
}

TEST_F(PropertyChangeTest, ATweenOfAFieldTheClassLacksIsTracedAndStopped) {
    probe->tweenNumber("_Missing", 5, 0.1);
    s.step(3);
    EXPECT_EQ(s.traces.messages().back(), "Invalid field:_Missing");
    // The tween would last ten steps and three were made. A single trace shows that the first
    // failure ended it.
    EXPECT_EQ(std::count(s.traces.messages().begin(), s.traces.messages().end(), "Invalid field:_Missing"), 1);
}

TEST_F(PropertyChangeTest, ATweenOfAScriptThatIsGoneStops) {
    probe->tweenNumber("_Speed", 100, 1);
    std::weak_ptr<Probe> weak = probe;
    // The fixture's own reference has to go first, or the script would outlive the cleanup.
    probe.reset();
    s.engine->cleanup();
    EXPECT_TRUE(weak.expired());
    s.engine->loadScene(0);
    s.step(5);  // the tween went with its script: nothing to advance, nothing written
    // The list of running tweens belongs to the class and outlasts the scene, so a tween left
    // behind would still be in it.
    EXPECT_TRUE(trelvox::utils::motion::TweenManager::activeObjects().empty());
}

}  // namespace
