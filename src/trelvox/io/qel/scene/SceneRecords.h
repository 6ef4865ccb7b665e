#pragma once

// Scene headers, scenes, tilesets, tiles and actor placements.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/io/qel/RecordTable.h"
#include "trelvox/io/qel/QelResources.h"

namespace trelvox::io::qel::scene {
TRELVOX_QEL_RECORDS_SCENE(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::io::qel::scene
