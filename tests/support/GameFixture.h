#pragma once

// The game's scripts on a headless engine, for the tests of every game
// script: the game's classes registered, stand-ins a test registers
// (support/NeighbourStubs.h), sounds played on a recording mixer, links
// recorded instead of opened, saves written to a temporary store, and the
// game's sources written small in the test and compiled by start().
//
//   #include "support/GameFixture.h"
//
//   TEST(HelpPanel, FindsItsPlace) {
//       game::testing::GameEngine g;
//       g.defineBehavior("HelpDisplay_Code", "Design_257_257_HelpDisplayCode");
//       g.actorType(554, "Panel554", {"HelpDisplay_Code"});
//       g.attributes(R"({"MaxHelpV": {"type": "number", "default": 0}})");
//       g.sceneWithActors("[]");                // a scene with a layer to create actors on
//       g.start();
//       auto panel = g.create(554);
//       auto help = g.actorScript<game::scripts::HelpDisplay>(*panel, "HelpDisplay_Code");
//       EXPECT_EQ(help->_PositionInList, 2);
//       g.stubAnswer("Design_274_274_HelpDisplayTools", "_customBlock_GetVirusNameFromInfectionType",
//                    trelvox::base::Value("Serious"));
//       g.saveProgress();                       // what the game's save points do
//       EXPECT_TRUE(g.saved().find("MaxHelpV"));
//   }
//
// Everything of ScriptEngine is there too: src (the sources), scene() and
// sceneWithActors() for the start scene, step() in 10 ms steps, frame(),
// script<T>(name) for a scene behaviour, actorScript<T>(actor, name),
// failures() and traces. The test's own 8 x 8 sprite is id 30, and the
// ids 1 to 12, 20 to 22 and 30 are taken by ScriptEngine's own definitions.
// A fixture that plays in frames and with the mouse takes
// support/PlayClock.h as a second base.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/Scripts.h"
#include "game/scripts/kit/GameHelpers.h"
#include "platform/storage/SaveStore.h"
#include "platform/system/UrlOpener.h"
#include "support/NeighbourStubs.h"
#include "support/ScriptEngine.h"
#include "support/ScriptSounds.h"
#include "support/TempFolder.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace game::testing {

class GameEngine : public trelvox::testing::ScriptEngine {
public:
    GameEngine() {
        game::registerScripts(trelvox::behavior::ClassRegistry::scripts());
        harness.urlOpener = urls;
        useSaveStore();
        StubState::clearLog();
    }
    ~GameEngine() {
        StubState::clearLog();
        trelvox::utils::Utils::setSharedObjectStore(nullptr);
    }

    // ---- sources, before start() ----
    // A behaviour of the game data under `name` for the class, attached to
    // actors or, when `actor` is false, to scenes. `attributes` is the JSON
    // list of its attribute definitions.
    void defineBehavior(const std::string& name, const std::string& className, bool actor = true,
                        const std::string& attributes = "[]") {
        int id = nextBehaviorID_++;
        src.write("behaviors/game-" + std::to_string(id) + ".json",
                  R"({"behaviors": [{"id": )" + std::to_string(id) + R"(, "name": ")" + name +
                      R"(", "class": "scripts.)" + className + R"(", "type": ")" + (actor ? "actor" : "scene") +
                      R"(", "attributes": )" + attributes + "}]}");
    }
    // An event script ("ActorEvents_N" or "SceneEvents_N"), defined under
    // its class name as the game data does.
    void defineEventScript(const std::string& className, const std::string& attributes = "[]") {
        int id = nextBehaviorID_++;
        bool actor = className.rfind("ActorEvents_", 0) == 0;
        src.write("behaviors/game-" + std::to_string(id) + ".json",
                  R"({"behaviors": [{"id": )" + std::to_string(id) + R"(, "name": ")" + className +
                      R"(", "class": "scripts.)" + className + R"(", "type": ")" + (actor ? "actor" : "scene") +
                      R"(", "event": true, "attributes": )" + attributes + "}]}");
    }
    // An actor type of that id on the test's sprite, with the behaviours
    // (names; or JSON objects such as {"behavior": "X", "values": {...}})
    // and the event script given; "ActorEvents_<id>" when eventScript is "auto".
    void actorType(int id, const std::string& name, const std::vector<std::string>& behaviors = {},
                   const std::string& eventScript = "") {
        std::string list;
        for (const std::string& b : behaviors)
            list += (list.empty() ? "" : ", ") + (b.front() == '{' ? b : R"({"behavior": ")" + b + R"("})");
        std::string events = eventScript == "auto" ? "ActorEvents_" + std::to_string(id) : eventScript;
        src.write("resources/type-" + std::to_string(id) + ".json",
                  R"({"actorTypes": [{"id": )" + std::to_string(id) + R"(, "name": ")" + name +
                      R"(", "physics": "simple", "sprite": 30, "behaviors": [)" + list + "]" +
                      (events.empty() ? "" : R"(, "eventBehavior": ")" + events + R"(")") + "}]}");
    }
    // The game attributes of the data: a JSON object of name to
    // {"type": ..., "default": ...}.
    void attributes(const std::string& json) {
        src.write("game.json", R"({"initialScene": 0, "attributes": )" + json + "}");
    }

    // ---- after start() ----
    // An actor of the type on the start scene's first layer (sceneWithActors
    // gives the scene one), or null.
    trelvox::engine::ActorPtr create(int typeID, double x = 0, double y = 0) {
        return trelvox::behavior::Script::createRecycledActor(trelvox::behavior::Script::getActorType(typeID), x, y,
                                                              trelvox::behavior::Script::FRONT);
    }
    // The stand-in behind a scene behaviour's or an actor behaviour's name.
    StubState* sceneStub(const std::string& name) { return script<SceneStub>(name).get(); }
    StubState* actorStub(const trelvox::engine::Actor& actor, const std::string& name) {
        return actorScript<ActorStub>(actor, name).get();
    }
    // What every instance of a stand-in answers to a member from now on
    // (a function value is called with the arguments).
    static void stubAnswer(const std::string& className, const std::string& member, trelvox::base::Value answer) {
        StubState::answer(className, member, std::move(answer));
    }
    // The members of stand-ins called so far, as "Class.member".
    static std::vector<std::string> stubCalls() {
        std::vector<std::string> out;
        for (const auto& c : StubState::log()) out.push_back(c.className + "." + c.member);
        return out;
    }

    // ---- saves ----
    // Saves as the game's save points do; the answer of the save.
    bool saveProgress() {
        bool answer = false;
        scripts::saveProgress([&](bool ok) { answer = ok; });
        return answer;
    }
    // What the slot holds on disk, read by a store of its own as the next
    // run would read it.
    trelvox::base::ValueMap saved(const std::string& slot = scripts::SAVE_SLOT) const {
        trelvox::utils::SharedObjectStore store{platform::storage::SaveStore(saves.path())};
        return *store.getLocal(slot).data;
    }
    // A slot written before the run, as an earlier run left it.
    void writeSave(const trelvox::base::ValueMap& values, const std::string& slot = scripts::SAVE_SLOT) const {
        trelvox::utils::SharedObjectStore store{platform::storage::SaveStore(saves.path())};
        auto& so = store.getLocal(slot);
        for (const auto& [name, v] : values) so.data->set(name, v);
        ASSERT_TRUE(so.flush().flushed);
    }
    // A new store over the save folder, as a new run opens it.
    void useSaveStore() {
        trelvox::utils::Utils::setSharedObjectStore(
            std::make_shared<trelvox::utils::SharedObjectStore>(platform::storage::SaveStore(saves.path())));
    }

    trelvox::testing::TempFolder saves{"trelvox-saves"};
    std::shared_ptr<platform::system::RecordingUrlOpener> urls =
        std::make_shared<platform::system::RecordingUrlOpener>();
    trelvox::testing::ScriptSounds sounds{*this};

private:
    int nextBehaviorID_ = 1000;
};

}  // namespace game::testing
