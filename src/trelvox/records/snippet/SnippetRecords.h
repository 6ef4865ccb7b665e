#pragma once

// Behaviour definitions and attached behaviours with their attribute values.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/records/RecordTable.h"

namespace trelvox::records::snippet {
TRELVOX_QEL_RECORDS_SNIPPET(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::records::snippet
