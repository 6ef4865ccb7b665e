#pragma once

// The story's scripts on a small game: the game's own definitions of them
// (game/behaviors/story.json), the text behaviours and the sound manager,
// one sprite with every animation the story names, scenes of the test's own
// layers, frames of one 10 ms step each and the mouse to play them.
//
//   StoryGame g;
//   g.type(720, {"Achievment_Text"});          // the card, its event script by its id
//   g.startScene(R"("layers": [{"id": 0, "name": "achievment"}])");
//   g.start();
//   auto card = g.create(720, 0, 0);
//   g.wait(300);
//   g.point(card);

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/display/InputEvents.h"
#include "support/GameFixture.h"
#include "support/PlayClock.h"
#include "trelvox/engine/Group.h"
#include "trelvox/engine/Labels.h"
#include "trelvox/engine/graphics/fonts/Label.h"
#include "trelvox/data/Scene.h"

namespace story_test {

using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::behavior::Script;
using trelvox::engine::ActorPtr;

inline std::string readSourceFile(const std::string& path) {
    std::ifstream in(std::string(TRELVOX_SOURCE_DIR) + "/" + path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The neighbours the story talks to, as the game defines them.
constexpr const char* kKitBehaviors = R"({"behaviors": [
  {"id": 84, "name": "Sound_Manager", "class": "scripts.Design_84_84_SoundManager", "type": "scene",
   "attributes": [{"id": 1, "name": "play", "type": "boolean"},
                  {"id": 2, "name": "StartWithoutLevelMusic", "type": "boolean"},
                  {"id": 3, "name": "MusicLevel", "type": "number", "default": 50}]},
  {"id": 93, "name": "Text_Code", "class": "scripts.Design_93_93_TextCode", "type": "actor",
   "attributes": [{"id": 1, "name": "Actor", "type": "actor"}]},
  {"id": 258, "name": "TextHelp_Code", "class": "scripts.Design_258_258_TextHelpCode", "type": "actor",
   "attributes": [{"id": 1, "name": "Actor", "type": "actor"}]},
  {"id": 900, "name": "Shouts", "class": "scripts.ShoutLog", "type": "scene"}]})";

// Every animation the story's scripts switch to, on the test's 8 x 8 image.
inline std::string pictureSprite() {
    std::string animations;
    int id = 0;
    for (const char* name :
         {"idle", "pangolin", "death", "normal", "un", "deux", "trois", "quatre", "cinq", "masque", "mourrant", "Kill"})
        animations += std::string(animations.empty() ? "" : ", ") + R"({"id": )" + std::to_string(id++) +
                      R"(, "name": ")" + name + R"(", "image": "../art/red-{scale}.png"})";
    // Sprites come with an actor type: this one holds it for the others.
    return R"({"actorTypes": [{"id": 33, "name": "Pictures", "physics": "simple",
               "sprite": {"id": 31, "name": "Pictures", "animations": [)" +
           animations + "]}}]}";
}

// What is shouted to the scene and heard by no member: a scene behaviour with
// no members of its own hears every shout through forwardMessage. Attach
// "Shouts" to the scene to keep them.
class ShoutLog : public trelvox::behavior::SceneScript {
public:
    static inline std::vector<std::string> heard;
    std::string typeName() const override { return "ShoutLog"; }
    void init() override {}
    void forwardMessage(const std::string& msg) override { heard.push_back(msg); }
    const trelvox::behavior::MemberTable& memberTable() const override { return table(); }
    static const trelvox::behavior::MemberTable& table() {
        static const trelvox::behavior::MemberTable t = [] {
            trelvox::behavior::MemberTable m(&SceneScript::table());
            m.method("init", &ShoutLog::init).method("forwardMessage", &ShoutLog::forwardMessage);
            return m;
        }();
        return t;
    }
    static int count(const std::string& shout) { return int(std::count(heard.begin(), heard.end(), shout)); }
};

class StoryGame : public game::testing::GameEngine, public trelvox::testing::PlayClock {
public:
    // The pointer is seen by the actors under it, two frames after it moves.
    StoryGame() : PlayClock(harness, Frames::OneStep, trelvox::testing::kFramesToHearAMove) {
        trelvox::behavior::ClassRegistry::scripts().addSceneScript<ShoutLog>("ShoutLog");
        ShoutLog::heard.clear();
        game();
        src.write("behaviors/story.json", readSourceFile("game/behaviors/story.json"));
        src.write("behaviors/kit.json", kKitBehaviors);
        src.write("resources/pictures.json", pictureSprite());
    }

    // ---- sources ----
    // An actor type on the picture sprite with the behaviours given and its
    // event script "ActorEvents_<id>" when the story has one (`events`).
    void type(int id, const std::vector<std::string>& behaviors = {}, bool events = true,
              const std::string& physics = "simple", int group = -1) {
        std::string list;
        for (const std::string& b : behaviors)
            list += (list.empty() ? "" : ", ") + (b.front() == '{' ? b : R"({"behavior": ")" + b + R"("})");
        src.write("resources/type-" + std::to_string(id) + ".json",
                  R"({"actorTypes": [{"id": )" + std::to_string(id) + R"(, "name": "T)" + std::to_string(id) +
                      R"(", "physics": ")" + physics + R"(", "sprite": 31, )" +
                      (group < 0 ? "" : R"("group": )" + std::to_string(group) + ", ") + R"("behaviors": [)" + list +
                      "]" + (events ? R"(, "eventBehavior": "ActorEvents_)" + std::to_string(id) + R"(")" : "") +
                      "}]}");
    }
    // The text actors: 537 with "TextHelp_Code", 219 with "Text_Code".
    void textTypes() {
        type(537, {"TextHelp_Code"}, false);
        type(219, {"Text_Code"}, false);
    }
    // The game-wide records: group 6 (the OK button's receivers) and the
    // game attributes, a JSON object of name to {"type": ..., "default": ...}.
    void game(const std::string& attributes = "{}") {
        src.write("game.json", R"({"initialScene": 0, "groups": [{"id": 6, "name": "OkReceivers"}], "attributes": )" +
                                   attributes + "}");
    }
    // The start scene (id 0) of that name, with the JSON members given
    // ("layers", "actors", "behaviors", "eventBehavior" ...).
    void startScene(const std::string& members, const std::string& name = "Start",
                    const std::string& size = "[640, 480]") {
        sceneFile(0, name, members, size);
    }
    void sceneFile(int id, const std::string& name, const std::string& members,
                   const std::string& size = "[640, 480]") {
        // The start scene replaces the source folder's own.
        src.write(id == 0 ? std::string("scenes/start.json") : "scenes/scene-" + std::to_string(id) + ".json",
                  R"({"id": )" + std::to_string(id) + R"(, "name": ")" + name + R"(", "size": )" + size +
                      (members.empty() ? "" : ", " + members) + "}");
    }

    // Time (tick, wait, until, ms) and the mouse (mouse, point, pointAt,
    // click) are the PlayClock's.
    void start() {
        GameEngine::start();
        startClock();
    }

    // An OK press as the OK button raises it: the scene's behaviours first,
    // then every live actor of group 6.
    static void ok() {
        Script::shoutToScene("_customEvent_ButtonOk");
        auto group = Script::getActorGroup(6);
        if (!group) return;
        std::vector<ActorPtr> receivers;
        for (const auto& owner : group->list)
            if (auto a = std::dynamic_pointer_cast<trelvox::engine::Actor>(owner); a && a->isAlive())
                receivers.push_back(a);
        for (const auto& a : receivers) a->shout("_customEvent_ButtonOk");
    }

    // ---- what the scripts left ----
    static std::string label(const ActorPtr& a) { return a && a->label ? a->label->get_text() : "<no label>"; }
    std::vector<ActorPtr> live(int typeID) const {
        std::vector<ActorPtr> out;
        for (const auto& a : Script::getActorsOfType(Script::getActorType(typeID)))
            if (a->isAlive()) out.push_back(a);
        return out;
    }
    static int sceneID() { return Script::getCurrentScene(); }
    const std::vector<std::string>& opened() const { return urls->opened(); }
};

}  // namespace story_test
