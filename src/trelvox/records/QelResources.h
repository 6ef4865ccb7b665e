#pragma once

// Resource records: the head of every resource, backgrounds, custom blocks, fonts, music.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/records/RecordTable.h"

namespace trelvox::records {
TRELVOX_QEL_RECORDS_RESOURCE(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::records
