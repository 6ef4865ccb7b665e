/*
 * Turns one field table into a class and its run-time type by expanding the same list several
 * times, each time with another macro as F: for the field indexes, the sizes, the members, the
 * constructor's initialisers and the field descriptors. Each of these macros pastes KIND onto its
 * own name to pick the variant for that kind. A new kind therefore needs an entry in the SIZE,
 * MEMBERS, INIT and FIELD_TYPE families. Since offsets follow from the order of the entries,
 * reordering or inserting a field changes the layout of the record.
 */
#pragma once

// Generator of record classes from one table. A record table is an X-macro
// list of entries
//     R(CODE, Name, STATIC, Parent)
// and for each record a field list TRELVOX_QEL_FIELDS_<Name>(F) in
// declaration order, whose entries name the accessors they generate:
//     F(BOOL | INT | FLOAT | STRING | DYNAMIC, field, getter, setter)
//     F(INT_LIST | DYNAMIC_LIST, field, getter, creator)
//     F(RECORD_LIST, field, getter, creator, ElementClass)
//     F(INLINE, field, getter, EmbeddedClass)
//
// Offsets are compile-time constants made from the same list: a field lies
// at the parent's size plus the sizes of the fields before it, packed. Every
// class has `kSize` and one `<field>Offset` per field, and its getters read
// at the record's address plus that constant, so a record reads the same
// whether or not its type has been initialised. initializeType() builds the
// run-time type model (the static ComposedType and the QelField descriptors
// that reflection and the file walker use) and checks it against the
// constants.
//
// TRELVOX_QEL_DECLARE_RECORD declares a class; TRELVOX_QEL_DEFINE_RECORD
// defines its constructor, initializeType() and list factory. Both are
// expanded inside the record's namespace.

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "trelvox/base/Value.h"
#include "trelvox/qel/core/QelObject.h"
#include "trelvox/qel/core/QelType.h"
#include "trelvox/qel/io/QelDynamicHelper.h"
#include "trelvox/qel/io/QelListBase.h"

namespace trelvox::qel::core::detail {

// Adds up the first `count` sizes. Called with a field's index it gives the bytes before that
// field, and with kFieldCount_ the bytes of all fields: for sizes {4, 4, 4, 4, 8, 0}, a count of 4
// gives 16 and a count of 5 gives 24. The closing 0 that the class declaration adds is not
// counted; it keeps the array from being empty when a record has no fields.
template <std::size_t N>
constexpr int32_t sumOfFirst(const int32_t (&sizes)[N], int32_t count) {
    int32_t sum = 0;
    for (int32_t i = 0; i < count; ++i) sum += sizes[i];
    return sum;
}

template <class Parent>
void initializeParent() {
    // QelRecord ends the parent chain. With `if constexpr` the call is not even compiled for it,
    // so QelRecord needs no initializeType() of its own.
    if constexpr (!std::is_same_v<Parent, QelRecord>) Parent::initializeType();
}

template <class Parent>
void inheritParent(ComposedType& type) {
    // Relies on initializeParent() having run earlier in the same initializeType(); before that,
    // staticType() would hand inherit() a null pointer.
    if constexpr (!std::is_same_v<Parent, QelRecord>) type.inherit(Parent::staticType());
}

// Supplies the type of an INLINE field. The embedded class is initialised first because its
// staticType() is null until then, so setting up one record also sets up the records embedded in
// it.
template <class Embedded>
const QelType* embeddedType() {
    Embedded::initializeType();
    return Embedded::staticType();
}

// The run-time layout must be the compiled one: both come from one table.
inline void checkCompiledOffset(const ComposedType& type, const QelField& field, int32_t compiled) {
    // Runs after each field is created and before the class's static type pointer is assigned, so
    // a type whose layout differs is never published: the exception leaves that pointer null.
    if (field.getAddress() != compiled)
        throw std::logic_error(type.getName() + "." + field.getName() + " laid out at " +
                               std::to_string(field.getAddress()) + ", compiled at " + std::to_string(compiled));
}

}  // namespace trelvox::qel::core::detail

// ---- class declaration -----------------------------------------------------

#define TRELVOX_QEL_DECLARE_RECORD(CODE, NAME, STATIC, PARENT)                                     \
    class NAME : public PARENT {                                                                   \
        enum FieldIndex_ : int32_t { TRELVOX_QEL_FIELDS_##NAME(TRELVOX_QEL_INDEX) kFieldCount_ };  \
        static constexpr int32_t kFieldSizes_[] = {TRELVOX_QEL_FIELDS_##NAME(TRELVOX_QEL_SIZE) 0}; \
                                                                                                   \
    public:                                                                                        \
        using Parent = PARENT;                                                                     \
        static constexpr int32_t kTypecode = CODE;                                                 \
        /* Bytes of one whole record, the parent's part included. */                               \
        static constexpr int32_t kSize =                                                           \
            Parent::kSize + ::trelvox::qel::core::detail::sumOfFirst(kFieldSizes_, kFieldCount_);  \
        explicit NAME(std::shared_ptr<::trelvox::qel::core::QelIO> data);                          \
        static inline ::trelvox::qel::core::ComposedType* STATIC = nullptr;                        \
        static ::trelvox::qel::core::ComposedType* staticType() { return STATIC; }                 \
        static void initializeType();                                                              \
        static std::shared_ptr<::trelvox::qel::io::QelTypedList<NAME>> new_##NAME##_list(          \
            std::shared_ptr<::trelvox::qel::core::QelIO> data);                                    \
        ::trelvox::qel::core::ComposedType* getQelType() const override { return STATIC; }         \
        std::string typeName() const override { return #NAME; }                                    \
        void allocateNew() override { setAddress(io_->allocate(kSize)); }                          \
        TRELVOX_QEL_FIELDS_##NAME(TRELVOX_QEL_MEMBERS)                                             \
    };

// Can be passed as R to a record table to name its classes before they are declared. A RECORD_LIST
// field may then refer to a class declared later in the table, but an INLINE field may not: it
// holds the element by value and needs ELEM::kSize, so that class must already be complete.
#define TRELVOX_QEL_FORWARD_RECORD(CODE, NAME, STATIC, PARENT) class NAME;

// Expands to enumerators, so the first field gets 0 and kFieldCount_, placed after the last one,
// equals the number of fields.
#define TRELVOX_QEL_INDEX(KIND, name, ...) name##Index_,
// The remaining arguments are passed on because INLINE takes its size from the element class; the
// other kinds ignore them.
#define TRELVOX_QEL_SIZE(KIND, name, ...) TRELVOX_QEL_SIZE_##KIND(__VA_ARGS__),
// Fields are packed without alignment padding: an INT that follows a BOOL at offset 0 lies at
// offset 1.
#define TRELVOX_QEL_SIZE_BOOL(...) 1
#define TRELVOX_QEL_SIZE_INT(...) 4
#define TRELVOX_QEL_SIZE_FLOAT(...) 4
// The field has a fixed width whatever the length of the text, which keeps the offsets after it
// constant.
#define TRELVOX_QEL_SIZE_STRING(...) 4
// Four bytes of typecode followed by four of payload, the layout that QelDynamicHelper reads and
// writes.
#define TRELVOX_QEL_SIZE_DYNAMIC(...) 8
// The three list kinds keep just the address of a block in the record, so the number of elements
// does not affect the record's size.
#define TRELVOX_QEL_SIZE_INT_LIST(...) 4
#define TRELVOX_QEL_SIZE_DYNAMIC_LIST(...) 4
#define TRELVOX_QEL_SIZE_RECORD_LIST(...) 4
// An embedded record lies whole inside its owner, parent part included, so a change to ELEM's
// fields also shifts the owner's later fields.
#define TRELVOX_QEL_SIZE_INLINE(getter, ELEM) ELEM::kSize

// Using the field's own index as the count sums exactly the fields before it. In QelHeader, `root`
// has index 4, so it lies 4 * 4 = 16 bytes after Parent::kSize.
#define TRELVOX_QEL_MEMBERS(KIND, name, ...)                                                  \
    static inline ::trelvox::qel::core::QelField* name = nullptr;                             \
    static constexpr int32_t name##Offset =                                                   \
        Parent::kSize + ::trelvox::qel::core::detail::sumOfFirst(kFieldSizes_, name##Index_); \
    TRELVOX_QEL_MEMBERS_##KIND(name, __VA_ARGS__)
// address_ is read at each access, so one record object serves many records: after setAddress()
// the same getters read the new place.
#define TRELVOX_QEL_AT(name) (address_ + name##Offset)

#define TRELVOX_QEL_MEMBERS_BOOL(name, getter, setter)                 \
    bool getter() const { return io_->getBool(TRELVOX_QEL_AT(name)); } \
    void setter(bool newValue_) { io_->writeBool(TRELVOX_QEL_AT(name), newValue_); }

#define TRELVOX_QEL_MEMBERS_INT(name, getter, setter)                    \
    int32_t getter() const { return io_->getInt(TRELVOX_QEL_AT(name)); } \
    void setter(int32_t newValue_) { io_->writeInt(TRELVOX_QEL_AT(name), newValue_); }

// The accessors work in double but the field is four bytes wide, so a value that needs more
// precision does not come back exactly as written.
#define TRELVOX_QEL_MEMBERS_FLOAT(name, getter, setter)                   \
    double getter() const { return io_->getFloat(TRELVOX_QEL_AT(name)); } \
    void setter(double newValue_) { io_->writeFloat(TRELVOX_QEL_AT(name), newValue_); }

#define TRELVOX_QEL_MEMBERS_STRING(name, getter, setter)                                \
    const std::string& getter() const { return io_->readString(TRELVOX_QEL_AT(name)); } \
    void setter(std::string_view newValue_) { io_->writeString(TRELVOX_QEL_AT(name), newValue_); }

// The getter passes the shared pointer data_ because the result may be a list cursor or record
// object that needs the io for its own later reads; the setter needs it just for the call, so a
// reference is enough.
#define TRELVOX_QEL_MEMBERS_DYNAMIC(name, getter, setter)                                          \
    ::trelvox::base::Value getter() const {                                                        \
        return ::trelvox::qel::io::QelDynamicHelper::readDynamic(data_, TRELVOX_QEL_AT(name));     \
    }                                                                                              \
    void setter(const ::trelvox::base::Value& newValue_) {                                         \
        ::trelvox::qel::io::QelDynamicHelper::writeDynamic(*io_, TRELVOX_QEL_AT(name), newValue_); \
    }

// Each list field has one cached cursor, returned by reference. The getter is not const because it
// repositions that cursor: on a reader every call restarts at the first element, so two nested
// loops over the same field of one record object would disturb each other. The creator allocates
// the block first and then stores its address in the field. On a writer, fill the list through the
// cursor the creator returns, since there the getter sets the cursor's address but does not rewind
// it to the first element.
#define TRELVOX_QEL_MEMBERS_LIST_OF(CURSOR, name, getter, creator) \
    CURSOR _##name;                                                \
    CURSOR& getter() {                                             \
        _##name.setAddress(io_->getInt(TRELVOX_QEL_AT(name)));     \
        return _##name;                                            \
    }                                                              \
    CURSOR& creator(int32_t count_) {                              \
        int32_t block_ = _##name.allocateNew(count_);              \
        io_->writeInt(TRELVOX_QEL_AT(name), block_);               \
        return _##name;                                            \
    }

#define TRELVOX_QEL_MEMBERS_INT_LIST(name, getter, creator) \
    TRELVOX_QEL_MEMBERS_LIST_OF(::trelvox::qel::io::QelIntList, name, getter, creator)
#define TRELVOX_QEL_MEMBERS_DYNAMIC_LIST(name, getter, creator) \
    TRELVOX_QEL_MEMBERS_LIST_OF(::trelvox::qel::io::QelDynamicList, name, getter, creator)
#define TRELVOX_QEL_MEMBERS_RECORD_LIST(name, getter, creator, ELEM) \
    TRELVOX_QEL_MEMBERS_LIST_OF(::trelvox::qel::io::QelTypedList<ELEM>, name, getter, creator)

// No pointer is read here: the embedded record starts at the field's own address. The cached
// object moves only when the getter is called, so after the owner is repositioned a reference
// obtained earlier still stands on the old record until the next call.
#define TRELVOX_QEL_MEMBERS_INLINE(name, getter, ELEM) \
    ELEM _##name;                                      \
    ELEM& getter() {                                   \
        _##name.setAddress(TRELVOX_QEL_AT(name));      \
        return _##name;                                \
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
        TRELVOX_QEL_FIELDS_##NAME(                                                                          \
            TRELVOX_QEL_CREATE_FIELD) if (recordType->getSize() !=                                          \
                                          kSize) throw std::logic_error(#NAME " laid out at another size"); \
        STATIC = recordType;                                                                                \
    }                                                                                                       \
    std::shared_ptr<::trelvox::qel::io::QelTypedList<NAME>> NAME::new_##NAME##_list(                        \
        std::shared_ptr<::trelvox::qel::core::QelIO> data) {                                                \
        return std::make_shared<::trelvox::qel::io::QelTypedList<NAME>>(std::move(data));                   \
    }

// Each expansion brings its own leading comma because it follows `PARENT(data)` in the initialiser
// list; kinds without a cached member expand to nothing. `data` is copied rather than moved, as
// later members still need it.
#define TRELVOX_QEL_INIT(KIND, name, ...) TRELVOX_QEL_INIT_##KIND(name)
#define TRELVOX_QEL_INIT_BOOL(name)
#define TRELVOX_QEL_INIT_INT(name)
#define TRELVOX_QEL_INIT_FLOAT(name)
#define TRELVOX_QEL_INIT_STRING(name)
#define TRELVOX_QEL_INIT_DYNAMIC(name)
#define TRELVOX_QEL_INIT_INT_LIST(name) , _##name(data)
#define TRELVOX_QEL_INIT_DYNAMIC_LIST(name) , _##name(data)
#define TRELVOX_QEL_INIT_RECORD_LIST(name) , _##name(data)
#define TRELVOX_QEL_INIT_INLINE(name) , _##name(data)

// Works only inside initializeType(), where `recordType` is a local variable. The parent must have
// been inherited by then, because the compiled offset starts at Parent::kSize. Checking after each
// field makes the error name the first one that differs.
#define TRELVOX_QEL_CREATE_FIELD(KIND, name, ...)                                      \
    name = recordType->createField(#name, TRELVOX_QEL_FIELD_TYPE_##KIND(__VA_ARGS__)); \
    ::trelvox::qel::core::detail::checkCompiledOffset(*recordType, *name, name##Offset);
#define TRELVOX_QEL_FIELD_TYPE_BOOL(...) ::trelvox::qel::core::QelTypes::BOOLEAN
#define TRELVOX_QEL_FIELD_TYPE_INT(...) ::trelvox::qel::core::QelTypes::INTEGER
#define TRELVOX_QEL_FIELD_TYPE_FLOAT(...) ::trelvox::qel::core::QelTypes::FLOAT
#define TRELVOX_QEL_FIELD_TYPE_STRING(...) ::trelvox::qel::core::QelTypes::STRING
#define TRELVOX_QEL_FIELD_TYPE_DYNAMIC(...) ::trelvox::qel::core::QelTypes::DYNAMIC
// A list field is described just as LIST. The element type is not part of the record's type; it is
// stored as a typecode in each list block.
#define TRELVOX_QEL_FIELD_TYPE_INT_LIST(...) ::trelvox::qel::core::QelTypes::LIST
#define TRELVOX_QEL_FIELD_TYPE_DYNAMIC_LIST(...) ::trelvox::qel::core::QelTypes::LIST
#define TRELVOX_QEL_FIELD_TYPE_RECORD_LIST(...) ::trelvox::qel::core::QelTypes::LIST
// An embedded record is described by its own type rather than a general one, so its bytes count
// towards the owner's run-time size, which must come to kSize.
#define TRELVOX_QEL_FIELD_TYPE_INLINE(getter, ELEM) ::trelvox::qel::core::detail::embeddedType<ELEM>()
