// Behaviour values given where a thing is placed (a placement over its
// type's behaviours, an event script's attributes), and scenes written on a
// template, compiled and read back through the engine's scene model.
#include <gtest/gtest.h>

#include "CompilerFixture.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/scene/Layers.h"

namespace compiler::testing {
namespace {

using trelvox::data::Data;
using trelvox::data::GameModel;
namespace m = trelvox::models;

// A behaviour map as "id{attribute=value,...} ...", in the engine's order.
std::string summary(const m::BehaviorMapRef& map) {
    if (!map) return "(none)";
    std::string out;
    for (const auto& [key, instance] : *map) {
        out += (out.empty() ? "" : " ") + key + "{";
        bool first = true;
        for (const auto& [attribute, value] : *instance->values) {
            out += (first ? "" : ",") + attribute + "=" + value.toString();
            first = false;
        }
        out += "}";
    }
    return out;
}

// Walker 10 (speed, target), Blinker 11 (rate) and the event script
// HeroEvents 12 (TextValue) on actors; Board 20 (level, pairs, card) and the
// event script BoardEvents 21 (GameVersion, Flag) on scenes. The two event
// scripts take values from the data, so they are not "event": true, whose
// attributes the engine never sets; Quiet 13 and Calm 22 are.
const char* kBehaviors = R"({"behaviors": [
  {"id": 10, "name": "Walker", "class": "scripts.Walker", "type": "actor",
   "attributes": [{"id": 1, "name": "speed", "type": "number", "default": 3}, {"id": 3, "name": "target", "type": "actor"}]},
  {"id": 11, "name": "Blinker", "class": "scripts.Blinker", "type": "actor",
   "attributes": [{"id": 1, "name": "rate", "type": "int"}]},
  {"id": 12, "name": "HeroEvents", "class": "scripts.ActorEvents_2", "type": "actor",
   "attributes": [{"id": 0, "name": "TextValue", "type": "text", "default": "Hello !"}]},
  {"id": 13, "name": "Quiet", "class": "scripts.ActorEvents_3", "type": "actor", "event": true,
   "attributes": [{"id": 0, "name": "Mood", "type": "text", "default": "calm"}]},
  {"id": 20, "name": "Board", "class": "scripts.Board", "type": "scene",
   "attributes": [{"id": 1, "name": "level", "type": "int"}, {"id": 2, "name": "pairs", "type": "int"},
                  {"id": 3, "name": "card", "type": "actor"}]},
  {"id": 21, "name": "BoardEvents", "class": "scripts.SceneEvents_3", "type": "scene",
   "attributes": [{"id": 4, "name": "GameVersion", "type": "text", "default": "v1"},
                  {"id": 5, "name": "Flag", "type": "actor"}]},
  {"id": 22, "name": "Calm", "class": "scripts.SceneEvents_4", "type": "scene", "event": true,
   "attributes": [{"id": 1, "name": "Mood", "type": "text"}]}
]})";

// Hero: Walker and Blinker with values, and its event script; Signpost: an
// event script with a value of its own.
const char* kActors = R"({"actorTypes": [
  {"id": 1, "name": "Hero", "behaviors": [{"behavior": "Walker", "values": {"speed": 7}},
                                          {"behavior": "Blinker", "values": {"rate": 2}}],
   "eventBehavior": "HeroEvents"},
  {"id": 2, "name": "Signpost", "eventBehavior": {"behavior": "HeroEvents", "values": {"TextValue": "Sign"}}}
]})";

class SceneBehaviors : public ::testing::Test {
protected:
    SceneBehaviors() {
        src.write("behaviors/all.json", kBehaviors);
        src.write("resources/actors.json", kActors);
    }
    // The compiled scene of an id, loaded.
    std::shared_ptr<trelvox::data::Scene> scene(int id) {
        files = src.compile();
        installed = std::make_unique<Installed>(files);
        GameModel::get().loadScenes();
        auto s = GameModel::get().scenes.at(id);
        s->load();
        return s;
    }
    SourceFolder src;
    GameFiles files;
    std::unique_ptr<Installed> installed;
};

TEST_F(SceneBehaviors, APlacementsValuesGoOntoItsTypesBehavioursAndEventScript) {
    src.write("scenes/start.json", R"({"id": 0, "name": "Start", "size": [64, 48], "layers": [{"name": "Main"}],
  "actors": [
    {"id": 4, "name": "hero", "type": "Hero", "values": {"Walker": {"speed": 1.5, "target": "hero"},
                                                        "HeroEvents": {"TextValue": "Bonjour"}}},
    {"id": 5, "type": "Hero"},
    {"id": 6, "type": "Hero", "values": {"10": {"1": 4}}},
    {"id": 7, "type": "Hero", "behaviors": [{"behavior": "Walker", "values": {"speed": 5}}],
     "values": {"Walker": {"target": 5}}},
    {"id": 8, "type": "Signpost", "values": {"HeroEvents": {}}}
  ]})");
    auto s = scene(0);
    struct Case {
        int placement;
        bool customized;
        std::string behaviors;
    };
    const Case cases[] = {
        // The type's other behaviour and its event script stay; values given replace the type's.
        {4, true, "10{1=1.5,3=4} 11{1=2} 12{0=Bonjour}"},
        {5, false, "(none)"},
        // Behaviours and attributes named by id.
        {6, true, "10{1=4} 11{1=2} 12{}"},
        // A list of its own takes the values; it has no event script.
        {7, true, "10{1=5,3=5}"},
        // The type's event script keeps the values the type gives it.
        {8, true, "12{0=Sign}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.placement);
        const auto& placement = *s->actors.at(c.placement);
        EXPECT_EQ(placement.isCustomized, c.customized);
        EXPECT_EQ(summary(placement.behaviorValues), c.behaviors);
    }
    // The types as the engine reads them: the event script with a value comes
    // through as one with no values would, in the same place.
    auto type = [](int id) { return std::dynamic_pointer_cast<m::actor::ActorType>(Data::get().resources.get(id)); };
    EXPECT_EQ(summary(type(1)->behaviorValues), "10{1=7} 11{1=2} 12{}");
    EXPECT_EQ(summary(type(2)->behaviorValues), "12{0=Sign}");
    s->unload();
}

TEST_F(SceneBehaviors, ASceneEventScriptTakesValuesThatMayNameItsActors) {
    src.write("scenes/start.json", R"({"id": 0, "name": "Start", "size": [64, 48], "layers": [{"name": "Main"}],
  "actors": [{"id": 3, "name": "flag", "type": "Hero"}],
  "behaviors": [{"behavior": "Board", "values": {"level": 2}}],
  "eventBehavior": {"behavior": "BoardEvents", "values": {"GameVersion": "v2.0", "Flag": "flag"}}})");
    src.write("scenes/plain.json", R"({"id": 1, "name": "Plain", "size": [64, 48], "eventBehavior": "BoardEvents"})");
    auto s = scene(0);
    EXPECT_EQ(summary(s->behaviorValues), "20{1=2} 21{4=v2.0,5=3}");
    s->unload();
    auto plain = GameModel::get().scenes.at(1);
    plain->load();
    EXPECT_EQ(summary(plain->behaviorValues), "21{}");
    plain->unload();
}

// Values for an "event": true script would be lost in the engine, which
// sets none of its attributes: wherever they are given, the build refuses
// them. An empty set of values gives nothing and passes.
TEST_F(SceneBehaviors, AnEventScriptTakesNoValues) {
    const char* refused =
        "the event script \"%s\" takes no values: the engine sets none of an event script's attributes (a "
        "behavior with \"event\": false takes them)";
    auto message = [&](const char* name) {
        std::string m = refused;
        return m.replace(m.find("%s"), 2, name);
    };
    struct Case {
        const char* name;
        const char* actors;  // resources/more.json, or none
        const char* scene;   // scenes/start.json
        std::string error;   // "" when it builds
    } cases[] = {
        {"on the actor type", R"({"actorTypes": [{"id": 3, "name": "Mute",
  "eventBehavior": {"behavior": "Quiet", "values": {"Mood": "sad"}}}]})",
         R"({"id": 0, "name": "Start", "size": [64, 48]})",
         "resources/more.json:2: actorTypes[0].eventBehavior.values: " + message("Quiet")},
        {"on a placement", R"({"actorTypes": [{"id": 3, "name": "Mute", "eventBehavior": "Quiet"}]})",
         R"({"id": 0, "name": "Start", "size": [64, 48], "layers": [{"name": "Main"}],
  "actors": [{"type": "Mute", "values": {"Quiet": {"Mood": "sad"}}}]})",
         "scenes/start.json:2: actors[0].values.Quiet: " + message("Quiet")},
        {"on the scene", nullptr, R"({"id": 0, "name": "Start", "size": [64, 48],
  "eventBehavior": {"behavior": "Calm", "values": {"Mood": "sad"}}})",
         "scenes/start.json:2: eventBehavior.values: " + message("Calm")},
        {"among the scene's behaviours", nullptr, R"({"id": 0, "name": "Start", "size": [64, 48],
  "behaviors": [{"behavior": "Calm", "values": {"1": "sad"}}]})",
         "scenes/start.json:2: behaviors[0].values: " + message("Calm")},
        {"an empty set",
         R"({"actorTypes": [{"id": 3, "name": "Mute", "eventBehavior": {"behavior": "Quiet", "values": {}}}]})",
         R"({"id": 0, "name": "Start", "size": [64, 48], "eventBehavior": {"behavior": "Calm", "values": {}}})", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SourceFolder one;
        one.write("behaviors/all.json", kBehaviors);
        one.write("resources/actors.json", kActors);
        if (c.actors) one.write("resources/more.json", c.actors);
        one.write("scenes/start.json", c.scene);
        std::string error;
        try {
            one.compile();
        } catch (const CompileError& e) {
            error = e.what();
        }
        EXPECT_EQ(error, c.error);
    }
}

// One board template, two levels on it: one directly, one through a second
// template outside the scenes folder.
TEST_F(SceneBehaviors, BoardsAreShortFilesOnOneTemplate) {
    src.write("scenes/board.json", R"(// The board every level is played on.
{
  "size": [64, 48], "tileSize": [16, 16], "description": "a board",
  "layers": [{"id": 0, "name": "Cards"}, {"name": "Hud"}],
  "actors": [{"id": 0, "name": "deck", "type": "Hero", "layer": "Cards", "x": 1, "values": {"Walker": {"speed": 2}}},
             {"type": "Hero", "layer": "Hud", "x": 5}],
  "behaviors": [{"behavior": "Board", "values": {"level": 0, "pairs": 4, "card": "deck"}}],
  "eventBehavior": {"behavior": "BoardEvents", "values": {"GameVersion": "board"}}
})");
    src.write("scenes/levels/level-1.json", R"({"extends": "../board.json", "id": 1, "name": "Level 1",
  "behaviors": [{"behavior": "Board", "values": {"level": 1}}],
  "actors": [{"id": 0, "x": 9, "values": {"Walker": {"target": "deck"}}},
             {"type": "Hero", "layer": "Cards", "x": 20}]})");
    src.write("templates/hard.json", R"({"extends": "../scenes/board.json", "size": [128, 48],
  "behaviors": [{"behavior": 20, "values": {"2": 8}}]})");
    src.write("scenes/levels/level-2.json", R"({"extends": "../../templates/hard.json", "id": 2, "name": "Level 2",
  "eventBehavior": {"behavior": "BoardEvents", "values": {"Flag": 1}},
  "layers": [{"id": 1, "opacity": 50}]})");

    auto one = scene(1);
    EXPECT_EQ(GameModel::get().scenes.size(), 3u);  // the template is not a scene
    EXPECT_EQ(GameModel::get().scenes.at(1)->name, "Level 1");
    EXPECT_EQ(one->sceneWidth, 64);
    EXPECT_EQ(one->layers.size(), 2u);
    EXPECT_EQ(summary(one->behaviorValues), "20{1=1,2=4,3=0} 21{4=board}");
    ASSERT_EQ(one->actors.size(), 3u);
    const auto& deck = *one->actors.at(0);
    EXPECT_EQ(deck.x, 9);
    EXPECT_EQ(deck.layerID, 0);
    EXPECT_EQ(summary(deck.behaviorValues), "10{1=2,3=0} 11{1=2} 12{}");
    EXPECT_EQ(one->actors.at(1)->x, 5);
    EXPECT_EQ(one->actors.at(1)->layerID, 1);
    EXPECT_EQ(one->actors.at(2)->x, 20);  // added after the template's, with the next id
    one->unload();

    auto two = GameModel::get().scenes.at(2);
    two->load();
    EXPECT_EQ(two->sceneWidth, 128);
    EXPECT_EQ(summary(two->behaviorValues), "20{1=0,2=8,3=0} 21{4=board,5=1}");
    auto hud = std::dynamic_pointer_cast<m::scene::Layer>(two->layers.at(1));
    ASSERT_TRUE(hud);
    EXPECT_EQ(hud->alpha(), 0.5);
    EXPECT_EQ(two->actors.size(), 2u);
    two->unload();
}

// Templates may stand on templates thousands deep: the chain is walked, not
// recursed (which overflowed the stack), and each level's change holds.
TEST_F(SceneBehaviors, AChainOfTwentyThousandTemplatesBuilds) {
    constexpr int kDepth = 20000;
    src.write("templates/t0.json", R"({"size": [64, 48], "layers": [{"id": 0, "name": "Main"}],
  "actors": [{"id": 0, "type": "Hero", "layer": "Main", "x": 0}, {"id": 1, "type": "Hero", "layer": "Main"}]})");
    for (int i = 1; i < kDepth; ++i)
        src.write("templates/t" + std::to_string(i) + ".json",
                  "{\"extends\": \"t" + std::to_string(i - 1) + ".json\", \"actors\": [{\"id\": " +
                      std::to_string(i % 2) + ", \"x\": " + std::to_string(i) + "}]}");
    src.write("scenes/deep.json", "{\"extends\": \"../templates/t" + std::to_string(kDepth - 1) +
                                      ".json\", \"id\": 1, \"name\": \"Deep\"}");
    auto deep = scene(1);
    ASSERT_EQ(deep->actors.size(), 2u);
    EXPECT_EQ(deep->actors.at(0)->x, kDepth - 2);
    EXPECT_EQ(deep->actors.at(1)->x, kDepth - 1);
    deep->unload();
}

// A scene that changes every one of thousands of its template's actors:
// each change lands on its own actor, and a fault names its own line.
TEST_F(SceneBehaviors, ASceneChangesThousandsOfItsTemplatesActors) {
    constexpr int kActors = 3000;
    std::string base = R"({"size": [64, 48], "layers": [{"id": 0, "name": "Main"}], "actors": [)";
    std::string changes = R"({"extends": "board.json", "id": 1, "name": "Many", "actors": [)";
    for (int i = 0; i < kActors; ++i) {
        base += std::string(i ? "," : "") + "\n {\"type\": \"Hero\", \"layer\": \"Main\", \"x\": 1}";
        changes += std::string(i ? "," : "") + "\n {\"id\": " + std::to_string(kActors - 1 - i) +
                   ", \"x\": " + std::to_string(kActors - 1 - i) +
                   (i % 2 ? ", \"values\": {\"Walker\": {\"speed\": " + std::to_string(i) + "}}" : std::string()) + "}";
    }
    src.write("scenes/board.json", base + "]}");
    src.write("scenes/many.json", changes + ",\n {\"type\": \"Hero\", \"layer\": \"Main\", \"x\": -1}]}");
    auto many = scene(1);
    ASSERT_EQ(many->actors.size(), std::size_t(kActors + 1));
    for (int id = 0; id < kActors; ++id) ASSERT_EQ(many->actors.at(id)->x, id) << id;
    EXPECT_EQ(many->actors.at(kActors)->x, -1);
    EXPECT_EQ(summary(many->actors.at(kActors - 2)->behaviorValues), "10{1=1} 11{1=2} 12{}");
    EXPECT_EQ(summary(many->actors.at(kActors - 1)->behaviorValues), "(none)");  // its type's, as it stands
    many->unload();
    installed.reset();

    src.write("scenes/many.json", changes + ",\n {\"id\": 17, \"y\": 3}]}");
    EXPECT_EQ(src.error(), "scenes/many.json:" + std::to_string(kActors + 2) + ": actors[" + std::to_string(kActors) +
                               "]: changes the template's element 17 a second time");
}

}  // namespace
}  // namespace compiler::testing
