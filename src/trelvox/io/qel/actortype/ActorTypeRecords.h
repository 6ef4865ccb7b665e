#pragma once

// Actor types, sprites, animations and their collision shapes.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/io/qel/RecordTable.h"
#include "trelvox/io/qel/QelResources.h"

namespace trelvox::io::qel::actortype {
TRELVOX_QEL_RECORDS_ACTORTYPE(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::io::qel::actortype
