#pragma once

#include <cstdint>
#include <memory>

#include "trelvox/base/Value.h"
#include "trelvox/qel/core/QelType.h"
#include "trelvox/qel/io/QelReader.h"

namespace trelvox::qel::io {

// Receives everything a QelWalker reaches, in file order.
class QelVisitor {
public:
    virtual ~QelVisitor() = default;
    virtual void beginRecord(const core::ComposedType& /*type*/, int32_t /*address*/) {}
    virtual void endRecord() {}
    // The next value, list or record belongs to this field of the open record.
    virtual void field(const core::QelField& /*field*/) {}
    // A list block; address 0 (no list) comes with elementType null.
    virtual void beginList(const core::QelType* /*elementType*/, int32_t /*address*/, int32_t /*length*/) {}
    virtual void endList() {}
    // A bool, int, float, text, or null (a list dynamic holding 0).
    virtual void value(const base::Value& /*value*/) {}
};

// Walks every value reachable from a bound reader's root: each record's
// fields (the parent's first), every list element by the block's stored
// element type, every dynamic value. Throws the reader's ScriptText on the
// first fault, and a malformed-data ScriptText for a cyclic or over-deep
// structure and for data that expands far beyond its size (lists and records
// shared many times over).
class QelWalker {
public:
    QelWalker(std::shared_ptr<QelReader> reader, QelVisitor& visitor);
    void walkRoot();

private:
    void walkDynamic(int32_t address);
    void walkList(int32_t block);
    void walkRecord(const core::ComposedType& type, int32_t address, bool nested);
    void walkFields(const core::ComposedType& type, int32_t address);
    void walkElement(const core::QelType* type, int32_t address);
    void count(int32_t address);

    std::shared_ptr<QelReader> reader_;
    QelVisitor& visitor_;
    core::QelExpansionBudget budget_;
};

// Walks the whole file; returns the first fault's text, or nothing when the
// file is sound.
std::optional<std::string> checkQelData(const core::QelTypedefSet& typedefSet, std::vector<uint8_t> bytes,
                                        const std::string& fileName, bool initStringList = true);

}  // namespace trelvox::qel::io
