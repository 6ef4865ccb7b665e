#pragma once

#include "trelvox/base/MemberTable.h"
#include "trelvox/behavior/ValueConvert.h"

namespace trelvox::behavior {

class Script;

// The members of one script class, reached by name.
using MemberTable = base::MemberTableOf<Script>;

// The attribute name of a field named "_" + the attribute's name.
consteval const char* attributeOfField(const char* field) {
    if (field[0] != '_') throw "a field named after its attribute starts with '_': give the name with _AS";
    return field + 1;
}

}  // namespace trelvox::behavior

// The declarations every script class repeats around its name, written once.
// TRELVOX_SCRIPT_TABLE() gives the class its own member table: the static
// table(), defined in the class's source file with TRELVOX_SCRIPT_MEMBERS and
// chained to its base's, and the override that hands it out.
// TRELVOX_SCRIPT_CLASS(NAME) adds the name the class is made under
// (CLASS_NAME) and answers it as its typeName(); a family made under many
// names keeps its own typeName() and takes the table alone. Both leave the
// class's members public from there on.
#define TRELVOX_SCRIPT_TABLE()                                                               \
public:                                                                                      \
    const ::trelvox::behavior::MemberTable& memberTable() const override { return table(); } \
    static const ::trelvox::behavior::MemberTable& table();                                  \
    template <class Self>                                                                    \
    static void bindMembers(::trelvox::behavior::MemberTable& m);

#define TRELVOX_SCRIPT_CLASS(NAME)                               \
public:                                                          \
    static constexpr const char* CLASS_NAME = NAME;              \
    std::string typeName() const override { return CLASS_NAME; } \
    TRELVOX_SCRIPT_TABLE()

// Defines CLASS::table(), chained to the table of BASE, the class's direct
// base, with the members the block that follows binds, one statement each:
//
//     TRELVOX_SCRIPT_MEMBERS(Trophy, ActorScript) {
//         TRELVOX_ATTRIBUTE(_level);        // the field "_level", set by the attribute "level"
//         TRELVOX_METHOD(_customBlock_Go);  // the member function "_customBlock_Go"
//     }
//
// init and forwardMessage are Script's members already: the call is virtual,
// so a class's override answers them without binding them again. The member
// macros work in any builder where the table is `m` and the class `Self`.
#define TRELVOX_SCRIPT_MEMBERS(CLASS, BASE)                     \
    const ::trelvox::behavior::MemberTable& CLASS::table() {    \
        static const ::trelvox::behavior::MemberTable t = [] {  \
            ::trelvox::behavior::MemberTable m(&BASE::table()); \
            bindMembers<CLASS>(m);                              \
            return m;                                           \
        }();                                                    \
        return t;                                               \
    }                                                           \
    template <class Self>                                       \
    void CLASS::bindMembers([[maybe_unused]] ::trelvox::behavior::MemberTable& m)

// A field reached by name, which no attribute sets.
#define TRELVOX_FIELD(FIELD) m.field(#FIELD, &Self::FIELD)
// A field named "_" + the name of the data's attribute that sets it.
#define TRELVOX_ATTRIBUTE(FIELD) m.field(#FIELD, &Self::FIELD, ::trelvox::behavior::attributeOfField(#FIELD))
// A field set by the attribute ATTRIBUTE, a name other than the field's.
#define TRELVOX_ATTRIBUTE_AS(FIELD, ATTRIBUTE) m.field(#FIELD, &Self::FIELD, ATTRIBUTE)
// The attribute ATTRIBUTE sets a base's field (an actor script's actor).
#define TRELVOX_INHERITED_ATTRIBUTE(FIELD, ATTRIBUTE) m.attribute(ATTRIBUTE, #FIELD)
// A member function; the values after it are the defaults of its last arguments.
#define TRELVOX_METHOD(FUNCTION, ...) m.method(#FUNCTION, &Self::FUNCTION __VA_OPT__(, ) __VA_ARGS__)
// A static function of the class, reached by name like its methods.
#define TRELVOX_FUNCTION(FUNCTION, ...) m.function(#FUNCTION, &Self::FUNCTION __VA_OPT__(, ) __VA_ARGS__)

// The resources (actor types, fonts, sounds) a class asks for by number
// rather than through its attributes, defined in its source file beside the
// numbers, so that what they show can be decoded before the class asks.
#define TRELVOX_SCRIPT_USES() \
public:                       \
    static std::vector<int> usedResources();
