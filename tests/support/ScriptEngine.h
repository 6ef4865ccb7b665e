#pragma once

// Scripts run by an engine on compiled game sources: behaviour definitions
// and a scene written as small sources, compiled in the test and installed,
// an engine started on them with the behaviour library installed, and a
// probe script class whose members record what reaches them.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "compiler/CompilerFixture.h"
#include "support/EngineHarness.h"
#include "support/TraceCapture.h"
#include "platform/display/BitmapData.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/BehaviorFactory.h"
#include "trelvox/behavior/BehaviorManager.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/Actor.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Group.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/Sound.h"

namespace trelvox::testing {

// A scene script with one field of each kind the conversions know and
// members that record their calls.
class Probe : public behavior::SceneScript {
public:
    double _Speed = 10;
    bool _Flag = false;
    std::string _Label = "unset";
    int _Whole = 7;
    base::ListRef _Items;
    base::MapRef _Table;
    base::Value _Anything = base::Value("default");
    std::shared_ptr<models::Sound> _Sound;
    std::shared_ptr<data::Scene> _Scene;
    std::shared_ptr<engine::Region> _Area;

    bool _FailInit = false;

    int inits = 0;
    std::vector<std::string> forwarded;
    std::vector<std::string> calls;
    std::function<void()> onPing;

    void init() override {
        ++inits;
        if (_FailInit) throw base::ScriptText("init failed");
    }
    void forwardMessage(const std::string& msg) override { forwarded.push_back(msg); }

    base::Value _customBlock_Echo(base::Value v) {
        calls.push_back("Echo");
        return v;
    }
    double _customBlock_Add(double a, double b) {
        calls.push_back("Add");
        return a + b;
    }
    void _customEvent_Ping() {
        calls.push_back("Ping");
        if (onPing) onPing();
    }
    // What this behaviour's own value is: its _Anything field.
    base::Value _customBlock_Result() { return _Anything; }
    base::Value _customBlock_Nothing() {
        calls.push_back("Nothing");
        return {};
    }
    int _customBlock_Fail() { throw base::ScriptText("fail"); }

    const behavior::MemberTable& memberTable() const override { return table(); }
    static const behavior::MemberTable& table() {
        static const behavior::MemberTable t = [] {
            using Self = Probe;
            behavior::MemberTable m(&behavior::SceneScript::table());
            TRELVOX_ATTRIBUTE(_Speed);
            TRELVOX_ATTRIBUTE(_Flag);
            TRELVOX_ATTRIBUTE(_Label);
            TRELVOX_ATTRIBUTE(_Whole);
            TRELVOX_ATTRIBUTE(_Items);
            TRELVOX_ATTRIBUTE(_Table);
            TRELVOX_FIELD(_Anything);
            TRELVOX_FIELD(_Sound);
            TRELVOX_ATTRIBUTE_AS(_Scene, "Where");
            TRELVOX_ATTRIBUTE(_Area);
            TRELVOX_ATTRIBUTE(_FailInit);
            TRELVOX_METHOD(_customBlock_Echo);
            TRELVOX_METHOD(_customBlock_Add, {base::Value(1)});
            TRELVOX_METHOD(_customEvent_Ping);
            TRELVOX_METHOD(_customBlock_Nothing);
            TRELVOX_METHOD(_customBlock_Result);
            TRELVOX_METHOD(_customBlock_Fail);
            return m;
        }();
        return t;
    }
};

// A scene script of no members of its own.
class Bare : public behavior::SceneScript {
public:
    std::vector<std::string> forwarded;
    void forwardMessage(const std::string& msg) override { forwarded.push_back(msg); }
};

// An actor script whose members record what reaches them. What its init
// does is the test's: `onInit` runs in every probe's init.
class ActorProbe : public behavior::ActorScript {
public:
    using ActorScript::ActorScript;

    double _Speed = 10;
    std::shared_ptr<engine::Actor> _Target;
    std::shared_ptr<engine::Group> _Team;
    int inits = 0;
    std::vector<std::string> forwarded;
    std::vector<std::string> calls;

    static inline std::function<void(ActorProbe&)> onInit;

    void init() override {
        ++inits;
        if (onInit) onInit(*this);
    }
    void forwardMessage(const std::string& msg) override { forwarded.push_back(msg); }
    // The speed, so that a result tells which behaviour answered.
    double _customBlock_Speed() {
        calls.push_back("Speed");
        return _Speed;
    }
    // Every probe of the actor is told; the test sees who heard it.
    void _customEvent_Hello() { calls.push_back("Hello"); }

    const behavior::MemberTable& memberTable() const override { return table(); }
    static const behavior::MemberTable& table() {
        static const behavior::MemberTable t = [] {
            using Self = ActorProbe;
            behavior::MemberTable m(&behavior::ActorScript::table());
            TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
            TRELVOX_ATTRIBUTE(_Speed);
            TRELVOX_ATTRIBUTE(_Target);
            TRELVOX_ATTRIBUTE(_Team);
            TRELVOX_METHOD(_customBlock_Speed);
            TRELVOX_METHOD(_customEvent_Hello);
            return m;
        }();
        return t;
    }
};

// Probes under two class names, so that the data can give them different
// definitions, and the bare class.
inline void registerProbes() {
    auto& r = behavior::ClassRegistry::scripts();
    r.addSceneScript<Probe>("Probe");
    r.addSceneScript<Probe>("OtherProbe");
    r.addSceneScript<Bare>("Bare");
    r.addActorScript<ActorProbe>("ActorProbe");
}

constexpr const char* kScriptConfig =
    R"({"stageWidth": 64, "stageHeight": 48, "gameScale": 1, "scales": ["1x"], "initSceneID": 0})";

// The scene definitions every test may attach: "Probe" with one attribute of
// each data type the probe's fields take, and "Second" of the same class.
constexpr const char* kProbeBehaviors = R"({"behaviors": [
  {"id": 1, "name": "Probe", "class": "scripts.Probe", "type": "scene", "attributes": [
    {"id": 1, "name": "Speed", "type": "number", "default": 3},
    {"id": 2, "name": "Flag", "type": "boolean"},
    {"id": 3, "name": "Label", "type": "text"},
    {"id": 4, "name": "Items", "type": "list"},
    {"id": 5, "name": "Table", "type": "map"},
    {"id": 6, "name": "Whole", "type": "int"},
    {"id": 7, "name": "FailInit", "type": "boolean"},
    {"id": 8, "name": "Where", "type": "scene"},
    {"id": 9, "name": "Area", "type": "region"}]},
  {"id": 2, "name": "Second", "class": "scripts.OtherProbe", "type": "scene", "attributes": [
    {"id": 1, "name": "Speed", "type": "number"}]},
  {"id": 3, "name": "Bare", "class": "scripts.Bare", "type": "scene"}
]})";

// The actor behaviours, in a file of their own so that a test may replace
// the scene's: "Mover" and "Helper" of the probe class, "Phantom" of a class
// no one registered.
constexpr const char* kActorBehaviors = R"({"behaviors": [
  {"id": 10, "name": "Mover", "class": "scripts.ActorProbe", "type": "actor", "attributes": [
    {"id": 1, "name": "Speed", "type": "number"},
    {"id": 2, "name": "Actor", "type": "actor"},
    {"id": 3, "name": "Target", "type": "actor"},
    {"id": 4, "name": "Team", "type": "actorgroup"}]},
  {"id": 11, "name": "Helper", "class": "scripts.ActorProbe", "type": "actor", "attributes": [
    {"id": 1, "name": "Speed", "type": "number", "default": 2}]},
  {"id": 12, "name": "Phantom", "class": "scripts.Nowhere", "type": "actor"}
]})";

// Actor types of the simple mode on one 8 x 8 red image: "Box" without
// behaviours, "Walker" with "Mover" (speed 1) and "Helper" (speed 2),
// "Haunted" with the behaviour whose class no one registered.
constexpr const char* kActorTypes = R"({"actorTypes": [
  {"id": 20, "name": "Box", "physics": "simple",
   "sprite": {"id": 30, "animations": [{"id": 0, "name": "idle", "image": "../art/red-{scale}.png"}]}},
  {"id": 21, "name": "Walker", "physics": "simple", "sprite": 30,
   "behaviors": [{"behavior": "Mover", "values": {"Speed": 1}}, {"behavior": "Helper", "values": {"Speed": 2}}]},
  {"id": 22, "name": "Haunted", "physics": "simple", "sprite": 30, "behaviors": [{"behavior": "Phantom"}]}
]})";

class ScriptEngine {
public:
    ScriptEngine() : harness(kScriptConfig, 64, 48) {
        registerProbes();
        behavior::install();
        src.write("behaviors/probe.json", kProbeBehaviors);
        src.write("behaviors/actors.json", kActorBehaviors);
        src.write("resources/actors.json", kActorTypes);
        src.writePng("art/red-1x.png", platform::display::BitmapData(8, 8, true, 0xFFFF0000));
    }
    ~ScriptEngine() {
        ActorProbe::onInit = nullptr;
        harness.stop();
        engine::Engine::behaviorFactory = nullptr;
    }
    ScriptEngine(const ScriptEngine&) = delete;
    ScriptEngine& operator=(const ScriptEngine&) = delete;

    // The scene of id 0 with the given behaviour attachments (a JSON list).
    void scene(const std::string& behaviors, const std::string& extra = "") {
        src.write("scenes/start.json",
                  R"({"id": 0, "name": "Start", "size": [64, 48], "behaviors": )" + behaviors + extra + "}");
    }
    // The same scene with one layer "Main" and the given placements (a JSON list).
    void sceneWithActors(const std::string& actors, const std::string& behaviors = "[]") {
        scene(behaviors, R"(, "layers": [{"id": 0, "name": "Main"}], "actors": )" + actors);
    }
    // The script of an actor's behaviour of that name.
    template <class T = ActorProbe>
    std::shared_ptr<T> actorScript(const engine::Actor& actor, const std::string& name) {
        auto& m = dynamic_cast<behavior::BehaviorManager&>(*actor.behaviors);
        auto it = m.cache.find(name);
        if (it == m.cache.end()) return nullptr;
        return std::dynamic_pointer_cast<T>(it->second->script);
    }

    engine::Engine& start() {
        installed = std::make_unique<compiler::testing::Installed>(src.compile());
        engine = &harness.start();
        return *engine;
    }

    void step(int steps = 1) {
        for (int i = 0; i < steps; ++i) engine->update(engine::Engine::STEP_SIZE);
    }
    // One frame of one step, with the actor pass that removes the dead.
    void frame() { harness.frame(engine::Engine::STEP_SIZE + 1); }

    behavior::BehaviorManager& manager() { return dynamic_cast<behavior::BehaviorManager&>(*engine->behaviors); }
    // The script of the scene behaviour of that name, as a probe.
    std::shared_ptr<Probe> probe(const std::string& name) { return script<Probe>(name); }
    template <class T>
    std::shared_ptr<T> script(const std::string& name) {
        auto it = manager().cache.find(name);
        if (it == manager().cache.end()) return nullptr;
        return std::dynamic_pointer_cast<T>(it->second->script);
    }

    // The trace lines of scripts and behaviours that failed (the engine's
    // start traces lines of its own, and the fixture's game has no default font).
    std::vector<std::string> failures() const {
        std::vector<std::string> out;
        for (const auto& m : traces.messages())
            if (m.rfind("Could not load font ", 0) == 0)
                continue;
            else if (m.rfind("Could not", 0) == 0 || m.rfind("Error", 0) == 0 || m.rfind("Warning", 0) == 0 ||
                     m.find("failed") != std::string::npos)
                out.push_back(m);
        return out;
    }

    TraceCapture traces;
    compiler::testing::SourceFolder src;
    EngineHarness harness;
    std::unique_ptr<compiler::testing::Installed> installed;
    engine::Engine* engine = nullptr;
};

}  // namespace trelvox::testing
