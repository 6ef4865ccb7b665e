// Gamepads: pads coming and going through the application, inputs by id,
// the axis dead zone, hats, and saved binding sets.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "InputFixture.h"
#include "platform/app/Application.h"
#include "platform/storage/SaveStore.h"
#include "support/TempFolder.h"
#include "support/TraceCapture.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace {

using platform::app::GamepadEvent;
using trelvox::engine::input::Input;
using trelvox::engine::input::JoystickButton;
using trelvox::testing::InputFixture;
using trelvox::testing::TraceCapture;

// Feeds Input with made-up pad events and checks what reaches its controls, its listeners and the
// saved binding sets. pad() fills in one event; the first test injects events into a headless
// Application, which delivers them on step(), and the later ones call Input directly. Bindings
// lead from the id of a pad input, such as "5", "+axis 0" or "up hat", to a named control. Input
// is static state, so an InputFixture enables it for one scope and takes it down at the end.
GamepadEvent pad(GamepadEvent::Type type, int id, int index = 0, double value = 0, int hat = 0) {
    GamepadEvent g;
    g.type = type;
    g.pad = id;
    g.index = index;
    g.value = value;
    g.hat = hat;
    return g;
}

TEST(Gamepads, APadAddedDrivesItsControlsAndRemovedLeavesThemAsTheyAre) {
    auto app = platform::app::Application::createHeadless();
    Input::application = app.get();
    GamepadEvent early = pad(GamepadEvent::Type::Connected, 4);
    early.name = "Early Pad";
    early.axisCount = 2;
    app->inject(early);
    app->step();  // connected before input is enabled: reported by enable
    // Has to be listening before the fixture is made, because enabling input is what reports the
    // early pad.
    TraceCapture traces;
    {
        InputFixture f;
        EXPECT_TRUE(traces.contains("Connected Joystick: Early Pad"));
        std::vector<std::string> pressed, released;
        f.listeners().whenAnyGamepadPressedListeners.add([&](const std::string& id, auto&) { pressed.push_back(id); });
        f.listeners().whenAnyGamepadReleasedListeners.add(
            [&](const std::string& id, auto&) { released.push_back(id); });
        Input::mapJoystickButton("5", "action1");

        GamepadEvent added = pad(GamepadEvent::Type::Connected, 0);
        added.name = "Test Pad";
        added.axisCount = 4;
        // The connection goes in ahead of the buttons, since events of a pad Input does not know
        // are dropped, as the late ButtonUp below shows.
        app->inject(added);
        app->inject(pad(GamepadEvent::Type::ButtonDown, 0, 5));
        app->inject(pad(GamepadEvent::Type::ButtonDown, 0, 2));  // bound to nothing: still heard
        app->step();
        EXPECT_TRUE(traces.contains("Connected Joystick: Test Pad"));
        ASSERT_NE(Input::joystickState(0), nullptr);
        // There is one slot per axis the pad announced when it connected.
        EXPECT_EQ(Input::joystickState(0)->axisState.size(), 4u);
        EXPECT_TRUE(Input::check("action1"));

        app->inject(pad(GamepadEvent::Type::Disconnected, 0));
        app->inject(pad(GamepadEvent::Type::ButtonUp, 0, 5));  // a pad no longer there
        app->step();
        EXPECT_TRUE(traces.contains("Disconnected Joystick: Test Pad"));
        EXPECT_EQ(Input::joystickState(0), nullptr);
        // Removing a pad releases nothing: the control it held stays down, and the ButtonUp that
        // follows is ignored because its pad is gone.
        EXPECT_TRUE(Input::check("action1"));
        EXPECT_EQ(pressed, (std::vector<std::string>{"5", "2"}));
        EXPECT_TRUE(released.empty());
    }
    // Input taken down and enabled again hears each pad event once.
    InputFixture again;
    int heard = 0;
    again.listeners().whenAnyGamepadPressedListeners.add([&](const std::string&, auto&) { ++heard; });
    // Pad 4 was connected before the first fixture and is still known without a new connection
    // event. A count of 2 would mean that the first fixture's handler is still attached to the
    // application.
    app->inject(pad(GamepadEvent::Type::ButtonDown, 4, 1));
    app->step();
    EXPECT_EQ(heard, 1);
    // app is destroyed when this test ends, and Input holds only a raw pointer to it.
    Input::application = nullptr;
}

TEST(Gamepads, IdsParseIntoPadKindIndexAndDirection) {
    struct Case {
        bool multiple;
        const char* id;
        std::vector<int> a;
    };
    // The expected numbers follow the order in the test's name. "1, +axis 0" gives pad 1, kind 0
    // for an axis, index 0 and direction 1. Hats are kind 1, with index 0 for left and 1 for up;
    // buttons are kind 2 and have no direction. "x" is no number and becomes button 0.
    const Case cases[] = {
        {false, "-axis 3", {0, 0, 3, -1}},  {false, "+axis 0", {0, 0, 0, 1}}, {false, "up hat", {0, 1, 1, -1}},
        {false, "left hat", {0, 1, 0, -1}}, {false, "12", {0, 2, 12}},        {false, "x", {0, 2, 0}},
        {true, "1, +axis 0", {1, 0, 0, 1}}, {true, "2, 7", {2, 2, 7}},
    };
    for (const Case& c : cases) {
        // Must be set before fromID parses the id: with several pads the number before the comma
        // selects the pad, and without them the pad is 0.
        Input::multipleGamepadsEnabled = c.multiple;
        auto b = JoystickButton::fromID(c.id);
        EXPECT_EQ(b->a, c.a) << c.id;
        EXPECT_EQ(b->id, c.id);
        EXPECT_EQ(JoystickButton::fromID(c.id), b);  // one object per id
    }
    Input::multipleGamepadsEnabled = false;
    InputFixture f;
    Input::mapJoystickButton("1, 5", "action1");  // a pad number means nothing with one pad
    // The binding is stored under the bare "5", so with a single pad an id saved with a pad number
    // still works.
    EXPECT_NE(Input::joyControlMap().find("5"), nullptr);
}

TEST(Gamepads, AxesPressPastTheDeadZoneAndSwingFromSideToSide) {
    InputFixture f;
    Input::mapJoystickButton("+axis 0", "right");
    Input::mapJoystickButton("-axis 0", "left");
    Input::onJoystickConnected(0, "Pad", 1);
    std::vector<std::string> heard;
    f.listeners().whenAnyGamepadPressedListeners.add([&](const std::string& id, auto&) { heard.push_back("+" + id); });
    f.listeners().whenAnyGamepadReleasedListeners.add([&](const std::string& id, auto&) { heard.push_back("-" + id); });
    struct Step {
        double value;
        double right, left;  // pressures after it
    };
    // 0.12 does nothing on either side and 0.13 presses, so the dead zone ends between them. The
    // pressure is the axis value itself, not rescaled from the edge: 0.13 stays 0.13. The step
    // from 0.3 to -0.3 changes sides without passing through the centre.
    const Step steps[] = {{0.12, 0, 0},  {-0.12, 0, 0},  {0.13, 0.13, 0}, {0.5, 0.5, 0},
                          {0.3, 0.3, 0}, {-0.3, 0, 0.3}, {0, 0, 0}};
    for (const Step& s : steps) {
        Input::onGamepad(pad(GamepadEvent::Type::AxisMove, 0, 0, s.value));
        EXPECT_DOUBLE_EQ(Input::getButtonPressure("right"), s.right) << s.value;
        EXPECT_DOUBLE_EQ(Input::getButtonPressure("left"), s.left) << s.value;
    }
    // The first character is the test's own mark, + for pressed and - for released, and the rest
    // is the id. Moving from 0.13 to 0.5 and 0.3 reports nothing new, and on the swing the old
    // side is released before the new one is pressed.
    EXPECT_EQ(heard, (std::vector<std::string>{"++axis 0", "-+axis 0", "+-axis 0", "--axis 0"}));
}

TEST(Gamepads, AHatMovingFromUpLeftToRightReleasesAndPressesEachSide) {
    InputFixture f;
    Input::onJoystickConnected(0, "Pad", 0);
    std::vector<std::string> heard;
    f.listeners().whenAnyGamepadPressedListeners.add([&](const std::string& id, auto&) { heard.push_back("+" + id); });
    f.listeners().whenAnyGamepadReleasedListeners.add([&](const std::string& id, auto&) { heard.push_back("-" + id); });
    Input::onGamepad(pad(GamepadEvent::Type::HatMove, 0, 0, 0, GamepadEvent::kHatUp | GamepadEvent::kHatLeft));
    // Drops the presses of up and left, so that only the changes made by the second move remain.
    heard.clear();
    Input::onGamepad(pad(GamepadEvent::Type::HatMove, 0, 0, 0, GamepadEvent::kHatRight));
    // The sides are handled as left, right, up, so right is pressed before up is released.
    // Listeners cannot count on all releases coming first.
    EXPECT_EQ(heard, (std::vector<std::string>{"-left hat", "+right hat", "-up hat"}));
}

TEST(Gamepads, ABindingSetSavedAndLoadedComesBackWithoutPressingAnything) {
    trelvox::testing::TempFolder tmp;
    auto store = std::make_shared<trelvox::utils::SharedObjectStore>(platform::storage::SaveStore(tmp.path()));
    trelvox::utils::Utils::setSharedObjectStore(store);
    {
        InputFixture f;
        Input::onJoystickConnected(0, "Pad", 0);
        Input::mapJoystickButton("3", "action1");
        Input::mapJoystickButton("up hat", "left");
        // Differs from the default, so the value read after loading can only have come from the
        // saved set.
        Input::setJoySensitivity(0.25);
        Input::saveJoystickConfig("pad");
        // Pressed after saving and while still bound, so the button is held down on the pad when
        // the set is cleared and loaded again.
        Input::onGamepad(pad(GamepadEvent::Type::ButtonDown, 0, 3));
        Input::clearJoystickConfig();
        // Put up by hand, so that the check after loading would expose a press made by the load
        // itself.
        Input::control("action1")->down = false;
        EXPECT_EQ(Input::joySensitivity(), Input::DEFAULT_JOY_SENSITIVITY);

        Input::loadJoystickConfig("pad");
        EXPECT_EQ(Input::joySensitivity(), 0.25);
        // find gives a pointer to the entry, null when there is none, so it is tested before the
        // next line follows it.
        ASSERT_NE(Input::joyControlMap().find("3"), nullptr);
        EXPECT_EQ((*Input::joyControlMap().find("3"))->name, "action1");
        EXPECT_EQ((*Input::joyControlMap().find("up hat"))->name, "left");
        EXPECT_FALSE(Input::check("action1"));  // held during the load, not pressed by it

        // A record naming controls that are not there, and a sensitivity that
        // is no number, loads what it can.
        auto bad = std::make_shared<trelvox::base::ValueMap>();
        bad->set("7", trelvox::base::Value("no such control"));
        bad->set("8", trelvox::base::Value(3));
        bad->set("9", trelvox::base::Value("right"));
        trelvox::base::ValueMap record;
        record.set("_joyControlMap", trelvox::base::Value(bad));
        record.set("_joySensitivity", trelvox::base::Value("loose"));
        // loadJoystickConfig adds the "_jc-" in front of the name it is given, so this record is
        // what loading "bad" finds.
        trelvox::utils::Utils::saveMap(record, "_jc-bad", nullptr);
        TraceCapture traces;
        Input::loadJoystickConfig("bad");
        // Only "9" names a real control. The earlier "3" and "up hat" are gone too, so loading
        // replaces the bindings and does not merge them.
        EXPECT_EQ(Input::joyControlMap().size(), 1u);
        EXPECT_EQ((*Input::joyControlMap().find("9"))->name, "right");
        // A stored value that is not a number counts as 0; it does not fall back to the default.
        EXPECT_EQ(Input::joySensitivity(), 0);
        EXPECT_EQ(traces.messages().size(), 2u);

        // Loading a name with no record still drops the current bindings and restores the default
        // sensitivity, so nothing of "bad" remains.
        Input::loadJoystickConfig("never saved");
        EXPECT_TRUE(Input::joyControlMap().empty());
        EXPECT_EQ(Input::joySensitivity(), Input::DEFAULT_JOY_SENSITIVITY);
    }
    // The store is static and works in tmp, which is removed at the end of the test, so it is
    // taken out first.
    trelvox::utils::Utils::setSharedObjectStore(nullptr);
}

}  // namespace
