// The screens of the game the build writes (loader, title, new game, level
// select, the story's cinematics and transitions, the endings and About), as
// the engine reads them: their scenes with the behaviours and actors the
// game's scripts expect, the story's order, their texts in both languages
// drawable in their fonts and fitting where they are shown, and the art of
// every actor type at both scales.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/Scripts.h"
#include "game/scripts/events/EmptyEvents.h"
#include "game/scripts/story/AchievementCard.h"
#include "game/scripts/story/AchievementTexts.h"
#include "platform/display/BitmapData.h"
#include "support/CompiledGame.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/engine/graphics/fonts/TextLayout.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/Placements.h"

namespace {

using game::testing::CompiledGame;
using platform::display::BitmapData;
using trelvox::base::Value;
using trelvox::engine::graphics::fonts::BitmapFont;
using trelvox::models::actor::ActorType;
using trelvox::models::actor::Sprite;

using ScenePtr = std::shared_ptr<trelvox::data::Scene>;

// The boards, level 0 to 36.
const std::vector<int> kBoards = {80,  81,  82,  83,  84,  86,  87,  88,  89,  90,  91,  92,  93,
                                  94,  95,  96,  97,  100, 101, 105, 106, 107, 108, 109, 110, 111,
                                  112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122};
const std::vector<int> kCinematics = {78, 2, 79, 102, 103, 104, 123, 124, 126};
const std::vector<int> kTransitions = {127, 128, 129, 130, 131, 132};

// The slides that raise the cinematic's phase at each OK.
const std::set<int> kPhaseSlides = {335, 97, 316, 330, 338};

std::shared_ptr<ActorType> typeOf(const CompiledGame& game, int id) {
    return std::dynamic_pointer_cast<ActorType>(game.data().resource(id));
}

std::vector<std::shared_ptr<ActorType>> actorTypes(const CompiledGame& game) {
    std::vector<std::shared_ptr<ActorType>> out;
    for (const auto& [id, offset] : game.data().resourceLookup)
        if (auto t = typeOf(game, id)) out.push_back(t);
    return out;
}

// The values a placement's behaviours hold: its own, else its type's.
trelvox::models::BehaviorMapRef valuesOf(const trelvox::models::scene::ActorInstance& a) {
    if (a.behaviorValues) return a.behaviorValues;
    return a.actorType ? a.actorType->behaviorValues : nullptr;
}

std::vector<std::shared_ptr<trelvox::models::scene::ActorInstance>> placed(const ScenePtr& s, int type) {
    std::vector<std::shared_ptr<trelvox::models::scene::ActorInstance>> out;
    for (const auto& [key, a] : s->actors)
        if (a->actorType && a->actorType->ID == type) out.push_back(a);
    return out;
}

bool hasLayer(const ScenePtr& s, const std::string& name) {
    for (const auto& [key, l] : s->layers)
        if (l->layerName == name) return true;
    return false;
}

std::vector<std::string> texts(const Value& v) {
    std::vector<std::string> out;
    if (!v.isList()) return out;
    for (const Value& t : *v.listRef()) out.push_back(t.isText() ? t.text() : std::string());
    return out;
}

class Screens : public ::testing::Test {
protected:
    static void SetUpTestSuite() { game = new CompiledGame(); }
    static void TearDownTestSuite() {
        delete game;
        game = nullptr;
    }
    static CompiledGame* game;

    static Value of(const ScenePtr& s, const std::string& behaviour, const std::string& attribute) {
        return game->valueOrDefault(s->behaviorValues, behaviour, attribute);
    }
    static int sceneNumber(const Value& v) { return v.isNull() ? -1 : int(v.asNumber()); }
};
CompiledGame* Screens::game = nullptr;

// ---- scenes ----

struct SceneCase {
    int id;
    const char* name;  // none: any
    std::vector<std::string> behaviours;
    std::vector<int> actors;  // types placed at least once
    std::vector<std::string> layers;
};

std::vector<SceneCase> sceneCases() {
    std::vector<SceneCase> c = {
        {4, "Loader", {"Sound_Manager", "SceneEvents_4"}, {112}, {}},
        {3,
         nullptr,
         {"Sound_Manager", "SceneEvents_3"},
         {110, 108, 437, 440, 537, 120, 435},
         {"backCity2", "Bleu", "backShadow"}},
        {7, "newgame", {"Sound_Manager", "SceneEvents_7"}, {101, 267}, {}},
        {6, nullptr, {"Sound_Manager", "SceneEvents_6"}, {771, 123, 114}, {"achievment", "stars"}},
        {78, nullptr, {}, {335}, {"backOrdi", "backDOC"}},
        {2, nullptr, {}, {97, 450}, {}},
        {79, nullptr, {}, {316}, {}},
        {102, nullptr, {}, {330}, {}},
        {103, nullptr, {}, {338, 340}, {}},
        {104, "CINE6Vitrine", {}, {338, 340}, {"backTele"}},
        {123, nullptr, {}, {97}, {}},
        {124, nullptr, {"SceneEvents_124"}, {99, 103}, {"Bleu", "backCity2", "cityscape", "kuvo"}},
        {126, nullptr, {}, {316}, {}},
        {5, "EndStory", {"Sound_Manager", "SceneEvents_5"}, {617, 120, 123}, {}},
        {0, "About", {"Sound_Manager", "SceneEvents_0"}, {112, 611, 619, 123}, {}},
    };
    for (SceneCase& s : c) {
        if (std::find(kCinematics.begin(), kCinematics.end(), s.id) == kCinematics.end()) continue;
        s.behaviours.insert(s.behaviours.end(), {"Sound_Manager", "Cine_Control"});
        s.actors.insert(s.actors.end(), {219, 101});
    }
    for (int id : kTransitions) c.push_back({id, nullptr, {"Transition_Code"}, {}, {}});
    return c;
}

TEST_F(Screens, EachHasItsBehavioursActorsAndLayers) {
    for (const SceneCase& c : sceneCases()) {
        SCOPED_TRACE("scene " + std::to_string(c.id));
        auto s = game->scene(c.id);
        ASSERT_TRUE(s);
        if (c.name) {
            EXPECT_EQ(s->name, c.name);
        }
        for (const std::string& b : c.behaviours) EXPECT_TRUE(game->has(s->behaviorValues, b)) << b;
        for (int type : c.actors) EXPECT_FALSE(placed(s, type).empty()) << "no actor of type " << type;
        for (const std::string& l : c.layers) EXPECT_TRUE(hasLayer(s, l)) << "no layer " << l;
        for (const auto& [key, a] : s->actors) EXPECT_TRUE(a->actorType) << "a placement of no type";
    }
}

TEST_F(Screens, CinematicsHaveExactlyOneSlideThatRaisesTheirPhase) {
    const std::map<int, int> slide = {{78, 335},  {2, 97},    {79, 316}, {102, 330},
                                      {103, 338}, {104, 338}, {123, 97}, {126, 316}};
    for (int id : kCinematics) {
        SCOPED_TRACE("scene " + std::to_string(id));
        auto s = game->scene(id);
        ASSERT_TRUE(s);
        std::vector<int> found;
        for (const auto& [key, a] : s->actors)
            if (a->actorType && kPhaseSlides.count(a->actorType->ID)) found.push_back(a->actorType->ID);
        if (!slide.count(id)) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0], slide.at(id));
        // The slides hear the OK button through their group.
        EXPECT_EQ(typeOf(*game, found[0])->groupID, 6);
    }
}

TEST_F(Screens, TheFinaleLetsItsDoctorDieUnderALightPull) {
    auto s = game->scene(124);
    ASSERT_TRUE(s);
    EXPECT_TRUE(of(s, "Cine_Control", "TriggerSpecialSceneEnding").asBoolean());
    auto doctors = placed(s, 99);
    ASSERT_EQ(doctors.size(), 1u);
    EXPECT_EQ(game->valueOrDefault(valuesOf(*doctors[0]), "Doctor_Code", "AnimationType").asNumber(), 2);
    // The thrown tokens fall back; nothing else in the game falls.
    EXPECT_EQ(s->gravityX, 0);
    EXPECT_GT(s->gravityY, 0);
    EXPECT_LT(s->gravityY, 10);
    for (const auto& [id, header] : game->model().scenes) {
        if (id == 124) continue;
        auto other = game->scene(id);
        EXPECT_EQ(other->gravityX, 0) << id;
        EXPECT_EQ(other->gravityY, 0) << id;
    }
}

TEST_F(Screens, OnlyThePiecesThatMoveByForceHaveABody) {
    const std::set<int> bodies = {201, 263, 447, 428, 99};
    for (const auto& type : actorTypes(*game)) {
        EXPECT_EQ(type->physicsMode, bodies.count(type->ID) ? trelvox::models::actor::PhysicsMode::NORMAL_PHYSICS
                                                            : trelvox::models::actor::PhysicsMode::SIMPLE_PHYSICS)
            << "actor type " << type->ID;
    }
}

// ---- the story's order ----

TEST_F(Screens, TellTheStoryInOrderFromItsFirstCinematicToTheEnd) {
    // The next scene each scene of the story names.
    auto next = [&](int id) {
        auto s = game->scene(id);
        if (!s) return -2;
        for (const char* b : {"Cine_Control", "Transition_Code"})
            if (game->has(s->behaviorValues, b)) return sceneNumber(of(s, b, "NextScene"));
        if (game->has(s->behaviorValues, "Level_Number")) return sceneNumber(of(s, "Level_Number", "NEXTscene"));
        return -1;
    };
    std::vector<int> story = {78, 2, 127};
    auto boards = [&](int from, int to) {
        for (int i = from; i <= to; ++i) story.push_back(kBoards[i]);
    };
    boards(0, 4);
    story.insert(story.end(), {79, 128});
    boards(5, 10);
    story.insert(story.end(), {102, 129});
    boards(11, 16);
    story.insert(story.end(), {103, 130});
    boards(17, 22);
    story.insert(story.end(), {104, 131});
    boards(23, 29);
    story.insert(story.end(), {123, 132});
    boards(30, 36);
    story.insert(story.end(), {124, 5});
    for (std::size_t i = 0; i + 1 < story.size(); ++i)
        EXPECT_EQ(next(story[i]), story[i + 1]) << "after scene " << story[i];
    // The epilogue, reached from the end of the story, closes on About.
    EXPECT_EQ(next(126), 0);
}

TEST_F(Screens, TheMapHasAButtonForEachLevelLeadingToItsBoard) {
    auto s = game->scene(6);
    ASSERT_TRUE(s);
    std::map<int, int> scenes;  // level: scene
    for (const auto& [key, a] : s->actors) {
        auto values = valuesOf(*a);
        if (!game->has(values, "Selection_Level")) continue;
        const int level = int(game->valueOrDefault(values, "Selection_Level", "level").asNumber());
        EXPECT_FALSE(scenes.count(level)) << "two buttons of level " << level;
        scenes[level] = sceneNumber(game->valueOrDefault(values, "Selection_Level", "SCENE"));
    }
    ASSERT_EQ(scenes.size(), kBoards.size());
    for (int level = 0; level < int(kBoards.size()); ++level) {
        ASSERT_TRUE(scenes.count(level)) << level;
        EXPECT_EQ(scenes[level], kBoards[std::size_t(level)]) << "level " << level;
        auto board = game->scene(kBoards[std::size_t(level)]);
        ASSERT_TRUE(board);
        EXPECT_EQ(of(board, "Level_Number", "Level to unlock").asNumber(), level);
    }
}

// The size of an actor type's frames, from its first animation.
std::pair<int, int> frameSize(const CompiledGame& game, const std::shared_ptr<ActorType>& type) {
    auto sprite = type ? std::dynamic_pointer_cast<Sprite>(game.data().resource(type->spriteID)) : nullptr;
    if (!sprite || sprite->animations.empty()) return {0, 0};
    const auto& first = sprite->animations.begin()->second;
    return {first->frameWidth, first->frameHeight};
}

// A label the map's picture draws beside a stop: what it reads ("" for a
// mark that is no number) and where it starts.
struct MapLabel {
    std::string text;
    double x, y;
};

std::vector<MapLabel> mapLabels() {
    const std::string path = std::string(TRELVOX_SOURCE_DIR) + "/game/art/backgrounds/levelmap.svg";
    pugi::xml_document doc;
    EXPECT_TRUE(doc.load_file(path.c_str())) << path;
    std::vector<MapLabel> out;
    for (const auto& node : doc.select_nodes("//g[@class='map-label']")) {
        const pugi::xml_node g = node.node();
        out.push_back(
            {g.attribute("data-label").value(), g.attribute("data-x").as_double(), g.attribute("data-y").as_double()});
        EXPECT_TRUE(g.first_child()) << "a label that draws nothing";
    }
    return out;
}

// A player sees one number for a level: the map's label beside its button,
// the panel of the board the button opens ("Level 3 - ..."; the
// introduction, level 0, shows no number) and the level its card shares.
TEST_F(Screens, TheMapsLabelOfEachButtonIsTheNumberItsBoardsPanelShows) {
    auto s = game->scene(6);
    ASSERT_TRUE(s);
    const auto labels = mapLabels();
    ASSERT_EQ(labels.size(), kBoards.size());
    std::set<std::size_t> used;
    int buttons = 0;
    for (const auto& [key, a] : s->actors) {
        auto values = valuesOf(*a);
        if (!game->has(values, "Selection_Level")) continue;
        ++buttons;
        const double level = game->valueOrDefault(values, "Selection_Level", "level").asNumber();
        SCOPED_TRACE("the button of level " + Value(level).toString());
        // Its label: the nearest to the button's middle, no further than the
        // stop's ring round it.
        const auto [w, h] = frameSize(*game, a->actorType);
        const double cx = a->x + w / 2.0, cy = a->y + h / 2.0;
        std::size_t nearest = labels.size();
        double best = 1e9;
        for (std::size_t i = 0; i < labels.size(); ++i) {
            const double d = std::hypot(labels[i].x - cx, labels[i].y - cy);
            if (d < best) best = d, nearest = i;
        }
        ASSERT_LT(nearest, labels.size());
        EXPECT_LT(best, 30) << "no label beside the button";
        EXPECT_TRUE(used.insert(nearest).second) << "a label shared by two buttons";
        // The number the board's panel writes after "Level " (none for 0).
        auto board = game->scene(sceneNumber(game->valueOrDefault(values, "Selection_Level", "SCENE")));
        ASSERT_TRUE(board);
        const double panel = of(board, "Level_Number", "Level to unlock").asNumber();
        EXPECT_EQ(panel, level) << "the card shares the button's level";
        EXPECT_EQ(labels[nearest].text, panel == 0 ? "" : Value(panel).toString());
    }
    EXPECT_EQ(buttons, int(kBoards.size()));
}

// ---- behaviours ----

// The behaviours in a scene's, an actor type's or a placement's list.
std::vector<std::shared_ptr<trelvox::models::BehaviorTemplate>> attachedIn(
    const CompiledGame& game, const trelvox::models::BehaviorMapRef& values) {
    std::vector<std::shared_ptr<trelvox::models::BehaviorTemplate>> out;
    if (!values) return out;
    for (const auto& [key, instance] : *values)
        if (auto def = game.data().behaviors.get(instance->behaviorID)) out.push_back(def);
    return out;
}

// What is attached to nothing never runs: every class the game registers is
// attached to a scene, to an actor type or to a placement of the data. The
// one exception: the empty event scripts of actor types this game has none
// of (the family holds one for each type its scripts know), which would do
// nothing if they ran.
TEST_F(Screens, EveryBehaviourClassTheGameRegistersIsAttachedSomewhere) {
    trelvox::behavior::ClassRegistry registry;
    game::registerScripts(registry);
    std::set<std::string> attached;
    auto note = [&](const trelvox::models::BehaviorMapRef& values) {
        for (const auto& def : attachedIn(*game, values)) attached.insert(def->classname);
    };
    std::set<int> types;
    for (const auto& type : actorTypes(*game)) {
        note(type->behaviorValues);
        types.insert(type->ID);
    }
    for (const auto& [id, header] : game->model().scenes) {
        auto scene = game->scene(id);
        ASSERT_TRUE(scene) << id;
        note(scene->behaviorValues);
        for (const auto& [key, a] : scene->actors) note(a->behaviorValues);
    }
    ASSERT_GT(registry.size(), 100u);
    const std::string events = std::string(trelvox::behavior::ClassRegistry::PREFIX) + "ActorEvents_";
    for (const auto& [name, cls] : registry.classes()) {
        if (cls.members() == &game::scripts::EmptyActorEvents::table() && name.rfind(events, 0) == 0 &&
            !types.count(std::stoi(name.substr(events.size()))))
            continue;
        EXPECT_TRUE(attached.count(name)) << name << " runs nowhere";
    }
}

// A value that names an animation of the actor it is given to names one
// the actor has: otherwise the behaviour shows nothing new.
TEST_F(Screens, BehavioursNameOnlyAnimationsTheirActorsHave) {
    auto check = [&](const std::shared_ptr<ActorType>& type, const trelvox::models::BehaviorMapRef& values,
                     const std::string& where) {
        auto sprite = type ? std::dynamic_pointer_cast<Sprite>(game->data().resource(type->spriteID)) : nullptr;
        if (!sprite) return;
        std::set<std::string> has;
        for (const auto& [aid, a] : sprite->animations) has.insert(a->animName);
        for (const auto& def : attachedIn(*game, values))
            for (const auto& [key, attribute] : def->attributes) {
                // The flag picture's "Langue" names the look it shows.
                if (attribute->type != "animation" && !(def->name == "Drapeau_Code" && attribute->fullName == "Langue"))
                    continue;
                const Value v = game->valueOrDefault(values, def->name, attribute->fullName);
                if (v.isNull()) continue;
                EXPECT_TRUE(has.count(v.text()))
                    << where << ": " << def->name << " " << attribute->fullName << " \"" << v.text() << "\"";
            }
    };
    for (const auto& type : actorTypes(*game))
        check(type, type->behaviorValues, "actor type " + std::to_string(type->ID));
    for (const auto& [id, header] : game->model().scenes)
        for (const auto& [key, a] : game->scene(id)->actors)
            if (a->behaviorValues) check(a->actorType, a->behaviorValues, "a placement of scene " + std::to_string(id));
}

// The stock behaviours the game's own code never names, each where it
// shows: placed on the screen a player meets, with the values it acts on.
TEST_F(Screens, TheStockBehavioursRunWhereAPlayerSeesThem) {
    // behaviour: the scene that shows it
    const std::map<std::string, int> where = {{"Back and Forth Vertically", 4},
                                              {"2 Way Horizontal Movement", 0},
                                              {"Always Simulate", 0},
                                              {"Drapeau_Code", 0},
                                              {"Tools", 3}};
    for (const auto& [behaviour, id] : where) {
        SCOPED_TRACE(behaviour);
        auto s = game->scene(id);
        ASSERT_TRUE(s);
        bool found = game->has(s->behaviorValues, behaviour);
        for (const auto& [key, a] : s->actors) found = found || game->has(valuesOf(*a), behaviour);
        EXPECT_TRUE(found) << "not in scene " << id;
    }
    // The two flags of About show one language each.
    std::set<std::string> flags;
    for (const auto& [key, a] : game->scene(0)->actors)
        if (game->has(valuesOf(*a), "Drapeau_Code"))
            flags.insert(game->valueOrDefault(valuesOf(*a), "Drapeau_Code", "Langue").text());
    EXPECT_EQ(flags, (std::set<std::string>{"english", "french"}));
}

// ---- texts ----

// The rows a text takes in a font: wrapped at `wrap` pixels, or on one row
// when `wrap` is 0.
trelvox::engine::graphics::fonts::TextRows rows(const BitmapFont& font, const std::string& text, int wrap) {
    trelvox::engine::graphics::fonts::TextLayoutOptions layout;
    layout.fieldWidth = wrap > 0 ? wrap : 1;
    layout.fixedWidth = wrap > 0;
    layout.multiLine = true;
    return trelvox::engine::graphics::fonts::breakText(font, text, layout);
}

int rowsHeight(const BitmapFont& font, std::size_t count) {
    return font.getFontHeight() + int(count - 1) * (font.getFontHeight() + font.lineSpacing);
}

// Where a text is shown: its font, its wrap (0: one row) and the box it must
// fit, in stage pixels.
struct Place {
    int font;
    int wrap;
    int width;
    int height;  // 0: one row
};

class ScreenTexts : public Screens {
protected:
    const BitmapFont& font(int id) {
        if (!fonts_.count(id)) fonts_[id] = game->font(id);
        EXPECT_TRUE(fonts_[id]) << "no font " << id;
        static BitmapFont none;
        return fonts_[id] ? *fonts_[id] : none;
    }
    // Checks one text: there, drawable in its font and inside its box.
    void check(const std::string& text, const Place& p, const std::string& where) {
        SCOPED_TRACE(where + ": \"" + text + "\"");
        EXPECT_FALSE(text.empty());
        const BitmapFont& f = font(p.font);
        for (char32_t ch : CompiledGame::characters(text)) {
            if (ch == U'\n') continue;
            EXPECT_TRUE(f.containsCharacter(ch))
                << "U+" << std::hex << unsigned(ch) << std::dec << " in font " << p.font;
        }
        const auto r = rows(f, text, p.wrap);
        if (p.height == 0)
            EXPECT_EQ(r.rows.size(), 1u);
        else
            EXPECT_LE(rowsHeight(f, r.rows.size()), p.height) << r.rows.size() << " rows: " << [&] {
                std::string all;
                for (const auto& row : r.rows) all += "[" + row + "]";
                return all;
            }();
        for (int w : r.widths) EXPECT_LE(w, p.width);
    }
    void checkPair(const Value& en, const Value& fr, const Place& p, const std::string& where) {
        ASSERT_TRUE(en.isText()) << where;
        ASSERT_TRUE(fr.isText()) << where;
        check(en.text(), p, where + " EN");
        check(fr.text(), p, where + " FR");
    }

private:
    std::map<int, std::shared_ptr<BitmapFont>> fonts_;
};

TEST_F(ScreenTexts, CinematicsTellFourToSixTextsInEachLanguageThatFitWhereTheyAreShown) {
    // The text box's label: font 439 wrapped at 115 px, in the column above
    // the OK button, or in the doctor's bubble at the special ending.
    const Place column{439, 115, 115, 150}, bubble{439, 115, 115, 96};
    for (int id : kCinematics) {
        const Place& box = id == 124 ? bubble : column;
        auto s = game->scene(id);
        ASSERT_TRUE(s) << id;
        const auto en = texts(of(s, "Cine_Control", "TextSequence_En"));
        const auto fr = texts(of(s, "Cine_Control", "TextSequence_Fr"));
        EXPECT_GE(en.size(), 4u) << id;
        EXPECT_LE(en.size(), 6u) << id;
        EXPECT_EQ(fr.size(), en.size()) << id;
        for (std::size_t i = 0; i < en.size(); ++i)
            check(en[i], box, "scene " + std::to_string(id) + " text " + std::to_string(i) + " EN");
        for (std::size_t i = 0; i < fr.size(); ++i)
            check(fr[i], box, "scene " + std::to_string(id) + " text " + std::to_string(i) + " FR");
    }
}

TEST_F(ScreenTexts, TransitionsShowATitleAndADateOnOneRowEach) {
    for (int id : kTransitions) {
        auto s = game->scene(id);
        ASSERT_TRUE(s) << id;
        const std::string where = "scene " + std::to_string(id);
        checkPair(of(s, "Transition_Code", "TitleText_EN"), of(s, "Transition_Code", "TitleText_FR"), {780, 0, 620, 0},
                  where + " title");
        checkPair(of(s, "Transition_Code", "DateTexte_EN"), of(s, "Transition_Code", "DateText_FR"), {165, 0, 620, 0},
                  where + " date");
    }
}

TEST_F(ScreenTexts, HelpPanelsHaveTheirTitleFlavourAndCaptionsInBothLanguages) {
    int panels = 0;
    for (const auto& type : actorTypes(*game)) {
        if (!game->has(type->behaviorValues, "HelpDisplay_Code")) continue;
        ++panels;
        auto v = [&](const std::string& a) {
            return game->valueOrDefault(type->behaviorValues, "HelpDisplay_Code", a);
        };
        const std::string where = "panel " + std::to_string(type->ID);
        // The title beside the close button, the flavour under it, and beside
        // each sketch its caption's title and text.
        checkPair(v("EN_Title"), v("FR_Title"), {549, 0, 440, 0}, where + " title");
        checkPair(v("EN_Flavor"), v("FR_Flavor"), {540, 0, 540, 0}, where + " flavour");
        for (const char* k : {"1", "2"}) {
            const std::string n = std::string("Sketch_") + k;
            checkPair(v("EN_" + n + "_Title"), v("FR_" + n + "_Title"), {541, 0, 250, 0}, where + " " + n + " title");
            checkPair(v("EN_" + n + "_Text"), v("FR_" + n + "_Text"), {542, 250, 250, 100}, where + " " + n + " text");
        }
    }
    EXPECT_EQ(panels, 13);
}

TEST_F(ScreenTexts, TheAchievementsHaveThirtySevenEntriesInBothLanguagesThatFitTheCard) {
    auto card = typeOf(*game, 720);
    ASSERT_TRUE(card);
    // The card's texts are the class's own table, which the data gives no
    // values over: the definition's defaults that these lints read are that
    // table, column by column.
    auto def = game->behavior("Achievment_Text");
    ASSERT_TRUE(def);
    for (const auto& [key, a] : def->attributes) {
        if (a->type != "list") continue;
        SCOPED_TRACE(a->fullName);
        const auto own = game::scripts::AchievementTexts::defaultColumn(a->fullName);
        ASSERT_TRUE(own && a->value.isList());
        ASSERT_EQ(a->value.listRef()->size(), own->size());
        for (std::size_t i = 0; i < own->size(); ++i)
            EXPECT_TRUE((*a->value.listRef())[i].equals((*own)[i]))
                << "entry " << i << ": the data's \"" << (*a->value.listRef())[i].toString() << "\", the class's \""
                << (*own)[i].toString() << "\"";
    }
    auto list = [&](const std::string& a) {
        return texts(game->valueOrDefault(card->behaviorValues, "Achievment_Text", a));
    };
    // Title and date on one row; the quote and its source under them, in
    // the card's 72 px.
    const std::vector<std::pair<std::string, Place>> columns = {
        {"Title", {734, 0, 380, 0}}, {"Date", {735, 0, 400, 0}}, {"Text", {664, 400, 400, 72}}};
    for (const char* lang : {"EN", "FR"}) {
        auto authors = list(std::string("Autor_") + lang);
        EXPECT_EQ(authors.size(), 37u) << lang;
        for (const auto& [column, place] : columns) {
            auto entries = list(column + "_" + lang);
            ASSERT_EQ(entries.size(), 37u) << column << " " << lang;
            for (std::size_t i = 0; i < entries.size(); ++i) {
                std::string text = entries[i];
                // The card shows the quote with its source on the next row.
                if (column == "Text" && i < authors.size() && !authors[i].empty()) text += "\n" + authors[i];
                check(text, place, "entry " + std::to_string(i + 1) + " " + column + " " + lang);
            }
        }
        for (const std::string& count : list(std::string("Count_") + lang))
            check(count, {735, 0, 400, 0}, std::string("count ") + lang);
    }
    // The share buttons end their message with the game's own words.
    auto share = typeOf(*game, 837);
    ASSERT_TRUE(share);
    for (const char* a : {"EndWord_EN", "EndWord_FR", "EndWordTwitter_EN", "EndWordTwitter_FR"})
        EXPECT_FALSE(game->valueOrDefault(share->behaviorValues, "ShareAchievement_Code", a).text().empty()) << a;
}

// The card's quote, with its source on the row after it, stays clear of the
// buttons the card puts over its right side: the link beside the title's row
// (when the entry has a link) and the two share buttons at its foot.
TEST_F(ScreenTexts, EveryAchievementsQuoteStaysClearOfTheCardsButtonsInBothLanguages) {
    auto card = typeOf(*game, 720);
    ASSERT_TRUE(card);
    auto list = [&](const std::string& a) {
        return texts(game->valueOrDefault(card->behaviorValues, "Achievment_Text", a));
    };
    // Where the card's script puts its parts; in the quote's own frame, its
    // first row's top left at (0, 0).
    const game::scripts::AchievementCard layout(nullptr);
    const double textX = layout._TextX, textY = layout._TextY, linkX = layout._LinkX;
    struct Box {
        const char* what;
        double x, y, w, h;
    };
    auto box = [&](const char* what, int type, double x, double y) {
        const auto [w, h] = frameSize(*game, typeOf(*game, type));
        EXPECT_GT(w, 0) << what;
        // A button grows a tenth under the pointer, about its middle.
        return Box{what, x - textX - 0.05 * w, y - textY - 0.05 * h, 1.1 * w, 1.1 * h};
    };
    const Box link = box("the link", 760, linkX, layout._TitleY + 4);
    const std::vector<Box> share = {box("the first share button", 837, linkX - 30, layout._ShareY),
                                    box("the second share button", 839, linkX, layout._ShareY)};
    const std::vector<double> links = [&] {
        std::vector<double> out;
        for (const Value& v : *game->valueOrDefault(card->behaviorValues, "Achievment_Text", "LinkIndex").listRef())
            out.push_back(v.asNumber());
        return out;
    }();
    ASSERT_EQ(links.size(), 37u);
    const BitmapFont& f = font(664);
    const int pitch = f.getFontHeight() + f.lineSpacing;
    constexpr double kGap = 2;  // pixels kept between a row's end and a button
    for (const char* lang : {"EN", "FR"}) {
        const auto quotes = list(std::string("Text_") + lang), authors = list(std::string("Autor_") + lang);
        ASSERT_EQ(quotes.size(), 37u);
        ASSERT_EQ(authors.size(), 37u);
        for (std::size_t i = 0; i < quotes.size(); ++i) {
            SCOPED_TRACE(std::string("entry ") + std::to_string(i + 1) + " " + lang);
            std::vector<Box> over = share;
            if (links[i] != -1) over.push_back(link);
            const auto r = rows(f, quotes[i] + "\n" + authors[i], 400);
            for (std::size_t k = 0; k < r.rows.size(); ++k) {
                const double top = double(k) * pitch, bottom = top + f.getFontHeight();
                for (const Box& b : over) {
                    if (bottom <= b.y || top >= b.y + b.h) continue;
                    EXPECT_LE(r.widths[k] + kGap, b.x)
                        << "row " << k << " \"" << r.rows[k] << "\" runs under " << b.what;
                }
            }
        }
    }
}

TEST_F(ScreenTexts, TheCodesOwnWordsAndTheVersionAreDrawableInTheirFonts) {
    auto title = game->scene(3);
    ASSERT_TRUE(title);
    check(of(title, "SceneEvents_3", "GameVersion").text(), {439, 0, 300, 0}, "version");
    // What the scripts write in the data's fonts.
    const std::pair<const char*, int> words[] = {
        {"Progression lost ?", 439},    {"Progression perdue ?", 439},
        {"Achievment unlocked!", 750},  {"Succ~x00e8s d~x00e9bloqu~x00e9 !", 750},
        {"R~x00e8gle : inconnue", 549},
    };
    for (const auto& [text, f] : words) check(text, {f, 0, 540, 0}, "script words");
}

// The credits name the free software and fonts the game is made with; the
// licence of each ships beside the game's data, with the common licence
// texts they refer to, and a list of which file is whose.
TEST_F(Screens, TheLicencesOfWhatTheCreditsNameShipWithTheGame) {
    std::ifstream in(std::string(TRELVOX_SOURCE_DIR) + "/game/texts/software.json");
    const auto software = nlohmann::json::parse(in, nullptr, true, true).at("software");
    ASSERT_GE(software.size(), 10u);
    const auto folder = game->folder() / "licences";
    std::ifstream readme(folder / "README.txt");
    const std::string list((std::istreambuf_iterator<char>(readme)), std::istreambuf_iterator<char>());
    std::set<std::string> named;
    for (const auto& item : software) {
        const std::string name = item.at("name"), file = std::string(item.at("file")) + ".txt";
        SCOPED_TRACE(name);
        named.insert(name);
        std::ifstream licence(folder / file);
        const std::string text((std::istreambuf_iterator<char>(licence)), std::istreambuf_iterator<char>());
        EXPECT_GT(text.size(), 500u) << file;
        EXPECT_NE(text.find("opyright"), std::string::npos) << file;
        EXPECT_NE(list.find(file + ": " + name + " ("), std::string::npos) << "README.txt does not list " << file;
        // A licence the file refers to is there too.
        for (const char* common : {"LGPL-2.1", "LGPL-2", "GPL-2", "Apache-2.0"}) {
            if (text.find(std::string("common-licenses/") + common) == std::string::npos) continue;
            EXPECT_TRUE(std::filesystem::exists(folder / "common" / (std::string(common) + ".txt"))) << common;
        }
    }
    for (const char* must :
         {"SDL2", "Box2D", "pixman", "cairo", "librsvg", "FreeType", "libpng", "zlib", "Ogg", "Vorbis", "DejaVu fonts"})
        EXPECT_TRUE(named.count(must)) << must;
}

// Every font the game names covers Latin-1 and the typography of its French
// texts.
TEST_F(ScreenTexts, EveryFontHasTheGlyphsOfBothLanguages) {
    std::u32string wanted = U"\u2019\u00a0\u2026\u0153\u0152";
    for (char32_t c = 0x20; c < 0x7f; ++c) wanted += c;
    for (char32_t c = 0xa1; c <= 0xff; ++c) wanted += c;
    auto checkFont = [&](const BitmapFont& f, const std::string& name) {
        for (char32_t c : wanted) EXPECT_TRUE(f.containsCharacter(c)) << name << " lacks U+" << std::hex << unsigned(c);
    };
    for (int id : {165, 439, 483, 539, 540, 541, 542, 549, 664, 690, 734, 735, 750, 780})
        checkFont(font(id), "font " + std::to_string(id));
    // The default font, which labels without a font of their own use.
    std::ifstream fnt(game->folder() / "assets/graphics/default-font.fnt", std::ios::binary);
    std::ifstream png(game->folder() / "assets/graphics/default-font.png", std::ios::binary);
    ASSERT_TRUE(fnt && png);
    std::string xml((std::istreambuf_iterator<char>(fnt)), std::istreambuf_iterator<char>());
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(png)), std::istreambuf_iterator<char>());
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_buffer(xml.data(), xml.size()));
    BitmapFont def;
    def.loadAngelCode(BitmapData::decodePng(bytes, "default-font.png"), doc);
    checkFont(def, "the default font");
}

// ---- art ----

std::shared_ptr<BitmapData> png(const CompiledGame& game, const std::string& path) {
    std::ifstream in(game.folder() / path, std::ios::binary);
    if (!in) return nullptr;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return BitmapData::decodePng(bytes, path);
}

bool drawn(const BitmapData& img, int x0, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = x0; x < x0 + w; ++x)
            if (img.getPixel32(x, y) >> 24) return true;
    return false;
}

TEST_F(Screens, EveryAnimationOfEveryActorTypeHasItsFramesAtBothScales) {
    int types = 0;
    for (const auto& type : actorTypes(*game)) {
        ++types;
        SCOPED_TRACE("actor type " + std::to_string(type->ID));
        auto sprite = std::dynamic_pointer_cast<Sprite>(game->data().resource(type->spriteID));
        ASSERT_TRUE(sprite);
        ASSERT_FALSE(sprite->animations.empty());
        for (const auto& [aid, a] : sprite->animations) {
            SCOPED_TRACE(a->animName);
            for (int scale : {1, 2}) {
                const std::string path = "assets/graphics/" + std::to_string(scale) + "x/sprite-" +
                                         std::to_string(type->spriteID) + "-" + std::to_string(aid) + ".png";
                auto img = png(*game, path);
                ASSERT_TRUE(img) << path;
                const int w = a->frameWidth * scale, h = a->frameHeight * scale;
                ASSERT_EQ(img->width(), w * a->frameCount) << path;
                ASSERT_EQ(img->height(), h) << path;
                // The text labels are blank holders of their own texts.
                if (type->ID == 537 || type->ID == 660) continue;
                for (int f = 0; f < a->frameCount; ++f) EXPECT_TRUE(drawn(*img, f * w, w, h)) << path << " frame " << f;
            }
        }
    }
    EXPECT_GT(types, 100);
}

TEST_F(Screens, ThePicturesFillTheScreenAtBothScales) {
    for (const auto& [id, offset] : game->data().resourceLookup) {
        if (!std::dynamic_pointer_cast<trelvox::models::background::ImageBackground>(game->data().resource(id)))
            continue;
        for (int scale : {1, 2}) {
            const std::string path =
                "assets/graphics/" + std::to_string(scale) + "x/background-" + std::to_string(id) + "-0.png";
            auto img = png(*game, path);
            ASSERT_TRUE(img) << path;
            EXPECT_EQ(img->width(), 640 * scale) << path;
            EXPECT_EQ(img->height(), 480 * scale) << path;
        }
    }
}

// The looks the game's scripts switch the screens' actors to.
TEST_F(Screens, ActorTypesHaveTheLooksTheScriptsAskFor) {
    const std::map<int, std::vector<std::string>> looks = {
        {99, {"normal", "masque", "mourrant", "Kill"}},
        {478, {"aucune", "un", "deux", "trois", "troisDeath"}},
        {720, {"normal", "death", "pangolin"}},
        {2106, {"vert", "rouge"}},
        {335, {"un", "deux", "trois", "quatre", "cinq"}},
        {316, {"un", "deux", "trois"}},
        {97, {"Normal", "un", "deux"}},
        {108, {"english", "french"}},
        {120, {"english", "french"}},
        {114, {"english", "french"}},
        {617, {"english", "french"}},
        {611, {"english", "french"}},
        {619, {"english", "french"}},
    };
    for (const auto& [id, names] : looks) {
        SCOPED_TRACE("actor type " + std::to_string(id));
        auto type = typeOf(*game, id);
        ASSERT_TRUE(type);
        auto sprite = std::dynamic_pointer_cast<Sprite>(game->data().resource(type->spriteID));
        ASSERT_TRUE(sprite);
        std::set<std::string> has;
        for (const auto& [aid, a] : sprite->animations) has.insert(a->animName);
        for (const std::string& n : names) EXPECT_TRUE(has.count(n)) << n;
    }
    // Every picture that changes with the language follows the title's flags.
    for (const auto& type : actorTypes(*game)) {
        if (!game->has(type->behaviorValues, "Switch_LangageAnimation")) continue;
        EXPECT_EQ(type->groupID, 7) << "actor type " << type->ID;
    }
}

}  // namespace
