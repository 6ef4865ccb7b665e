// Members by name: the conversions of written values, the chain to the base
// class, member functions with their defaults, and the class registry.
#include <gtest/gtest.h>

#include <cmath>

#include "support/Thrown.h"
#include "trelvox/behavior/ActorScript.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/behavior/Script.h"
#include "trelvox/data/Scene.h"

namespace {

using trelvox::base::Value;
using trelvox::behavior::ActorScript;
using trelvox::behavior::ClassRegistry;
using trelvox::behavior::MemberTable;
using trelvox::behavior::SceneScript;
using trelvox::behavior::Script;
using trelvox::data::Scene;
using trelvox::testing::thrownText;

// The first five kinds a script field can have, plus a scene and an untyped Value. The flag, the
// numbers, the text and the untyped field start at something other than false, zero, empty or
// null, so a test can tell a conversion that stores one of those from a write that left the field
// as it was.
class Fields : public SceneScript {
public:
    bool flag = true;
    double number = 10;
    int whole = 7;
    std::string text = "x";
    trelvox::base::ListRef items;
    std::shared_ptr<Scene> scene;
    // A Value field takes what is written without conversion: a list stays a list, and null
    // replaces the starting 1.
    Value any = Value(1);

    // Puts all three converted arguments into one text, so a single comparison shows what became
    // of each: "a", 1 and false give "a|1|f".
    std::string join(const std::string& a, double b, bool c) {
        return a + "|" + Value(b).toString() + "|" + (c ? "t" : "f");
    }
    int twice(int v) const { return v * 2; }

    // The virtual memberTable() finds the table of the object's own class, while the static
    // table() can be reached without an object, as Derived and the registry need.
    const MemberTable& memberTable() const override { return table(); }
    static const MemberTable& table() {
        // Built once, at the first call, and kept for the whole run, because derived tables hold a
        // pointer to it. The two defaults of join belong to its last two parameters: a call with
        // "a" alone gets 2.5 and true.
        static const MemberTable t = [] {
            MemberTable m(&SceneScript::table());
            m.field("flag", &Fields::flag)
                .field("number", &Fields::number)
                .field("whole", &Fields::whole)
                .field("text", &Fields::text)
                .field("items", &Fields::items)
                .field("scene", &Fields::scene)
                .field("any", &Fields::any)
                .method("join", &Fields::join, {Value(2.5), Value(true)})
                .method("twice", &Fields::twice);
            return m;
        }();
        return t;
    }
};

// A class of its own on top, overriding one of the base's names.
class Derived : public Fields {
public:
    // Hides Fields::text rather than replacing it, so a Derived holds two texts. Which one a name
    // reaches depends on the order of the tables.
    std::string text = "derived";
    const MemberTable& memberTable() const override { return table(); }
    static const MemberTable& table() {
        static const MemberTable t = [] {
            // Chaining to the table of Fields makes every other member reachable, so only the
            // overriding name is bound here.
            MemberTable m(&Fields::table());
            m.field("text", &Derived::text);
            return m;
        }();
        return t;
    }
};

// Members bound with the member macros, with the attributes that set them:
// a field's own name, one given beside it, the base's actor, and a name a
// derived class maps again to a field of its own.
class Attributed : public ActorScript {
public:
    using ActorScript::ActorScript;
    // Goes with the TRELVOX_SCRIPT_MEMBERS block after the class, which fills the table that
    // Attributed::table() returns.
    TRELVOX_SCRIPT_TABLE()

    double _Speed = 1;
    std::string _Label = "x";
    // Bound without an attribute: "_hidden" reaches it by name, but memberFor("hidden") finds
    // nothing.
    int _hidden = 0;
    // A plain C++ counter that is not bound, so it does not appear among the field names.
    int inits = 0;

    void init() override { ++inits; }
    int twice(int v) const { return v * 2; }
    static int negated(int v) { return -v; }
};

// The order of the attribute lines is the order in which attributes() lists them: Actor, Speed,
// then the label.
TRELVOX_SCRIPT_MEMBERS(Attributed, ActorScript) {
    // Maps a name to a field that the base's table already binds. No second field is added, so
    // fieldNames() lists actor once, after the fields of this class.
    TRELVOX_INHERITED_ATTRIBUTE(actor, "Actor");
    // The attribute's name is the field's without the leading underscore: "Speed" finds _Speed,
    // while "_Speed" is not an attribute.
    TRELVOX_ATTRIBUTE(_Speed);
    // The given text is the whole name, with its space and brackets, so looking up "Label" alone
    // finds nothing.
    TRELVOX_ATTRIBUTE_AS(_Label, "Label (shown)");
    TRELVOX_FIELD(_hidden);
    TRELVOX_METHOD(twice, {Value(4)});
    // A static function is called by name just like a member function, though it gets no object.
    TRELVOX_FUNCTION(negated);
}

class Remapped : public Attributed {
public:
    using Attributed::Attributed;
    TRELVOX_SCRIPT_TABLE()

    double _Other = 2;
    bool _Flag = false;
};

TRELVOX_SCRIPT_MEMBERS(Remapped, Attributed) {
    TRELVOX_ATTRIBUTE(_Flag);
    // Takes "Speed" over from _Speed. The older field can still be reached by its own name through
    // the base's table, but no attribute leads to it any more.
    TRELVOX_ATTRIBUTE_AS(_Other, "Speed");
}

TEST(MemberTable, AttributesNameTheFieldsThatTheySetOwnClassFirst) {
    struct Case {
        const char* attribute;
        const char* attributed;  // the member in Attributed's table; null: none
        const char* remapped;
    };
    const Case cases[] = {{"Speed", "_Speed", "_Other"}, {"Label (shown)", "_Label", "_Label"},
                          {"Actor", "actor", "actor"},   {"Flag", nullptr, "_Flag"},
                          {"_Speed", nullptr, nullptr},  {"Label", nullptr, nullptr},
                          {"hidden", nullptr, nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        // The result is a pointer that is null when neither the table nor its bases map the name,
        // so it must be tested before it is read.
        const std::string* a = Attributed::table().memberFor(c.attribute);
        const std::string* r = Remapped::table().memberFor(c.attribute);
        EXPECT_EQ(a ? *a : "(none)", c.attributed ? c.attributed : "(none)");
        EXPECT_EQ(r ? *r : "(none)", c.remapped ? c.remapped : "(none)");
    }
    using Attributes = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(Attributed::table().attributes(),
              (Attributes{{"Actor", "actor"}, {"Speed", "_Speed"}, {"Label (shown)", "_Label"}}));
    EXPECT_EQ(Remapped::table().attributes(),
              (Attributes{{"Actor", "actor"}, {"Speed", "_Other"}, {"Label (shown)", "_Label"}, {"Flag", "_Flag"}}))
        << "the base's first; a name mapped again keeps its place";
    auto s = std::make_shared<Remapped>(nullptr);
    EXPECT_EQ(s->toInternalName("Speed"), "_Other");
    EXPECT_EQ(s->toInternalName("Unmapped"), "Unmapped") << "a name no table maps is the member's own";
}

TEST(MemberTable, TheMemberMacrosBindFieldsMethodsAndTheVirtualCalls) {
    auto s = std::make_shared<Remapped>(nullptr);
    // The class's own fields come first in the order they were bound, then those of each base in
    // turn. Functions such as twice and negated are left out.
    EXPECT_EQ(s->fieldNames(), (std::vector<std::string>{"_Flag", "_Other", "_Speed", "_Label", "_hidden", "actor",
                                                         "scriptInit", "checkProperties"}));
    s->setByName("_hidden", Value(3));
    EXPECT_EQ(s->_hidden, 3);
    EXPECT_EQ(s->getByName("twice").call({}).toString(), "8") << "the default";
    EXPECT_EQ(s->getByName("negated").call({Value(2)}).toString(), "-2");
    bool found = false;
    // Neither class here binds init, so the entry comes from a base's table. The flag starts
    // false, so the check below proves that the call set it.
    s->callByName("init", {}, found);
    EXPECT_TRUE(found);
    EXPECT_EQ(s->inits, 1) << "Script's init reaches the override";
}

TEST(MemberTable, AnAttributeNamesAFieldOnce) {
    MemberTable m(&Attributed::table());
    // No object is read or written through this table, so a field of Fields can stand on top of
    // Attributed's table. The attribute given here is what makes the next line a second
    // declaration.
    m.field("number", &Fields::number, "Number");
    EXPECT_THROW(m.attribute("Number", "_Speed"), std::logic_error) << "declared twice";
    EXPECT_THROW(m.attribute("Twice", "twice"), std::logic_error) << "a member function";
    EXPECT_THROW(m.attribute("Nothing", "nothing"), std::logic_error) << "no such member";
    // Speed is declared in the base's table and not in this one, so taking it over is allowed. The
    // member _Speed itself is found through the chain.
    m.attribute("Speed", "_Speed");
    EXPECT_EQ(*m.memberFor("Speed"), "_Speed") << "a base's attribute mapped again";
}

TEST(MemberTable, WritesConvertToTheFieldsType) {
    auto scene = std::make_shared<Scene>(4, "Four");
    auto list = Value::list({Value(1)});
    struct Case {
        const char* field;
        Value value;
        const char* stored;  // the field's value afterwards, as text; or the thrown text
    };
    // A bool is not simply "not zero": 1.5 gives true, but 0.5 and -0.5 give false. Text gives a
    // number by its leading part, so "12.5kg" is 12.5 and "kg" throws. An int drops the fraction,
    // -2.9 to -2, holds 1e12 at its largest value and takes NaN as 0. A value of the wrong kind
    // for a list or a scene leaves null without a throw.
    const Case cases[] = {
        {"flag", Value(2), "true"},
        {"flag", Value(1.5), "true"},
        {"flag", Value(0.5), "false"},
        {"flag", Value(-0.5), "false"},
        {"flag", Value("true"), "false"},
        {"flag", Value(), "false"},
        {"flag", list, "false"},
        {"number", Value(3), "3"},
        {"number", Value(true), "1"},
        {"number", Value(), "0"},
        {"number", Value("12.5kg"), "12.5"},
        {"number", Value("  7"), "7"},
        {"number", Value("kg"), "Invalid Cast"},
        {"number", list, "Invalid Cast"},
        {"number", Value(scene), "Invalid Cast"},
        {"whole", Value(-2.9), "-2"},
        {"whole", Value(1e12), "2147483647"},
        {"whole", Value(std::nan("")), "0"},
        {"text", Value(5), "5"},
        {"text", Value(2.5), "2.5"},
        {"text", Value(), ""},
        {"items", list, "[1]"},
        {"items", Value("[1]"), "null"},
        {"scene", Value(scene), "Scene"},
        {"scene", list, "null"},
        {"any", list, "[1]"},
        {"any", Value(), "null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.value.toString());
        // A new script for each case, so that no case sees what an earlier one wrote.
        auto s = std::make_shared<Fields>();
        std::string thrown = thrownText([&] { s->setByName(c.field, c.value); });
        // The stored column serves both outcomes: after a throw it is compared with the thrown
        // text, otherwise with the field read back.
        if (thrown != "(nothing thrown)")
            EXPECT_EQ(thrown, c.stored);
        else
            EXPECT_EQ(s->getByName(c.field).toString(), c.stored);
    }
}

TEST(MemberTable, AFailedWriteLeavesTheField) {
    auto s = std::make_shared<Fields>();
    EXPECT_EQ(thrownText([&] { s->setByName("number", Value::list()); }), "Invalid Cast");
    // Still the starting 10: the conversion has to succeed before the field is touched.
    EXPECT_EQ(s->number, 10);
}

TEST(MemberTable, NamesAreLookedUpInTheClassThenItsBases) {
    auto d = std::make_shared<Derived>();
    EXPECT_EQ(d->getByName("text").toString(), "derived") << "the class's own member first";
    d->setByName("number", Value(4));
    EXPECT_EQ(d->number, 4) << "a base's field";
    EXPECT_EQ(d->getByName("scriptInit").toString(), "false") << "Script's own fields at the end of the chain";
    // Reading an unknown name gives null, while writing one throws.
    EXPECT_TRUE(d->getByName("nothing").isNull());
    EXPECT_EQ(thrownText([&] { d->setByName("nothing", Value(1)); }), "Invalid field:nothing");
    EXPECT_EQ(thrownText([&] { d->setByName("twice", Value(1)); }), "Invalid field:twice") << "a member function";
    // An overridden name is listed once for each class that binds it, so "text" appears twice
    // here.
    EXPECT_EQ(d->fieldNames(), (std::vector<std::string>{"text", "flag", "number", "whole", "text", "items", "scene",
                                                         "any", "scriptInit", "checkProperties"}));
}

TEST(MemberTable, MemberFunctionsConvertTheirArgumentsAndTakeTheirDefaults) {
    auto s = std::make_shared<Fields>();
    struct Case {
        trelvox::base::ValueList args;
        const char* result;
    };
    // A missing argument and a null one differ. With no arguments join uses its defaults and gives
    // "|2.5|t", but three nulls are converted to empty text, 0 and false and give "|0|f". In {3,
    // "4.5"} the number becomes text, the text becomes a number, and the last default still
    // applies.
    const Case cases[] = {
        {{Value("a"), Value(1), Value(false)}, "a|1|f"}, {{Value("a")}, "a|2.5|t"},
        {{Value(3), Value("4.5")}, "3|4.5|t"},           {{}, "|2.5|t"},
        {{Value(), Value(), Value()}, "|0|f"},
    };
    Value join = s->getByName("join");
    ASSERT_TRUE(join.isFunction());
    for (const Case& c : cases) EXPECT_EQ(join.call(c.args).toString(), c.result);
    // 2.9 is cut to 2 before the call, so the result is 4 and not 5.8.
    EXPECT_EQ(s->getByName("twice").call({Value(2.9)}).toString(), "4");
    EXPECT_EQ(thrownText([&] { s->getByName("twice").call({Value::map()}); }), "Invalid Cast");

    // The callable holds its script weakly.
    Value twice = s->getByName("twice");
    // Drops the last strong reference. It would not be the last if join, which is still alive
    // here, or twice kept the script.
    s.reset();
    EXPECT_EQ(thrownText([&] { twice.call({Value(1)}); }), "Null Function Pointer");
}

TEST(MemberTable, AClassNamesEachMemberOnce) {
    MemberTable m;
    m.field("a", &Fields::number);
    // Fields and functions share one set of names within a table. Binding a name again is allowed
    // only in a derived class's table, as Derived does.
    EXPECT_THROW(m.method("a", &Fields::twice), std::logic_error);
}

TEST(ClassRegistry, ClassesAreFoundByTheirFullName) {
    ClassRegistry r;
    r.addSceneScript<Fields>("Fields");
    EXPECT_EQ(r.find("Fields"), nullptr) << "the full name is scripts. and the class name";
    // Points at the registry's own record, so the test looks the name up again after the second
    // class is added instead of reading this pointer.
    const ClassRegistry::Class* c = r.find("scripts.Fields");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->name, "scripts.Fields");
    // Compares addresses: the registry hands out the class's own static table, not a copy.
    EXPECT_EQ(c->members(), &Fields::table());
    std::shared_ptr<Script> made = c->create({Value(0), Value()});
    EXPECT_TRUE(std::dynamic_pointer_cast<Fields>(made));
    // A second class under the name replaces the first.
    r.addSceneScript<Derived>("Fields");
    EXPECT_TRUE(std::dynamic_pointer_cast<Derived>(r.find("scripts.Fields")->create({})));
    EXPECT_EQ(r.size(), 1u);
}

// A class that makes actors of types it names by number.
class Maker : public SceneScript {
public:
    // Declares usedResources(), which is defined below and which the registry reads when the class
    // is added.
    TRELVOX_SCRIPT_USES()
    const MemberTable& memberTable() const override { return SceneScript::table(); }
};

std::vector<int> Maker::usedResources() { return {556, 540, 207}; }

TEST(ClassRegistry, AClassCarriesTheResourcesItDeclaresItUses) {
    ClassRegistry r;
    r.addSceneScript<Maker>("Maker");
    r.addSceneScript<Fields>("Fields");
    // The numbers are kept in the order in which they were declared.
    EXPECT_EQ(r.find("scripts.Maker")->uses, (std::vector<int>{556, 540, 207}));
    EXPECT_TRUE(r.find("scripts.Fields")->uses.empty()) << "a class that declares nothing uses nothing by number";
}

// Two classes exist only so that a lookup of their names succeeds.
TEST(ClassRegistry, TheProcessRegistryFindsTheClassesThatOnlyHaveAName) {
    for (const char* name : {"SplashBox", "MyScripts"}) {
        SCOPED_TRACE(name);
        // Unlike the registries built in the tests above, this one is shared by the process, and
        // the test adds nothing to it itself.
        const ClassRegistry::Class* c = ClassRegistry::scripts().find(std::string("scripts.") + name);
        ASSERT_TRUE(c);
        std::shared_ptr<Script> made = c->create({Value(0), Value()});
        ASSERT_TRUE(made);
        // The type name comes without the "scripts." that the lookup needs.
        EXPECT_EQ(made->typeName(), name);
        EXPECT_TRUE(c->members()->members().empty()) << "no members of its own";
    }
}

}  // namespace
