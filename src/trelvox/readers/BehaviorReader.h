#pragma once

#include <memory>

#include "trelvox/readers/AttributeValues.h"
#include "trelvox/models/BehaviorDefs.h"

namespace trelvox::readers {

// Behaviour definitions of behaviors.qel turned into behaviour templates.
class BehaviorReader {
public:
    static std::shared_ptr<models::BehaviorTemplate> readBehavior(rec::snippet::QelSnippetDef& definition);
    // Every attribute of an event script is hidden, whatever the data says.
    static std::shared_ptr<models::AttributeTemplate> readAttribute(rec::snippet::QelAttributeDef& definition,
                                                                    bool isEvent);
};

}  // namespace trelvox::readers
