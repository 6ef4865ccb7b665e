/*
 * Defines the primitive types and lays out record types. A composed type takes over its parent's
 * size, then each created field is placed at the current end and extends it; an instantiator set
 * on the type supplies the cursors for records and lists.
 */
#include "trelvox/qel/core/QelType.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/qel/core/QelObject.h"
#include "trelvox/qel/io/QelListBase.h"

namespace trelvox::qel::core {

namespace {
const QelType booleanType("boolean", 1);
const QelType integerType("integer", 4);
const QelType floatType("float", 4);
const QelType stringType("string", 4);
const QelType listType("list", 4);
const QelType dynamicType("dynamic", 8);
}  // namespace

// These pointers are constant-initialised, so they are set before the type objects themselves are
// constructed.
const QelType* const QelTypes::BOOLEAN = &booleanType;
const QelType* const QelTypes::INTEGER = &integerType;
const QelType* const QelTypes::FLOAT = &floatType;
const QelType* const QelTypes::STRING = &stringType;
const QelType* const QelTypes::LIST = &listType;
const QelType* const QelTypes::DYNAMIC = &dynamicType;

std::shared_ptr<QelObject> QelType::createInstance(const std::shared_ptr<QelIO>&) const {
    throw base::ScriptText("Can't create an instance of type " + name_);
}

std::string QelField::toString() const {
    return "QelField [name=" + name_ + ", type=" + (type_ ? type_->getName() : std::string("null")) +
           ", address=" + std::to_string(address_) + "]";
}

void ComposedType::inherit(const ComposedType* parent) {
    parent_ = parent;
    // The size is copied, so the parent must have all its fields by now, and this call must come
    // before the first createField.
    size_ = parent ? parent->getSize() : 0;
}

QelField* ComposedType::createField(std::string name, const QelType* type) {
    // After a parent of 8 bytes, a string field gets offset 8 and the size becomes 12.
    auto field = std::make_unique<QelField>(std::move(name), type, size_);
    QelField* raw = field.get();
    size_ += type->getSize();
    addField(std::move(field));
    return raw;
}

void ComposedType::addField(std::unique_ptr<QelField> field) {
    fieldPtrs_.push_back(field.get());
    fields_.push_back(std::move(field));
}

QelField* ComposedType::findField(const std::string& name) const {
    // Looks at the type's own fields only; a parent's field gives null.
    for (QelField* f : fieldPtrs_)
        if (f->getName() == name) return f;
    return nullptr;
}

std::shared_ptr<QelObject> ComposedType::createInstance(const std::shared_ptr<QelIO>& data) const {
    // Without an instantiator the base version throws, and createList fails the same way.
    if (!instantiator_) return QelType::createInstance(data);
    return instantiator_(data);
}

std::shared_ptr<io::QelList> ComposedType::createList(const std::shared_ptr<QelIO>& data) const {
    return std::make_shared<io::QelList>(data, this, createInstance(data));
}

bool ComposedType::isA(const ComposedType* other) const {
    for (const ComposedType* t = this; t; t = t->parent_)
        if (t == other) return true;
    return false;
}

}  // namespace trelvox::qel::core
