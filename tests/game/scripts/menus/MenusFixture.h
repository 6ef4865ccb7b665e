#pragma once

// The menu screens on the game fixture: the menus' behaviour definitions as
// the game's data holds them, ears that record every message the scene's
// behaviours and the actors of a type hear, a text label that records what
// it is told to show, small scenes of given ids and names, and the mouse.
//
//   MenusGame g;
//   g.type(101, "ActorEvents_101");
//   g.scene(7, "newgame", R"("eventBehavior": "SceneEvents_7", "actors": [...])");
//   g.startAt(7);
//   g.click(10, 10);
//   EXPECT_EQ(g.heard(), (std::vector<std::string>{"EarA _customEvent_SoundClick", ...}));

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/InputEvents.h"
#include "support/GameFixture.h"
#include "support/PlayClock.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/Behavior.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/transitions/Transition.h"

namespace menus_test {

using trelvox::base::Value;
using trelvox::behavior::MemberTable;
using trelvox::behavior::Script;

// What the ears heard, in order: "<behaviour name> <message>" for the
// scene's, "<actor id> <message>" for an actor's.
inline std::vector<std::string>& heardLog() {
    static std::vector<std::string> log;
    return log;
}

// A scene behaviour with no members: every message reaches forwardMessage.
// It may recycle the actors of a type when it hears ButtonOk, as a scene
// that is done with its OK button does.
class SceneEar : public trelvox::behavior::SceneScript {
public:
    static inline int recycleTypeOnOk = 0;
    void forwardMessage(const std::string& msg) override {
        heardLog().push_back((wrapper ? wrapper->name : std::string("?")) + " " + msg);
        if (!recycleTypeOnOk || msg != "_customEvent_ButtonOk") return;
        const auto actors = Script::getActorsOfType(Script::getActorType(recycleTypeOnOk));
        for (const auto& a : actors) Script::recycleActor(a);
    }
};

// The same on an actor; it may recycle its actor when it hears ButtonOk.
class ActorEar : public trelvox::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    static inline bool recycleOnOk = false;
    void forwardMessage(const std::string& msg) override {
        heardLog().push_back(std::to_string(actor ? actor->ID : -1) + " " + msg);
        if (recycleOnOk && msg == "_customEvent_ButtonOk" && actor) Script::recycleActor(actor->self());
    }
};

// "TextHelp_Code" as the menus use it: records "<actor id> <style>:<text>".
class TextRecorder : public trelvox::behavior::ActorScript {
public:
    using ActorScript::ActorScript;
    static inline std::vector<std::string> shown;
    void _customBlock_SetTypeAndText(double style, std::string text) {
        shown.push_back(std::to_string(actor ? actor->ID : -1) + " " + std::to_string(int(style)) + ":" + text);
    }
    const MemberTable& memberTable() const override { return table(); }
    static const MemberTable& table() {
        static const MemberTable t = [] {
            MemberTable m(&ActorScript::table());
            m.method("_customBlock_SetTypeAndText", &TextRecorder::_customBlock_SetTypeAndText);
            return m;
        }();
        return t;
    }
};

inline std::string readSource(const std::string& path) {
    std::ifstream in(std::string(TRELVOX_SOURCE_DIR) + "/" + path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every look the menus switch to, on the fixture's 8 x 8 image.
constexpr const char* kLooks = R"({"actorTypes": [{"id": 32, "name": "Looks", "physics": "simple",
  "sprite": {"id": 31, "animations": [
    {"id": 0, "name": "idle", "image": "../art/red-{scale}.png"},
    {"id": 1, "name": "english", "image": "../art/red-{scale}.png"},
    {"id": 2, "name": "french", "image": "../art/red-{scale}.png"},
    {"id": 3, "name": "vert", "image": "../art/red-{scale}.png"},
    {"id": 4, "name": "rouge", "image": "../art/red-{scale}.png"},
    {"id": 5, "name": "un", "image": "../art/red-{scale}.png"},
    {"id": 6, "name": "deux", "image": "../art/red-{scale}.png"},
    {"id": 7, "name": "trois", "image": "../art/red-{scale}.png"},
    {"id": 8, "name": "troisDeath", "image": "../art/red-{scale}.png"}]}}]})";

class MenusGame : public game::testing::GameEngine, public trelvox::testing::PlayClock {
public:
    // Frames as frame() plays them.
    MenusGame() : PlayClock(harness, Frames::OverAStep) {
        auto& registry = trelvox::behavior::ClassRegistry::scripts();
        registry.addSceneScript<SceneEar>("SceneEar");
        registry.addActorScript<ActorEar>("ActorEar");
        registry.addActorScript<TextRecorder>("TextRecorder");
        heardLog().clear();
        TextRecorder::shown.clear();
        ActorEar::recycleOnOk = false;
        SceneEar::recycleTypeOnOk = 0;
        src.write("behaviors/menus.json", readSource("game/behaviors/menus.json"));
        src.write("behaviors/ears.json", R"({"behaviors": [
          {"id": 900, "name": "EarA", "class": "scripts.SceneEar", "type": "scene"},
          {"id": 901, "name": "EarB", "class": "scripts.SceneEar", "type": "scene"},
          {"id": 902, "name": "Ear", "class": "scripts.ActorEar", "type": "actor"},
          {"id": 903, "name": "TextHelp_Code", "class": "scripts.TextRecorder", "type": "actor"}]})");
        src.write("resources/looks.json", kLooks);
        game();
    }
    ~MenusGame() {
        ActorEar::recycleOnOk = false;
        SceneEar::recycleTypeOnOk = 0;
    }

    // ---- sources, before start ----
    // game.json: the groups 6 and 7 and the attributes (a JSON object of
    // name to {"type": ..., "default": ...}). The engine starts on the
    // fixture's empty scene 0; startAt() goes on to a scene of the test's.
    void game(const std::string& attributes = "{}", bool groups = true) {
        src.write(
            "game.json",
            std::string(R"({"initialScene": 0, )") +
                (groups ? R"("groups": [{"id": 6, "name": "OkReceivers"}, {"id": 7, "name": "Pictures"}], )" : "") +
                R"("attributes": )" + attributes + "}");
    }
    // An actor type on the looks' sprite, with its event script (none when
    // empty), its behaviours (names, or JSON objects with values) and its group.
    void type(int id, const std::string& eventScript, const std::vector<std::string>& behaviors = {},
              const std::string& group = "") {
        std::string list;
        for (const std::string& b : behaviors)
            list += (list.empty() ? "" : ", ") + (b.front() == '{' ? b : R"({"behavior": ")" + b + R"("})");
        src.write("resources/menu-type-" + std::to_string(id) + ".json",
                  R"({"actorTypes": [{"id": )" + std::to_string(id) + R"(, "name": "Type)" + std::to_string(id) +
                      R"(", "physics": "simple", "sprite": 31, "behaviors": [)" + list + "]" +
                      (eventScript.empty() ? "" : R"(, "eventBehavior": ")" + eventScript + R"(")") +
                      (group.empty() ? "" : R"(, "group": ")" + group + R"(")") + "}]}");
    }
    // A scene of width x 48 with the layer "Main" (id 0) unless `fields`
    // gives "layers"; `fields` are more JSON fields ("actors", "eventBehavior" ...).
    void scene(int id, const std::string& name, const std::string& fields = "", int width = 64) {
        const bool layers = fields.find("\"layers\"") != std::string::npos;
        src.write("scenes/scene-" + std::to_string(id) + ".json",
                  R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "size": [)" +
                      std::to_string(width) + ", 48]" + (layers ? "" : R"(, "layers": [{"id": 0, "name": "Main"}])") +
                      (fields.empty() ? "" : ", " + fields) + "}");
    }

    // ---- after start ----
    // Enters the scene as a switch without transitions does, in a frame
    // that also runs the scene's first step.
    void enter(int sceneID) {
        Script::switchScene(sceneID);
        frame();
        ASSERT_EQ(Script::getCurrentScene(), sceneID);
    }
    void startAt(int sceneID) {
        start();
        enter(sceneID);
    }
    void pointer(const std::string& type, double x, double y) { mouse(type, x, y, type == "mouseDown"); }
    // The pointer reaches the actors' hit tests a frame after it moves.
    void hover(double x, double y) { pointAt(x, y, trelvox::testing::kFramesToHearAMove); }
    // Moves there, presses and releases a frame later.
    void press(double x, double y) {
        pointAt(x, y);
        pointer("mouseDown", x, y);
        tick();
    }
    void release(double x, double y) {
        pointer("mouseMove", x, y);
        pointer("mouseUp", x, y);
        tick();
    }
    void click(double x, double y) {
        press(x, y);
        release(x, y);
    }
    static std::vector<std::string> heard() { return heardLog(); }
    // The messages heard that carry the text, in order.
    static std::vector<std::string> heard(const std::string& part) {
        std::vector<std::string> out;
        for (const auto& h : heardLog())
            if (h.find(part) != std::string::npos) out.push_back(h);
        return out;
    }
    // The scene asked for and the two fades' seconds; -1 without a request.
    struct Switch {
        int scene = -1;
        double out = -1, in = -1;
        bool operator==(const Switch&) const = default;
    };
    Switch requested() const {
        if (!engine->leave) return {};
        return {engine->sceneToEnter, engine->leave->getDuration(), engine->enter ? engine->enter->getDuration() : -1};
    }
    // The current scene after the frames that finish a requested switch.
    int enterRequested() {
        for (int i = 0; i < 400 && engine->leave; ++i) frame();
        frame();
        return Script::getCurrentScene();
    }
};

inline std::ostream& operator<<(std::ostream& os, const MenusGame::Switch& s) {
    return os << "{scene " << s.scene << ", out " << s.out << ", in " << s.in << "}";
}

}  // namespace menus_test
