/*
 * Builds behaviour managers and fills them from stored instances. For an instance, its definition
 * supplies the name, class and attribute types, while the instance supplies the values; both are
 * joined into a Behavior added to the manager. Scripts are started only after the whole set has
 * been added, and install must run before the engine can use this factory.
 */
#include "trelvox/behavior/BehaviorFactory.h"

#include "trelvox/base/Trace.h"
#include "trelvox/behavior/BehaviorManager.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/data/Data.h"

namespace trelvox::behavior {

std::shared_ptr<eng::BehaviorSet> BehaviorFactory::newSet() { return std::make_shared<BehaviorManager>(unanswered_); }

std::vector<int> BehaviorFactory::resourcesUsedBy(const std::string& classname) const {
    const ClassRegistry::Class* c = ClassRegistry::scripts().find(classname);
    return c ? c->uses : std::vector<int>{};
}

void BehaviorFactory::initBehaviors(eng::BehaviorSet& set, const models::BehaviorMapRef& values,
                                    const eng::BehaviorParent& parent, bool initialize) {
    auto* manager = dynamic_cast<BehaviorManager*>(&set);
    if (!values || !manager) return;
    for (const auto& [key, instance] : *values) {
        // An instance disabled in the data gets no Behavior, so enabling it by name later finds
        // nothing.
        if (!instance || !instance->enabled) continue;
        std::shared_ptr<models::BehaviorTemplate> def = data::Data::get().behaviors.get(instance->behaviorID);
        if (!def) {
            TRACE("Non-Existent Behavior ID (Init): " + std::to_string(instance->behaviorID));
            continue;
        }
        AttributeMap attributes;
        auto copy = [](const models::AttributeTemplate& a, base::Value v) {
            return std::make_shared<Attribute>(a.ID, a.fieldName, a.fullName, std::move(v), a.type, a.hidden);
        };
        // Every owner of an event script gets lists and maps of its own.
        if (def->isEvent)
            for (const auto& [attrKey, a] : def->attributes) {
                // Set before the instance's values, so that a stored value under the same key
                // takes the place of this empty list.
                if (a->type == "list") attributes.set(attrKey, copy(*a, base::Value::list()));
                if (a->type == "map") attributes.set(attrKey, copy(*a, base::Value::map()));
            }
        // A value whose key the definition lacks is skipped, as nothing gives its type.
        for (const auto& [valueKey, value] : *instance->values)
            if (const auto* a = def->attributes.find(valueKey); a && *a) attributes.set(valueKey, copy(**a, value));
        manager->add(std::make_shared<Behavior>(parent, parent.engine, def->ID, def->name, def->classname, true, false,
                                                std::move(attributes), def->type, def->isEvent));
    }
    // Run last, so that one script's init can already find the other behaviours by name.
    if (initialize) manager->initScripts();
}

void install() { eng::Engine::behaviorFactory = std::make_shared<BehaviorFactory>(); }

}  // namespace trelvox::behavior
