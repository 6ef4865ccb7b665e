#pragma once

#include <cstdint>

#include "trelvox/qel/core/QelTypedefSet.h"

namespace trelvox::records {

// The engine's type set: the nine basic types, then the 46 engine record
// types in typecode order (9 to 54). One per process, made on first use;
// every engine reader and writer is given it.
class Typedefs : public trelvox::qel::core::QelTypedefSet {
public:
    static constexpr uint32_t kHash = 0x86C42C6Au;
    static const Typedefs& get();
    uint32_t getHash() const override { return kHash; }

protected:
    Typedefs();
    void addTypes() override;
};

}  // namespace trelvox::records
