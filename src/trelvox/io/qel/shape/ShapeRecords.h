#pragma once

// Points and shapes: circles, polygons, region outlines and terrain outlines.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/io/qel/RecordTable.h"

namespace trelvox::io::qel::shape {
TRELVOX_QEL_RECORDS_SHAPE(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::io::qel::shape
