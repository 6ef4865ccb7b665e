/*
 * Copies a behaviour definition into a template and its attribute definitions into the template's
 * map, keyed by id in decimal, with default values unpacked through AttributeValues.
 */
#include "trelvox/readers/BehaviorReader.h"

namespace trelvox::readers {

std::shared_ptr<models::BehaviorTemplate> BehaviorReader::readBehavior(rec::snippet::QelSnippetDef& definition) {
    auto b = std::make_shared<models::BehaviorTemplate>();
    b->ID = definition.getId();
    b->name = definition.getName();
    b->classname = definition.getClassname();
    // Must be set before the attribute loop, which passes it on to decide whether attributes are
    // hidden.
    b->isEvent = definition.getAttachedEvent();
    b->type = definition.getType();
    auto& list = definition.getAttributes();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& a = list.getNextObject();
        b->attributes.set(std::to_string(a.getId()), readAttribute(a, b->isEvent));
    }
    return b;
}

std::shared_ptr<models::AttributeTemplate> BehaviorReader::readAttribute(rec::snippet::QelAttributeDef& definition,
                                                                         bool isEvent) {
    auto a = std::make_shared<models::AttributeTemplate>();
    a->ID = definition.getId();
    a->fieldName = definition.getName();
    a->fullName = definition.getFullname();
    a->hidden = isEvent ? true : definition.getHidden();
    a->type = definition.getType();
    // The type is filled in first because it selects how the default is unpacked; a default that
    // does not fit a "list" or "map" type becomes null.
    a->value = AttributeValues::readAttributeDef(a->type, definition);
    return a;
}

}  // namespace trelvox::readers
