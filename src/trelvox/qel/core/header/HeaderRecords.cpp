/*
 * Expands the header record table into its classes' constructors, initializeType() bodies and list
 * factories.
 */
#include "trelvox/qel/core/header/HeaderRecords.h"

namespace trelvox::qel::core::header {
TRELVOX_QEL_HEADER_RECORDS(TRELVOX_QEL_DEFINE_RECORD)
}  // namespace trelvox::qel::core::header
