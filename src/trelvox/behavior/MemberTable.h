#pragma once

#include "trelvox/base/MemberTable.h"
#include "trelvox/behavior/ValueConvert.h"

namespace trelvox::behavior {

class Script;

// The members of one script class, reached by name.
using MemberTable = base::MemberTableOf<Script>;

}  // namespace trelvox::behavior

// The declarations every script class repeats around its name, written once.
// TRELVOX_SCRIPT_TABLE() gives the class its own member table: the static
// table(), defined in the class's source file and chained to its base's, and
// the override that hands it out. TRELVOX_SCRIPT_CLASS(NAME) adds the name the
// class is made under (CLASS_NAME) and answers it as its typeName(); a family
// made under many names keeps its own typeName() and takes the table alone.
// Both leave the class's members public from there on.
#define TRELVOX_SCRIPT_TABLE()                                                               \
public:                                                                                      \
    const ::trelvox::behavior::MemberTable& memberTable() const override { return table(); } \
    static const ::trelvox::behavior::MemberTable& table();

#define TRELVOX_SCRIPT_CLASS(NAME)                               \
public:                                                          \
    static constexpr const char* CLASS_NAME = NAME;              \
    std::string typeName() const override { return CLASS_NAME; } \
    TRELVOX_SCRIPT_TABLE()

// The resources (actor types, fonts, sounds) a class asks for by number
// rather than through its attributes, defined in its source file beside the
// numbers, so that what they show can be decoded before the class asks.
#define TRELVOX_SCRIPT_USES() \
public:                       \
    static std::vector<int> usedResources();
