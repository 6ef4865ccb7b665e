/*
 * Holds the error and limit checks shared by QEL readers and writers: the expansion budget and the
 * stack of open lists and records both end in malformed, which throws.
 */
#include "trelvox/qel/core/QelIO.h"

#include "trelvox/base/ScriptText.h"

namespace trelvox::qel::core {

void QelIO::malformed(int64_t offset, const std::string& what) const {
    throw base::ScriptText(getFileName() + ": malformed QEL data at offset " + std::to_string(offset) + ": " + what);
}

void QelExpansionBudget::spend(const QelIO& io, int64_t address, int64_t values) {
    left_ -= values;
    if (left_ < 0) io.malformed(address, "data expands far beyond the file's size");
}

void QelIO::enterNested(int32_t address, const void* kind) {
    for (const auto& open : nesting_)
        if (open.first == address && open.second == kind) malformed(address, "cyclic list or record");
    if (int(nesting_.size()) >= kMaxNesting)
        malformed(address, "lists and records nested deeper than " + std::to_string(kMaxNesting) + " levels");
    // Pushed only after both checks: when one throws, the guard's destructor does not run, so
    // nothing would pop the entry.
    nesting_.emplace_back(address, kind);
}

void QelIO::leaveNested() {
    if (!nesting_.empty()) nesting_.pop_back();
}

}  // namespace trelvox::qel::core
