#pragma once

// Joints, regions and terrain regions of a scene.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/records/RecordTable.h"

namespace trelvox::records::scene::physics {
TRELVOX_QEL_RECORDS_PHYSICS(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::records::scene::physics
