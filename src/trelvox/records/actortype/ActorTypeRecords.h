#pragma once

// Actor types, sprites, animations and their collision shapes.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/records/RecordTable.h"
#include "trelvox/records/QelResources.h"

namespace trelvox::records::actortype {
TRELVOX_QEL_RECORDS_ACTORTYPE(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::records::actortype
