#pragma once

// The help screens on the game fixture: the help's behaviour definitions as
// the game data holds them, the twelve panels of the row and the prompt's
// panel (657) at 540 by 380 with texts of their own, the arrows, the close
// button, the text actor with the five fonts of its styles, two sketches,
// and a scene of 1400 by 1000 with the sound manager and a stand-in level
// manager of the test's own, which records what it hears. A click is made
// by bringing the view to the control.
//
//   HelpGame g;
//   g.start();
//   auto panel = g.open(566, 0);     // from a level of infection type 0
//   g.after(1100);
//   g.click(*g.help(panel)->_ControlForwar);

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "game/scripts/help/HelpDisplay.h"
#include "platform/display/InputEvents.h"
#include "support/GameFixture.h"
#include "support/NeighbourStubs.h"
#include "support/PlayClock.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/engine/graphics/fonts/Label.h"
#include "trelvox/models/actor/ActorType.h"

namespace help_test {

using game::scripts::HelpDisplay;
using trelvox::base::Value;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

inline const std::vector<int> kVirus = {556, 552, 554, 550, 566};
inline const std::vector<int> kRules = {558, 653, 560, 562, 655, 568, 564};
constexpr int kPrompt = 657;
constexpr int kText = 537;
constexpr int kForward = 543;
constexpr int kBack = 545;
constexpr int kClose = 547;
constexpr int kSketch1 = 600;
constexpr int kSketch2 = 601;
// The fonts of the text styles 0 to 4.
constexpr int kStyleFonts[] = {549, 540, 541, 542, 539};

inline std::string readSource(const std::string& path) {
    std::ifstream in(std::string(TRELVOX_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Sketches per panel type: 552 leaves it to the default (one), 554 has none.
inline std::string infoType(int id) {
    if (id == 552) return "";
    if (id == 554) return R"("InfoType": 0, )";
    if (id == 556 || id == 550 || id == 566 || id == 558 || id == kPrompt) return R"("InfoType": 2, )";
    return R"("InfoType": 1, )";
}

// A panel's texts: "T<id>" and "Titre <id>", "F<id>" and "Saveur <id>",
// "S1T<id>", "S1X<id>", "S2T<id>", "S2X<id>" and the same with "FS".
inline std::string panelType(int id) {
    const std::string n = std::to_string(id);
    return R"({"id": )" + n + R"(, "name": "Panel)" + n + R"(", "physics": "simple", "sprite": 41,
      "behaviors": [{"behavior": "HelpDisplay_Code", "values": {)" +
           infoType(id) + R"("EN_Title": "T)" + n + R"(", "FR_Title": "Titre )" + n + R"(",
        "EN_Flavor": "F)" +
           n + R"(", "FR_Flavor": "Saveur )" + n + R"(",
        "Sketch_1": 600, "Sketch_2": 601,
        "EN_Sketch_1_Title": "S1T)" +
           n + R"(", "EN_Sketch_1_Text": "S1X)" + n + R"(",
        "FR_Sketch_1_Title": "FS1T)" +
           n + R"(", "FR_Sketch_1_Text": "FS1X)" + n + R"(",
        "EN_Sketch_2_Title": "S2T)" +
           n + R"(", "EN_Sketch_2_Text": "S2X)" + n + R"(",
        "FR_Sketch_2_Title": "FS2T)" +
           n + R"(", "FR_Sketch_2_Text": "FS2X)" + n + R"("}},
        {"behavior": "HelpDisplay_Tools"}]})";
}

class HelpGame : public game::testing::GameEngine, public trelvox::testing::PlayClock {
public:
    // `missing`: panel types the data leaves out. Frames as frame() plays them.
    explicit HelpGame(const std::set<int>& missing = {}) : PlayClock(harness, Frames::OverAStep) {
        src.write("behaviors/help.json", readSource("game/behaviors/help.json"));
        defineBehavior("TextHelp_Code", "Design_258_258_TextHelpCode", true,
                       R"([{"id": 1, "name": "Actor", "type": "actor"}])");
        defineBehavior("Sound_Manager", "Design_84_84_SoundManager", false);
        // The level flow's manager is written: the help keeps a stand-in of
        // its own for it, to hear the help's close.
        game::testing::registerStubs(trelvox::behavior::ClassRegistry::scripts(),
                                     {{kLevelManager, false, {{"_customEvent_RemoveHelp", Value()}}}});
        defineBehavior("Board_LevelManager", kLevelManager, false);

        src.writePng("art/panel-1x.png", platform::display::BitmapData(540, 380, true, 0xFF2060A0));
        // The controls at 40 by 40, so that one on its way is hit still.
        src.writePng("art/control-1x.png", platform::display::BitmapData(40, 40, true, 0xFFE0E020));
        std::string types = R"({"id": 40, "name": "PanelLook", "physics": "simple",
           "sprite": {"id": 41, "animations": [{"id": 0, "name": "idle", "image": "../art/panel-{scale}.png"}]}},
          {"id": 42, "name": "ControlLook", "physics": "simple",
           "sprite": {"id": 43, "animations": [{"id": 0, "name": "idle", "image": "../art/control-{scale}.png"}]}})";
        for (const auto* row : {&kVirus, &kRules})
            for (int id : *row)
                if (!missing.count(id)) types += ",\n" + panelType(id);
        types += ",\n" + panelType(kPrompt);
        types += R"(,
          {"id": 537, "name": "Text", "physics": "simple", "sprite": 30, "behaviors": [{"behavior": "TextHelp_Code"}]},
          {"id": 543, "name": "Forward", "physics": "simple", "sprite": 43,
           "behaviors": [{"behavior": "HelpControl_Code"},
                         {"behavior": "HelpControlMove_Code", "values": {"MoveForward": false}}]},
          {"id": 545, "name": "Back", "physics": "simple", "sprite": 43,
           "behaviors": [{"behavior": "HelpControl_Code"},
                         {"behavior": "HelpControlMove_Code", "values": {"MoveForward": true}}]},
          {"id": 547, "name": "Close", "physics": "simple", "sprite": 43,
           "behaviors": [{"behavior": "HelpControl_Code"}], "eventBehavior": "ActorEvents_547"},
          {"id": 600, "name": "SketchA", "physics": "simple", "sprite": 30},
          {"id": 601, "name": "SketchB", "physics": "simple", "sprite": 30})";
        src.write("resources/help.json", R"({"actorTypes": [)" + types + "]}");

        src.copyFont("fonts/sans.ttf");
        std::string fonts;
        for (int id : kStyleFonts)
            fonts += std::string(fonts.empty() ? "" : ", ") + R"({"id": )" + std::to_string(id) + R"(, "name": "F)" +
                     std::to_string(id) + R"(", "file": "../fonts/sans.ttf", "size": 6})";
        src.write("resources/fonts.json", R"({"fonts": [)" + fonts + "]}");

        attributes(R"({"MaxHelpV": {"type": "number", "default": 4},
                       "MaxHelpR": {"type": "number", "default": 6},
                       "TempNumber": {"type": "number", "default": 0},
                       "TempList": {"type": "list", "default": []},
                       "HelpShown": {"type": "boolean", "default": false},
                       "Langage": {"type": "number", "default": 0}})");
        src.write("scenes/start.json", R"({"id": 0, "name": "Start", "size": [1400, 1000],
          "layers": [{"id": 0, "name": "Main"}],
          "behaviors": [{"behavior": "Sound_Manager"}, {"behavior": "Board_LevelManager"}]})");
    }

    void start() {
        GameEngine::start();
        for (int id : {204, 205, 206, 207}) sounds.add(id, 100000);
        ASSERT_EQ(failures(), std::vector<std::string>{});
    }

    // ---- opening ----
    // A panel made where the level manager makes it and opened from a level.
    ActorPtr open(int type, double infection) {
        ActorPtr p = create(type, 50, 530);
        if (p) p->say("HelpDisplay_Code", "_customBlock_InitializeNewHelpDisplay", {Value(infection)});
        return p;
    }
    ActorPtr openUnlinked(int type = kPrompt) {
        ActorPtr p = create(type, 50, 530);
        if (p) p->say("HelpDisplay_Code", "_customBlock_InitializeNewHelpUninked");
        return p;
    }
    // A panel laid out where it stands, as browsing makes one.
    ActorPtr layOut(int type, double infection, double x = 50, double y = 50) {
        ActorPtr p = create(type, x, y);
        if (p) p->say("HelpDisplay_Code", "_customBlock_SetInfectionType", {Value(infection)});
        return p;
    }
    std::shared_ptr<HelpDisplay> help(const ActorPtr& panel) {
        return panel ? actorScript<HelpDisplay>(*panel, "HelpDisplay_Code") : nullptr;
    }

    // ---- time and the mouse ----
    // after() and tick() are the PlayClock's: steps without frames, and
    // frames as frame() plays them.
    void pointer(const std::string& type, double x, double y) { mouse(type, x, y, type == "mouseDown"); }
    // The pointer moved there, and the input told at once (a frame tells
    // it after its steps).
    void moveTo(double x, double y) {
        pointer("mouseMove", x, y);
        trelvox::engine::input::Input::update();
    }
    // The view brought to the actor's centre, where the pointer then is.
    void pointAt(const trelvox::engine::Actor& a) {
        engine->moveCamera(a.getXCenter(), a.getYCenter());
        moveTo(32, 24);
    }
    // Over the actor, pressed and released, a frame each.
    void click(const trelvox::engine::Actor& a) {
        pointAt(a);
        tick(trelvox::testing::kFramesToReadAMove);
        pressAndRelease(32, 24);
    }

    // ---- what there is ----
    static std::vector<ActorPtr> live(int type) {
        std::vector<ActorPtr> out;
        for (const auto& a : Script::getActorsOfType(Script::getActorType(type)))
            if (game::scripts::isLive(a)) out.push_back(a);
        return out;
    }
    // The live panels of the row and the prompt's.
    static std::vector<ActorPtr> panels() {
        std::vector<ActorPtr> out;
        for (const auto* row : {&kVirus, &kRules})
            for (int id : *row)
                for (const auto& a : live(id)) out.push_back(a);
        for (const auto& a : live(kPrompt)) out.push_back(a);
        return out;
    }
    static std::vector<ActorPtr> actors(const trelvox::base::ListRef& list) {
        std::vector<ActorPtr> out;
        if (list)
            for (const Value& v : *list) out.push_back(game::scripts::actorOf(v));
        return out;
    }
    static int typeOf(const ActorPtr& a) { return a && a->getType() ? a->getType()->ID : -1; }
    static std::string textOf(const ActorPtr& a) { return a && a->label ? a->label->get_text() : "<no label>"; }
    // The style a text actor was given, by its font; -1 for none.
    static int styleOf(const ActorPtr& a) {
        if (!a || !a->label || !a->label->get_trelvoxFont()) return -1;
        for (int s = 0; s < 5; ++s)
            if (a->label->get_trelvoxFont()->ID == kStyleFonts[s]) return s;
        return -1;
    }
    // How often the level manager heard that the help was closed.
    static int removeHelpHeard() {
        int n = 0;
        for (const auto& c : stubCalls()) n += c == std::string(kLevelManager) + "._customEvent_RemoveHelp";
        return n;
    }
    // The sound a channel plays; -1 when it plays none.
    static int playing(int channel) {
        const auto& c = trelvox::testing::ScriptSounds::channel(channel);
        return c.currentSound && c.currentClip ? c.currentClip->ID : -1;
    }
    static bool helpShown() { return game::scripts::flag(Script::getGameAttribute("HelpShown")); }

    static constexpr const char* kLevelManager = "TestLevelManager";
};

}  // namespace help_test
