/*
 * Checks how attribute values stored in snippet records turn into script values: which become
 * lists and maps, which stay cursors on the file's data, and which input is refused. SnippetFile
 * writes an actor type with the given snippets to bytes, reads them back and keeps the reader and
 * the root record. The tests then ask behaviors() for the whole map or value() for a single
 * attribute. Values are passed as functions of the writer, because a list has to be written into
 * the same file as the record that names it.
 */
#include <gtest/gtest.h>

#include "support/DataFixture.h"
#include "support/Thrown.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/readers/AttributeValues.h"

namespace trelvox::testing {
namespace {

using models::BehaviorMapRef;
using readers::AttributeValues;

// Snippets are stored on an actor type record, read back through a reader.
struct SnippetFile {
    std::shared_ptr<qio::QelReader> reader;
    std::shared_ptr<rq::actortype::QelActorType> type;

    // The fixture and the writer end with this constructor, so the tests see only what came back
    // from the bytes.
    explicit SnippetFile(std::vector<SnippetSpec> snippets) {
        GameFixture f;
        f.addActorType({.id = 1, .name = "T", .snippets = std::move(snippets)});
        auto w = newWriter();
        w->setRoot(f.resources[0](w));
        reader = std::make_shared<qio::QelReader>(rq::Typedefs::get(), false, true);
        // The name given here becomes the prefix of error messages; the last test looks for
        // "snippets: malformed".
        reader->readData(w->finish(), "snippets");
        type = reader->getRoot().as<rq::actortype::QelActorType>();
    }
    BehaviorMapRef behaviors() { return AttributeValues::readBehaviors(type->getSnippets()); }
    // The result of find is used unchecked, so behavior must name a snippet that is present and
    // enabled. The defaults fit the snippet that one() builds, with id 1 and attribute 1.
    base::Value value(const std::string& behavior = "1", const std::string& attr = "1") {
        return (*behaviors()->find(behavior))->values->get(attr);
    }
};

SnippetSpec one(std::string type, std::function<base::Value(const Writer&)> value) {
    return {.id = 1, .attributes = {{1, std::move(type), std::move(value)}}};
}

TEST(AttributeValuesTest, BehaviourMapsKeepEnabledSnippetsByDecimalId) {
    SnippetFile file({{.id = 5},
                      {.id = 7, .enabled = false},
                      {.id = 12},
                      {.id = -3},
                      {.id = 5, .attributes = {{2, "text", constant("later")}}}});
    auto map = file.behaviors();
    std::vector<std::string> keys;
    for (auto& [k, v] : *map) keys.push_back(k);
    // The order is that of first insertion: 5 keeps its first place although a later snippet
    // replaces its value, 7 is disabled and left out, and sorting as text would have put "-3"
    // first.
    EXPECT_EQ(keys, (std::vector<std::string>{"5", "12", "-3"}));
    auto five = *map->find("5");
    EXPECT_EQ(five->behaviorID, 5);
    EXPECT_TRUE(five->enabled);
    EXPECT_EQ(five->values->get("2").text(), "later") << "the later snippet of an id stays";
    EXPECT_TRUE((*map->find("12"))->values->empty());

    SnippetFile none({});
    EXPECT_TRUE(none.behaviors()->empty());
    EXPECT_NE(none.behaviors(), none.behaviors()) << "every call builds new maps";
}

TEST(AttributeValuesTest, ListAndMapAttributes) {
    // The type name decides the conversion and its case counts: "list" converts a dynamic list,
    // while "List" leaves the same value a cursor. A value that does not fit its type name, such
    // as the int list under "list" or the 2 under "map", reads as null instead of raising an
    // error.
    struct Case {
        const char* name;
        SnippetSpec spec;
        std::string text;  // "null", a value's text form, or "cursor"
    } cases[] = {
        {"list of dynamic values", one("list", dynamicList({1, "a", true})), "[1,a,true]"},
        {"typed int list under list",
         one("list",
             [](const Writer& w) {
                 auto l = std::make_shared<qio::QelIntList>(w);
                 l->allocateNew(1);
                 l->writeInt(4);
                 return base::Value(base::ObjectRef(l));
             }),
         "null"},
        {"List with a capital", one("List", dynamicList({1})), "cursor"},
        {"number stays as decoded", one("number", constant(3.5)), "3.5"},
        {"primitive under map", one("map", constant(2)), "null"},
        {"nested map",
         one("map",
             [](const Writer& w) {
                 return mapList(w, {{"a", constant(1)}, {"b", [](const Writer& w2) {
                                                             return mapList(w2, {{"c", constant(2)}});
                                                         }}});
             }),
         "{a => 1, b => {c => 2}}"},
    };
    for (auto& c : cases) {
        SnippetFile file({c.spec});
        base::Value v = file.value();
        if (c.text == "null") {
            EXPECT_TRUE(v.isNull()) << c.name;
        } else if (c.text == "cursor") {
            // The cast gives null for other types, so this passes only if the list was left
            // unconverted.
            EXPECT_TRUE(v.as<qio::QelDynamicList>()) << c.name;
        } else {
            EXPECT_EQ(v.toString(), c.text) << c.name;
        }
    }
}

TEST(AttributeValuesTest, MapElementValuesAreConvertedOneLevel) {
    SnippetFile file({one("map", [](const Writer& w) {
        // The inner list is written first and captured by value, so that the outer list can name a
        // block that already exists.
        auto inner = dynamicList({7})(w);
        auto outer = [inner](const Writer& w2) {
            auto l = std::make_shared<qio::QelDynamicList>(w2);
            l->allocateNew(2);
            l->writeObject(1);
            l->writeObject(inner);
            return base::Value(base::ObjectRef(l));
        };
        auto typed = [](const Writer& w2) {
            auto l = std::make_shared<qio::QelIntList>(w2);
            l->allocateNew(1);
            l->writeInt(9);
            return base::Value(base::ObjectRef(l));
        };
        return mapList(w, {{"list", outer}, {"ints", typed}});
    })});
    auto map = file.value().mapRef();
    auto list = map->get("list");
    ASSERT_TRUE(list.isList());
    EXPECT_TRUE(list.listRef()->at(1).as<qio::QelDynamicList>()) << "an inner list stays a cursor";
    // Unlike an attribute of type "list", where an int list reads as null, a map element keeps the
    // int list as it is.
    EXPECT_TRUE(map->get("ints").as<qio::QelIntList>()) << "a typed list stays a cursor";
}

TEST(AttributeValuesTest, NullListsAndCyclicMaps) {
    EXPECT_TRUE(AttributeValues::readList(nullptr).isNull());
    EXPECT_TRUE(AttributeValues::readMap(std::shared_ptr<qio::QelList>()).isNull());

    SnippetFile file({one("map", [](const Writer& w) {
        auto l = rq::snippet::QelMapElement::new_QelMapElement_list(w);
        l->allocateNew(1);
        auto& e = l->getNextObject();
        e.setKey("self");
        // The list has been allocated by now, so its only element can name the very block it sits
        // in.
        e.setValue(base::Value(base::ObjectRef(l)));
        return base::Value(base::ObjectRef(l));
    })});
    EXPECT_THROW(file.behaviors(), base::ScriptText) << "a map that holds itself is an error, not an endless walk";
}

TEST(AttributeValuesTest, ABlockNamedManyTimesIsRefusedPastTheFilesBound) {
    auto ints = [](int32_t n) {
        std::vector<base::Value> items;
        for (int32_t i = 0; i < n; ++i) items.emplace_back(i);
        return dynamicList(items);
    };
    // All entries share the key "k", so a refusal cannot depend on how many distinct keys a
    // finished map would hold.
    auto mapOf = [](int32_t n) {
        return [n](const Writer& w) {
            std::vector<std::pair<std::string, std::function<base::Value(const Writer&)>>> entries;
            for (int32_t i = 0; i < n; ++i) entries.emplace_back("k", constant(i));
            return mapList(w, entries);
        };
    };
    // The bound weighs what reading would produce against what the file stores. 400 uses of a
    // 1200-element block would give 480000 elements from one stored copy and are refused; 16 uses
    // of 500 give 8000 and pass, as do 20000 elements that are used once.
    struct Case {
        const char* name;
        std::string type;
        std::function<base::Value(const Writer&)> block;
        int32_t uses;
        bool refused;
    } cases[] = {
        {"a large list named once", "list", ints(20000), 1, false},
        {"a list named a few times", "list", ints(500), 16, false},
        {"a list named hundreds of times", "list", ints(1200), 400, true},
        {"a map named hundreds of times", "map", mapOf(1200), 400, true},
        {"a list inside a map named hundreds of times", "map",
         [&](const Writer& w) {
             return mapList(w, {{"inner", ints(1200)}});
         },
         400, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        SnippetSpec spec{.id = 1};
        auto block = writtenOnce(c.block);
        // The attribute ids differ, so each use is an entry of its own in the same snippet, and an
        // accepted file still gives one behavior.
        for (int32_t i = 0; i < c.uses; ++i) spec.attributes.push_back({i, c.type, block});
        SnippetFile file({spec});
        if (!c.refused) {
            EXPECT_EQ(file.behaviors()->size(), 1u);
            continue;
        }
        std::string e = thrownText([&] { file.behaviors(); });
        EXPECT_NE(e.find("snippets: malformed QEL data at offset "), std::string::npos) << e;
        EXPECT_NE(e.find("data expands far beyond the file's size"), std::string::npos) << e;
    }
}

}  // namespace
}  // namespace trelvox::testing
