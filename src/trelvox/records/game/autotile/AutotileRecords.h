#pragma once

// Autotile formats and their corner sets.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/records/RecordTable.h"
#include "trelvox/records/shape/ShapeRecords.h"

namespace trelvox::records::game::autotile {
TRELVOX_QEL_RECORDS_AUTOTILE(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::records::game::autotile
