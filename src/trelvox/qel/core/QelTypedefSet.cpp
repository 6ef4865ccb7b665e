/*
 * Keeps a list of types together with a map from type pointer to position, so typecodes translate
 * both ways. The constructor copies the shared basic list and numbers it; build() lets a derived
 * class append its types and then numbers the whole list again. The map matches the list only
 * after number() has run, so a type appended later has no code until the next numbering.
 */
#include "trelvox/qel/core/QelTypedefSet.h"

#include "trelvox/qel/core/header/HeaderRecords.h"

namespace trelvox::qel::core {

const std::vector<const QelType*>& QelTypedefSet::basicTypes() {
    static const std::vector<const QelType*> basic = [] {
        // The list below copies pointer values, and these three static type pointers are null
        // until initializeType() has run.
        header::QelHeader::initializeType();
        header::QelTypeInfo::initializeType();
        header::QelFieldInfo::initializeType();
        return std::vector<const QelType*>{QelTypes::BOOLEAN,
                                           QelTypes::INTEGER,
                                           QelTypes::FLOAT,
                                           QelTypes::STRING,
                                           QelTypes::LIST,
                                           QelTypes::DYNAMIC,
                                           header::QelHeader::QEL_HEADER,
                                           header::QelTypeInfo::QEL_TYPE_INFO,
                                           header::QelFieldInfo::QEL_FIELD_INFO};
    }();
    return basic;
}

// A virtual call made here would not reach a derived addTypes(), which is why the derived
// constructor has to call build() itself.
QelTypedefSet::QelTypedefSet() : types_(basicTypes()) { number(); }

void QelTypedefSet::build() {
    addTypes();
    number();
}

void QelTypedefSet::number() {
    typecodes_.clear();
    // emplace() keeps the first entry: a type appended at both 9 and 12 gets typecode 9, while
    // getType(12) still finds it.
    for (std::size_t i = 0; i < types_.size(); ++i) typecodes_.emplace(types_[i], int32_t(i));
}

int32_t QelTypedefSet::getTypecode(const QelType* type) const {
    auto found = typecodes_.find(type);
    return found == typecodes_.end() ? 0 : found->second;
}

const QelType* QelTypedefSet::getType(int32_t typecode) const {
    if (typecode < 0 || std::size_t(typecode) >= types_.size()) return nullptr;
    return types_[std::size_t(typecode)];
}

}  // namespace trelvox::qel::core
