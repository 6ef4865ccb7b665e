/*
 * Lists three records and their fields as tables, which are expanded into class declarations at
 * the end and into definitions in the source file.
 */
#pragma once

// The three record types of the format itself (typecodes 6 to 8): the header
// at address 0 of every file and the optional stored type information.

#include "trelvox/qel/core/RecordMacros.h"

// The codes must agree with the places of these types in QelTypedefSet::basicTypes(), because
// getTypecode() goes by position in the list and does not look at kTypecode.
#define TRELVOX_QEL_HEADER_RECORDS(R)                                 \
    R(6, QelHeader, QEL_HEADER, ::trelvox::qel::core::QelRecord)      \
    R(7, QelTypeInfo, QEL_TYPE_INFO, ::trelvox::qel::core::QelRecord) \
    R(8, QelFieldInfo, QEL_FIELD_INFO, ::trelvox::qel::core::QelRecord)

// The own fields take 4 * 4 + 8 = 24 bytes. The order of entries is the layout in the file, so
// moving one changes where existing files are read.
#define TRELVOX_QEL_FIELDS_QelHeader(F)                                      \
    F(INT, version, getVersion, setVersion)                                  \
    F(INT, typeTableHash, getTypeTableHash, setTypeTableHash)                \
    F(INT, typeTablePointer, getTypeTablePointer, setTypeTablePointer)       \
    F(INT, stringTablePointer, getStringTablePointer, setStringTablePointer) \
    F(DYNAMIC, root, getRoot, setRoot)

// Four fields of four bytes each, 16 in all, with `size` at 12 past the parent's part.
#define TRELVOX_QEL_FIELDS_QelTypeInfo(F)                     \
    F(STRING, name, getName, setName)                         \
    F(STRING, parent, getParent, setParent)                   \
    F(INT, fieldsPointer, getFieldsPointer, setFieldsPointer) \
    F(INT, size, getSize, setSize)

// Two strings of four bytes put `fieldAddress` at 8 past the parent's part, 12 bytes in all.
#define TRELVOX_QEL_FIELDS_QelFieldInfo(F) \
    F(STRING, name, getName, setName)      \
    F(STRING, type, getType, setType)      \
    F(INT, fieldAddress, getFieldAddress, setFieldAddress)

namespace trelvox::qel::core::header {
TRELVOX_QEL_HEADER_RECORDS(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::qel::core::header
