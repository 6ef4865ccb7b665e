/*
 * Builds the one process-wide set of engine record types from the record table macro. The same
 * table feeds a compile-time check of the typecodes and addTypes(), so the checked order is also
 * the order in which types are appended.
 */
#include "trelvox/records/Typedefs.h"

#include "trelvox/records/QelRecords.h"

namespace trelvox::records {

namespace {
#define TRELVOX_QEL_TYPECODE(CODE, NAME, STATIC, PARENT) CODE,
#define TRELVOX_QEL_TYPECODES(NS, RECORDS) RECORDS(TRELVOX_QEL_TYPECODE)
constexpr int32_t kTypecodes[] = {TRELVOX_QEL_ALL_RECORDS(TRELVOX_QEL_TYPECODES)};
// Codes 0 to 8 belong to the basic types, so entry 0 must be 9 and entry 45 must be 54.
constexpr bool typecodesInOrder() {
    for (std::size_t i = 0; i < std::size(kTypecodes); ++i)
        if (kTypecodes[i] != int32_t(9 + i)) return false;
    return true;
}
static_assert(std::size(kTypecodes) == 46 && typecodesInOrder(), "record table out of typecode order");
}  // namespace

const Typedefs& Typedefs::get() {
    // Lives for the process: record types and readers refer to it to the end.
    static const Typedefs* instance = new Typedefs();
    return *instance;
}

// A virtual call made from here reaches this class's addTypes(); from the base constructor it
// would not.
Typedefs::Typedefs() { build(); }

void Typedefs::addTypes() {
#define TRELVOX_QEL_ADD_TYPE(CODE, NAME, STATIC, PARENT) \
    NAME::initializeType();                              \
    appendType(NAME::STATIC);
#define TRELVOX_QEL_ADD_NAMESPACE(NS, RECORDS) \
    {                                          \
        using namespace ::NS;                  \
        RECORDS(TRELVOX_QEL_ADD_TYPE)          \
    }
    TRELVOX_QEL_ALL_RECORDS(TRELVOX_QEL_ADD_NAMESPACE)
}

}  // namespace trelvox::records
