// Constructors, initializeType() and list factories of every record class.
#include "trelvox/records/QelRecords.h"

#define TRELVOX_QEL_DEFINE_NAMESPACE(NS, RECORDS) \
    namespace NS {                                \
    RECORDS(TRELVOX_QEL_DEFINE_RECORD)            \
    }

TRELVOX_QEL_ALL_RECORDS(TRELVOX_QEL_DEFINE_NAMESPACE)
