#pragma once

// Scene layers and plain backgrounds (elements of a scene's layers list).
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/records/RecordTable.h"

namespace trelvox::records::scene::layers {
TRELVOX_QEL_RECORDS_LAYERS(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::records::scene::layers
