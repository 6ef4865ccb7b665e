#pragma once

// Autotile formats and their corner sets.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/io/qel/RecordTable.h"
#include "trelvox/io/qel/shape/ShapeRecords.h"

namespace trelvox::io::qel::game::autotile {
TRELVOX_QEL_RECORDS_AUTOTILE(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::io::qel::game::autotile
