/*
 * Checks the dynamic Value: its equality, its text form, its conversions to number, boolean and
 * int, and the sharing of lists and texts between copies. Most tests run a table of values against
 * expected results, with the text form as the message on failure. Lists, maps and functions are
 * compared by identity, while an object also equals a text that matches its own. The last test
 * covers ValueMap, the ordered map behind map values.
 */
#include "trelvox/base/Value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "trelvox/base/ScriptText.h"

namespace {

using trelvox::base::Object;
using trelvox::base::Value;
using trelvox::base::ValueMap;

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// A minimal object whose text form is its name, for comparing objects with texts and with one
// another.
struct Named : Object {
    explicit Named(std::string n) : name(std::move(n)) {}
    std::string name;
    std::string typeName() const override { return "Named"; }
    std::string toString() const override { return name; }
};

struct EqualityCase {
    Value a, b;
    bool equal;
};

TEST(Value, DynamicEquality) {
    Value list = Value::list({1, 2});
    // Copying a Value that holds a list shares the list, so this one equals the original, while a
    // new list with the same elements does not.
    Value sameList = list;
    auto obj = std::make_shared<Named>("hero");
    Value fn = Value::function([](const trelvox::base::ValueList&) { return Value(); });
    const EqualityCase cases[] = {
        {1, 1.0, true},
        {true, 1, true},
        {false, 0, true},
        {true, 1.0, true},
        {"1", 1, false},
        {"true", true, false},
        {Value(), Value(), true},
        {Value(), 0, false},
        {Value(), "", false},
        {"ab", "ab", true},
        {"ab", "abc", false},
        {2, 3, false},
        {kNaN, kNaN, false},
        {list, sameList, true},
        {list, Value::list({1, 2}), false},
        {Value(obj), "hero", true},
        {Value(obj), "villain", false},
        {Value(obj), Value(obj), true},
        {Value(obj), Value(std::make_shared<Named>("hero")), false},
        {fn, fn, true},
        {fn, Value::function([](const trelvox::base::ValueList&) { return Value(); }), false},
        {Value::map(), Value::map(), false},
    };
    for (const auto& c : cases) {
        // Each pair is tried both ways round, as the two sides often differ in kind and take
        // different paths.
        EXPECT_EQ(c.a.equals(c.b), c.equal) << c.a.toString() << " vs " << c.b.toString();
        EXPECT_EQ(c.b.equals(c.a), c.equal) << "symmetry: " << c.b.toString() << " vs " << c.a.toString();
    }
}

TEST(Value, TextForm) {
    auto m = std::make_shared<ValueMap>();
    // Set ahead of "a" on purpose: the expected text has b first, so it follows insertion and not
    // the alphabet.
    m->set("b", 1);
    m->set("a", Value::list({true, "x"}));
    const std::pair<Value, std::string> cases[] = {
        {Value(), "null"},
        {true, "true"},
        {-12, "-12"},
        {3.0, "3"},
        {-0.0, "-0"},
        {0.1, "0.1"},
        {1.0 / 3, "0.3333333333333333"},
        {1e21, "1e+21"},
        {123456789012.0, "123456789012"},
        {kNaN, "NaN"},
        {kInf, "Infinity"},
        {-kInf, "-Infinity"},
        {"txt", "txt"},
        {Value::list({1, 2.5, "a"}), "[1,2.5,a]"},
        {Value(m), "{b => 1, a => [true,x]}"},
    };
    for (const auto& [v, text] : cases) EXPECT_EQ(v.toString(), text);
}

// Lists and maps that contain themselves (clone keeps such cycles) print a
// marker where a value being printed is met again inside itself.
TEST(Value, CyclicValuesHaveAFiniteTextFormAndEquality) {
    Value self = Value::list({1});
    // The pushed copy refers to the same list, which now holds 1 and itself.
    self.listRef()->push_back(self);
    Value map = Value::map();
    map.mapRef()->set("self", map);
    map.mapRef()->set("in", Value::list({map, 2}));
    // Two lists that hold each other once b is pushed into a: printing a enters b, meets a again
    // and writes the marker there, hence three brackets.
    Value a = Value::list(), b = Value::list({a});
    a.listRef()->push_back(b);
    Value shared = Value::list({1});
    Value twice = Value::list({shared, shared});
    Value holder = Value::list({self, map});

    const std::pair<Value, std::string> texts[] = {
        {self, "[1,[...]]"},
        {map, "{self => {...}, in => [{...},2]}"},
        {a, "[[[...]]]"},
        {twice, "[[1],[1]]"},  // shared but not cyclic: printed in full
        {holder, "[[1,[...]],{self => {...}, in => [{...},2]}]"},
    };
    for (const auto& [v, text] : texts) EXPECT_EQ(v.toString(), text);

    // Equality with a text goes through the text form, so it ends too.
    EXPECT_TRUE(self.equals(Value("[1,[...]]")));
    EXPECT_FALSE(Value("x").equals(map));
    EXPECT_TRUE(self.equals(self));
    // Both have the same shape, but they are different lists; comparing by identity also keeps the
    // cycle from being followed.
    EXPECT_FALSE(a.equals(b));
    EXPECT_FALSE(self.asBoolean());
    EXPECT_TRUE(std::isnan(map.asNumber()));

    // Break the cycles so that the values are freed.
    for (const Value& v : {self, a}) v.listRef()->clear();
    map.mapRef()->clear();
}

// A text gives the number it starts with, after leading blanks, and hexadecimal is read too. Null
// counts as 0, but an empty text, one with no number in front and a list give NaN.
TEST(Value, AsNumber) {
    const std::pair<Value, double> cases[] = {
        {Value(), 0},     {false, 0}, {true, 1},       {7, 7},       {2.5, 2.5},
        {"12.5kg", 12.5}, {"  7", 7}, {"-3e2x", -300}, {"0x1A", 26}, {"inf", kInf},
    };
    for (const auto& [v, n] : cases) EXPECT_EQ(v.asNumber(), n) << v.toString();
    EXPECT_TRUE(std::isnan(Value("kg").asNumber()));
    EXPECT_TRUE(std::isnan(Value("").asNumber()));
    EXPECT_TRUE(std::isnan(Value::list({}).asNumber()));
    EXPECT_EQ(Value::list({}).kind(), Value::Kind::List);
}

TEST(Value, AsBoolean) {
    EXPECT_TRUE(Value(true).asBoolean());
    EXPECT_TRUE(Value("true").asBoolean());
    // Hence 1 is true and 2 is not: a number is not tested for being nonzero.
    EXPECT_TRUE(Value(1).asBoolean());  // equals true under the dynamic equality
    for (const Value& v : {Value("TRUE"), Value("yes"), Value(), Value(0), Value(2), Value(false)})
        EXPECT_FALSE(v.asBoolean()) << v.toString();
}

// The fraction is dropped towards zero, so -2.9 gives -2. Values beyond the range of int stop at
// its ends, and NaN gives 0.
TEST(Value, AsIntTruncatesWithDefinedEnds) {
    const std::pair<Value, int> cases[] = {
        {2.9, 2},           {-2.9, -2},   {kNaN, 0}, {kInf, 2147483647}, {-kInf, -2147483647 - 1},
        {1e12, 2147483647}, {"41.7", 41}, {true, 1},
    };
    for (const auto& [v, n] : cases) EXPECT_EQ(v.asInt(), n) << v.toString();
}

TEST(Value, ListsAreSharedReferences) {
    Value a = Value::list({1});
    Value b = a;
    b.listRef()->push_back(2);
    EXPECT_EQ(a.listRef()->size(), 2u);
}

TEST(Value, TextsAreSharedAndNeverChange) {
    Value a("a long enough text to live on the heap, not inside the string");
    Value b = a;
    // The same address shows that the copy shares the text instead of duplicating it.
    EXPECT_EQ(&a.text(), &b.text());
    // Gives b another text and leaves the shared one alone, so a still reads as before.
    b = Value("other");
    EXPECT_EQ(a.text(), "a long enough text to live on the heap, not inside the string");
    auto stored = std::make_shared<const std::string>("stored");
    Value fromShared(stored);
    EXPECT_EQ(fromShared.kind(), Value::Kind::Text);
    // Compares pointers, so the string passed in must be the very one that is kept.
    EXPECT_EQ(fromShared.sharedText(), stored);
    EXPECT_TRUE(fromShared.equals(Value(std::string("stored"))));
}

// A Value made from an empty reference is null, so its kind never promises a list, object or text
// that is not there.
TEST(Value, NullReferencesBecomeNull) {
    EXPECT_TRUE(Value(trelvox::base::ListRef()).isNull());
    EXPECT_TRUE(Value(trelvox::base::ObjectRef()).isNull());
    EXPECT_TRUE(Value(trelvox::base::SharedText()).isNull());
}

// The error is a script text, the same type a listener walk traces. A real function receives its
// arguments as one list, here of size 2.
TEST(Value, CallingANonFunctionThrowsText) {
    EXPECT_THROW(Value(3).call(), trelvox::base::ScriptText);
    Value f = Value::function([](const trelvox::base::ValueList& args) { return Value(int(args.size())); });
    EXPECT_EQ(f.call({1, 2}).intValue(), 2);
}

TEST(ValueMap, KeepsInsertionOrderAcrossRemoval) {
    ValueMap m;
    m.set("z", 1);
    m.set("a", 2);
    m.set("m", 3);
    // Setting a key that is present changes its value and keeps its place, whereas z, removed and
    // set again, moves to the end.
    m.set("a", 4);
    EXPECT_TRUE(m.remove("z"));
    EXPECT_FALSE(m.remove("z"));
    m.set("z", 5);
    EXPECT_EQ(m.keys(), (std::vector<std::string>{"a", "m", "z"}));
    EXPECT_EQ(m.get("a").intValue(), 4);
    EXPECT_EQ(m.get("m").intValue(), 3);
    EXPECT_TRUE(m.get("missing").isNull());
}

}  // namespace
