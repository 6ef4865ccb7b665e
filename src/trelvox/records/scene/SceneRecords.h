#pragma once

// Scene headers, scenes, tilesets, tiles and actor placements.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/records/RecordTable.h"
#include "trelvox/records/QelResources.h"

namespace trelvox::records::scene {
TRELVOX_QEL_RECORDS_SCENE(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::records::scene
