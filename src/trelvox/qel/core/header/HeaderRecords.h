#pragma once

// The three record types of the format itself (typecodes 6 to 8): the header
// at address 0 of every file and the optional stored type information.

#include "trelvox/qel/core/RecordMacros.h"

#define TRELVOX_QEL_HEADER_RECORDS(R)                                 \
    R(6, QelHeader, QEL_HEADER, ::trelvox::qel::core::QelRecord)      \
    R(7, QelTypeInfo, QEL_TYPE_INFO, ::trelvox::qel::core::QelRecord) \
    R(8, QelFieldInfo, QEL_FIELD_INFO, ::trelvox::qel::core::QelRecord)

#define TRELVOX_QEL_FIELDS_QelHeader(F)               \
    F(INT, version, Version, _)                       \
    F(INT, typeTableHash, TypeTableHash, _)           \
    F(INT, typeTablePointer, TypeTablePointer, _)     \
    F(INT, stringTablePointer, StringTablePointer, _) \
    F(DYNAMIC, root, Root, _)

#define TRELVOX_QEL_FIELDS_QelTypeInfo(F)   \
    F(STRING, name, Name, _)                \
    F(STRING, parent, Parent, _)            \
    F(INT, fieldsPointer, FieldsPointer, _) \
    F(INT, size, Size, _)

#define TRELVOX_QEL_FIELDS_QelFieldInfo(F) \
    F(STRING, name, Name, _)               \
    F(STRING, type, Type, _)               \
    F(INT, fieldAddress, FieldAddress, _)

namespace trelvox::qel::core::header {
TRELVOX_QEL_HEADER_RECORDS(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::qel::core::header
