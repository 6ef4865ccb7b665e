#pragma once

#include <memory>
#include <string>
#include <vector>

#include "trelvox/base/Value.h"
#include "trelvox/models/BehaviorDefs.h"

namespace trelvox::engine {

class Actor;
class Engine;

// The behaviours of one owner (the scene, or an actor) as the engine reaches
// them. The behaviour library implements it and installs a factory; the
// engine never sees a script. An engine without a factory gives every owner
// an empty set, which holds nothing and answers every message with null.
class BehaviorSet {
public:
    virtual ~BehaviorSet() = default;

    // Adds a behaviour object of the library's own kind; any other adds nothing.
    virtual void addBehavior(const base::ObjectRef& /*behavior*/) {}
    // Creates and starts the scripts of the behaviours added so far.
    virtual void initScripts() {}
    // Drops every behaviour; afterwards every query answers as for an empty set.
    virtual void destroy() {}
    virtual bool hasBehavior(const std::string& /*name*/) const { return false; }
    virtual void enableBehavior(const std::string& /*name*/) {}
    virtual void disableBehavior(const std::string& /*name*/) {}
    virtual bool isBehaviorEnabled(const std::string& /*name*/) const { return false; }
    // Flags every behaviour enabled without starting any script.
    virtual void enableAllBehaviors() {}
    virtual base::Value getAttribute(const std::string& behaviorName, const std::string& attributeName);
    virtual void setAttribute(const std::string& behaviorName, const std::string& attributeName,
                              const base::Value& value);
    // Shout: the member named msg of every enabled behaviour, in the order added.
    virtual base::Value call(const std::string& /*msg*/, const base::ValueList& /*args*/) { return {}; }
    // Say: the member named msg of the one behaviour of that name.
    virtual base::Value call2(const std::string& /*behaviorName*/, const std::string& /*msg*/,
                              const base::ValueList& /*args*/) {
        return {};
    }
    // The attribute tweens of every script.
    virtual void pauseTweens() {}
    virtual void unpauseTweens() {}
};

// Whose behaviours a set holds: the scene's (the engine alone) or an actor's.
// The actor owns its set, so the set's scripts may refer to it plainly.
struct BehaviorParent {
    Engine* engine = nullptr;
    Actor* actor = nullptr;
};

// Makes behaviour sets and fills them from the data's behaviour instances.
class BehaviorFactory {
public:
    virtual ~BehaviorFactory() = default;
    virtual std::shared_ptr<BehaviorSet> newSet() = 0;
    // For each enabled instance, in the map's order, a behaviour made from
    // its definition and values is added to the set; with `initialize` the
    // set's scripts are started at the end.
    virtual void initBehaviors(BehaviorSet& set, const models::BehaviorMapRef& values, const BehaviorParent& parent,
                               bool initialize) = 0;
    // The resources the script class of that full name asks for by number.
    virtual std::vector<int> resourcesUsedBy(const std::string& /*classname*/) const { return {}; }
};

// The statics of the scripting API that the engine itself writes: the engine
// scripts reach, what was created last and where the mouse was last pressed
// and released. The scripting API reads them under its own names.
struct ScriptState {
    static inline Engine* engine = nullptr;
    static inline base::Value lastCreatedActor;
    static inline base::Value lastCreatedJoint;
    static inline base::Value lastCreatedRegion;
    static inline base::Value lastCreatedTerrainRegion;
    static inline double mpx = 0, mpy = 0;
    static inline double mrx = 0, mry = 0;
    static inline bool imageApiAutoscale = true;

    // Back to the start values, as a reload of the whole game wants them.
    static void reset();
    // The last-created objects only, as a scene teardown leaves them.
    static void forgetLastCreated();
};

}  // namespace trelvox::engine
