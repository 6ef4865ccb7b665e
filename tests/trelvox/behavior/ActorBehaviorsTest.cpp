// The behaviours of actors: made from the data with their actor, attribute
// values, messages by name, listeners recorded on the actor and taken out at
// its death, timed tasks bound to it, and what cannot be made.
#include <gtest/gtest.h>

#include "platform/render/BitmapDraw.h"
#include "support/ScriptEngine.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/models/actor/ActorType.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::Actor;
using trelvox::engine::ActorPtr;
using trelvox::engine::TimedTask;
using trelvox::testing::ActorProbe;
using trelvox::testing::ScriptEngine;

// GoogleTest builds a new fixture object for each test, so each one gets its own engine in s. The
// tests describe a scene as text, start it, and then find the actors by the ids that text gave
// them.
class ActorBehaviorsTest : public ::testing::Test {
protected:
    ActorPtr actor(int id) { return s.engine->getActor(id); }
    // Gives the probe script behind the actor's Mover behaviour, or null when the actor has none.
    // The actor is dereferenced unchecked, so the id must belong to one still in the scene.
    std::shared_ptr<ActorProbe> mover(int id) { return s.actorScript(*actor(id), "Mover"); }

    ScriptEngine s;
};

TEST_F(ActorBehaviorsTest, AnUnknownClassIsTracedAndTheActorIsStillMadeAndDrawn) {
    s.sceneWithActors(R"([{"id": 1, "type": "Haunted", "x": 20, "y": 10}])");
    s.start();
    // The whole list is compared, so the failed class must leave exactly one message and nothing
    // else may have failed during the start.
    EXPECT_EQ(s.failures(), std::vector<std::string>{"Could not init Behavior: Phantom with scripts.Nowhere"});
    ActorPtr a = actor(1);
    ASSERT_TRUE(a);
    // The behaviour stays in the actor's set under its name although its class could not be made;
    // a message to it gives null instead of throwing.
    EXPECT_TRUE(a->hasBehavior("Phantom"));
    EXPECT_TRUE(a->say("Phantom", "_customBlock_Speed").isNull()) << "the placeholder answers nothing";
    s.frame();
    // The bitmap starts opaque black, so any other colour comes from the stage. The actor stands
    // at (20, 10): pixel (24, 14) is four pixels inside it each way, while (40, 14) is 20 pixels
    // from its left edge and must stay black.
    platform::display::BitmapData frame(64, 48, false, 0xFF000000);
    platform::render::draw(frame, *s.harness.stage);
    EXPECT_EQ(frame.getPixel32(24, 14), 0xFFFF0000u) << "the actor is on screen";
    EXPECT_EQ(frame.getPixel32(40, 14), 0xFF000000u);
}

// The minimal mode runs no behaviours: the load says so once, however many
// actors of the mode carry some.
TEST_F(ActorBehaviorsTest, BehavioursOfMinimalActorsAreTracedOnceAndNotStarted) {
    s.src.write("resources/still.json", R"({"actorTypes": [{"id": 23, "name": "Still", "physics": "minimal",
        "sprite": 30, "behaviors": [{"behavior": "Mover", "values": {"Speed": 1}}]}]})");
    // Two actors share the minimal type, so a trace written per actor would be counted twice. The
    // Walker beside them shows that the load still starts behaviours for other actors in the same
    // scene.
    s.sceneWithActors(R"([{"id": 1, "type": "Still"}, {"id": 2, "type": "Still"}, {"id": 3, "type": "Walker"}])");
    s.start();
    EXPECT_EQ(s.traces.count("behaviours do not run on actors in the minimal mode"), 1u);
    for (int id : {1, 2}) {
        auto probe = mover(id);
        // Either outcome is accepted: no script was made at all, or one was made but its init
        // never ran.
        EXPECT_TRUE(!probe || probe->inits == 0) << id;
    }
    EXPECT_EQ(mover(3)->inits, 1) << "the simple mode's actor runs its behaviours";
}

TEST_F(ActorBehaviorsTest, AttributeValuesReachTheActorsScripts) {
    // "Actor" names the other placement: the script keeps its own actor.
    s.sceneWithActors(R"([{"id": 1, "type": "Walker", "x": 0, "y": 0,
        "behaviors": [{"behavior": "Mover", "values": {"Speed": 7, "Actor": 2, "Target": 2, "Team": "Actors"}}]},
      {"id": 2, "type": "Walker", "x": 30, "y": 0}])");
    s.start();
    EXPECT_EQ(s.failures(), std::vector<std::string>{});
    auto one = mover(1);
    ASSERT_TRUE(one);
    // The value 2 given for "Actor" would have pointed the script at the other placement; the
    // pointer must still be that of the actor carrying the behaviour.
    EXPECT_EQ(one->actor, actor(1).get());
    EXPECT_EQ(one->_Speed, 7);
    // The same number 2 that is ignored for "Actor" is resolved here to the actor with that id,
    // and the text "Actors" below to the group of that name.
    EXPECT_EQ(one->_Target, actor(2));
    ASSERT_TRUE(one->_Team);
    EXPECT_EQ(one->_Team->name, "Actors");
    EXPECT_FALSE(s.actorScript(*actor(1), "Helper")) << "a placement's own behaviours replace its type's";
    auto two = mover(2);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->_Speed, 1) << "the type's value";
    EXPECT_EQ(s.actorScript(*actor(2), "Helper")->_Speed, 2);
    EXPECT_FALSE(two->_Target) << "no value: no actor";
    for (int id : {1, 2}) EXPECT_EQ(mover(id)->inits, 1);
    // Read and written through the actor, by attribute and by member name.
    EXPECT_EQ(actor(1)->getValue("Mover", "Speed"), Value(7.0));
    // The value is written under the member's name and read back below through the script itself,
    // so the actor and the script must work on one member, not on two copies.
    actor(1)->setValue("Mover", "_Speed", Value(3));
    EXPECT_EQ(one->_Speed, 3);
    EXPECT_EQ(one->getValue("Mover", "_Speed"), Value(3.0));
}

TEST_F(ActorBehaviorsTest, SayAndShoutReachTheActorsEnabledBehaviours) {
    s.sceneWithActors(R"([{"id": 1, "type": "Walker"}])");
    s.start();
    ActorPtr a = actor(1);
    auto m = s.actorScript(*a, "Mover");
    auto h = s.actorScript(*a, "Helper");
    // One message and what each script must have recorded. The heard lists hold names without
    // their prefix, as in "Speed" for "_customBlock_Speed"; the forwarded lists hold the full name
    // of a message for which the script has no member.
    struct Case {
        const char* name;
        const char* disabled;  // a behaviour disabled before the message, or none
        const char* behavior;  // say to it; none shouts
        const char* msg;
        // The type gives Mover a speed of 1 and Helper a speed of 2, so the number that comes back
        // tells which of the two answered.
        Value result;
        std::vector<std::string> moverHeard, helperHeard, moverForwarded, helperForwarded;
    };
    const Case cases[] = {
        {"say to a present behaviour", nullptr, "Helper", "_customBlock_Speed", Value(2.0), {}, {"Speed"}, {}, {}},
        {"say to an absent behaviour", nullptr, "Nobody", "_customBlock_Speed", Value(), {}, {}, {}, {}},
        {"say to a disabled behaviour", "Helper", "Helper", "_customBlock_Speed", Value(), {}, {}, {}, {}},
        {"say a member the behaviour lacks",
         nullptr,
         "Mover",
         "_customBlock_None",
         Value(),
         {},
         {},
         {"_customBlock_None"},
         {}},
        {"shout: the last behaviour answers",
         nullptr,
         nullptr,
         "_customBlock_Speed",
         Value(2.0),
         {"Speed"},
         {"Speed"},
         {},
         {}},
        {"shout past a disabled behaviour", "Helper", nullptr, "_customBlock_Speed", Value(1.0), {"Speed"}, {}, {}, {}},
        {"shout a member no one has",
         nullptr,
         nullptr,
         "_customEvent_None",
         Value(),
         {},
         {},
         {"_customEvent_None"},
         {"_customEvent_None"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same two scripts serve all the cases and their records grow with each message, so
        // they are emptied before the next one is sent.
        m->calls.clear(), h->calls.clear(), m->forwarded.clear(), h->forwarded.clear();
        // Both are enabled first, which undoes what an earlier case disabled; the case's own
        // choice has to come after that or it would be lost.
        a->enableBehavior("Mover");
        a->enableBehavior("Helper");
        if (c.disabled) a->disableBehavior(c.disabled);
        // A shout is heard by both enabled scripts but returns one answer, that of the later one:
        // 2 with both enabled, and 1 when Helper is disabled and Mover is the last left.
        Value r = c.behavior ? a->say(c.behavior, c.msg) : a->shout(c.msg);
        EXPECT_EQ(r, c.result);
        EXPECT_EQ(m->calls, c.moverHeard);
        EXPECT_EQ(h->calls, c.helperHeard);
        EXPECT_EQ(m->forwarded, c.moverForwarded);
        EXPECT_EQ(h->forwarded, c.helperForwarded);
    }
    // The scene's messages never reach an actor's behaviours.
    EXPECT_TRUE(Script::sayToScene("Mover", "_customBlock_Speed").isNull());
    EXPECT_EQ(m->inits, 1) << "enabling a started behaviour does not start it again";
}

// A behaviour added to a running actor joins its set unstarted, after the
// ones it has; once its script is made it hears the actor's messages.
TEST_F(ActorBehaviorsTest, ABehaviourAddedToAnActorJoinsItsSetLast) {
    s.sceneWithActors(R"([{"id": 1, "type": "Walker"}, {"id": 2, "type": "Box", "x": 30}])");
    s.start();
    ActorPtr a = actor(1);
    auto extra = std::make_shared<trelvox::behavior::Behavior>(trelvox::engine::BehaviorParent{s.engine, a.get()},
                                                               s.engine, 30, "Extra", "scripts.ActorProbe", true, false,
                                                               trelvox::behavior::AttributeMap{}, "actor", false);
    // Joining the set does not make the script. Between this call and initScript the behaviour
    // counts as present and enabled, yet has nothing to answer with.
    a->addBehavior(extra);
    EXPECT_TRUE(a->hasBehavior("Extra"));
    EXPECT_TRUE(a->isBehaviorEnabled("Extra"));
    EXPECT_TRUE(a->say("Extra", "_customBlock_Speed").isNull()) << "no script before it is made";
    extra->initScript();
    auto script = std::dynamic_pointer_cast<ActorProbe>(extra->script);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->actor, a.get());
    // Nine differs from Mover's 1 and Helper's 2, so the answer to the shout can come from no
    // script but the new one.
    script->_Speed = 9;
    EXPECT_EQ(a->shout("_customBlock_Speed"), Value(9.0)) << "the last added answers a shout";
    // One entry, not two: the earlier say was addressed to Extra by name and did not pass through
    // Mover, so the shout is the first message it heard.
    EXPECT_EQ(mover(1)->calls, std::vector<std::string>{"Speed"}) << "the earlier ones hear it first";

    // Anything but a behaviour adds nothing.
    ActorPtr box = actor(2);
    // The argument is a general value, so an actor or null can be passed. The box must gain
    // nothing from either, and the actor handed over must keep its own behaviours, which the next
    // shout checks.
    box->addBehavior(a);
    box->addBehavior(nullptr);
    EXPECT_EQ(a->shout("_customBlock_Speed"), Value(9.0));
    EXPECT_TRUE(box->shout("_customBlock_Speed").isNull());
}

TEST_F(ActorBehaviorsTest, DeathRunsOnceAndTheBehavioursListenersOnce) {
    std::vector<std::string> heard;
    // The hook has to be in place before the start, because that is when the scripts are made and
    // their init runs.
    ActorProbe::onInit = [&](ActorProbe& p) {
        // The hook is called for each probe, and a Walker carries two of them, Mover and Helper.
        // Without this test each listener would be registered twice per actor.
        if (p.wrapper->name != "Mover") return;
        p.addWhenKilledListener(p.actor, [&](auto&) { heard.push_back("own"); });
        p.addWhenTypeGroupKilledListener(p.actor->type, [&](const Value&, auto&) { heard.push_back("type"); });
        p.addWhenUpdatedListener([&](double, auto&) { heard.push_back("update"); });
    };
    s.sceneWithActors(R"([{"id": 1, "type": "Walker"}, {"id": 2, "type": "Walker", "x": 20}])");
    s.start();
    ActorPtr a = actor(1);
    // A listener of the scene's is not recorded on the actor: it hears both deaths.
    s.engine->listeners->whenTypeGroupDiesListeners.get(a->type).add(
        [&](const Value& who, auto&) { heard.push_back("scene " + who.as<Actor>()->toString()); });
    heard.clear();
    a->die();
    // Actor 1's own listener comes first, then the type listeners of both movers, since actor 2
    // shares the type, and last the scene's, which was added after the start.
    EXPECT_EQ(heard, (std::vector<std::string>{"own", "type", "type", "scene [Actor 1,Walker]"}))
        << "both movers listen to the type";
    EXPECT_TRUE(a->isDying());
    EXPECT_FALSE(a->isAlive());
    heard.clear();
    a->die();
    // The streamed text is evaluated just when the check fails, so front() is not called on the
    // empty list.
    EXPECT_TRUE(heard.empty()) << "an actor dies once, and its death is heard once: " << heard.front();
    heard.clear();
    s.frame();
    EXPECT_EQ(heard, std::vector<std::string>{"update"}) << "only the living actor's update listener";
    // The scene no longer finds the actor by id, while the pointer held in a keeps the object
    // itself alive for the check of its destroyed flag.
    EXPECT_FALSE(actor(1)) << "the dead actor left the scene after the frame's steps";
    EXPECT_TRUE(a->destroyed);
}

TEST_F(ActorBehaviorsTest, AnActorKilledInsideAWalkLetsTheWalkFinish) {
    std::vector<std::string> heard;
    ActorProbe::onInit = [&](ActorProbe& p) {
        if (p.wrapper->name != "Mover") return;
        // The actor pointer and its id are copied into the listeners below, because p and these
        // locals are gone by the time the listeners run.
        Actor* self = p.actor;
        const std::string me = std::to_string(self->ID);
        // Actor 1 kills actor 2 and itself from its own update listener,
        // inside the actor walk and its own list's walk.
        p.addWhenUpdatedListener([&heard, self, me](double, auto&) {
            heard.push_back("own " + me);
            if (self->ID == 1) {
                self->engine->getActor(2)->die();
                self->die();
            }
        });
        p.addWhenKilledListener(self, [&heard, me](auto&) { heard.push_back("dies " + me); });
    };
    s.sceneWithActors(R"([{"id": 1, "type": "Walker"}, {"id": 2, "type": "Walker", "x": 20},
                          {"id": 3, "type": "Walker", "x": 40}])");
    s.start();
    // The scene's update listeners run before the actors: this one kills actor 3.
    s.engine->listeners->whenUpdatedListeners.add([&](double, auto&) {
        heard.push_back("scene");
        // This listener runs on every step, so it has to cope with actor 3 already dying and,
        // later, with its id finding nothing.
        if (ActorPtr three = actor(3); three && three->isAlive()) three->die();
    });
    heard.clear();
    s.step();
    // There is no "own 2" or "own 3": both were dying before the actor walk came to them, so their
    // update listeners were passed over. The killed listeners run inside die() itself, which puts
    // "dies 2" and "dies 1" right after "own 1".
    EXPECT_EQ(heard, (std::vector<std::string>{"scene", "dies 3", "own 1", "dies 2", "dies 1"}));
    // After a bare step the dead actors can still be found by id and report that they are dying;
    // the frame below is what takes them out of the scene.
    for (int id : {1, 2, 3}) EXPECT_TRUE(actor(id)->isDying());
    heard.clear();
    s.frame();
    EXPECT_EQ(heard, std::vector<std::string>{"scene"});
    for (int id : {1, 2, 3}) EXPECT_FALSE(actor(id));
}

TEST_F(ActorBehaviorsTest, AListenerThatRemovesItselfDoesNotSkipTheNext) {
    std::vector<std::string> heard;
    ActorProbe::onInit = [&](ActorProbe& p) {
        if (p.wrapper->name != "Mover") return;
        p.addWhenUpdatedListener([&](double, Actor::UpdatedListeners& list) {
            heard.push_back("once");
            // Removes the listener that is running at this moment, while the list is being walked;
            // the next one moves into its place and must still be called in this step.
            list.removeCurrent();
        });
        p.addWhenUpdatedListener([&](double, auto&) { heard.push_back("always"); });
    };
    s.sceneWithActors(R"([{"id": 1, "type": "Walker"}])");
    s.start();
    s.step(2);
    // The first step gives "once" and "always", the second just "always". A walk that lost its
    // place after the removal would miss the first "always".
    EXPECT_EQ(heard, (std::vector<std::string>{"once", "always", "always"}));
    EXPECT_EQ(actor(1)->listenerRegistrations.callableCount(0), 2u) << "the record of the removed one stays";
    // Death takes out what the record lists, and that includes the listener which already removed
    // itself, so an entry no longer in the list has to be tolerated.
    actor(1)->die();
    EXPECT_TRUE(actor(1)->whenUpdatedListeners.empty());
}

TEST_F(ActorBehaviorsTest, ATimedTaskThatOutlivesItsActorNeverRuns) {
    struct Case {
        const char* name;
        std::function<void(ScriptEngine&, const ActorPtr&)> end;
    };
    const Case cases[] = {
        {"the actor dies", [](ScriptEngine&, const ActorPtr& a) { a->die(); }},
        {"the actor is recycled", [](ScriptEngine& s, const ActorPtr& a) { s.engine->recycleActor(a); }},
        {"the actor is removed", [](ScriptEngine& s, const ActorPtr& a) { s.engine->removeActor(a); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This engine hides the fixture's, so each way of ending starts from a fresh scene and an
        // empty task list.
        ScriptEngine s;
        s.sceneWithActors(R"([{"id": 1, "type": "Walker"}])");
        s.start();
        ActorPtr a = s.engine->getActor(1);
        int bound = 0, unbound = 0;
        std::shared_ptr<TimedTask> task = Script::runLater(
            30, [&](TimedTask&) { ++bound; }, a.get());
        // The control: the same delay with no actor bound. Its single run proves that the time for
        // the bound task had come as well.
        Script::runLater(30, [&](TimedTask&) { ++unbound; });
        // A step is 10 ms, so after this one neither task is due. The five that follow bring the
        // time to 60 ms, well past the 30 both were given.
        s.step();
        c.end(s, a);
        s.step(5);
        EXPECT_EQ(bound, 0);
        EXPECT_EQ(unbound, 1);
        EXPECT_TRUE(task->done);
        EXPECT_TRUE(s.engine->tasks.empty());
    }
}

TEST_F(ActorBehaviorsTest, ATaskOfAPausedActorWaitsForIt) {
    s.sceneWithActors(R"([{"id": 1, "type": "Walker"}])");
    s.start();
    ActorPtr a = actor(1);
    int runs = 0;
    Script::runPeriodically(
        20, [&](TimedTask&) { ++runs; }, a.get());
    // Two steps of 10 ms make one period of 20 ms, hence one run.
    s.step(2);
    EXPECT_EQ(runs, 1);
    a->pause();
    trelvox::engine::Engine::paused = true;
    // These 40 ms would be two periods for a running actor. They are not saved up either: after
    // the unpause two more steps give one run, not three.
    s.step(4);
    EXPECT_EQ(runs, 1);
    a->unpause();
    s.step(2);
    EXPECT_EQ(runs, 2) << "a bound task follows its actor, not the engine's pause";
    // The flag is static and outlives this test's engine, so it is put back for the tests that
    // follow.
    trelvox::engine::Engine::paused = false;
}

TEST_F(ActorBehaviorsTest, AReusedActorStartsFreshScripts) {
    s.sceneWithActors(R"([{"id": 1, "type": "Walker",
        "behaviors": [{"behavior": "Mover", "values": {"Speed": 7}}]}])");
    s.start();
    ActorPtr a = actor(1);
    // Held weakly on purpose: a shared pointer here would keep the old script alive, and the
    // expired() check below could not succeed.
    std::weak_ptr<ActorProbe> first = mover(1);
    int updates = 0;
    first.lock()->addWhenUpdatedListener([&](double, auto&) { ++updates; });
    s.engine->recycleActor(a);
    EXPECT_TRUE(a->whenUpdatedListeners.empty());
    ActorPtr again = s.engine->getRecycledActorOfTypeOnLayer(a->type, 0, 5, 5);
    // The pool must hand back the very same object, or the checks after this would say nothing
    // about reuse.
    ASSERT_EQ(again, a);
    EXPECT_TRUE(first.expired()) << "the placement's behaviours gave way to the type's";
    ASSERT_TRUE(mover(1));
    // The placement had set 7; 1 is the type's own value, so the new script was made from the
    // type's behaviours and not from what the actor carried before.
    EXPECT_EQ(mover(1)->_Speed, 1);
    EXPECT_EQ(mover(1)->inits, 1);
    EXPECT_TRUE(s.actorScript(*a, "Helper"));
    s.step();
    // The actor is updated again in this step, but the listener registered in its former life was
    // taken out by the recycling and does not return with it.
    EXPECT_EQ(updates, 0);
}

}  // namespace
