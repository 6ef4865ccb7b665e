#pragma once

// A board scene for the board's behaviours: the game's own behaviour
// definitions (game/behaviors/board.json), stand-ins for the level flow,
// the tokens, the red counter, the sparkles and the bubble's label, cards of
// the four kinds on the layers the board names, every character type of the
// sets, viruses, pills and speech bubbles; a recorder of what is shouted to
// the scene, with the time; and the mouse and 10 ms steps to play it.
//
//   BoardGame g;
//   g.board({{2, 2, 2}, {6, 14, 2}});   // card type, left, top
//   g.start();
//   g.deal(0);                          // as the level manager does
//   g.click(g.cards()[0]);

#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "game/scripts/board/BoardInfection.h"
#include "game/scripts/board/BoardKit.h"
#include "game/scripts/board/CardHint.h"
#include "game/scripts/board/CardInfection.h"
#include "game/scripts/board/CardSelection.h"
#include "game/scripts/board/CardTurnEffect.h"
#include "game/scripts/board/CardsPlacement.h"
#include "game/scripts/board/CardsShow.h"
#include "game/scripts/board/Characters.h"
#include "game/scripts/board/VirusCode.h"
#include "platform/display/InputEvents.h"
#include "support/GameFixture.h"
#include "support/NeighbourStubs.h"
#include "support/PlayClock.h"
#include "trelvox/engine/Group.h"
#include "trelvox/engine/input/Input.h"

namespace board_test {

using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

// What was shouted to the scene, and when: a scene behaviour with no
// members hears every shout through forwardMessage.
class ShoutLog : public trelvox::behavior::SceneScript {
public:
    struct Entry {
        int ms;
        std::string name;
    };
    static inline std::vector<Entry> entries;
    static inline const int* clock = nullptr;

    std::string typeName() const override { return "ShoutLog"; }
    void init() override {}
    void forwardMessage(const std::string& msg) override { entries.push_back({clock ? *clock : 0, msg}); }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table() {
        static const trelvox::behavior::MemberTable t = [] {
            trelvox::behavior::MemberTable m(&SceneScript::table());
            m.method("init", &ShoutLog::init).method("forwardMessage", &ShoutLog::forwardMessage);
            return m;
        }();
        return t;
    }
};

// The character types the sets name, by id.
inline const std::vector<int>& characterTypes() {
    static const std::vector<int> ids = {8,  32, 34, 38, 40, 42, 44, 46, 48, 50, 52, 54,
                                         56, 58, 60, 62, 64, 66, 68, 70, 72, 74, 76, 78};
    return ids;
}

inline std::string readSourceFile(const std::string& path) {
    std::ifstream in(std::string(TRELVOX_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class BoardGame : public game::testing::GameEngine, public trelvox::testing::PlayClock {
public:
    struct Placement {
        int type;
        double x, y;
    };

    // cardSize: the cards' width and height in pixels. shape: the Shape
    // number of each character type (by default every type its own).
    explicit BoardGame(int cardSize = 10, std::function<int(int)> shape = nullptr)
        : PlayClock(harness), cardSize_(cardSize) {
        src.write("behaviors/board.json", readSourceFile("game/behaviors/board.json"));
        src.write("behaviors/board-neighbours.json", R"({"behaviors": [
          {"id": 94, "name": "Board_LevelManager", "class": "scripts.TestLevelManager", "type": "scene"},
          {"id": 84, "name": "Sound_Manager", "class": "scripts.Design_84_84_SoundManager", "type": "scene"},
          {"id": 900, "name": "ShoutLog", "class": "scripts.ShoutLog", "type": "scene"},
          {"id": 258, "name": "TextHelp_Code", "class": "scripts.TestLabel", "type": "actor"},
          {"id": 86, "name": "Back and Forth Horizontally", "class": "scripts.Design_86_86_BackandForthHorizontally",
           "type": "actor", "attributes": [
            {"name": "Speed", "type": "number", "default": 10}, {"name": "Distance Left", "type": "number", "default": 2},
            {"name": "Distance Right", "type": "number", "default": 2}, {"name": "Initial Direction", "type": "number"},
            {"name": "Change Direction on Collision", "type": "boolean", "default": true}]},
          {"id": 10201, "name": "ActorEvents_201", "class": "scripts.TestToken", "type": "actor", "event": true},
          {"id": 10263, "name": "ActorEvents_263", "class": "scripts.TestSparkle", "type": "actor", "event": true},
          {"id": 10688, "name": "ActorEvents_688", "class": "scripts.TestRedCounter", "type": "actor", "event": true}
        ]})");
        trelvox::behavior::ClassRegistry::scripts().addSceneScript<ShoutLog>("ShoutLog");
        // The level flow's classes are written: the board's tests keep
        // stand-ins of their own for them, to answer and to listen.
        game::testing::registerStubs(
            trelvox::behavior::ClassRegistry::scripts(),
            {{"TestLabel", true, {{"_customBlock_SetTypeAndText", Value()}, {"_customBlock_KillSelf", Value()}}},
             {kLevelManager,
              false,
              {{"_customBlock_GetGoldTargetScore", Value(0)},
               {"_customBlock_GetSilverTargetScore", Value(0)},
               {"_customBlock_GetBronzeTargetScore", Value(0)},
               {"_customBlock_GetScore", Value(0)},
               {"_customBlock_AddOneToScoreReal", Value()},
               {"_customBlock___AddOneToScore", Value()},
               {"_customBlock_GetSyringe", Value()},
               {"_customBlock_GetInfectionType", Value(0)},
               {"_customBlock_GetRedZelkovBonus", Value(false)},
               {"_customBlock_GetRedZelkovCount", Value()},
               {"_customBlock_ResetZeklov", Value()},
               {"_customEvent_ButtonOk", Value()},
               {"_customBlock_CanPlayLevelManager", Value(false)},
               {"_customBlock_AddZelkov", Value(0)},
               {"_customBlock_AddRedZelkov", Value()},
               {"_customBlock_CalculateInfectionRatio", Value()},
               {"_customEvent_CheckEndGame", Value()},
               {"_customBlock_GetBubbleTextNumber", Value("")},
               {"_customBlock_GetPillBonus", Value(false)},
               {"_customBlock_StartTimeBar", Value()},
               {"_customEvent_BoardPlacementDone", Value()}}},
             {kToken,
              true,
              {{"_customBlock_MakeRed", Value()},
               {"_customBlock_EvaporateZelkov", Value()},
               {"_customBlock_SendZelkovToRedZelkovCount", Value()},
               {"_customBlock_ExplodingZelkov", Value()},
               {"_customBlock_SendToJaugeYellow", Value()},
               {"_customBlock_SendZelkovToJauge", Value()},
               {"_customBlock_SendToTarget", Value()},
               {"_customBlock_SendToNextLevel", Value()}}},
             {"TestSparkle", true, {}},
             {kRedCounter,
              true,
              {{"_customBlock_AddOneRedZelkov", Value()},
               {"_customBlock_DecreaseRedZelkov", Value()},
               {"_customBlock_GetRedProtectionZelkovCount", Value(0)}}}});
        ShoutLog::entries.clear();
        ShoutLog::clock = &ms;

        const auto img = [&](const std::string& file, int w, int h, std::uint32_t argb) {
            src.writePng("art/" + file + "-1x.png", platform::display::BitmapData(w, h, true, argb));
        };
        img("card", cardSize, cardSize, 0xFF2040A0);
        img("face", 6, 4, 0xFFE0C080);
        img("virus", 6, 6, 0xFF30C030);
        img("small", 4, 4, 0xFFFFFFFF);

        // Animations on one image; a name ending in "!" plays once.
        auto anims = [](const std::vector<std::string>& names, const std::string& image) {
            std::string out;
            for (std::size_t i = 0; i < names.size(); ++i) {
                const bool once = names[i].back() == '!';
                const std::string name = once ? names[i].substr(0, names[i].size() - 1) : names[i];
                out += std::string(i ? ", " : "") + R"({"name": ")" + name + R"(", "image": "../art/)" + image +
                       R"(-{scale}.png", "durations": [100], "loop": )" + (once ? "false" : "true") + "}";
            }
            return "[" + out + "]";
        };
        std::string types;
        auto type = [&](int id, const std::string& body) {
            types += std::string(types.empty() ? "" : ",\n") + R"({"id": )" + std::to_string(id) + R"(, "name": "T)" +
                     std::to_string(id) + R"(", "physics": "simple", )" + body + "}";
        };
        type(2, R"("group": "Cards", "sprite": {"id": 901, "name": "Card", "animations": )" +
                    anims({"Verso", "Recto", "Verso Vert", "Verso Jaune", "Verso Rouge"}, "card") +
                    R"(}, "behaviors": [{"behavior": "Card_TurnEffect"}, {"behavior": "Card_Hint"},
                        {"behavior": "Card_Infection"}])");
        for (int id : {6, 214, 216})
            type(id, R"("group": "Cards", "sprite": 901, "behaviors": [{"behavior": "Card_TurnEffect"},
                        {"behavior": "Card_Hint"}, {"behavior": "Card_Infection"}])");
        bool firstCharacter = true;
        for (int id : characterTypes()) {
            const int s = shape ? shape(id) : id;
            type(id, std::string(R"("sprite": )") +
                         (firstCharacter ? R"({"id": 902, "name": "Face", "animations": )" +
                                               anims({"Normal", "Sick", "SickHint"}, "face") + "}"
                                         : "902") +
                         R"(, "behaviors": [{"behavior": "Character_Code", "values": {"Shape": )" + std::to_string(s) +
                         R"(, "Color": )" + std::to_string(id % 5) + "}}]");
            firstCharacter = false;
        }
        type(88, R"("sprite": {"id": 903, "name": "Virus", "animations": )" +
                     anims({"Benin", "Normal", "Omnipresent", "Serious", "Insidious", "BeninHeal!", "Heal!",
                            "OmnipresentHeal!", "SeriousHeal!", "InsidiousHeal!"},
                           "virus") +
                     R"(}, "behaviors": [{"behavior": "Virus_Code"}, {"behavior": "Back and Forth Horizontally"}],
                        "eventBehavior": "ActorEvents_88")");
        type(711, R"("sprite": {"id": 904, "name": "Small", "animations": )" + anims({"idle"}, "small") +
                      R"(}, "eventBehavior": "ActorEvents_711")");
        type(662, R"("sprite": 904, "behaviors": [{"behavior": "Character_Bulle"}])");
        type(537, R"("sprite": 904, "behaviors": [{"behavior": "TextHelp_Code"}])");
        type(263, R"("sprite": 904, "eventBehavior": "ActorEvents_263")");
        type(201, R"("sprite": 904, "eventBehavior": "ActorEvents_201")");
        type(688, R"("sprite": 904, "eventBehavior": "ActorEvents_688")");
        src.write("resources/board.json", R"({"actorTypes": [)" + types + "]}");
        src.write("game.json", R"({"initialScene": 0, "controls": {"enter": ["ENTER"]},
          "groups": [{"id": 5, "name": "Cards"}],
          "attributes": {"GamePlay": {"type": "boolean", "default": true},
                         "HelpShown": {"type": "boolean", "default": false}}})");
    }
    ~BoardGame() {
        ShoutLog::entries.clear();
        ShoutLog::clock = nullptr;
    }

    // The board scene with the cards placed (on "TILES", in this order)
    // and the board's scene behaviours; withSound adds the sound desk.
    void board(const std::vector<Placement>& cards, bool withSound = false) {
        std::string actors;
        for (const Placement& p : cards)
            actors += std::string(actors.empty() ? "" : ", ") + R"({"type": )" + std::to_string(p.type) +
                      R"(, "layer": "TILES", "x": )" + num(p.x) + R"(, "y": )" + num(p.y) + "}";
        src.write("scenes/start.json", R"({"id": 0, "name": "Board", "size": [64, 48],
          "layers": [{"id": 0, "name": "zelkov"}, {"id": 1, "name": "text"}, {"id": 2, "name": "bulle"},
                     {"id": 3, "name": "TILES"}],
          "actors": [)" + actors + R"(],
          "behaviors": [{"behavior": "ShoutLog"}, {"behavior": "Board_LevelManager"},)" +
                                           (withSound ? R"({"behavior": "Sound_Manager"},)" : "") +
                                           R"({"behavior": "Board_Infection"}, {"behavior": "Board_CardsPlacement"},
                        {"behavior": "Board_CardSelection"}, {"behavior": "Board_CardsShow"}]})");
    }
    // A grid of cols x rows cards, spacing apart, from (2, 2); the types
    // row after row.
    static std::vector<Placement> grid(int cols, int rows, double spacing, const std::vector<int>& types) {
        std::vector<Placement> out;
        for (int r = 0; r < rows; ++r)
            for (int c = 0; c < cols; ++c)
                out.push_back({types[std::size_t(r * cols + c) % types.size()], 2 + c * spacing, 2 + r * spacing});
        return out;
    }

    void start() {
        GameEngine::start();
        ASSERT_EQ(failures(), std::vector<std::string>{});
        // The level manager lets the player play unless a test says otherwise.
        stubAnswer(kLevelManager, "_customBlock_CanPlayLevelManager", Value(true));
        startClock();
    }

    // ---- the mouse ----
    // Time, point(), click() and clickAt() are the PlayClock's: frames of
    // one step each, and the pointer seen a frame after it moves. Here the
    // button alone, on the card's centre.
    void press(const ActorPtr& a) { mouse("mouseDown", a->getXCenter(), a->getYCenter(), true); }
    void release(const ActorPtr& a) { mouse("mouseUp", a->getXCenter(), a->getYCenter(), false); }

    // ---- the board ----
    std::vector<ActorPtr> cards() const { return game::scripts::liveCards(); }
    // Deals the set as the level manager does at the start of a level.
    void deal(double set, double infectionType = 0) {
        Script::sayToScene("Board_Infection", "_customBlock_PrepareInfection", {Value(infectionType)});
        Script::sayToScene("Board_CardsPlacement", "_customBlock_intializesCharactersSet", {Value(set)});
        Script::sayToScene("Board_CardsPlacement", "_customBlock_SetCards");
    }
    // The memorising phase skipped: play may start.
    void openPlay() { Script::sayToScene("Board_CardsShow", "_customBlock_ShowCards", {Value(0), Value(0), Value(0)}); }

    std::shared_ptr<game::scripts::CardTurnEffect> turn(const ActorPtr& c) {
        return actorScript<game::scripts::CardTurnEffect>(*c, "Card_TurnEffect");
    }
    std::shared_ptr<game::scripts::CardHint> hint(const ActorPtr& c) {
        return actorScript<game::scripts::CardHint>(*c, "Card_Hint");
    }
    std::shared_ptr<game::scripts::CardInfection> infection(const ActorPtr& c) {
        return actorScript<game::scripts::CardInfection>(*c, "Card_Infection");
    }
    std::shared_ptr<game::scripts::CharacterCode> character(const ActorPtr& c) {
        return actorScript<game::scripts::CharacterCode>(*c, "Character_Code");
    }
    std::shared_ptr<game::scripts::VirusCode> virus(const ActorPtr& v) {
        return actorScript<game::scripts::VirusCode>(*v, "Virus_Code");
    }
    std::shared_ptr<game::scripts::CardSelection> selection() {
        return script<game::scripts::CardSelection>("Board_CardSelection");
    }
    std::shared_ptr<game::scripts::CardsPlacement> placement() {
        return script<game::scripts::CardsPlacement>("Board_CardsPlacement");
    }
    std::shared_ptr<game::scripts::CardsShow> show() { return script<game::scripts::CardsShow>("Board_CardsShow"); }
    std::shared_ptr<game::scripts::BoardInfection> boardInfection() {
        return script<game::scripts::BoardInfection>("Board_Infection");
    }
    // The character shown on the card.
    ActorPtr characterOn(const ActorPtr& c) { return turn(c)->_CharacterActor; }
    // The card carrying the other twin.
    ActorPtr twinOf(const ActorPtr& c) { return turn(c)->_customBlock_GetTwin(); }
    int typeOf(const ActorPtr& a) const { return game::scripts::board::typeIDOf(a); }
    std::vector<ActorPtr> live(int typeID) const { return game::scripts::liveActorsOfType(typeID); }

    // ---- what was heard ----
    // The level manager's members called, with the time of each call, for
    // the members tracked; `answer` is what the stand-in answers.
    struct Heard {
        int ms;
        std::string member;
        bool operator==(const Heard&) const = default;
        friend std::ostream& operator<<(std::ostream& o, const Heard& h) { return o << h.ms << " " << h.member; }
    };
    std::vector<Heard> heard;
    void track(const std::string& cls, const std::string& member, Value answer = {}) {
        stubAnswer(cls, member, Value::function([this, member, answer](const ValueList&) {
                       heard.push_back({ms, member});
                       return answer;
                   }));
    }
    // The shouts so far, by name only.
    static std::vector<std::string> shouts() {
        std::vector<std::string> out;
        for (const auto& e : ShoutLog::entries) out.push_back(e.name);
        return out;
    }
    static int count(const std::string& shout) {
        int n = 0;
        for (const auto& e : ShoutLog::entries) n += e.name == shout;
        return n;
    }
    // The calls of a stand-in's member so far.
    static int stubCount(const std::string& member) {
        int n = 0;
        for (const auto& c : game::testing::StubState::log()) n += c.member == member;
        return n;
    }

    // A stand-in registered under a class's own name, for this test only
    // (before start()): the next fixture registers the game's classes again.
    static void standIn(const std::string& className, bool actor, std::vector<std::pair<std::string, Value>> members) {
        game::testing::registerStubs(trelvox::behavior::ClassRegistry::scripts(),
                                     {{className, actor, std::move(members)}});
    }

    // The stand-ins' class names.
    static constexpr const char* kLevelManager = "TestLevelManager";
    static constexpr const char* kToken = "TestToken";
    static constexpr const char* kRedCounter = "TestRedCounter";

private:
    static std::string num(double d) {
        std::ostringstream s;
        s << d;
        return s.str();
    }
    int cardSize_;
};

}  // namespace board_test
