#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "trelvox/qel/core/QelType.h"

namespace trelvox::qel::core {

// The ordered set of types a QEL file may name: a type's position is its
// typecode. Every set begins with the nine basic types (the six primitives,
// then QelHeader, QelTypeInfo, QelFieldInfo). A derived set appends its own
// types in addTypes() and calls build() from its constructor.
class QelTypedefSet {
public:
    QelTypedefSet();
    virtual ~QelTypedefSet() = default;
    QelTypedefSet(const QelTypedefSet&) = delete;
    QelTypedefSet& operator=(const QelTypedefSet&) = delete;

    const std::vector<const QelType*>& getTypes() const { return types_; }
    // The schema hash a file's header must carry; 0 for the bare set.
    virtual uint32_t getHash() const { return 0; }
    // 0 (the boolean type's code) for a type outside the set.
    int32_t getTypecode(const QelType* type) const;
    bool contains(const QelType* type) const { return typecodes_.count(type) != 0; }
    // Null outside 0 .. size - 1.
    const QelType* getType(int32_t typecode) const;

    static const std::vector<const QelType*>& basicTypes();

protected:
    virtual void addTypes() {}
    void appendType(const QelType* type) { types_.push_back(type); }
    // Runs addTypes() and numbers the types; call once from the derived constructor.
    void build();

private:
    void number();
    std::vector<const QelType*> types_;
    std::unordered_map<const QelType*, int32_t> typecodes_;
};

}  // namespace trelvox::qel::core
