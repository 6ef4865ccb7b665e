#pragma once

// Generator of record classes from one table. A record table is an X-macro
// list of entries
//     R(CODE, Name, STATIC, Parent)
// and for each record a field list TRELVOX_QEL_FIELDS_<Name>(F) of entries
//     F(KIND, field, Field, Elem)
// in declaration order. KIND is one of BOOL, INT, FLOAT, STRING, DYNAMIC
// (plain fields), INT_LIST, DYNAMIC_LIST, RECORD_LIST (Elem: element class)
// and INLINE (Elem: the embedded record class). Field offsets are not written
// anywhere: initializeType() lays the fields out, packed, in table order.
//
// TRELVOX_QEL_DECLARE_RECORD declares a class; TRELVOX_QEL_DEFINE_RECORD
// defines its constructor, initializeType() and list factory. Both are
// expanded inside the record's namespace.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>

#include "trelvox/base/Value.h"
#include "trelvox/qel/core/QelObject.h"
#include "trelvox/qel/core/QelType.h"
#include "trelvox/qel/io/QelDynamicHelper.h"
#include "trelvox/qel/io/QelListBase.h"

namespace trelvox::qel::core::detail {

template <class Parent>
void initializeParent() {
    if constexpr (!std::is_same_v<Parent, QelRecord>) Parent::initializeType();
}

template <class Parent>
void inheritParent(ComposedType& type) {
    if constexpr (!std::is_same_v<Parent, QelRecord>) type.inherit(Parent::staticType());
}

template <class Embedded>
const QelType* embeddedType() {
    Embedded::initializeType();
    return Embedded::staticType();
}

}  // namespace trelvox::qel::core::detail

// ---- class declaration -----------------------------------------------------

#define TRELVOX_QEL_DECLARE_RECORD(CODE, NAME, STATIC, PARENT)                             \
    class NAME : public PARENT {                                                           \
    public:                                                                                \
        using Parent = PARENT;                                                             \
        static constexpr int32_t kTypecode = CODE;                                         \
        explicit NAME(std::shared_ptr<::trelvox::qel::core::QelIO> data);                  \
        static inline ::trelvox::qel::core::ComposedType* STATIC = nullptr;                \
        static ::trelvox::qel::core::ComposedType* staticType() { return STATIC; }         \
        static void initializeType();                                                      \
        static std::shared_ptr<::trelvox::qel::io::QelTypedList<NAME>> new_##NAME##_list(  \
            std::shared_ptr<::trelvox::qel::core::QelIO> data);                            \
        ::trelvox::qel::core::ComposedType* getQelType() const override { return STATIC; } \
        std::string typeName() const override { return #NAME; }                            \
        TRELVOX_QEL_FIELDS_##NAME(TRELVOX_QEL_MEMBERS)                                     \
    };

#define TRELVOX_QEL_FORWARD_RECORD(CODE, NAME, STATIC, PARENT) class NAME;

#define TRELVOX_QEL_MEMBERS(KIND, name, Name, ELEM) TRELVOX_QEL_MEMBERS_##KIND(name, Name, ELEM)
#define TRELVOX_QEL_AT(name) (address_ + name->getAddress())

#define TRELVOX_QEL_MEMBERS_BOOL(name, Name, ELEM)                        \
    static inline ::trelvox::qel::core::QelField* name = nullptr;         \
    bool get##Name() const { return io_->getBool(TRELVOX_QEL_AT(name)); } \
    void set##Name(bool newValue_) { io_->writeBool(TRELVOX_QEL_AT(name), newValue_); }

#define TRELVOX_QEL_MEMBERS_INT(name, Name, ELEM)                           \
    static inline ::trelvox::qel::core::QelField* name = nullptr;           \
    int32_t get##Name() const { return io_->getInt(TRELVOX_QEL_AT(name)); } \
    void set##Name(int32_t newValue_) { io_->writeInt(TRELVOX_QEL_AT(name), newValue_); }

#define TRELVOX_QEL_MEMBERS_FLOAT(name, Name, ELEM)                          \
    static inline ::trelvox::qel::core::QelField* name = nullptr;            \
    double get##Name() const { return io_->getFloat(TRELVOX_QEL_AT(name)); } \
    void set##Name(double newValue_) { io_->writeFloat(TRELVOX_QEL_AT(name), newValue_); }

#define TRELVOX_QEL_MEMBERS_STRING(name, Name, ELEM)                                       \
    static inline ::trelvox::qel::core::QelField* name = nullptr;                          \
    const std::string& get##Name() const { return io_->readString(TRELVOX_QEL_AT(name)); } \
    void set##Name(std::string_view newValue_) { io_->writeString(TRELVOX_QEL_AT(name), newValue_); }

#define TRELVOX_QEL_MEMBERS_DYNAMIC(name, Name, ELEM)                                              \
    static inline ::trelvox::qel::core::QelField* name = nullptr;                                  \
    ::trelvox::base::Value get##Name() const {                                                     \
        return ::trelvox::qel::io::QelDynamicHelper::readDynamic(data_, TRELVOX_QEL_AT(name));     \
    }                                                                                              \
    void set##Name(const ::trelvox::base::Value& newValue_) {                                      \
        ::trelvox::qel::io::QelDynamicHelper::writeDynamic(*io_, TRELVOX_QEL_AT(name), newValue_); \
    }

#define TRELVOX_QEL_MEMBERS_LIST_OF(CURSOR, name, Name)           \
    static inline ::trelvox::qel::core::QelField* name = nullptr; \
    CURSOR _##name;                                               \
    CURSOR& get##Name() {                                         \
        _##name.setAddress(io_->getInt(TRELVOX_QEL_AT(name)));    \
        return _##name;                                           \
    }                                                             \
    CURSOR& create##Name(int32_t count_) {                        \
        int32_t block_ = _##name.allocateNew(count_);             \
        io_->writeInt(TRELVOX_QEL_AT(name), block_);              \
        return _##name;                                           \
    }

#define TRELVOX_QEL_MEMBERS_INT_LIST(name, Name, ELEM) \
    TRELVOX_QEL_MEMBERS_LIST_OF(::trelvox::qel::io::QelIntList, name, Name)
#define TRELVOX_QEL_MEMBERS_DYNAMIC_LIST(name, Name, ELEM) \
    TRELVOX_QEL_MEMBERS_LIST_OF(::trelvox::qel::io::QelDynamicList, name, Name)
#define TRELVOX_QEL_MEMBERS_RECORD_LIST(name, Name, ELEM) \
    TRELVOX_QEL_MEMBERS_LIST_OF(::trelvox::qel::io::QelTypedList<ELEM>, name, Name)

#define TRELVOX_QEL_MEMBERS_INLINE(name, Name, ELEM)              \
    static inline ::trelvox::qel::core::QelField* name = nullptr; \
    ELEM _##name;                                                 \
    ELEM& get##Name() {                                           \
        _##name.setAddress(TRELVOX_QEL_AT(name));                 \
        return _##name;                                           \
    }

// ---- definitions -----------------------------------------------------------

#define TRELVOX_QEL_DEFINE_RECORD(CODE, NAME, STATIC, PARENT)                                               \
    NAME::NAME(std::shared_ptr<::trelvox::qel::core::QelIO> data)                                           \
        : PARENT(data) TRELVOX_QEL_FIELDS_##NAME(TRELVOX_QEL_INIT) {}                                       \
    void NAME::initializeType() {                                                                           \
        if (STATIC) return;                                                                                 \
        ::trelvox::qel::core::detail::initializeParent<PARENT>();                                           \
        auto* recordType = new ::trelvox::qel::core::ComposedType(#NAME);                                   \
        recordType->setInstantiator(                                                                        \
            [](const std::shared_ptr<::trelvox::qel::core::QelIO>& d)                                       \
                -> std::shared_ptr<::trelvox::qel::core::QelObject> { return std::make_shared<NAME>(d); }); \
        ::trelvox::qel::core::detail::inheritParent<PARENT>(*recordType);                                   \
        TRELVOX_QEL_FIELDS_##NAME(TRELVOX_QEL_CREATE_FIELD) STATIC = recordType;                            \
    }                                                                                                       \
    std::shared_ptr<::trelvox::qel::io::QelTypedList<NAME>> NAME::new_##NAME##_list(                        \
        std::shared_ptr<::trelvox::qel::core::QelIO> data) {                                                \
        return std::make_shared<::trelvox::qel::io::QelTypedList<NAME>>(std::move(data));                   \
    }

#define TRELVOX_QEL_INIT(KIND, name, Name, ELEM) TRELVOX_QEL_INIT_##KIND(name)
#define TRELVOX_QEL_INIT_BOOL(name)
#define TRELVOX_QEL_INIT_INT(name)
#define TRELVOX_QEL_INIT_FLOAT(name)
#define TRELVOX_QEL_INIT_STRING(name)
#define TRELVOX_QEL_INIT_DYNAMIC(name)
#define TRELVOX_QEL_INIT_INT_LIST(name) , _##name(data)
#define TRELVOX_QEL_INIT_DYNAMIC_LIST(name) , _##name(data)
#define TRELVOX_QEL_INIT_RECORD_LIST(name) , _##name(data)
#define TRELVOX_QEL_INIT_INLINE(name) , _##name(data)

#define TRELVOX_QEL_CREATE_FIELD(KIND, name, Name, ELEM) \
    name = recordType->createField(#name, TRELVOX_QEL_FIELD_TYPE_##KIND(ELEM));
#define TRELVOX_QEL_FIELD_TYPE_BOOL(ELEM) ::trelvox::qel::core::QelTypes::BOOLEAN
#define TRELVOX_QEL_FIELD_TYPE_INT(ELEM) ::trelvox::qel::core::QelTypes::INTEGER
#define TRELVOX_QEL_FIELD_TYPE_FLOAT(ELEM) ::trelvox::qel::core::QelTypes::FLOAT
#define TRELVOX_QEL_FIELD_TYPE_STRING(ELEM) ::trelvox::qel::core::QelTypes::STRING
#define TRELVOX_QEL_FIELD_TYPE_DYNAMIC(ELEM) ::trelvox::qel::core::QelTypes::DYNAMIC
#define TRELVOX_QEL_FIELD_TYPE_INT_LIST(ELEM) ::trelvox::qel::core::QelTypes::LIST
#define TRELVOX_QEL_FIELD_TYPE_DYNAMIC_LIST(ELEM) ::trelvox::qel::core::QelTypes::LIST
#define TRELVOX_QEL_FIELD_TYPE_RECORD_LIST(ELEM) ::trelvox::qel::core::QelTypes::LIST
#define TRELVOX_QEL_FIELD_TYPE_INLINE(ELEM) ::trelvox::qel::core::detail::embeddedType<ELEM>()
