#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "trelvox/qel/core/QelType.h"

namespace trelvox::qel::core::reflect {

// A field rebuilt from a file's stored type information; its type is
// resolved by name later (SubstituteType::mapTypes).
class SubstituteField : public QelField {
public:
    SubstituteField(std::string name, std::string typeName, int32_t address)
        : QelField(std::move(name), nullptr, address), typeName_(std::move(typeName)) {}
    const std::string& getTypeName() const { return typeName_; }
    std::string toString() const override {
        return "QelField [name=" + name_ + ", typeName=" + typeName_ + ", address=" + std::to_string(address_) + "]";
    }

private:
    std::string typeName_;
};

// A record type rebuilt from a stored QelTypeInfo. It has no instantiator, so
// no record object can be made from it.
class SubstituteType : public ComposedType {
public:
    struct FieldSpec {
        std::string name;
        std::string typeName;
        int32_t address;
    };
    SubstituteType(std::string name, std::string parentName, const std::vector<FieldSpec>& fields, int32_t size);

    const std::string& getParentName() const { return parentName_; }
    // Resolves the parent and every field's type by name (null when absent).
    void mapTypes(const std::unordered_map<std::string, const QelType*>& typeMap);

private:
    std::string parentName_;
};

}  // namespace trelvox::qel::core::reflect
