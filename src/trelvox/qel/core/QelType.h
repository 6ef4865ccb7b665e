#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace trelvox::qel::io {
class QelList;
}

namespace trelvox::qel::core {

class QelIO;
class QelObject;

// A type of the QEL format: a name and the byte size of one value. The six
// primitive types are plain QelTypes; record types are ComposedTypes. Types
// are made once and compared by identity.
class QelType {
public:
    QelType(std::string name, int32_t size) : name_(std::move(name)), size_(size) {}
    virtual ~QelType() = default;
    QelType(const QelType&) = delete;
    QelType& operator=(const QelType&) = delete;

    const std::string& getName() const { return name_; }
    int32_t getSize() const { return size_; }
    virtual std::string toString() const { return "QelType [name=" + name_ + "]"; }

    // A plain type makes no instance: throws "Can't create an instance of type " + name.
    virtual std::shared_ptr<QelObject> createInstance(const std::shared_ptr<QelIO>& data) const;

protected:
    std::string name_;
    int32_t size_;
};

// One field of a record type: name, declared type and byte offset inside the
// record. The record classes' getters use the same offsets compiled in (see
// RecordMacros.h); the descriptors serve reflection and the file walker.
class QelField {
public:
    QelField(std::string name, const QelType* type, int32_t address)
        : name_(std::move(name)), type_(type), address_(address) {}
    virtual ~QelField() = default;
    QelField(const QelField&) = delete;
    QelField& operator=(const QelField&) = delete;

    const std::string& getName() const { return name_; }
    const QelType* getType() const { return type_; }
    int32_t getAddress() const { return address_; }
    virtual std::string toString() const;

    // Only the stored-type reader moves a field (reconfigureComposition).
    void setAddress(int32_t address) { address_ = address; }
    void setType(const QelType* type) { type_ = type; }

protected:
    std::string name_;
    const QelType* type_;
    int32_t address_;
};

// A record type: own fields in declaration order (the parent's are not
// repeated), an optional parent, and the factory of record cursors.
class ComposedType : public QelType {
public:
    using Instantiator = std::function<std::shared_ptr<QelObject>(const std::shared_ptr<QelIO>&)>;

    explicit ComposedType(std::string name) : QelType(std::move(name), 0) {}

    // Records the parent; the next field starts after the parent's fields.
    void inherit(const ComposedType* parent);
    // Appends a field at the current size and grows the size by the type's size.
    QelField* createField(std::string name, const QelType* type);

    const ComposedType* getParent() const { return parent_; }
    const std::vector<QelField*>& getFields() const { return fieldPtrs_; }
    QelField* findField(const std::string& name) const;
    void setInstantiator(Instantiator fn) { instantiator_ = std::move(fn); }
    bool hasInstantiator() const { return bool(instantiator_); }

    std::shared_ptr<QelObject> createInstance(const std::shared_ptr<QelIO>& data) const override;
    // A list cursor over this type whose shared element is createInstance(data).
    std::shared_ptr<io::QelList> createList(const std::shared_ptr<QelIO>& data) const;

    // True when this type is `other` or derives from it.
    bool isA(const ComposedType* other) const;

protected:
    void addField(std::unique_ptr<QelField> field);
    void setSize(int32_t size) { size_ = size; }
    void setParent(const ComposedType* parent) { parent_ = parent; }

private:
    const ComposedType* parent_ = nullptr;
    std::vector<std::unique_ptr<QelField>> fields_;
    std::vector<QelField*> fieldPtrs_;
    Instantiator instantiator_;
};

// The six primitive types, single shared objects (typecodes 0 to 5).
struct QelTypes {
    static const QelType* const BOOLEAN;
    static const QelType* const INTEGER;
    static const QelType* const FLOAT;
    static const QelType* const STRING;
    static const QelType* const LIST;
    static const QelType* const DYNAMIC;
};

}  // namespace trelvox::qel::core
