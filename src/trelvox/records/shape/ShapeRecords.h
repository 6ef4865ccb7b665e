#pragma once

// Points and shapes: circles, polygons, region outlines and terrain outlines.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/records/RecordTable.h"

namespace trelvox::records::shape {
TRELVOX_QEL_RECORDS_SHAPE(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::records::shape
