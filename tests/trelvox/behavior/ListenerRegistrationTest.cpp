// Listener registration on the engine's lists: which list each member fills,
// the keyed tables, and the lists' end with their scene.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/ScriptEngine.h"
#include "trelvox/engine/event/NativeListener.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::SceneListeners;
using trelvox::testing::Probe;
using trelvox::testing::ScriptEngine;
namespace eng = trelvox::engine;

// Starts a scene with one Probe before each test, which then registers through probe and looks at
// the engine's lists through lists().
class ListenerRegistrationTest : public ::testing::Test {
protected:
    // The probe can be fetched only after start(), because the script is made while the scene
    // loads.
    void SetUp() override {
        s.scene(R"([{"behavior": "Probe"}])");
        s.start();
        probe = s.probe("Probe");
    }
    // Looked up through the engine on every call and not kept, because a new scene brings new
    // lists. A reference held across cleanup() would dangle.
    SceneListeners& lists() { return *s.engine->listeners; }
    ScriptEngine s;
    // Shared ownership keeps the script object alive after its scene is gone, which
    // ListenersGoWithTheirScene relies on. It is declared after s, so it is released before the
    // engine is.
    std::shared_ptr<Probe> probe;
};

// Measures the list named in the row before and after two registrations of the same function. All
// rows share one engine, so the counts are differences and not totals.
TEST_F(ListenerRegistrationTest, EachMemberAppendsToItsList) {
    struct Case {
        const char* name;
        std::function<void(Probe&)> add;
        std::function<std::size_t(SceneListeners&)> size;
    };
    // Takes arguments of any number and type, so the one lambda fits the differing listener
    // signatures. It is not run here, only stored.
    auto none = [](auto&&...) {};
    const Case cases[] = {
        {"update", [&](Probe& p) { p.addWhenUpdatedListener(none); },
         [](SceneListeners& l) { return l.whenUpdatedListeners.size(); }},
        {"drawing", [&](Probe& p) { p.addWhenDrawingListener(none); },
         [](SceneListeners& l) { return l.whenDrawingListeners.size(); }},
        {"swipe", [&](Probe& p) { p.addSwipeListener(none); },
         [](SceneListeners& l) { return l.whenSwipedListeners.size(); }},
        {"touch start", [&](Probe& p) { p.addMultiTouchStartListener(none); },
         [](SceneListeners& l) { return l.whenMTStartListeners.size(); }},
        {"touch move", [&](Probe& p) { p.addMultiTouchMoveListener(none); },
         [](SceneListeners& l) { return l.whenMTDragListeners.size(); }},
        {"touch end", [&](Probe& p) { p.addMultiTouchEndListener(none); },
         [](SceneListeners& l) { return l.whenMTEndListeners.size(); }},
        {"any key pressed", [&](Probe& p) { p.addAnyKeyPressedListener(none); },
         [](SceneListeners& l) { return l.whenAnyKeyPressedListeners.size(); }},
        {"any key released", [&](Probe& p) { p.addAnyKeyReleasedListener(none); },
         [](SceneListeners& l) { return l.whenAnyKeyReleasedListeners.size(); }},
        {"gamepad pressed", [&](Probe& p) { p.addAnyGamepadPressedListener(none); },
         [](SceneListeners& l) { return l.whenAnyGamepadPressedListeners.size(); }},
        {"gamepad released", [&](Probe& p) { p.addAnyGamepadReleasedListener(none); },
         [](SceneListeners& l) { return l.whenAnyGamepadReleasedListeners.size(); }},
        {"mouse pressed", [&](Probe& p) { p.addMousePressedListener(none); },
         [](SceneListeners& l) { return l.whenMousePressedListeners.size(); }},
        {"mouse released", [&](Probe& p) { p.addMouseReleasedListener(none); },
         [](SceneListeners& l) { return l.whenMouseReleasedListeners.size(); }},
        {"mouse moved", [&](Probe& p) { p.addMouseMovedListener(none); },
         [](SceneListeners& l) { return l.whenMouseMovedListeners.size(); }},
        {"mouse dragged", [&](Probe& p) { p.addMouseDraggedListener(none); },
         [](SceneListeners& l) { return l.whenMouseDraggedListeners.size(); }},
        {"focus", [&](Probe& p) { p.addFocusChangeListener(none); },
         [](SceneListeners& l) { return l.whenFocusChangedListeners.size(); }},
        {"pause", [&](Probe& p) { p.addPauseListener(none); },
         [](SceneListeners& l) { return l.whenPausedListeners.size(); }},
        {"full screen", [&](Probe& p) { p.addFullscreenListener(none); },
         [](SceneListeners& l) { return l.fullscreenListeners.size(); }},
        {"game scale", [&](Probe& p) { p.addGameScaleListener(none); },
         [](SceneListeners& l) { return l.gameScaleListeners.size(); }},
        {"screen size", [&](Probe& p) { p.addScreenSizeListener(none); },
         [](SceneListeners& l) { return l.screenSizeListeners.size(); }},
        {"scene end", [&](Probe& p) { p.addSceneEndListener(none); },
         [](SceneListeners& l) { return l.whenSceneEndsListeners.size(); }},
        {"key state", [&](Probe& p) { p.addKeyStateListener("jump", none); },
         [](SceneListeners& l) { return l.whenKeyPressedListeners.get("jump").size(); }},
        {"type position", [&](Probe& p) { p.addActorTypeGroupPositionListener(Value(4), none); },
         [](SceneListeners& l) { return l.typeGroupPositionListeners.get(4).size(); }},
        {"a position key that is no number is 0",
         [&](Probe& p) { p.addActorTypeGroupPositionListener(Value("4"), none); },
         [](SceneListeners& l) { return l.typeGroupPositionListeners.get(0).size(); }},
        {"channel", [&](Probe& p) { p.addSoundListener(Value(3), none); },
         [](SceneListeners& l) { return l.channelListeners.get(3).size(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Read before adding, which for the keyed rows means get() is asked for a key that has no
        // listener yet. The two position rows use different keys, 4 for the number and 0 for the
        // text "4", so neither hides the other's result.
        std::size_t before = c.size(lists());
        c.add(*probe);
        c.add(*probe);
        EXPECT_EQ(c.size(lists()), before + 2) << "appended, duplicates and all";
    }
    // A fresh scene starts with this flag false, as ListenersGoWithTheirScene shows, so the
    // registrations above have raised it.
    EXPECT_TRUE(lists().hasKeyPressedListeners);
}

TEST_F(ListenerRegistrationTest, ObjectKeysAndCollisionPairsMakeTheirEntries) {
    // The same member takes a sound or a channel number and chooses the table by the kind of its
    // argument: this object goes to soundListeners, while a plain number such as 3 goes to
    // channelListeners.
    auto sound = std::make_shared<trelvox::models::Sound>(4, "Beep", false, false, 0, 1, "OGG", 0);
    probe->addSoundListener(Value(sound), [](eng::NoArgListeners&) {});
    // find() has to be checked before its result is dereferenced, since a sound without listeners
    // may have no entry.
    ASSERT_TRUE(lists().soundListeners.find(sound));
    EXPECT_EQ(lists().soundListeners.find(sound)->size(), 1u);
    // Shows that the sound was not also filed under a channel.
    EXPECT_TRUE(lists().channelListeners.empty());

    // Used as the key of both tables below, so the lookups must pass this same object.
    auto type = std::make_shared<trelvox::models::Resource>(5, "AType", 0);
    probe->addWhenTypeGroupCreatedListener(type, [](const Value&, eng::EventListeners&) {});
    probe->addWhenTypeGroupKilledListener(type, [](const Value&, eng::EventListeners&) {});
    EXPECT_EQ(lists().whenTypeGroupCreatedListeners.find(type)->size(), 1u);
    EXPECT_EQ(lists().whenTypeGroupDiesListeners.find(type)->size(), 1u);

    // The pair (A, B) leaves an empty table under B too.
    probe->addSceneCollisionListener(Value(7), Value(eng::groupKey(3)), [](const Value&, eng::EventListeners&) {});
    // The table has two levels, first A and then B. groupKey(3) is 1000003, so the listener lies
    // under 7 and then 1000003.
    ASSERT_TRUE(lists().collisionListeners.find(7));
    EXPECT_EQ(lists().collisionListeners.find(7)->find(1000003)->size(), 1u);
    ASSERT_TRUE(lists().collisionListeners.find(1000003));
    // The reverse order has its outer entry but no listener, so a collision registered for (7,
    // 1000003) is stored once and not twice.
    EXPECT_TRUE(lists().collisionListeners.find(1000003)->empty());
}

// Removal in the middle of a walk. Step one calls both listeners and the first takes itself off,
// so step two calls only the second. If the walk moved on past the gap, the "every 10" of step one
// would be missing and the result would have two entries, not three.
TEST_F(ListenerRegistrationTest, AListenerThatRemovesItselfRunsOnceAndTheNextIsNotSkipped) {
    std::vector<std::string> calls;
    probe->addWhenUpdatedListener([&](double, eng::UpdateListeners& list) {
        calls.push_back("once");
        // Takes off the entry being called right now. It needs no handle to the function, but
        // makes sense only from inside a walk.
        list.removeCurrent();
    });
    probe->addWhenUpdatedListener(
        [&](double elapsed, eng::UpdateListeners&) { calls.push_back("every " + Value(elapsed).toString()); });
    // A step passes 10 as the elapsed time, which is where the 10 in the texts comes from.
    s.step(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "every 10", "every 10"}));
}

TEST_F(ListenerRegistrationTest, ListenersGoWithTheirScene) {
    int calls = 0;
    probe->addWhenUpdatedListener([&](double, eng::UpdateListeners&) { ++calls; });
    s.step();
    // A weak reference sees the lists without keeping them alive. That it expires below shows that
    // nothing else owns them after cleanup(), not even the script the test still holds.
    std::weak_ptr<SceneListeners> old = s.engine->listeners;
    s.engine->cleanup();
    EXPECT_TRUE(old.expired());
    // A registration made while no scene runs goes nowhere.
    probe->addWhenUpdatedListener([&](double, eng::UpdateListeners&) { ++calls; });
    // The same scene is loaded again, but with lists of its own, so what the old probe registered
    // is not carried over.
    s.engine->loadScene(0);
    EXPECT_FALSE(lists().hasKeyPressedListeners);
    s.step();
    // Both listeners add to the same counter. The 1 is from the step before cleanup(); if either
    // had reached the new lists, the last step would have raised it.
    EXPECT_EQ(calls, 1) << "the new scene's lists are new";
}

// The scene hears that it goes once, while its behaviours still stand: at a
// reload or a switch, or when the run ends; never the next scene's end.
TEST_F(ListenerRegistrationTest, TheSceneHearsItsEndOnceWhileItStillStands) {
    std::vector<std::string> heard;
    // Registers on the probe it is given and notes, at the moment of the call, whether the scene's
    // behaviours can still be found. A call that came after the teardown would read "gone".
    auto listen = [&](Probe& p, std::string who) {
        // The name is captured by value because the listener outlives this call, while heard and
        // the engine outlive the listener. The reference to s is bound by name since s is a member
        // of the fixture and not a local.
        p.addSceneEndListener([&heard, who, &s = s](eng::NoArgListeners&) {
            heard.push_back(who + (s.engine->behaviors->hasBehavior("Probe") ? " standing" : " gone"));
        });
    };
    listen(*probe, "first");
    Script::reloadCurrentScene();
    // The reload is asked for by a script call, and these frames give the engine time to carry it
    // out. The extra ones would also show a second telling.
    for (int i = 0; i < 3; ++i) s.frame();
    EXPECT_EQ(heard, std::vector<std::string>{"first standing"});

    // Fetched anew, because the reloaded scene has made its own Probe and the member probe still
    // points to the old one.
    listen(*s.probe("Probe"), "reloaded");
    // Switching to the scene that is already running counts as a switch: its end is told as well.
    Script::switchScene(0);
    for (int i = 0; i < 3; ++i) s.frame();
    // "first standing" is there once only. The first listener went with its scene and did not hear
    // the end of the second.
    EXPECT_EQ(heard, (std::vector<std::string>{"first standing", "reloaded standing"}));

    // The end of the run, told twice (after a teardown's own telling), calls once.
    listen(*s.probe("Probe"), "last");
    // Three chances to tell the end, two direct calls and the cleanup, but "last standing" is
    // expected once. Whoever ends the run need not know whether it was already told.
    s.engine->announceSceneEnd();
    s.engine->announceSceneEnd();
    s.engine->cleanup();
    EXPECT_EQ(heard, (std::vector<std::string>{"first standing", "reloaded standing", "last standing"}));
}

// Follows native events from post to listener, then takes the registrations away, first by the
// death of an actor and then by a change of scene. It does not use the fixture, because the actor
// hook has to be set before the engine starts.
TEST(NativeListenerRegistration, EventsReachTheirListenersOnTheStepAndRegistrationsEndWithTheirOwner) {
    using trelvox::engine::event::EventMaster;
    using trelvox::engine::event::TrelvoxEvent;
    std::vector<std::string> heard;
    // Makes a listener that writes its name and, if it was given one, the first argument: "keys
    // typed" with an argument, plain "ad" without.
    auto note = [&heard](const std::string& who) {
        return [&heard, who](const trelvox::base::ValueList& args) {
            heard.push_back(who + (args.empty() ? "" : " " + args[0].toString()));
            return Value();
        };
    };
    // A static hook that runs as an actor's script is initialised, so the registration belongs to
    // that actor. It runs again for the actor of the scene loaded at the end.
    trelvox::testing::ActorProbe::onInit = [&](trelvox::testing::ActorProbe& p) {
        if (p.wrapper->name == "Mover") p.addMobileKeyboardListener(TrelvoxEvent::KEYBOARD_DONE, note("actor"));
    };
    ScriptEngine s;
    s.sceneWithActors(R"([{"id": 1, "type": "Walker", "x": 4, "y": 4, "layer": "Main"}])",
                      R"([{"behavior": "Probe"}])");
    s.start();
    auto probe = s.probe("Probe");
    probe->addMobileKeyboardListener(TrelvoxEvent::KEYBOARD_DONE, note("keys"));
    probe->addMobileAdListener(TrelvoxEvent::AD_LOADED, note("ad"));
    probe->addGameCenterListener(TrelvoxEvent::GAME_CENTER_READY, note("center"));
    // Three from the scene's probe and one made by the actor while the scene was loading.
    EXPECT_EQ(s.engine->listeners->nativeListeners.size(), 4u);

    // Posted from anywhere, heard in the next step, once.
    eng::Engine::events.post(EventMaster::TYPE_KEYBOARD, TrelvoxEvent(TrelvoxEvent::KEYBOARD_DONE, "typed"));
    eng::Engine::events.post(EventMaster::TYPE_ADS, TrelvoxEvent(TrelvoxEvent::AD_LOADED, "ignored"));
    eng::Engine::events.post(EventMaster::TYPE_GAMECENTER, TrelvoxEvent(TrelvoxEvent::GAME_CENTER_READY, "me"));
    // Posting only queues. Nothing is called until the engine steps, so code that posts is not
    // re-entered by its listeners.
    EXPECT_TRUE(heard.empty());
    // One step would deliver them; the second shows that a delivered event is not called again.
    s.step(2);
    // The actor registered during loading, ahead of the probe, and is heard first. The text
    // "ignored" does not arrive: the ad listener is called without arguments.
    EXPECT_EQ(heard, (std::vector<std::string>{"actor typed", "keys typed", "ad", "center me"}));

    // The actor's death takes its registration out of the engine's list.
    s.engine->getActor(1)->die();
    // Four less the actor's own. The scene's three stay, since their owner still lives.
    EXPECT_EQ(s.engine->listeners->nativeListeners.size(), 3u);
    heard.clear();
    eng::Engine::events.post(EventMaster::TYPE_KEYBOARD, TrelvoxEvent(TrelvoxEvent::KEYBOARD_DONE, "again"));
    s.step();
    // The same event as before, but now only the probe's listener answers.
    EXPECT_EQ(heard, (std::vector<std::string>{"keys again"}));

    // A new scene starts with none.
    s.engine->cleanup();
    s.engine->loadScene(0);
    // The probe's three registrations were made by this test and ended with the old scene. The new
    // actor's init ran the hook again, which gives the one.
    EXPECT_EQ(s.engine->listeners->nativeListeners.size(), 1u) << "only the new actor's own";
}

// A region is a mouse target too: its listener hears the pointer that
// stage events bring, one frame after the pointer got there (the input
// state takes the position at the end of each step).
TEST_F(ListenerRegistrationTest, ARegionsMouseListenerHearsInjectedMouseEvents) {
    // A region 16 wide and 12 high. The points below are counted from its left and top edges, so x
    // from left to left + 15 is inside and left + 16 is not.
    auto region = Script::createBoxRegion(20, 20, 16, 12);
    ASSERT_TRUE(region);
    const double left = region->getX(), top = region->getY();
    std::vector<int> states;
    // The listener gets a state number and the list it stands on. In the order expected below: 1
    // entered, 3 pressed, 4 held, 5 released, -1 left.
    probe->addMouseOverActorListener(region.get(), [&](int state, auto&) { states.push_back(state); });
    auto& stage = *s.harness.stage;
    // Moves the pointer and runs one frame. That frame still works with the position of the frame
    // before, so the effect of a move shows in the next call.
    auto pointAt = [&](double x, double y) {
        stage.setPointer(x, y);
        s.frame();
    };
    // Sends the event at the place the pointer already has. Unlike a move, the button is heard in
    // the very frame that follows.
    auto button = [&](const char* type) {
        platform::display::MouseEvent e(type);
        stage.dispatchEvent(e);
        s.frame();
    };
    pointAt(left - 4, top);  // outside
    pointAt(left, top);      // the left and top edges are inside
    // Two frames have run, but the second still saw the point outside. The entry is heard in the
    // next one, which works with (left, top).
    EXPECT_TRUE(states.empty());
    pointAt(left + 15, top + 11);  // heard: entered
    button("mouseDown");           // pressed
    s.frame();                     // held
    button("mouseUp");             // released
    // This frame still sees the last point inside, with no button down. It adds nothing, so merely
    // resting inside is not reported.
    pointAt(left + 16, top);       // the right edge is outside
    // The same point again, to run the frame in which the exit is seen and -1 is reported.
    pointAt(left + 16, top);       // heard: left
    s.frame();                     // gone: nothing more
    // The exact list also proves the silences: no repeat of 1 while the pointer rests inside, and
    // no repeat of -1 after it has left.
    EXPECT_EQ(states, (std::vector<int>{1, 3, 4, 5, -1}));
    EXPECT_EQ(region->mouseState, 0);

    // A null region is traced and registers nothing.
    s.traces.clear();
    // The cast gives the null the type of a region, so it is the region form of the call that gets
    // it. The traces were cleared just before, so the message must come from this call.
    probe->addMouseOverActorListener(static_cast<eng::Region*>(nullptr), [](int, auto&) {});
    EXPECT_TRUE(s.traces.contains("Error in scripts.Probe: Cannot add listener function to null region."));
}

// Every registration by name puts its function value on the list its name
// says, where the list's walk reaches it with the event's arguments.
TEST(ListenerRegistrationByName, EachMemberReachesItsOwnList) {
    ScriptEngine s;
    s.sceneWithActors(R"([{"id": 1, "type": "Walker", "x": 4, "y": 4, "layer": "Main"}])",
                      R"([{"behavior": "Probe"}])");
    s.start();
    auto probe = s.probe("Probe");
    // A plain reference is enough, because the scene does not change during this test.
    SceneListeners& l = *s.engine->listeners;
    eng::ActorPtr actor = s.engine->getActor(1);
    ASSERT_TRUE(actor);
    auto region = Script::createBoxRegion(20, 20, 16, 12);
    ASSERT_TRUE(region);
    auto type = std::make_shared<trelvox::models::Resource>(5, "AType", 0);
    const Value who("who"), hit("hit"), touch("touch"), key("key"), g("g");
    using eng::Engine;
    struct Case {
        const char* name;
        // Empty for members that take only the function. Otherwise the actor, region, type, key,
        // pair or channel that decides which list is meant.
        trelvox::base::ValueList targets;  // the arguments before the function
        // Calls the list directly, so no real key, touch or collision is needed.
        std::function<void()> walk;
        // Starts with a blank unless empty, because the function puts one before each argument: a
        // drawing walk with g, 1.0 and 2.0 gives " g 1 2".
        const char* heard;
    };
    // The digit in invokeListenersN counts the list too, so invokeListeners2 passes one argument
    // and invokeListeners6 five. The gamepad rows pass a single text that has a comma in it.
    // groupKey(4) and groupKey(3) are looked up as 1000004 and 1000003.
    const Case cases[] = {
        {"addWhenCreatedListener", {Value(actor)}, [&] { Engine::invokeListeners(actor->whenCreatedListeners); }, ""},
        {"addWhenKilledListener", {Value(actor)}, [&] { Engine::invokeListeners(actor->whenKilledListeners); }, ""},
        {"addWhenUpdatedListener",
         {Value(actor)},
         [&] { Engine::invokeListeners2(actor->whenUpdatedListeners, 10.0); },
         " 10"},
        {"addWhenDrawingListener",
         {Value(actor)},
         [&] { Engine::invokeListeners4(actor->whenDrawingListeners, g, 1.0, 2.0); },
         " g 1 2"},
        {"addActorPositionListener",
         {Value(actor)},
         [&] { Engine::invokeListeners5(actor->positionListeners, true, false, false, true); },
         " true false false true"},
        {"addMouseOverActorListener",
         {Value(actor)},
         [&] { Engine::invokeListeners2(actor->mouseOverListeners, 3); },
         " 3"},
        {"addCollisionListener",
         {Value(actor)},
         [&] { Engine::invokeListeners2(actor->collisionListeners, hit); },
         " hit"},
        {"addActorEntersRegionListener",
         {Value(region)},
         [&] { Engine::invokeListeners2(region->whenActorEntersListeners, who); },
         " who"},
        {"addActorExitsRegionListener",
         {Value(region)},
         [&] { Engine::invokeListeners2(region->whenActorExitsListeners, who); },
         " who"},
        {"addSwipeListener", {}, [&] { Engine::invokeListeners(l.whenSwipedListeners); }, ""},
        {"addMultiTouchStartListener", {}, [&] { Engine::invokeListeners2(l.whenMTStartListeners, touch); }, " touch"},
        {"addMultiTouchMoveListener", {}, [&] { Engine::invokeListeners2(l.whenMTDragListeners, touch); }, " touch"},
        {"addMultiTouchEndListener", {}, [&] { Engine::invokeListeners2(l.whenMTEndListeners, touch); }, " touch"},
        {"addAnyKeyPressedListener", {}, [&] { Engine::invokeListeners2(l.whenAnyKeyPressedListeners, key); }, " key"},
        {"addAnyKeyReleasedListener",
         {},
         [&] { Engine::invokeListeners2(l.whenAnyKeyReleasedListeners, key); },
         " key"},
        {"addAnyGamepadPressedListener",
         {},
         [&] { Engine::invokeListeners2(l.whenAnyGamepadPressedListeners, std::string("0, 4")); },
         " 0, 4"},
        {"addAnyGamepadReleasedListener",
         {},
         [&] { Engine::invokeListeners2(l.whenAnyGamepadReleasedListeners, std::string("0, 5")); },
         " 0, 5"},
        {"addMousePressedListener", {}, [&] { Engine::invokeListeners(l.whenMousePressedListeners); }, ""},
        {"addMouseReleasedListener", {}, [&] { Engine::invokeListeners(l.whenMouseReleasedListeners); }, ""},
        {"addMouseMovedListener", {}, [&] { Engine::invokeListeners(l.whenMouseMovedListeners); }, ""},
        {"addMouseDraggedListener", {}, [&] { Engine::invokeListeners(l.whenMouseDraggedListeners); }, ""},
        {"addFocusChangeListener", {}, [&] { Engine::invokeListeners2(l.whenFocusChangedListeners, true); }, " true"},
        {"addPauseListener", {}, [&] { Engine::invokeListeners2(l.whenPausedListeners, false); }, " false"},
        {"addFullscreenListener", {}, [&] { Engine::invokeListeners(l.fullscreenListeners); }, ""},
        {"addGameScaleListener", {}, [&] { Engine::invokeListeners(l.gameScaleListeners); }, ""},
        {"addScreenSizeListener", {}, [&] { Engine::invokeListeners(l.screenSizeListeners); }, ""},
        {"addKeyStateListener",
         {Value("jump")},
         [&] { Engine::invokeListeners3(l.keyStateList("jump"), false, true); },
         " false true"},
        {"addWhenTypeGroupCreatedListener",
         {Value(type)},
         [&] { Engine::invokeListeners2(l.whenTypeGroupCreatedListeners.get(type), who); },
         " who"},
        {"addWhenTypeGroupKilledListener",
         {Value(type)},
         [&] { Engine::invokeListeners2(l.whenTypeGroupDiesListeners.get(type), who); },
         " who"},
        {"addActorTypeGroupPositionListener",
         {Value(eng::groupKey(4))},
         [&] { Engine::invokeListeners6(l.typeGroupPositionListeners.get(1000004), who, false, true, true, false); },
         " who false true true false"},
        {"addSceneCollisionListener",
         {Value(21), Value(eng::groupKey(3))},
         [&] { Engine::invokeListeners2(l.collisionList(21, 1000003), hit); },
         " hit"},
        {"addSoundListener", {Value(6)}, [&] { Engine::invokeListeners(l.channelListeners.get(6)); }, ""},
    };
    // What each member's function heard, by the member's name.
    std::map<std::string, std::vector<std::string>> heard;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, since the function is added behind the targets and the table itself is const.
        trelvox::base::ValueList args = c.targets;
        // Takes its own copy of the name, as it stays on its list after this turn of the loop and
        // is called again by the walks of later rows.
        args.push_back(Value::function([&heard, name = std::string(c.name)](const trelvox::base::ValueList& a) {
            std::string line = name;
            for (const Value& v : a) line += " " + v.toString();
            heard[name].push_back(line);
            return Value();
        }));
        bool found = false;
        // The result says nothing about whether the name exists; found does, and it starts as
        // false so that an unknown name is noticed.
        probe->callByName(c.name, args, found);
        ASSERT_TRUE(found);
        // Earlier functions are called again here and add lines under their own names. That does
        // no harm, because only the entry of the present row is looked at and theirs were checked
        // before.
        for (const Case& other : cases)
            if (&other != &c) other.walk();
        EXPECT_TRUE(heard[c.name].empty()) << "on another member's list";
        c.walk();
        // Exactly one line: a function registered twice, or on its list with other arguments,
        // would fail here.
        EXPECT_EQ(heard[c.name], (std::vector<std::string>{std::string(c.name) + c.heard}));
    }
}

// Each registration is a member by name: the callable is a function value
// that hears the event's arguments, and a target of another class is none.
TEST_F(ListenerRegistrationTest, RegistrationsByNameTakeFunctionValues) {
    std::vector<std::string> heard;
    // Makes a function value that writes its tag and all the arguments it is given. The list a
    // typed listener would get is not among them.
    auto note = [&](const std::string& tag) {
        return Value::function([&heard, tag](const trelvox::base::ValueList& args) {
            std::string line = tag;
            for (const Value& a : args) line += " " + a.toString();
            heard.push_back(line);
            return Value();
        });
    };
    // Names the member in the failure text, as an unknown name would otherwise show only as a size
    // that is wrong further down.
    auto call = [&](const std::string& name, const trelvox::base::ValueList& args) {
        bool found = false;
        probe->callByName(name, args, found);
        EXPECT_TRUE(found) << name;
    };
    auto region = Script::createBoxRegion(20, 20, 16, 12);
    // The first argument is the target. Null stands for the scene, so this goes on the scene's
    // update list, where an actor would have meant its own.
    call("addWhenUpdatedListener", {Value(), note("update")});
    call("addKeyStateListener", {Value("jump"), note("key")});
    call("addSceneCollisionListener", {Value(3), Value(1000002), note("collision")});
    call("addMouseOverActorListener", {Value(region), note("region mouse")});
    call("addActorEntersRegionListener", {Value(region), note("enters")});
    // Cleared so that the message below can come only from the call that follows.
    s.traces.clear();
    // The region is not converted to an actor, so the member gets null, traces it and registers
    // nothing. The tag "never" is accordingly missing from what is heard.
    call("addCollisionListener", {Value(region), note("never")});
    EXPECT_TRUE(s.traces.contains("Error in scripts.Probe: Cannot add listener function to null actor."))
        << "a region is no actor";
    // Fetched by name, the member is a callable bound to the script.
    Value addPause = probe->getByName("addPauseListener");
    ASSERT_TRUE(addPause.isFunction());
    // Called without the probe being named: the value carries the script it was fetched from.
    addPause.call({note("pause")});

    // Looks at where the functions were put before any is called. The collision and region ones
    // are checked only here, as no such event happens in this test.
    EXPECT_EQ(lists().whenUpdatedListeners.size(), 1u);
    EXPECT_EQ(lists().keyStateList("jump").size(), 1u);
    EXPECT_TRUE(lists().hasKeyPressedListeners);
    EXPECT_EQ(lists().collisionList(3, 1000002).size(), 1u);
    EXPECT_EQ(region->mouseOverListeners.size(), 1u);
    EXPECT_EQ(region->whenActorEntersListeners.size(), 1u);
    // The step alone calls the update function. The key and pause lists are then walked by hand,
    // which fixes the order expected below.
    s.step();
    eng::Engine::invokeListeners3(lists().keyStateList("jump"), true, false);
    eng::Engine::invokeListeners2(lists().whenPausedListeners, true);
    EXPECT_EQ(heard, (std::vector<std::string>{"update 10", "key true false", "pause true"}));

    // A null callable is appended like any other and fails only when walked.
    call("addMouseMovedListener", {Value()});
    ASSERT_EQ(lists().whenMouseMovedListeners.size(), 1u);
    s.traces.clear();
    // The walk traces the failure and returns. An exception that got out would end the test here.
    eng::Engine::invokeListeners(lists().whenMouseMovedListeners);
    EXPECT_TRUE(s.traces.contains("Null Function Pointer"));
}

}  // namespace
