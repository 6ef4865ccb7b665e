/*
 * Binds one attached behaviour to a script made from its registered class. The constructor looks
 * the class up; initScript then creates the script, links it back through wrapper, fills its
 * members from the attributes and runs its init. When the class is absent, the parent is of the
 * wrong kind or the factory makes nothing, a bare SceneScript stands in. Script errors in init or
 * in setting an attribute are traced and do not leave this code.
 */
#include "trelvox/behavior/Behavior.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/engine/EnginePhysics.h"
#include "trelvox/engine/Group.h"
#include "trelvox/behavior/ValueConvert.h"

namespace trelvox::behavior {

Behavior::Behavior(eng::BehaviorParent parent, Engine* engine, int32_t ID, std::string name, std::string classname,
                   bool enabled, bool drawable, AttributeMap attributes, std::string type, bool isEvent)
    : parent(std::move(parent)),
      engine(engine),
      enabled(enabled),
      drawable(drawable),
      isEvent(isEvent),
      ID(ID),
      name(std::move(name)),
      type(std::move(type)),
      classname(std::move(classname)),
      attributes(std::move(attributes)) {
    // The member classname is read because the parameter of that name has already been moved from.
    // Without an engine cls stays empty, and initScript falls back to the placeholder.
    if (engine)
        if (const ClassRegistry::Class* c = ClassRegistry::scripts().find(this->classname)) cls = *c;
}

Behavior::~Behavior() {
    // A script kept by someone else outlives its behaviour: it must not
    // reach it any more.
    if (script && script->wrapper == this) script->wrapper = nullptr;
}

// Gives callers a script to hold, but sets neither its wrapper nor any attribute.
void Behavior::usePlaceholder() { script = std::make_shared<SceneScript>(); }

void Behavior::initScript(bool ignoreInit) {
    if (!cls) {
        TRACE("Could not init Behavior: " + name + " with " + classname);
        usePlaceholder();
        return;
    }
    std::shared_ptr<Script> made;
    // Type and parent must agree: an actor script needs the owning actor, and a scene script must
    // not be put on one.
    if (type != ACTOR) {
        if (parent.actor) {
            TRACE("Scene behavior " + name +
                  " failed to init because parent is actor.  Open and save the actor to resolve this error.");
            usePlaceholder();
            return;
        }
        made = cls->create({base::Value(0), base::Value()});
    } else {
        if (!parent.actor) {
            TRACE("Actor behavior " + name +
                  " failed to init because parent is scene.  Open and save the scene to resolve this error.");
            usePlaceholder();
            return;
        }
        // The actor goes second because the factory made by addActorScript reads args[1].
        made = cls->create({base::Value(0), base::Value(parent.actor->self()), base::Value()});
    }
    if (!made) {
        usePlaceholder();
        return;
    }
    script = std::move(made);
    // Set before init runs, since the script's own init may call members that go through wrapper,
    // such as disableThisBehavior.
    script->wrapper = this;
    initAttributes();
    // The script now exists with its attributes but has not been started.
    // BehaviorManager::initScripts asks for this when the behaviour is disabled, and
    // enableBehavior runs init later if scriptInit is still false.
    if (ignoreInit) return;
    // Held across init: the script may take itself out of its behaviour.
    std::shared_ptr<Script> running = script;
    try {
        running->init();
        // Reached only when init returns. After a script error the flag is not set here, so
        // enabling the behaviour by name can run init again.
        running->scriptInit = true;
    } catch (const base::ScriptText& t) {
        TRACE("Error in when created for behavior: " + name + "\n" + t.text());
    }
}

namespace {

// The id an attribute's value spells; 0 when it spells none.
int idOf(const base::Value& v) { return leadingInteger(v.toString()).value_or(0); }

}  // namespace

std::optional<std::string> Behavior::attributeMember(const Script& script, const std::string& fieldName,
                                                     const std::string& type) {
    std::string member = script.toInternalName(fieldName);
    if (type == "joint") return std::nullopt;
    // An actor script keeps the actor it was made with, under whichever
    // name the data gives the attribute that holds it.
    if (type == "actor" && dynamic_cast<const ActorScript*>(&script) && (fieldName == "actor" || member == "actor"))
        return std::nullopt;
    return member;
}

void Behavior::initAttributes() {
    for (const auto& [key, attribute] : attributes) {
        if (!attribute || attribute->hidden) continue;
        const std::string& t = attribute->type;
        const std::optional<std::string> set = attributeMember(*script, attribute->fieldName, t);
        if (!set) continue;
        const std::string& member = *set;
        // The try lies inside the loop, so an attribute that fails leaves the following ones to be
        // set.
        try {
            if (t == "actor") {
                // For a stored actor value of 7, getRealValue gives the number 7, idOf reads it
                // back from its text and the engine is asked for actor 7. If there is no such
                // actor, the member is set to null rather than left at its default.
                eng::ActorPtr a = engine ? engine->getActor(idOf(attribute->getRealValue())) : nullptr;
                script->setByName(member, a ? base::Value(a) : base::Value());
            } else if (t == "region") {
                auto r =
                    engine && engine->physics ? engine->physics->getRegion(idOf(attribute->getRealValue())) : nullptr;
                script->setByName(member, r ? base::Value(base::ObjectRef(r)) : base::Value());
            } else if (t == "actorgroup") {
                auto g = engine ? engine->getGroup(idOf(attribute->getRealValue())) : nullptr;
                script->setByName(member, g ? base::Value(base::ObjectRef(g)) : base::Value());
            } else if (t == "list") {
                base::Value v = attribute->getRealValue();
                // The script gets a list of its own: adding to it must not change the list cached
                // in the attribute. A value that is not a list becomes an empty one.
                script->setByName(member, base::Value::list(v.isList() ? *v.listRef() : base::ValueList{}));
            } else if (t == "map") {
                base::Value v = attribute->getRealValue();
                // Copied for the same reason as lists; only the outer map is new, and its entries
                // are copied as values.
                auto copy = std::make_shared<base::ValueMap>();
                if (v.isMap()) *copy = *v.mapRef();
                script->setByName(member, base::Value(copy));
            } else {
                script->setByName(member, attribute->getRealValue());
            }
        } catch (const base::ScriptText& e) {
            TRACE("Could not init attribute: " + attribute->fieldName + " - " + e.text());
        }
    }
}

}  // namespace trelvox::behavior
