#include "trelvox/behavior/Behavior.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/behavior/Script.h"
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
    if (engine)
        if (const ClassRegistry::Class* c = ClassRegistry::scripts().find(this->classname)) cls = *c;
}

Behavior::~Behavior() {
    // A script kept by someone else outlives its behaviour: it must not
    // reach it any more.
    if (script && script->wrapper == this) script->wrapper = nullptr;
}

void Behavior::usePlaceholder() { script = std::make_shared<SceneScript>(); }

void Behavior::initScript(bool ignoreInit) {
    if (!cls) {
        TRACE("Could not init Behavior: " + name + " with " + classname);
        usePlaceholder();
        return;
    }
    std::shared_ptr<Script> made;
    if (type != ACTOR) {
        made = cls->create({base::Value(0), base::Value()});
    } else {
        // An actor's behaviour needs its actor; the scene is not one.
        TRACE("Actor behavior " + name +
              " failed to init because parent is scene.  Open and save the scene to resolve this error.");
        usePlaceholder();
        return;
    }
    if (!made) {
        usePlaceholder();
        return;
    }
    script = std::move(made);
    script->wrapper = this;
    initAttributes();
    if (ignoreInit) return;
    // Held across init: the script may take itself out of its behaviour.
    std::shared_ptr<Script> running = script;
    try {
        running->init();
        running->scriptInit = true;
    } catch (const base::ScriptText& t) {
        TRACE("Error in when created for behavior: " + name + "\n" + t.text());
    }
}

void Behavior::initAttributes() {
    for (const auto& [key, attribute] : attributes) {
        if (!attribute || attribute->hidden) continue;
        const std::string member = script->toInternalName(attribute->fieldName);
        try {
            const std::string& t = attribute->type;
            if (t == "actor" || t == "joint" || t == "region") {
                // The scene's actors and regions join the attributes with the actor table.
                if (t == "joint") continue;
                script->setByName(member, base::Value());
            } else if (t == "actorgroup") {
                script->setByName(member, base::Value());
            } else if (t == "list") {
                base::Value v = attribute->getRealValue();
                script->setByName(member, base::Value::list(v.isList() ? *v.listRef() : base::ValueList{}));
            } else if (t == "map") {
                base::Value v = attribute->getRealValue();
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
