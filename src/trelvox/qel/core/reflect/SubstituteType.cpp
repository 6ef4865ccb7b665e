/*
 * Rebuilds a record type in two steps: the constructor creates fields that know their types by
 * name alone, and mapTypes() later turns the names into pointers. Types may therefore refer to one
 * another in any order, provided the map is complete before mapTypes() runs.
 */
#include "trelvox/qel/core/reflect/SubstituteType.h"

namespace trelvox::qel::core::reflect {

SubstituteType::SubstituteType(std::string name, std::string parentName, const std::vector<FieldSpec>& fields,
                               int32_t size)
    : ComposedType(std::move(name)), parentName_(std::move(parentName)) {
    for (const FieldSpec& f : fields) addField(std::make_unique<SubstituteField>(f.name, f.typeName, f.address));
    // The size is taken as given, since the fields have no types yet from which it could be added
    // up.
    setSize(size);
}

void SubstituteType::mapTypes(const std::unordered_map<std::string, const QelType*>& typeMap) {
    auto parent = typeMap.find(parentName_);
    // The parent also becomes null when the name belongs to a type that is not a record type.
    setParent(parent == typeMap.end() ? nullptr : dynamic_cast<const ComposedType*>(parent->second));
    for (QelField* field : getFields()) {
        // The cast is unchecked and relies on the constructor, which adds nothing but
        // SubstituteField objects.
        auto* substitute = static_cast<SubstituteField*>(field);
        auto type = typeMap.find(substitute->getTypeName());
        field->setType(type == typeMap.end() ? nullptr : type->second);
    }
}

}  // namespace trelvox::qel::core::reflect
