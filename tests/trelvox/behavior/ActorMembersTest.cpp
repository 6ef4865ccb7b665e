// An actor's operations fetched and called by name, as scripts call them on
// an actor they hold as a value: each table calls one family on a live actor
// of a running scene and looks at what the call did.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/display/Filters.h"
#include "support/ScriptEngine.h"
#include "support/Thrown.h"
#include "trelvox/engine/SceneActors.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/scene/Layers.h"

namespace {

using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::engine::Actor;
using trelvox::engine::ActorPtr;
using trelvox::testing::ScriptEngine;
using trelvox::testing::thrownText;
namespace scene = trelvox::models::scene;

// One call by name. The check runs after the call and gets its result, so it can look at the
// returned value, at the actor, or at both. A table may name the same operation more than once
// with other arguments.
struct Case {
    const char* name;
    ValueList args;
    // What the call did, with its result.
    std::function<void(const Value&)> check;
};

// Each test gets its own started scene, with actor 1 in a as the subject. Within a test the cases
// of a table share that actor and build on each other, so their order matters: moving or removing
// one can change what a later one finds.
class ActorMembersTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Three layers of actors, back to front; three walkers on the middle one.
        s.scene(R"([])", R"(, "layers": [{"id": 5, "name": "Front"}, {"id": 6, "name": "Middle"},
                                         {"id": 7, "name": "Back"}],
                             "actors": [{"id": 1, "type": "Walker", "x": 4, "y": 4, "layer": "Middle"},
                                        {"id": 2, "type": "Walker", "x": 30, "y": 4, "layer": "Middle"},
                                        {"id": 3, "type": "Walker", "x": 40, "y": 20, "layer": "Middle"}])");
        // Actors can be looked up by id once the scene has started, so a is fetched after this.
        s.start();
        a = s.engine->getActor(1);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use a
        // without checking it again.
        ASSERT_TRUE(a);
    }
    // Each case in turn, on the actor: fetched by name and called.
    void run(const std::vector<Case>& cases) {
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            // The operation is looked up anew for each case, as a script would do it. A name that
            // gives no function ends the whole table, since calling it would be pointless and the
            // later cases may rely on its effect.
            Value member = a->getByName(c.name);
            ASSERT_TRUE(member.isFunction());
            c.check(member.call(c.args));
        }
    }
    // Null when no layer has the id or when what has it is not a Layer, so callers that
    // dereference the result check it first.
    std::shared_ptr<scene::Layer> layerOf(int id) {
        return std::dynamic_pointer_cast<scene::Layer>(s.engine->getLayerById(id));
    }

    ScriptEngine s;
    ActorPtr a;
};

TEST_F(ActorMembersTest, IdentityLayersAndPausing) {
    auto middle = layerOf(6);
    ASSERT_TRUE(middle);
    ActorPtr other = s.engine->getActor(2);
    // With three actors on the layer the places run from 0 to 2. The table walks through them: -5
    // is held at 0, moveUp gives 1, moveToTop 2, moveDown 1 and moveToBottom 0.
    const auto count = int(middle->actorContainer->numChildren());
    ASSERT_EQ(count, 3);
    run({
        {"getID", {}, [&](const Value& r) { EXPECT_EQ(r, Value(1)); }},
        {"getName", {}, [&](const Value& r) { EXPECT_EQ(r, Value("Walker")); }},
        {"getGroupID", {}, [&](const Value& r) { EXPECT_EQ(r, Value(a->getGroupID())); }},
        {"getGroup", {}, [&](const Value& r) { EXPECT_EQ(r.as<trelvox::models::actor::Group>(), a->getGroup()); }},
        {"getLayer", {}, [&](const Value& r) { EXPECT_EQ(r.as<scene::Layer>(), middle); }},
        {"getLayerID", {}, [&](const Value& r) { EXPECT_EQ(r, Value(6)); }},
        {"getLayerName", {}, [&](const Value& r) { EXPECT_EQ(r, Value("Middle")); }},
        {"getLayerOrder", {}, [&](const Value& r) { EXPECT_EQ(r, Value(middle->order)); }},
        {"getType", {}, [&](const Value& r) { EXPECT_EQ(r.as<trelvox::models::actor::ActorType>(), a->type); }},
        {"isPausable", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"getIsRegion", {}, [&](const Value& r) { EXPECT_EQ(r, Value(false)); }},
        {"getIsTerrainRegion", {}, [&](const Value& r) { EXPECT_EQ(r, Value(false)); }},
        {"pause", {}, [&](const Value&) { EXPECT_TRUE(a->paused); }},
        {"isPaused", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"unpause", {}, [&](const Value&) { EXPECT_FALSE(a->paused); }},
        {"setZIndex", {Value(-5)}, [&](const Value&) { EXPECT_EQ(a->getZIndex(), 0); }},
        {"moveUp", {}, [&](const Value&) { EXPECT_EQ(a->getZIndex(), 1); }},
        {"moveToTop", {}, [&](const Value&) { EXPECT_EQ(a->getZIndex(), count - 1); }},
        {"moveDown", {}, [&](const Value&) { EXPECT_EQ(a->getZIndex(), count - 2); }},
        {"moveToBottom", {}, [&](const Value&) { EXPECT_EQ(a->getZIndex(), 0); }},
        {"getZIndex", {}, [&](const Value& r) { EXPECT_EQ(r, Value(0)); }},
        {"moveToLayer", {Value(layerOf(5))}, [&](const Value&) { EXPECT_EQ(a->getLayerID(), 5); }},
        {"moveToLayer", {Value("Back")}, [&](const Value&) { EXPECT_EQ(a->getLayerID(), 5) << "no layer: no move"; }},
        {"moveToLayer", {Value(layerOf(6))}, [&](const Value&) { EXPECT_EQ(a->getLayerID(), 6); }},
        // The layer moves go where the members called directly take actor 2.
        {"sendToBack",
         {},
         [&](const Value&) {
             // Actor 1 has already been moved by name when this runs. Actor 2 now takes the same
             // step through a direct call, and both must end on one layer; it also keeps the pair
             // together for the next case.
             other->sendToBack();
             // Guards against both calls doing nothing, in which case the comparison of the two
             // layers would still hold.
             EXPECT_NE(a->getLayerID(), 6);
             EXPECT_EQ(a->getLayerID(), other->getLayerID());
         }},
        {"bringForward",
         {},
         [&](const Value&) {
             other->bringForward();
             // Starting from the layer sendToBack chose, one step forward leads to the middle one
             // and not straight to the front.
             EXPECT_EQ(a->getLayerID(), 6) << "the middle layer is next";
             EXPECT_EQ(other->getLayerID(), 6);
         }},
        {"bringToFront",
         {},
         [&](const Value&) {
             other->bringToFront();
             EXPECT_NE(a->getLayerID(), 6);
             EXPECT_EQ(a->getLayerID(), other->getLayerID());
             // Actor 1 arrived on the layer before actor 2, and a newcomer is put on top, so actor
             // 1 keeps place 0.
             EXPECT_EQ(a->getZIndex(), 0) << "then actor 2 came last";
         }},
        {"sendBackward", {}, [&](const Value&) { EXPECT_EQ(a->getLayerID(), 6); }},
    });
}

TEST_F(ActorMembersTest, MouseQueries) {
    // A reference, not a copy: assigning to input below moves the engine's own pointer position.
    auto& input = trelvox::engine::input::Input::mouseX;
    // One unit in from the actor's colX and colY puts the pointer just inside it.
    input = a->colX + 1;
    trelvox::engine::input::Input::mouseY = a->colY + 1;
    // Held and pressed are set by hand, and no step runs in this test, so they stay as they are
    // for all the queries.
    trelvox::engine::input::Input::mouseDown = trelvox::engine::input::Input::mousePressed = true;
    run({
        {"isMouseOver", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"isMouseHover", {}, [&](const Value& r) { EXPECT_EQ(r, Value(false)) << "the button is held"; }},
        {"isMouseDown", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"isMousePressed", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"isMouseReleased", {}, [&](const Value& r) { EXPECT_EQ(r, Value(false)); }},
    });
    // The button is still down here. With just the pointer moved 200 units off, the answer must
    // turn false, so the query depends on the position as well as on the button.
    input = a->colX + 200;
    EXPECT_EQ(a->getByName("isMouseDown").call({}), Value(false)) << "the pointer went away";
}

TEST_F(ActorMembersTest, Tweens) {
    // A text where an easing curve would go. The move it is passed to must still work instead of
    // failing on the argument.
    const Value notACurve("linear");
    run({
        {"moveTo",
         {Value(20), Value(10), Value(0)},
         [&](const Value&) {
             // With a duration of 0 the target is reached within the call, so no step is needed
             // before looking. The next case moves on from here: 20 + 5 is 25, and 10 - 2 is 8.
             EXPECT_EQ(a->getX(), 20);
             EXPECT_EQ(a->getY(), 10);
         }},
        {"moveBy",
         {Value(5), Value(-2), Value(0), notACurve},
         [&](const Value&) {
             EXPECT_EQ(a->getX(), 25);
             EXPECT_EQ(a->getY(), 8);
         }},
        {"spinTo", {Value(90), Value(0)}, [&](const Value&) { EXPECT_DOUBLE_EQ(a->realAngle, 90); }},
        {"spinBy", {Value(-30), Value(0)}, [&](const Value&) { EXPECT_DOUBLE_EQ(a->realAngle, 60); }},
        {"fadeTo", {Value(0.5), Value(0)}, [&](const Value&) { EXPECT_DOUBLE_EQ(a->alpha(), 0.5); }},
        {"growTo",
         {Value(2), Value(3), Value(0)},
         [&](const Value&) {
             // These scales are also the starting point of the next growTo, which is called
             // without arguments.
             EXPECT_EQ(a->realScaleX, 2);
             EXPECT_EQ(a->realScaleY, 3);
         }},
        {"growTo",
         {},
         [&](const Value&) {
             // Back to 1 over one second.
             EXPECT_TRUE(a->tweenProps().realScaleXY.active);
             // Fifty steps of 10 ms are half of the second. Halfway from 2 to 1 is 1.5, and
             // halfway from 3 to 1 is 2.
             s.step(50);
             EXPECT_DOUBLE_EQ(a->realScaleX, 1.5);
             EXPECT_DOUBLE_EQ(a->realScaleY, 2);
         }},
        {"cancelTweens",
         {},
         [&](const Value&) {
             EXPECT_FALSE(a->tweenProps().realScaleXY.active);
             // Had the tween gone on, another 100 ms would have brought the scale closer to 1. It
             // must stay at the value it had when cancelled, neither jumping to the target nor
             // going back.
             s.step(10);
             EXPECT_DOUBLE_EQ(a->realScaleX, 1.5) << "left where it was";
         }},
    });
}

TEST_F(ActorMembersTest, DrawingFiltersBlendingAndTheScreenAnchor) {
    // The filter is boxed so that a script value can carry it. The box is kept here because the
    // check below compares the pointer inside it with the one the actor stored.
    auto filter = std::make_shared<trelvox::base::Boxed<platform::display::BitmapFilter>>(
        std::make_shared<platform::display::ColorMatrixFilter>());
    // Noted before any case runs, so that the actor can be shown to return to this layer after
    // being anchored to the screen and released again.
    const int layer = a->getLayerID();
    // A blend mode can be given as a number or by name: 0 selects ADD and "multiply" selects
    // MULTIPLY. Both forms of drawImage give null, whether or not the argument is a drawing
    // context.
    run({
        {"disableActorDrawing", {}, [&](const Value&) { EXPECT_FALSE(a->drawActor); }},
        {"drawsImage", {}, [&](const Value& r) { EXPECT_EQ(r, Value(false)); }},
        {"enableActorDrawing", {}, [&](const Value&) { EXPECT_TRUE(a->drawActor); }},
        {"getCurrentImage",
         {},
         [&](const Value& r) {
             auto image = r.as<trelvox::base::Boxed<platform::display::BitmapData>>();
             ASSERT_TRUE(image);
             // The boxed result refers to the same image that the direct call gives.
             EXPECT_EQ(image->ref, a->getCurrentImage());
             EXPECT_EQ(r.toString(), "BitmapData");
         }},
        {"setFilter",
         {Value::list({Value(filter), Value(3)})},
         [&](const Value&) {
             // The filter list is absent, not empty, while no filter is set, as the clearFilters
             // case shows; it has to be tested before it is dereferenced.
             ASSERT_TRUE(a->bitmapFilters);
             ASSERT_EQ(a->bitmapFilters->size(), 1u) << "what is no filter is left out";
             EXPECT_EQ((*a->bitmapFilters)[0], filter->ref);
         }},
        {"clearFilters", {}, [&](const Value&) { EXPECT_FALSE(a->bitmapFilters); }},
        {"setBlendMode",
         {Value(0)},
         [&](const Value&) { EXPECT_EQ(a->blendMode(), platform::display::BlendMode::ADD); }},
        {"setBlendMode",
         {Value("multiply")},
         [&](const Value&) { EXPECT_EQ(a->blendMode(), platform::display::BlendMode::MULTIPLY); }},
        {"resetBlendMode", {}, [&](const Value&) { EXPECT_EQ(a->blendMode(), platform::display::BlendMode::NORMAL); }},
        {"anchorToScreen", {}, [&](const Value&) { EXPECT_TRUE(a->isHUD); }},
        {"isAnchoredToScreen", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"unanchorFromScreen",
         {},
         [&](const Value&) {
             EXPECT_FALSE(a->isHUD);
             EXPECT_EQ(a->getLayerID(), layer);
         }},
        {"drawImage", {Value("no context")}, [&](const Value& r) { EXPECT_TRUE(r.isNull()); }},
        {"drawImage", {s.engine->g}, [&](const Value& r) { EXPECT_TRUE(r.isNull()); }},
    });
}

TEST_F(ActorMembersTest, BehavioursValuesMessagesAndDeath) {
    // The script is fetched once and watched through the whole table: a speed of 5 written by
    // setValue is what getValue and say must return afterwards.
    auto mover = s.actorScript(*a, "Mover");
    ASSERT_TRUE(mover);
    // Counts the deaths heard through a listener added straight to the actor's list; it must be 1
    // as soon as die returns, with no step in between.
    int heardDeath = 0;
    a->whenKilledListeners.add([&](Actor::KilledListeners&) { ++heardDeath; });
    // The cases form one story. Helper is disabled with no check of its own just so that
    // enableAllBehaviors has something to turn on, and isAlive is asked on both sides of die to
    // show the answer change.
    run({
        {"hasBehavior", {Value("Mover")}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"disableBehavior", {Value("Mover")}, [&](const Value&) { EXPECT_FALSE(a->isBehaviorEnabled("Mover")); }},
        {"isBehaviorEnabled", {Value("Mover")}, [&](const Value& r) { EXPECT_EQ(r, Value(false)); }},
        {"enableBehavior", {Value("Mover")}, [&](const Value&) { EXPECT_TRUE(a->isBehaviorEnabled("Mover")); }},
        {"disableBehavior", {Value("Helper")}, [&](const Value&) {}},
        {"enableAllBehaviors", {}, [&](const Value&) { EXPECT_TRUE(a->isBehaviorEnabled("Helper")); }},
        // Written under the member's own name, read through the name map.
        {"setValue", {Value("Mover"), Value("_Speed"), Value(5)}, [&](const Value&) { EXPECT_EQ(mover->_Speed, 5); }},
        {"getValue", {Value("Mover"), Value("Speed")}, [&](const Value& r) { EXPECT_EQ(r, Value(5.0)); }},
        {"say",
         {Value("Mover"), Value("_customBlock_Speed"), Value::list()},
         [&](const Value& r) { EXPECT_EQ(r, Value(5.0)); }},
        {"shout",
         {Value("_customEvent_Hello"), Value("not a list")},
         [&](const Value&) { EXPECT_EQ(mover->calls.back(), "Hello") << "taken as no arguments"; }},
        {"setActorValue", {Value("hp"), Value(3)}, [&](const Value&) { EXPECT_EQ(a->registry->get("hp"), Value(3)); }},
        {"getActorValue", {Value("hp")}, [&](const Value& r) { EXPECT_EQ(r, Value(3)); }},
        {"hasActorValue", {Value("mp")}, [&](const Value& r) { EXPECT_EQ(r, Value(false)); }},
        {"addBehavior", {Value("no behaviour")}, [&](const Value&) { EXPECT_FALSE(a->hasBehavior("no behaviour")); }},
        {"toString", {}, [&](const Value& r) { EXPECT_EQ(r, Value("[Actor 1,Walker]")); }},
        {"isAlive", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"die", {}, [&](const Value&) { EXPECT_EQ(heardDeath, 1); }},
        {"isDying", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"isAlive", {}, [&](const Value& r) { EXPECT_EQ(r, Value(false)); }},
        {"removeAllListeners", {}, [&](const Value&) { EXPECT_TRUE(a->listenerRegistrations.empty()); }},
    });
}

TEST_F(ActorMembersTest, SimulationFlagsAndStatus) {
    // No step runs here, so killSelfAfterLeavingScreen just sets its flag, and the queries after
    // it still find the actor in the scene and on screen.
    run({
        {"makeAlwaysSimulate", {}, [&](const Value&) { EXPECT_TRUE(a->alwaysSimulate); }},
        {"alwaysSimulates", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"makeSometimesSimulate", {Value(false)}, [&](const Value&) { EXPECT_FALSE(a->alwaysSimulate); }},
        {"killSelfAfterLeavingScreen", {}, [&](const Value&) { EXPECT_TRUE(a->killLeaveScreen); }},
        {"isOnScreen", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"isInScene", {}, [&](const Value& r) { EXPECT_EQ(r, Value(true)); }},
        {"getLastCollidedActor", {}, [&](const Value& r) { EXPECT_TRUE(r.isNull()); }},
    });
    // The last collided actor is a static member, shared by all actors. The table saw null before
    // it was set; now actor 1 reports actor 2 although the two never touched in this test.
    Actor::lastCollided = s.engine->getActor(2);
    EXPECT_EQ(a->getByName("getLastCollidedActor").call({}).as<Actor>(), s.engine->getActor(2));
}

// Fields by name, names the table does not hold, and an operation fetched
// from an actor that went.
TEST_F(ActorMembersTest, FieldsUnknownNamesAndAnActorThatWent) {
    EXPECT_EQ(a->getByName("killLeaveScreen"), Value(false));
    // The number 1 is converted to true for this field, so a script need not pass a real boolean.
    a->setByName("killLeaveScreen", Value(1));
    EXPECT_TRUE(a->killLeaveScreen);
    // An operation can be read by name but not replaced, and trying gives the same error as a name
    // that does not exist.
    EXPECT_EQ(thrownText([&] { a->setByName("getID", Value(3)); }), "Invalid field:getID");
    EXPECT_EQ(thrownText([&] { a->setByName("nothing", Value(3)); }), "Invalid field:nothing");
    // Reading is more lenient than writing: an unknown name gives null here, where setByName
    // throws.
    EXPECT_TRUE(a->getByName("nothing").isNull());
    // Starts as true so that the failed call has to clear it; the successful call further down
    // then has to set it again.
    bool found = true;
    EXPECT_TRUE(a->callByName("nothing", {}, found).isNull());
    EXPECT_FALSE(found);
    EXPECT_EQ(a->callByName("getLayerName", {}, found), Value("Middle"));
    EXPECT_TRUE(found);

    // Made without an engine and held by this pointer alone, so the reset below destroys it.
    ActorPtr gone = Actor::make(nullptr, trelvox::engine::ActorSpec{});
    // The fetched operation does not keep its actor alive. Calling it after the actor has gone
    // must throw, not reach into freed memory.
    Value getID = gone->getByName("getID");
    gone.reset();
    EXPECT_EQ(thrownText([&] { getID.call({}); }), "Null Function Pointer");
}

}  // namespace
