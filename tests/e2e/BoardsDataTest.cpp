// The 37 boards of the game the build writes, as the engine reads them: their
// cards dealable from their set and laid out for the infection's neighbours,
// their next scene, and their texts in both languages, each drawable in its
// font and fitting where the game shows it.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/scripts/board/CardsPlacement.h"
#include "support/CompiledGame.h"
#include "trelvox/engine/graphics/fonts/TextLayout.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/scene/Placements.h"

namespace {

using game::testing::CompiledGame;
using trelvox::base::Value;
using trelvox::engine::graphics::fonts::BitmapFont;

constexpr int kCardsGroup = 5;
constexpr int kHome = 2, kWork = 6, kHomeBlue = 214, kWorkBlue = 216;

struct Card {
    int type;
    double x, y, w, h;
};

struct Board {
    int scene;
    std::shared_ptr<trelvox::data::Scene> data;
    std::vector<Card> cards;
};

std::vector<Board> boards(const CompiledGame& game) {
    std::vector<Board> out;
    for (const auto& [id, header] : game.model().scenes) {
        auto scene = game.scene(id);
        if (!game.has(scene->behaviorValues, "Board_LevelManager")) continue;
        Board b{id, scene, {}};
        for (const auto& [key, placement] : scene->actors) {
            const auto& type = placement->actorType;
            if (!type || type->groupID != kCardsGroup) continue;
            auto sprite =
                std::dynamic_pointer_cast<trelvox::models::actor::Sprite>(game.data().resource(type->spriteID));
            b.cards.push_back({type->ID, double(placement->x), double(placement->y),
                               sprite ? double(sprite->get_width()) : 0, sprite ? double(sprite->get_height()) : 0});
        }
        out.push_back(std::move(b));
    }
    return out;
}

int count(const Board& b, int type) {
    int n = 0;
    for (const Card& c : b.cards) n += c.type == type;
    return n;
}

class Boards : public ::testing::Test {
protected:
    CompiledGame game;
    std::vector<Board> all = boards(game);
    Value manager(const Board& b, const std::string& attribute) const {
        return game.valueOrDefault(b.data->behaviorValues, "Board_LevelManager", attribute);
    }
};

TEST_F(Boards, ThereAreThirtySevenOneALevel) {
    std::set<int> levels;
    for (const Board& b : all) {
        Value level = game.value(b.data->behaviorValues, "Level_Number", "Level to unlock");
        ASSERT_FALSE(level.isNull()) << b.scene;
        levels.insert(int(level.asNumber()));
    }
    EXPECT_EQ(all.size(), 37u);
    EXPECT_EQ(levels.size(), all.size());
    EXPECT_EQ(*levels.begin(), 0);
    EXPECT_EQ(*levels.rbegin(), 36);
}

TEST_F(Boards, DealEveryCardFromTheirSet) {
    for (const Board& b : all) {
        SCOPED_TRACE("scene " + std::to_string(b.scene));
        const Value setValue = manager(b, "CardsSet");
        const int set = setValue.asInt();
        ASSERT_TRUE(setValue.isNumber() && set == setValue.asNumber() && set >= 0 && set <= 7) << setValue.toString();
        // What the game deals from: every character of the set is a type of the game.
        const auto& characters = game::scripts::CardsPlacement::characterSet(set);
        for (const auto* list : {&characters.main, &characters.blue})
            for (int type : *list)
                EXPECT_TRUE(std::dynamic_pointer_cast<trelvox::models::actor::ActorType>(game.data().resource(type)))
                    << "set " << set << " deals character " << type << ", which the game does not have";
        const struct { int main, blue; } stock{int(characters.main.size()), int(characters.blue.size())};
        const int home = count(b, kHome), work = count(b, kWork);
        const int homeBlue = count(b, kHomeBlue), workBlue = count(b, kWorkBlue);
        EXPECT_EQ(int(b.cards.size()), home + work + homeBlue + workBlue) << "a card of another kind";
        EXPECT_LE(home + homeBlue, 18);
        // The speech bubble's pair is drawn among the home cards of the first set.
        EXPECT_GT(home, 0);
        EXPECT_EQ(home, work);
        EXPECT_EQ(homeBlue, workBlue);
        if (characters.twoSets) {
            EXPECT_LE(home, stock.main);
            EXPECT_LE(homeBlue, stock.blue);
        } else {
            // The blue cards then deal from what the first ones left.
            EXPECT_LE(home + homeBlue, stock.main);
        }
    }
}

TEST_F(Boards, LayTheirCardsOnAGridWhoseNeighboursTouchBySides) {
    for (const Board& b : all) {
        SCOPED_TRACE("scene " + std::to_string(b.scene));
        ASSERT_FALSE(b.cards.empty());
        const double w = b.cards[0].w, h = b.cards[0].h;
        EXPECT_GT(w, 0);
        for (const Card& c : b.cards) {
            EXPECT_EQ(c.w, w);
            EXPECT_EQ(c.h, h);
            // Inside the table, clear of the panel beside it.
            EXPECT_GE(c.x, 50);
            EXPECT_LE(c.x + c.w, 446);
            EXPECT_GE(c.y, 64);
            EXPECT_LE(c.y + c.h, 460);
            // The infection's neighbours lie nearer than the card width times
            // the square root of 2: every card has one, none overlaps it.
            double nearest = INFINITY;
            for (const Card& o : b.cards)
                if (&o != &c) nearest = std::min(nearest, std::hypot(o.x - c.x, o.y - c.y));
            EXPECT_GE(nearest, w) << c.x << "," << c.y;
            EXPECT_LT(nearest, w * std::sqrt(2.0)) << c.x << "," << c.y;
        }
    }
}

// Where the game's own code leads, past what the data says: the behaviour
// (an event script of a scene or of an actor type placed in it) and the
// scenes it switches to.
struct CodeStep {
    const char* behavior;
    std::vector<int> to;
};
const CodeStep kCodeSteps[] = {
    {"ActorEvents_112", {3}},      // the loader's logo opens the title
    {"ActorEvents_108", {78, 7}},  // the title's play: the story, or the question of a new game
    {"SceneEvents_7", {78, 3}},   {"SceneEvents_124", {5}},  // the special ending ends the story
    {"ActorEvents_120", {6}},     {"ActorEvents_114", {5}},   {"ActorEvents_617", {126}},
    {"ActorEvents_123", {3}},     {"ActorEvents_771", {124}},
};

// The scene attributes the game switches to (the others, when given, must
// still name a scene of the game).
const std::set<std::string> kFollowed = {"Level_Number.NEXTscene", "Selection_Level.SCENE", "Cine_Control.NextScene",
                                         "Transition_Code.NextScene"};

class SceneChain : public ::testing::Test {
protected:
    CompiledGame game;

    // The scenes one scene leads to, with where each comes from; a followed
    // scene attribute given no scene, or any naming one the game does not
    // have, is a fault.
    std::map<int, std::string> next(int id) {
        std::map<int, std::string> out;
        auto scene = game.scene(id);
        auto walk = [&](const trelvox::models::BehaviorMapRef& values, const std::string& where) {
            if (!values) return;
            for (const auto& [key, instance] : *values) {
                auto def = game.data().behaviors.get(instance->behaviorID);
                if (!def) continue;
                for (const auto& [k, a] : def->attributes) {
                    if (a->type != "scene") continue;
                    Value v = instance->values->get(std::to_string(a->ID));
                    if (v.isNull()) v = a->value;
                    const std::string from = where + " " + def->name + "." + a->fullName;
                    if (!v.isNumber()) {
                        if (kFollowed.count(def->name + "." + a->fullName))
                            ADD_FAILURE() << "scene " << id << ": " << from << " names no scene";
                        continue;
                    }
                    if (!game.model().scenes.count(v.asInt()))
                        ADD_FAILURE() << "scene " << id << ": " << from << " names scene " << v.asInt()
                                      << ", which the game does not have";
                    out.emplace(v.asInt(), from);
                }
                for (const CodeStep& step : kCodeSteps)
                    if (def->name == step.behavior)
                        for (int to : step.to) out.emplace(to, where + " " + def->name);
            }
        };
        walk(scene->behaviorValues, "the scene's");
        for (const auto& [key, placement] : scene->actors) {
            const std::string where = "actor " + std::to_string(key);
            // A customised placement holds every behaviour of its type with its own values.
            if (placement->isCustomized)
                walk(placement->behaviorValues, where);
            else if (placement->actorType)
                walk(placement->actorType->behaviorValues, where + "'s type");
        }
        return out;
    }
};

TEST_F(SceneChain, EveryNamedSceneIsInTheGameAndTheLoaderLeadsToEveryBoardAndTheEnds) {
    std::set<int> reached{4};
    std::vector<int> todo{4};
    std::map<int, std::set<int>> edges;
    for (const auto& [id, header] : game.model().scenes) {
        SCOPED_TRACE("scene " + std::to_string(id));
        for (const auto& [to, from] : next(id)) edges[id].insert(to);
    }
    while (!todo.empty()) {
        const int id = todo.back();
        todo.pop_back();
        for (int to : edges[id])
            if (reached.insert(to).second) todo.push_back(to);
    }
    std::vector<int> wanted{124, 5};
    for (const auto& [id, header] : game.model().scenes)
        if (game.has(game.scene(id)->behaviorValues, "Board_LevelManager")) wanted.push_back(id);
    EXPECT_EQ(wanted.size(), 39u);
    for (int id : wanted) EXPECT_TRUE(reached.count(id)) << "scene " << id << " cannot be reached from scene 4";
}

TEST_F(Boards, LeadToAScene) {
    for (const Board& b : all) {
        Value next = game.value(b.data->behaviorValues, "Level_Number", "NEXTscene");
        ASSERT_FALSE(next.isNull()) << "scene " << b.scene << " has no next scene";
        EXPECT_TRUE(game.model().scenes.count(int(next.asNumber())))
            << "scene " << b.scene << " leads to " << next.asNumber();
    }
}

// The pieces around the cards: the character's bubble with the intro's box
// in it, its OK, the lamp, its glow and the flask, and the doctor, who
// tires as the story goes (fresh in the first two chapters, masked from
// level 11, ill from level 30).
TEST_F(Boards, HoldTheirPiecesAndTheDoctorOfTheirChapter) {
    constexpr int kBubble = 103, kIntro = 219, kOk = 101, kLamp = 360, kGlow = 362, kFlask = 155, kDoctor = 99;
    for (const Board& b : all) {
        SCOPED_TRACE("scene " + std::to_string(b.scene));
        std::map<int, std::vector<std::shared_ptr<trelvox::models::scene::ActorInstance>>> placed;
        for (const auto& [key, placement] : b.data->actors)
            if (placement->actorType) placed[placement->actorType->ID].push_back(placement);
        for (int type : {kBubble, kIntro, kOk, kLamp, kGlow, kFlask, kDoctor})
            EXPECT_EQ(placed[type].size(), 1u) << "actor type " << type;
        if (placed[kBubble].size() == 1 && placed[kIntro].size() == 1) {
            const auto& bubble = *placed[kBubble][0];
            const auto& intro = *placed[kIntro][0];
            EXPECT_GE(intro.x, bubble.x);
            EXPECT_GE(intro.y, bubble.y);
        }
        if (placed[kDoctor].size() != 1) continue;
        const int level = game.value(b.data->behaviorValues, "Level_Number", "Level to unlock").asInt();
        const auto& doctor = *placed[kDoctor][0];
        const Value look =
            game.valueOrDefault(doctor.isCustomized ? doctor.behaviorValues : doctor.actorType->behaviorValues,
                                "Doctor_Code", "AnimationType");
        EXPECT_EQ(look.asInt(), level < 11 ? 0 : level < 30 ? 1 : 2) << "level " << level;
    }
}

TEST_F(Boards, OpenOnlyHelpPanelsTheGameHas) {
    // The board waits for the panel to close before it starts.
    for (const Board& b : all) {
        if (!manager(b, "ShowHelp").asBoolean()) continue;
        Value panel = manager(b, "HelpDisplay");
        ASSERT_FALSE(panel.isNull()) << b.scene;
        auto type =
            std::dynamic_pointer_cast<trelvox::models::actor::ActorType>(game.data().resource(int(panel.asNumber())));
        ASSERT_TRUE(type) << b.scene;
        EXPECT_TRUE(game.has(type->behaviorValues, "HelpDisplay_Code")) << b.scene;
    }
}

// Where each text of a board is shown: its font, and the box it must fit.
struct Place {
    const char* attribute;
    int font;
    int width;      // the wrap width
    int maxHeight;  // the rows' height at most; 0: one row
    // What the game writes before it: none, or the heading's start.
    enum Prefix { NONE, HEADING_EN, HEADING_FR } prefix;
};

// The end-of-level heading (text style 5) is one row; the intro (Text_Code)
// fills the 120 x 96 box inside the character's bubble; the bubble lines
// (style 8) lie in the 64 px high bubble over a card, from 5 px down.
const Place kPlaces[] = {
    {"Titre_EN", 165, 384, 0, Place::HEADING_EN}, {"Titre_FR", 165, 384, 0, Place::HEADING_FR},
    {"IntroText_En", 439, 115, 96, Place::NONE},  {"IntroText_FR", 439, 115, 96, Place::NONE},
    {"Bubble1_EN", 664, 208, 56, Place::NONE},    {"Bubble1_FR", 664, 208, 56, Place::NONE},
    {"Bubble2_EN", 664, 208, 56, Place::NONE},    {"Bubble2_FR", 664, 208, 56, Place::NONE},
};

int rowsHeight(const BitmapFont& font, int rows) {
    return font.getFontHeight() + (rows - 1) * (font.getFontHeight() + font.lineSpacing);
}

TEST_F(Boards, HaveEveryTextInBothLanguagesDrawnInItsFontAndFittingItsBox) {
    std::map<int, std::shared_ptr<BitmapFont>> fonts;
    for (const Place& p : kPlaces) {
        if (!fonts.count(p.font)) fonts[p.font] = game.font(p.font);
        ASSERT_TRUE(fonts[p.font]) << "no font " << p.font;
    }
    for (const Board& b : all) {
        const int level = int(game.value(b.data->behaviorValues, "Level_Number", "Level to unlock").asNumber());
        for (const Place& p : kPlaces) {
            SCOPED_TRACE("scene " + std::to_string(b.scene) + " " + p.attribute);
            const Value v = manager(b, p.attribute);
            ASSERT_TRUE(v.isText());
            const std::string text = v.text();
            EXPECT_FALSE(text.empty());
            const BitmapFont& font = *fonts[p.font];
            for (char32_t ch : CompiledGame::characters(text))
                EXPECT_TRUE(font.containsCharacter(ch))
                    << "U+" << std::hex << unsigned(ch) << " in font " << std::dec << p.font;
            // The heading as the level manager writes it.
            const std::string number = std::to_string(level);
            const std::string shown = (p.prefix == Place::NONE         ? ""
                                       : level == 0                    ? "Introduction - "
                                       : p.prefix == Place::HEADING_EN ? " Level " + number + " - "
                                                                       : "Niveau " + number + " - ") +
                                      text;
            trelvox::engine::graphics::fonts::TextLayoutOptions layout;
            layout.fieldWidth = p.width;
            layout.multiLine = true;
            const auto rows = trelvox::engine::graphics::fonts::breakText(font, shown, layout);
            if (p.maxHeight == 0)
                EXPECT_EQ(rows.rows.size(), 1u) << shown;
            else
                EXPECT_LE(rowsHeight(font, int(rows.rows.size())), p.maxHeight) << shown;
            for (int w : rows.widths) EXPECT_LE(w, p.width) << shown;
        }
    }
}

}  // namespace
