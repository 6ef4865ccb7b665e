/*
 * Makes asking a non-record object for its record type an error.
 */
#include "trelvox/qel/core/QelObject.h"

#include "trelvox/base/ScriptText.h"

namespace trelvox::qel::core {

ComposedType* QelObject::getQelType() const {
    throw base::ScriptText("Must override getQelType in QelObject subclasses");
}

}  // namespace trelvox::qel::core
