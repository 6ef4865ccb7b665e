/*
 * Builds a small game on disk from JSON text and runs it, so that level scripts can be tested step
 * by step. The constructor registers the stubs, then writes the behaviours, actor types and
 * default game attributes. A test may replace the attributes with game(), must write its scenes
 * with board(), and only then calls start(). After that it steps the clock, sends events or mouse
 * input, and reads results from script members, game attributes and the shared log of stub calls.
 * Since everything is matched by name or id across these JSON texts, a renamed type, layer or
 * class must be changed in each of them.
 */
#pragma once

// A board scene for the level-flow scripts: the game's own definitions of
// them (game/behaviors/levelflow.json), the board's neighbours as stand-ins,
// cards whose health the test sets, and actor types on the test's sprite
// with the animations the scripts switch to. Stand-ins that record their
// calls speak for the text labels, the help panel and the board rules; the
// scene behaviour "Outcome" records the events shouted to the scene.
//
//   LevelFlowEngine g;
//   g.board(R"([{"behavior": "Board_LevelManager"}])", R"([{"type": "Card", "x": 10, "y": 10}])");
//   g.start();

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/GameFixture.h"
#include "support/NeighbourStubs.h"
#include "support/PlayClock.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/input/Input.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/scene/Layers.h"

namespace game::testing {

// A card's infection as the test sets it.
class TestCardInfection : public trelvox::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    // Cards begin healthy, so a check for the end of the board finds an active card until a test
    // clears this flag, either on the object or through the scene's actor values.
    bool _Healthy = true;
    bool _InfectedAtStart = false;
    // The scripts under test reach these two blocks by name through the member table. They only
    // return the flags and are not written to the stub log, so they don't disturb tests that
    // compare the recorded calls.
    bool _customBlock_IsHealthy() { return _Healthy; }
    bool _customBlock_IsCardInfectedAtStart() { return _InfectedAtStart; }

    std::string typeName() const override { return "TestCardInfection"; }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    // The table is built once, on the first call, and shared by all cards. It starts from the base
    // class's table, so inherited members stay reachable; a new flag or block must be added here
    // as well to be found by name.
    static const trelvox::behavior::MemberTable& table() {
        static const trelvox::behavior::MemberTable t = [] {
            using Self = TestCardInfection;
            trelvox::behavior::MemberTable m(&ActorScript::table());
            TRELVOX_ATTRIBUTE(_Healthy);
            TRELVOX_ATTRIBUTE(_InfectedAtStart);
            TRELVOX_METHOD(_customBlock_IsHealthy);
            TRELVOX_METHOD(_customBlock_IsCardInfectedAtStart);
            return m;
        }();
        return t;
    }
};

// The path is relative to the source root given by the build, so the tests don't depend on the
// working directory. A file that can't be opened gives an empty string and no error here.
inline std::string readSourceFile(const std::string& path) {
    std::ifstream in(std::string(TRELVOX_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Connects the behaviour names used in scenes and actor types to script classes. Apart from the
// sound manager, each class named here is registered by the LevelFlowEngine constructor, and the
// part after "scripts." must equal the name registered there. The attributes of Card_Infection are
// the two flags of TestCardInfection without their leading underscore, which lets a scene set them
// per card.
constexpr const char* kNeighbourBehaviors = R"({"behaviors": [
  {"id": 900, "name": "Board_CardSelection", "class": "scripts.TestCardSelection", "type": "scene"},
  {"id": 901, "name": "Board_CardsPlacement", "class": "scripts.TestCardsPlacement", "type": "scene"},
  {"id": 902, "name": "Board_CardsShow", "class": "scripts.TestCardsShow", "type": "scene"},
  {"id": 903, "name": "Board_Infection", "class": "scripts.TestBoardInfection", "type": "scene"},
  {"id": 904, "name": "Sound_Manager", "class": "scripts.Design_84_84_SoundManager", "type": "scene"},
  {"id": 905, "name": "Card_Infection", "class": "scripts.TestCardInfection", "type": "actor", "attributes": [
    {"id": 1, "name": "Healthy", "type": "boolean", "default": true},
    {"id": 2, "name": "InfectedAtStart", "type": "boolean", "default": false}]},
  {"id": 906, "name": "Card_TurnEffect", "class": "scripts.TestCardTurnEffect", "type": "actor"},
  {"id": 907, "name": "Text_Code", "class": "scripts.TestTextCode", "type": "actor"},
  {"id": 908, "name": "TextHelp_Code", "class": "scripts.TestTextHelp", "type": "actor"},
  {"id": 909, "name": "HelpDisplay_Code", "class": "scripts.TestHelpPanel", "type": "actor"},
  {"id": 910, "name": "HelpDisplay_Tools", "class": "scripts.TestHelpTools", "type": "actor"},
  {"id": 911, "name": "Outcome", "class": "scripts.TestOutcome", "type": "scene"},
  {"id": 912, "name": "ActorEvents_722", "class": "scripts.TestBanner", "type": "actor", "event": true}
]})";

// A sprite of its own on the test's image, with these animations.
inline std::string spriteWith(int id, const std::vector<std::string>& animations) {
    // "idle" is put first with id 0, and the tests rely on it as the look of an actor whose
    // animation no script has switched, such as a token that is not yellow.
    std::string list = R"({"id": 0, "name": "idle", "image": "../art/red-{scale}.png"})";
    // The given names are numbered from 1 in their order: {"rouge", "vert"} gives idle 0, rouge 1
    // and vert 2. The images are all the same, so tests can tell animations apart by name only.
    int n = 1;
    for (const std::string& a : animations)
        list +=
            R"(, {"id": )" + std::to_string(n++) + R"(, "name": ")" + a + R"(", "image": "../art/red-{scale}.png"})";
    return R"({"id": )" + std::to_string(id) + R"(, "animations": [)" + list + "]}";
}

// Builds the actor type file. The ids are the ones tests pass to live() and createOn(), and the
// animation lists hold the names that scripts switch to, so neither can be changed on its own.
inline std::string levelFlowTypes() {
    // Since a comma is written before extra, it must hold at least one JSON property and must not
    // begin with a comma. An empty one would leave a trailing comma in the object.
    auto type = [](int id, const std::string& name, const std::string& extra) {
        return R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "physics": "simple", )" + extra +
               "}";
    };
    // Derives the name of the event behaviour from the type's id: events(722) gives
    // "ActorEvents_722", which kNeighbourBehaviors maps to the TestBanner stub. Calling it with an
    // id other than the type's own would attach another type's events.
    auto events = [](int id) { return R"("eventBehavior": "ActorEvents_)" + std::to_string(id) + R"(")"; };
    // Sprites 41 to 45 are defined inside their types because those need named animations; the
    // other types share sprite 30. "Cards" must match the group name that game() writes.
    std::vector<std::string> types = {
        type(
            2, "Card",
            R"("group": "Cards", "sprite": 30, "behaviors": [{"behavior": "Card_Infection"}, {"behavior": "Card_TurnEffect"}])"),
        type(103, "Bubble",
             R"("sprite": )" + spriteWith(41, {"deux"}) + R"(, "behaviors": [{"behavior": "HelpDisplay_Tools"}], )" +
                 events(103)),
        type(155, "PopIn", R"("sprite": 30, )" + events(155)),
        type(161, "Retry", R"("sprite": 30, )" + events(161)),
        type(163, "NextLevel", R"("sprite": )" + spriteWith(42, {"rouge", "vert"}) + ", " + events(163)),
        type(201, "Token", R"("sprite": )" + spriteWith(43, {"Yellow", "Red"}) + ", " + events(201)),
        type(219, "IntroText", R"("sprite": 30, "behaviors": [{"behavior": "Text_Code"}])"),
        type(263, "Sparkle", R"("sprite": 30, )" + events(263)),
        type(360, "Flicker", R"("sprite": 30, )" + events(360)),
        type(362, "GentleFlicker", R"("sprite": 30, )" + events(362)),
        type(379, "TimeBar", R"("sprite": 30, )" + events(379)),
        type(447, "Burst", R"("sprite": 30, )" + events(447)),
        type(450, "Picture", R"("sprite": 30)"),
        type(453, "Syringe", R"("sprite": 30, "behaviors": [{"behavior": "Syringe_Code"}])"),
        type(459, "Graduation", R"("sprite": 30, )" + events(459)),
        type(486, "Star",
             R"("sprite": )" +
                 spriteWith(44, {"silver", "gold", "Worrying", "Resistant", "Widespread", "Serious", "Insidious"}) +
                 ", " + events(486)),
        type(537, "Text", R"("sprite": 30, "behaviors": [{"behavior": "TextHelp_Code"}])"),
        type(566, "HelpPanel", R"("sprite": 30, "behaviors": [{"behavior": "HelpDisplay_Code"}])"),
        type(582, "HelpButton", R"("sprite": 30, "behaviors": [{"behavior": "HelpDisplay_Tools"}], )" + events(582)),
        type(586, "VirusIcon",
             R"("sprite": )" +
                 spriteWith(45, {"Worrying", "Resistant", "Widespread", "Serious", "Insidious", "Normal"}) + ", " +
                 events(586)),
        type(688, "RedCounter", R"("sprite": 30, )" + events(688)),
        type(722, "Banner", R"("sprite": 30, )" + events(722)),
    };
    std::string out = R"({"actorTypes": [)";
    // The separator goes before each entry except the first, so the list has no trailing comma.
    for (std::size_t i = 0; i < types.size(); ++i) out += (i ? ",\n" : "") + types[i];
    return out + "]}";
}

// The layers of a board, front first.
constexpr const char* kBoardLayers = R"([
  {"id": 0, "name": "zelkov"}, {"id": 1, "name": "grille"}, {"id": 2, "name": "bulle"}, {"id": 3, "name": "text"},
  {"id": 4, "name": "black"}, {"id": 5, "name": "TILES"}, {"id": 6, "name": "infection"},
  {"id": 7, "name": "backShadow"}, {"id": 8, "name": "Layer 0"}])";

// The engine the level tests drive. The order of the bases matters: PlayClock is constructed with
// harness, so the base that owns harness has to be constructed before it. Each test makes its own
// object and thereby gets its own files and scene.
class LevelFlowEngine : public GameEngine, public trelvox::testing::PlayClock {
public:
    // Frames as frame() plays them.
    LevelFlowEngine() : PlayClock(harness, Frames::OverAStep) {
        using trelvox::base::Value;
        // Stand-ins of the test's own for every neighbour, the written ones
        // too: the test sets their answers and reads their calls.
        registerStubs(
            trelvox::behavior::ClassRegistry::scripts(),
            {{"TestCardSelection",
              false,
              {{"_customBlock_DsiplayHints", Value()}, {"_customBlock_CountCardsOnBoard", Value(0)}}},
             {"TestCardsPlacement",
              false,
              {{"_customBlock_intializesCharactersSet", Value()},
               {"_customBlock_SetCards", Value()},
               {"_customBlock_GetPairsCount", Value(0)}}},
             {"TestCardsShow", false, {{"_customBlock_ShowCards", Value()}}},
             {"TestBoardInfection",
              false,
              {{"_customBlock_PrepareInfection", Value()},
               {"_customBlock_InfectRandomCardsAtStart", Value()},
               {"_customBlock_CountInfectedOrSickCards", Value(0)}}},
             {"TestCardTurnEffect", true, {{"_customBlock_ShowTheSick", Value()}}},
             {"TestHelpTools",
              true,
              {{"_customBlock_GetHelpDiplayFromInfectionType", Value()},
               {"_customBlock_GetVirusNameFromInfectionType", Value("")}}},
             {"TestBanner", true, {{"_customBlock_SetAchivementText", Value()}}},
             {"TestTextCode",
              true,
              {{"_customBlock_SetText", trelvox::base::Value()}, {"_customBlock_Die", trelvox::base::Value()}}},
             {"TestTextHelp",
              true,
              {{"_customBlock_SetTypeAndText", trelvox::base::Value()},
               {"_customBlock_SetText", trelvox::base::Value()},
               {"_customBlock_GlowText", trelvox::base::Value()},
               {"_customBlock_KillSelf", trelvox::base::Value()}}},
             {"TestHelpPanel", true, {{"_customBlock_InitializeNewHelpDisplay", trelvox::base::Value()}}},
             {"TestOutcome",
              false,
              {{"_customEvent_Victory", trelvox::base::Value()},
               {"_customEvent_Looser", trelvox::base::Value()},
               {"_customEvent_SoundClick", trelvox::base::Value()},
               {"_customEvent_SoundClickFalse", trelvox::base::Value()},
               {"_customEvent_SoundMatchPair", trelvox::base::Value()},
               {"_customEvent_ExitScene", trelvox::base::Value()},
               {"_customEvent_NextScene", trelvox::base::Value()},
               {"_customEvent_StarDo", trelvox::base::Value()},
               {"_customEvent_StarRe", trelvox::base::Value()},
               {"_customEvent_StarMi", trelvox::base::Value()}}}});
        // Health is a real script class and not a recorded stub, because tests need a different
        // answer for each card, while a stub's answer is set per class and member.
        trelvox::behavior::ClassRegistry::scripts().addActorScript<TestCardInfection>("TestCardInfection");
        // The behaviour definitions come from the game's own file, so a change there is tested
        // here without copying it. The neighbours go into a second file beside it.
        src.write("behaviors/levelflow.json", readSourceFile("game/behaviors/levelflow.json"));
        src.write("behaviors/neighbours.json", kNeighbourBehaviors);
        src.write("resources/levelflow.json", levelFlowTypes());
        // Default attributes for tests that don't call game() themselves. The medal and score
        // lists start empty, so a test that expects a victory to be recorded has to fill them
        // first, as the level-flow test does.
        game(R"({"MaxHelpV": {"type": "number", "default": -1}, "MaxHelpR": {"type": "number", "default": -1},
                 "LevelNumber": {"type": "number", "default": 0}, "Langage": {"type": "number", "default": 0},
                 "MedalsPerLevel": {"type": "list", "default": []}, "ScorePerLevel": {"type": "list", "default": []},
                 "TempList": {"type": "list", "default": []}})");
    }

    // The last created actor is held by a static: left there, the last
    // test's actor would outlive the tween lists at exit.
    ~LevelFlowEngine() { trelvox::engine::ScriptState::forgetLastCreated(); }

    // game.json with the card group and these game attributes.
    void game(const std::string& attributesJson) {
        // The attributes are inserted unchanged and must be a complete JSON object. A second call
        // writes the same file, so it replaces the constructor's defaults as a whole instead of
        // adding to them; a test can leave out "Langage" this way.
        src.write("game.json", R"({"initialScene": 0, "groups": [{"id": 5, "name": "Cards"}], "attributes": )" +
                                   attributesJson + "}");
    }
    // The board scene (id 0) with its behaviours and placements, and a
    // second scene (id 1) to leave for.
    void board(const std::string& behaviors, const std::string& actors = "[]") {
        // Both arguments are complete JSON arrays inserted unchanged. Id 0 matches the
        // "initialScene" of game.json, which makes this the scene that start() enters, so the call
        // has to come first.
        src.write("scenes/start.json", std::string(R"({"id": 0, "name": "Board", "size": [640, 480], "layers": )") +
                                           kBoardLayers + R"(, "behaviors": )" + behaviors + R"(, "actors": )" +
                                           actors + "}");
        // The scene's name is what a level's "NEXTscene" value refers to, and its id 1 is what a
        // test then finds in sceneToEnter.
        src.write("scenes/next.json", R"({"id": 1, "name": "Next", "size": [64, 48], "behaviors": []})");
    }

    void start() {
        // Hides the base's start() to add a check on top of it. Called unqualified here, it would
        // call itself without end.
        ScriptEngine::start();
        // Comparing with an empty list, and not just testing for emptiness, prints the failures
        // themselves when the check breaks. The assertion leaves this function only; the calling
        // test continues.
        ASSERT_EQ(failures(), std::vector<std::string>{});
    }

    // The layer's name must exist on the board, because the lookup's result is dereferenced at
    // once. The actor is made through the same recycling call the scripts have, so it may be a
    // reused one.
    trelvox::engine::ActorPtr createOn(int typeID, double x, double y, const std::string& layer) {
        return trelvox::behavior::Script::createRecycledActorOnLayer(trelvox::behavior::Script::getActorType(typeID), x,
                                                                     y, *engine->getLayerByName(layer));
    }
    // Actors of a type that are no longer alive are left out, so an empty result means that the
    // last one has gone. The order is that of the engine's list, which tests index into.
    std::vector<trelvox::engine::ActorPtr> live(int typeID) {
        std::vector<trelvox::engine::ActorPtr> out;
        for (const auto& a :
             trelvox::behavior::Script::getActorsOfType(trelvox::behavior::Script::getActorType(typeID)))
            if (a->isAlive()) out.push_back(a);
        return out;
    }
    // Hands back the pointer as found. Callers that read the alpha dereference it directly and so
    // must name a layer of kBoardLayers.
    std::shared_ptr<trelvox::models::scene::RegularLayer> layer(const std::string& name) {
        return engine->getLayerByName(name, false);
    }
    // The calls of stand-ins to one member, their arguments in order.
    static std::vector<trelvox::base::ValueList> callsOf(const std::string& className, const std::string& member) {
        std::vector<trelvox::base::ValueList> out;
        // The log is shared by all stubs, so calls from several actors of one class come out
        // together: two cards that each show their state give two entries. Calls made without
        // arguments add an empty list and still count.
        for (const auto& c : StubState::log())
            if (c.className == className && c.member == member) out.push_back(c.args);
        return out;
    }
    static int countOf(const std::string& className, const std::string& member) {
        return int(callsOf(className, member).size());
    }
    // Whether the engine traced a line that is exactly `text`.
    bool traced(const std::string& text) const {
        for (const auto& m : traces.messages())
            if (m == text) return true;
        return false;
    }

    // The pointer over a stage point, and the button where it is.
    void pointer(double x, double y) { mouse("mouseMove", x, y, false); }
    // The event is created with a type only and carries no position from here. Call pointer()
    // first to put the mouse over the target, and play a frame between steps so that the scripts
    // can notice each change.
    void button(bool down) {
        platform::display::MouseEvent e(down ? "mouseDown" : "mouseUp");
        harness.stage->dispatchEvent(e);
    }
};

}  // namespace game::testing
