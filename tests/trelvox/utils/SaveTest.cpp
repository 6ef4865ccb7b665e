/*
 * Follows saved data from the text format up to files on disk: encoding and decoding in memory,
 * deep copies and cycle breaking, then whole stores in a temporary folder, and last embedded
 * resources and local files. One sample record serves both the in-memory round trip and the write,
 * reopen and read. Store tests work through a store registered with Utils, and replacing it by a
 * new one over the same folder forces values to come from disk. Values share lists and maps by
 * reference, so a test that builds a cycle has to break it, and tests that change the local
 * folders set them back.
 */
#include <gtest/gtest.h>

#include "support/TempFolder.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>

#include "support/TraceCapture.h"
#include "support/Unprivileged.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/utils/SaveFormat.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace fs = std::filesystem;
using trelvox::base::ScriptText;
using trelvox::base::Value;
using trelvox::base::ValueList;
using trelvox::base::ValueMap;
using trelvox::testing::ErrorCapture;
using trelvox::testing::TraceCapture;
using namespace trelvox::utils;

namespace {

class TempFolder : public trelvox::testing::TempFolder {
public:
    TempFolder() : trelvox::testing::TempFolder("trelvox-save") {}
};

// The type name matters only because the encoder puts it in its message, as in "an object
// (Actor)".
struct Obj : trelvox::base::Object {
    std::string typeName() const override { return "Actor"; }
};

// Builds the record the game keeps: every kind, nesting, a shared list and a cycle.
ValueMap sampleRecord() {
    ValueMap data;
    // This one list goes into three places, and the checks compare pointers to see that it comes
    // back as one list and not as three equal ones.
    auto shared = std::make_shared<ValueList>(ValueList{Value(1), Value("x")});
    auto cyclic = std::make_shared<ValueMap>();
    // The map now owns itself through its own entry, so it is never freed unless someone clears
    // it.
    cyclic->set("self", Value(cyclic));
    cyclic->set("n", Value(2));
    auto inner = std::make_shared<ValueMap>();
    inner->set("b", Value(shared));
    inner->set("a", Value(shared));  // insertion order b, a must be kept
    data.set("null", Value());
    data.set("yes", Value(true));
    data.set("int", Value(3));
    data.set("float", Value(3.0));
    // The smallest positive double; a writer that rounds or prints too few digits would turn it
    // into 0 or another number.
    data.set("tiny", Value(5e-324));
    // Compares equal to 0.0, so the check has to look at the sign bit.
    data.set("negzero", Value(-0.0));
    data.set("nan", Value(std::numeric_limits<double>::quiet_NaN()));
    data.set("inf", Value(-std::numeric_limits<double>::infinity()));
    // Mixes UTF-8, quotes and a sequence that looks like an escape but is plain text and must come
    // back unchanged.
    data.set("text", Value("h\xC3\xA9llo \"q\" ~x0041"));
    // The length is given because the zero byte would otherwise end the string after one byte.
    // 0xff cannot occur in UTF-8, so this text needs a form of its own in the file.
    data.set("bytes", Value(std::string("\xff\x00z", 3)));
    data.set("list", Value(shared));
    data.set("nested", Value(inner));
    data.set("cycle", Value(cyclic));
    data.set(std::string("\xfe key", 5), Value(1));
    return data;
}

// Cycles in test data would leak; break them when done.
void breakCycles(ValueMap& m) {
    // Clearing the map drops the reference it holds to itself. Only the field named "cycle" is
    // looked at, which is enough for the sample record.
    if (Value* c = m.find("cycle"); c && c->isMap()) c->mapRef()->clear();
}

// Must run before the cycle in the record is broken, since the cycle is one of the things checked.
// A failing ASSERT returns from this helper only, and the calling test goes on.
void expectSampleRecord(const ValueMap& got) {
    // Needed just for its key order. Its cycle is broken right after the comparison, before an
    // ASSERT below can return early and leave it alive.
    ValueMap expected = sampleRecord();
    EXPECT_EQ(got.keys(), expected.keys());
    breakCycles(expected);
    EXPECT_TRUE(got.get("null").isNull());
    EXPECT_TRUE(got.get("yes").isBool() && got.get("yes").boolValue());
    EXPECT_TRUE(got.get("int").isInt());
    EXPECT_EQ(got.get("int").intValue(), 3);
    EXPECT_TRUE(got.get("float").isFloat());  // 3.0 stays a float
    EXPECT_EQ(got.get("float").floatValue(), 3.0);
    EXPECT_EQ(got.get("tiny").floatValue(), 5e-324);
    EXPECT_TRUE(std::signbit(got.get("negzero").floatValue()));
    EXPECT_TRUE(std::isnan(got.get("nan").floatValue()));
    EXPECT_EQ(got.get("inf").floatValue(), -std::numeric_limits<double>::infinity());
    EXPECT_EQ(got.get("text").text(), "h\xC3\xA9llo \"q\" ~x0041");
    EXPECT_EQ(got.get("bytes").text(), std::string("\xff\x00z", 3));
    Value list = got.get("list");
    ASSERT_TRUE(list.isList());
    EXPECT_EQ(list.toString(), "[1,x]");
    Value inner = got.get("nested");
    ASSERT_TRUE(inner.isMap());
    EXPECT_EQ(inner.mapRef()->keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(inner.mapRef()->get("a").listRef(), list.listRef());  // one list, three places
    EXPECT_EQ(inner.mapRef()->get("b").listRef(), list.listRef());
    Value cycle = got.get("cycle");
    ASSERT_TRUE(cycle.isMap());
    EXPECT_EQ(cycle.mapRef()->get("self").mapRef(), cycle.mapRef());
    EXPECT_EQ(got.get(std::string("\xfe key", 5)).intValue(), 1);
}

}  // namespace

TEST(SaveFormat, RoundTripsEveryKind) {
    ValueMap data = sampleRecord();
    std::string text = SaveFormat::encode(data);
    auto back = SaveFormat::decode(text, "mem");
    expectSampleRecord(*back);
    // The decoded record has a cycle of its own, separate from the one in data, so both need
    // breaking.
    breakCycles(*back);
    breakCycles(data);
}

TEST(SaveFormat, AMapOfManyKeysRoundTrips) {
    ValueMap data;
    // Large enough that a duplicate check scanning all earlier keys for each new one would need
    // about five billion comparisons.
    for (int i = 0; i < 100000; ++i) data.set("key" + std::to_string(i), Value(i));
    auto back = SaveFormat::decode(SaveFormat::encode(data), "many.save");
    ASSERT_EQ(back->size(), 100000u);
    EXPECT_EQ(back->get("key0").intValue(), 0);
    EXPECT_EQ(back->get("key99999").intValue(), 99999);
    EXPECT_EQ(back->begin()->first, "key0");
}

// The message has to lead to the value: the field's name, then the position inside a list counted
// from zero, so "v"[1] is the second item.
TEST(SaveFormat, UnsavableValuesNameTheirField) {
    struct Case {
        Value value;
        std::string needle;
    } cases[] = {
        {Value::function([](const ValueList&) { return Value(); }), "field \"v\": a function"},
        {Value(std::make_shared<Obj>()), "an object (Actor)"},
        {Value::list({Value(1), Value::function([](const ValueList&) { return Value(); })}), "field \"v\"[1]"},
    };
    for (auto& c : cases) {
        ValueMap m;
        m.set("v", c.value);
        try {
            SaveFormat::encode(m);
            ADD_FAILURE() << "no error for " << c.needle;
        } catch (const SaveFormatError& e) {
            EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
        }
    }
    // Too deep to save is an error, not a stack overflow.
    Value deep = Value::list();
    Value cur = deep;
    // Together with the outer list this makes kMaxDepth + 6 levels, past the limit by a small
    // margin.
    for (int i = 0; i < SaveFormat::kMaxDepth + 5; ++i) {
        Value next = Value::list();
        cur.listRef()->push_back(next);
        cur = next;
    }
    ValueMap m;
    m.set("deep", deep);
    EXPECT_THROW(SaveFormat::encode(m), SaveFormatError);
}

// Maps nested just inside the limit save and read back (maps take the
// deepest frames of the recursive coder).
TEST(SaveFormat, NestingUpToTheLimitRoundTrips) {
    auto root = std::make_shared<trelvox::base::ValueMap>();
    auto cur = root;
    // Builds kMaxDepth - 1 maps counting root, and data around them makes kMaxDepth. The loop
    // after decoding walks down the same number of steps to reach the leaf.
    for (int i = 0; i < SaveFormat::kMaxDepth - 2; ++i) {
        auto next = std::make_shared<trelvox::base::ValueMap>();
        cur->set("m", Value(next));
        cur = next;
    }
    cur->set("leaf", 7);
    ValueMap data;
    data.set("root", Value(root));
    auto back = SaveFormat::decode(SaveFormat::encode(data), "deep.save");
    Value v = back->get("root");
    for (int i = 0; i < SaveFormat::kMaxDepth - 2; ++i) v = v.mapRef()->get("m");
    EXPECT_EQ(v.mapRef()->get("leaf").intValue(), 7);
}

TEST(SaveFormat, MalformedFilesAreClearErrors) {
    std::string deep = R"({"format":"trelvox-save","version":1,"data":[["a",)";
    // Each list gets its own id so that the duplicate check cannot fire first. None is ever
    // closed, so the reader has to stop on depth before it meets the end of the text.
    for (int i = 0; i < 5000; ++i) deep += R"({"id":)" + std::to_string(i + 1) + R"(,"list":[)";
    // Positions in the messages count from zero: /data/0/1 is the second item, the value, of the
    // first pair. Each message must also name the file passed to decode.
    struct Case {
        std::string text, needle;
    } cases[] = {
        {"", "offset"},
        {"{\"format\":\"trelvox-save\",", "offset"},
        {"[]", "expected an object"},
        {R"({"format":"other","version":1,"data":[]})", "not a trelvox save"},
        {R"({"format":"trelvox-save","version":2,"data":[]})", "unsupported version"},
        {R"({"format":"trelvox-save","version":1})", "missing data"},
        {R"({"format":"trelvox-save","version":1,"data":[["a",1.5]]})", "/data/0/1: untagged float"},
        {R"({"format":"trelvox-save","version":1,"data":[["a",{"ref":9}]]})", "unknown id"},
        {R"({"format":"trelvox-save","version":1,"data":[["a",{"id":1,"list":[{"id":1,"list":[]}]}]]})",
         "id used twice"},
        {R"({"format":"trelvox-save","version":1,"data":[["a",99999999999]]})", "out of range"},
        {R"({"format":"trelvox-save","version":1,"data":[["a"]]})", "[key, value] pair"},
        {R"({"format":"trelvox-save","version":1,"data":[["a",{"x":"f"}]]})", "odd hex"},
        {R"({"format":"trelvox-save","version":1,"data":[["a",{"q":1}]]})", "unknown tagged value"},
        {deep, "nested too deeply"},
    };
    for (const auto& c : cases) {
        try {
            SaveFormat::decode(c.text, "slot.save");
            ADD_FAILURE() << "accepted: " << c.text.substr(0, 80);
        } catch (const SaveFormatError& e) {
            std::string what = e.what();
            EXPECT_NE(what.find("slot.save"), std::string::npos) << what;
            EXPECT_NE(what.find(c.needle), std::string::npos) << what;
        }
    }
}

// The bound is on the encoded text: texts shared in memory are written out
// at each use, and escapes make a text longer than its bytes.
TEST(SaveFormat, ASaveLargerThanItsBoundIsRefusedWhenEncoded) {
    struct Case {
        const char* name;
        std::function<ValueMap()> make;
    };
    // The cases differ in how memory relates to text. Fifty keys with one text of 1000 bytes
    // encode to over 50000 characters, the same text inside one shared list is written once and
    // then referred to, and 1000 control bytes grow to 6000 characters.
    const Case cases[] = {
        {"one text shared by many keys",
         [] {
             ValueMap m;
             const Value text(std::string(1000, 'a'));
             for (int i = 0; i < 50; ++i) m.set("k" + std::to_string(i), text);
             return m;
         }},
        {"one list shared by many keys is written once",
         [] {
             ValueMap m;
             const Value list = Value::list({Value(std::string(1000, 'b'))});
             for (int i = 0; i < 50; ++i) m.set("k" + std::to_string(i), list);
             return m;
         }},
        {"control bytes escaped six times their size",
         [] {
             ValueMap m;
             m.set("ctl", Value(std::string(1000, '\x01')));
             return m;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ValueMap data = c.make();
        const std::string text = SaveFormat::encode(data);
        // The bound is inclusive: the exact size passes and one byte less fails. The last check
        // uses a tenth of the size, so the bound is passed long before the end of the text.
        EXPECT_EQ(SaveFormat::encode(data, text.size()), text) << "a save of exactly the bound is written";
        EXPECT_THROW(SaveFormat::encode(data, text.size() - 1), SaveTooLargeError);
        EXPECT_THROW(SaveFormat::encode(data, text.size() / 10), SaveTooLargeError);
    }
}

TEST(Clone, DeepCopyKeepsSharingAndDropsFunctions) {
    auto shared = std::make_shared<ValueList>(ValueList{Value(1)});
    auto obj = std::make_shared<Obj>();
    auto root = std::make_shared<ValueMap>();
    root->set("a", Value(shared));
    root->set("b", Value(shared));
    // The copy must point to itself here, not back to the original root.
    root->set("self", Value(root));
    root->set("fn", Value::function([](const ValueList&) { return Value(); }));
    root->set("obj", Value(obj));
    root->set("n", Value(2.5));
    Value copy = Utils::clone(Value(root));
    ASSERT_TRUE(copy.isMap());
    const ValueMap& c = *copy.mapRef();
    EXPECT_NE(copy.mapRef(), root);
    EXPECT_NE(c.get("a").listRef(), shared);
    EXPECT_EQ(c.get("a").listRef(), c.get("b").listRef());
    EXPECT_EQ(c.get("self").mapRef(), copy.mapRef());
    // A function cannot be copied, but its key stays with a null value, so the copy has the same
    // keys as the original. Objects are kept by reference, as the check on "obj" shows.
    EXPECT_TRUE(c.has("fn"));
    EXPECT_TRUE(c.get("fn").isNull());
    EXPECT_EQ(c.get("obj").objectRef(), obj);
    EXPECT_TRUE(c.get("n").isFloat());
    // Changing the original after the copy shows that the two lists are separate and not merely
    // unequal handles.
    shared->push_back(Value(2));
    EXPECT_EQ(c.get("a").listRef()->size(), 1u);
    // Each map holds itself through "self", so both are emptied by hand.
    root->clear();
    copy.mapRef()->clear();

    // Deep nesting is copied without recursion.
    Value deep = Value::list();
    Value cur = deep;
    // At this depth a copy that called itself for each level would exhaust the stack.
    for (int i = 0; i < 100000; ++i) {
        Value next = Value::list();
        cur.listRef()->push_back(next);
        cur = next;
    }
    Value deepCopy = Utils::clone(deep);
    EXPECT_NE(deepCopy.listRef(), deep.listRef());
    // Unwind both chains iteratively so destruction does not recurse either.
    for (Value* v : {&deep, &deepCopy}) {
        Value node = *v;
        *v = Value();
        while (node.isList() && !node.listRef()->empty()) {
            // The child is taken before its parent is cleared, which keeps the rest of the chain
            // alive. When node then moves on, the list it lets go is already empty, so each step
            // frees a single level.
            Value child = node.listRef()->front();
            node.listRef()->clear();
            node = child;
        }
    }
    EXPECT_TRUE(Utils::clone(Value(7)).isInt());
}

// Gives each test its own folder and a store registered as the one Utils works with. TearDown
// unregisters it so that a later test cannot reach it by accident.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { Utils::setSharedObjectStore(nullptr); }
    // A fresh store over the same folder: what the next run of the game sees.
    void open() {
        // Slots fetched from the previous store belong to it, so after calling this a test has to
        // ask getLocal again instead of using its old reference.
        store = std::make_shared<SharedObjectStore>(platform::storage::SaveStore(tmp.path() / "game"));
        Utils::setSharedObjectStore(store);
    }
    // Declared before the store so that it is destroyed after it, and the folder outlives the
    // store that works in it.
    TempFolder tmp;
    std::shared_ptr<SharedObjectStore> store;
};

TEST_F(StoreTest, RoundTripAfterReopening) {
    SharedObject& so = store->getLocal("mySave");
    EXPECT_EQ(&store->getLocal("mySave"), &so);  // the same store during a run
    ValueMap sample = sampleRecord();
    // The fields themselves, so that sharing across fields is on file too.
    for (const auto& [k, v] : sample) so.data->set(k, v);
    // And one field saved as a copy: sharing inside it survives the copy.
    auto inner = std::make_shared<ValueList>();
    // The same inner list twice: the copy must hold one new list in both positions.
    Utils::saveToSharedObject(so, "copied", Value::list({Value(inner), Value(inner)}));
    // The start value -1 tells a callback that never ran apart from one that reported false (0) or
    // true (1).
    int result = -1;
    Utils::flushSharedObject(so, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, 1);
    // Emptying the cycle after the flush does not reach the file: the reopened record is still
    // expected to contain it.
    breakCycles(*so.data);

    breakCycles(sample);
    open();
    SharedObject& again = store->getLocal("mySave");
    EXPECT_TRUE(again.loadError().empty());
    Value copied = again.data->get("copied");
    // Taken out because the record check compares the complete list of keys.
    again.data->remove("copied");
    ASSERT_TRUE(copied.isList());
    EXPECT_EQ(copied.listRef()->at(0).listRef(), copied.listRef()->at(1).listRef());
    // The test still holds inner, so its address cannot have been reused and a different pointer
    // means a different list.
    EXPECT_NE(copied.listRef()->at(0).listRef(), inner);
    expectSampleRecord(*again.data);
    // Loading copies too: changing what was loaded leaves the store alone.
    Value loaded = Utils::loadFromSharedObject(again, "list");
    // The stored list has two items, 1 and x, and must still have two after the loaded copy grows
    // to three.
    loaded.listRef()->push_back(Value(9));
    EXPECT_EQ(again.data->get("list").listRef()->size(), 2u);
    EXPECT_TRUE(Utils::loadFromSharedObject(again, "absent").isNull());
    breakCycles(*again.data);
}

TEST_F(StoreTest, SavedValuesAreCopies) {
    SharedObject& so = store->getLocal("s");
    auto list = std::make_shared<ValueList>(ValueList{Value(1)});
    // The copy is made when the value is saved, not when it is flushed, so the later push_back is
    // not seen. Loading copies again.
    Utils::saveToSharedObject(so, "l", Value(list));
    list->push_back(Value(2));
    Value back = Utils::loadFromSharedObject(so, "l");  // unflushed, same run
    EXPECT_EQ(back.toString(), "[1]");
    EXPECT_NE(back.listRef(), list);
}

// Having nothing to save counts as success, and no file appears for it. Leaving out the callback
// is allowed.
TEST_F(StoreTest, EmptyStoreFlushesTrueAndWritesNothing) {
    SharedObject& so = store->getLocal("empty");
    int result = -1;
    Utils::flushSharedObject(so, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, 1);
    Utils::flushSharedObject(so, nullptr);
    EXPECT_FALSE(store->files().exists("empty"));
}

// A write that fails on the writer's thread was handed over (the answer is
// the hand-over's) and is traced once the writer reports it; a slot that
// cannot be written is refused at the hand-over. The old save stays either way.
TEST_F(StoreTest, FailedWritesAreTracedAndTheOldSaveStays) {
    SharedObject& so = store->getLocal("mySave");
    Utils::saveToSharedObject(so, "level", Value(3));
    Utils::flushSharedObject(so, nullptr);
    store->waitForWrites();  // else the failing save would take its place before it began
    // A hook that returns false makes the write fail before the new file takes the place of the
    // old one.
    store->files().setBeforeRenameHook([](const fs::path&) { return false; });
    Utils::saveToSharedObject(so, "level", Value(4));
    {
        // Scoped to this block, so the next one counts its own messages from zero.
        TraceCapture trace;
        int result = -1;
        Utils::flushSharedObject(so, [&](bool ok) { result = ok; });
        EXPECT_EQ(result, 1) << "handed over";
        store->waitForWrites();
        ASSERT_EQ(trace.messages().size(), 1u);
        EXPECT_EQ(trace.messages()[0].rfind("Error: Failed to flush save file: ", 0), 0u) << trace.messages()[0];
        EXPECT_NE(trace.messages()[0].find("mySave.save"), std::string::npos);
        store->waitForWrites();
        EXPECT_EQ(trace.messages().size(), 1u) << "reported once";
    }
    // Taken out again so that the failure in the next block comes from the folder in the way and
    // not from the hook.
    store->files().setBeforeRenameHook(nullptr);
    {
        // A folder where the slot's file should be: refused before anything is handed over.
        SharedObject& other = store->getLocal("blocked");
        fs::create_directories(store->files().slotPath("blocked"));
        Utils::saveToSharedObject(other, "level", Value(5));
        TraceCapture trace;
        int result = -1;
        Utils::flushSharedObject(other, [&](bool ok) { result = ok; });
        EXPECT_EQ(result, 0);
        ASSERT_EQ(trace.messages().size(), 1u);
        EXPECT_NE(trace.messages()[0].find("is not a regular file"), std::string::npos) << trace.messages()[0];
    }
    open();
    // Neither the 4 that failed to be written nor an empty slot: the value of the first flush.
    EXPECT_EQ(store->getLocal("mySave").data->get("level").intValue(), 3);  // the old save is intact
}

// 100 keys sharing one 1 MB text encode to 100 MB, more than the reader takes
// (it would move the file aside and the game would start from its defaults):
// the flush is refused before anything is written, and said even in release
// mode; the last good save stays and is read back.
TEST_F(StoreTest, ASaveTheReaderWouldRefuseIsNeverWritten) {
    SharedObject& so = store->getLocal("mySave");
    Utils::saveToSharedObject(so, "level", Value(3));
    ASSERT_TRUE(so.flush().flushed);
    const Value text(std::string(1 << 20, 'x'));
    // 100 texts of 1048576 bytes make 104857600, well over the bound of 67108864, although the
    // pages are all set from one Value.
    for (int i = 0; i < 100; ++i) so.data->set("page" + std::to_string(i), text);
    ErrorCapture errors;
    int result = -1;
    Utils::flushSharedObject(so, [&](bool ok) { result = ok; });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(errors.errors().size(), 1u);
    const std::string& error = errors.errors()[0];
    EXPECT_EQ(error.rfind("Error: Failed to flush save file: Cannot write save file ", 0), 0u) << error;
    EXPECT_NE(error.find("mySave.save: the save would be larger than 67108864 bytes"), std::string::npos) << error;
    EXPECT_NE(error.find("the last save is kept"), std::string::npos) << error;

    std::set<std::string> files;
    for (auto& e : fs::directory_iterator(store->files().folder())) files.insert(e.path().filename().string());
    // Comparing the whole folder, not just the slot, also rules out leftover temporary files.
    EXPECT_EQ(files, std::set<std::string>{"mySave.save"}) << "nothing written beside it, nothing moved aside";
    open();
    SharedObject& again = store->getLocal("mySave");
    EXPECT_TRUE(again.loadError().empty()) << again.loadError();
    EXPECT_EQ(again.data->get("level").intValue(), 3);
    // A single field means that none of the pages reached the file.
    EXPECT_EQ(again.data->size(), 1u);
}

// The store is the only holder of what a save read back; lists and maps that
// hold themselves go with it.
TEST_F(StoreTest, ASaveWhoseListsHoldThemselvesIsFreed) {
    fs::create_directories(store->files().folder());
    {
        // The stream is a temporary, so the file is closed and complete when the statement ends,
        // before the store opens it. The list with id 1 contains itself, and the maps 2 and 3 hold
        // each other.
        std::ofstream(store->files().slotPath("loops"))
            << R"({"format":"trelvox-save","version":1,"data":[)"
            << R"(["self",{"id":1,"list":[{"ref":1},5]}],)"
            << R"(["pair",{"id":2,"map":[["next",{"id":3,"map":[["back",{"ref":2}]]}]]}])"
            << "]}";
    }
    // Weak pointers watch the values without keeping them alive; a shared one here would defeat
    // the test.
    std::weak_ptr<ValueList> self;
    std::weak_ptr<ValueMap> pair, root;
    {
        SharedObject& so = store->getLocal("loops");
        ASSERT_TRUE(so.loadError().empty()) << so.loadError();
        self = so.data->get("self").listRef();
        pair = so.data->get("pair").mapRef();
        root = so.data;
        ASSERT_EQ(self.lock()->at(0).listRef(), self.lock());
    }
    // Utils and the fixture each hold the store, so both have to let go before it is destroyed.
    Utils::setSharedObjectStore(nullptr);
    store.reset();
    EXPECT_TRUE(self.expired());
    EXPECT_TRUE(pair.expired());
    EXPECT_TRUE(root.expired());
}

// Builds a map with four situations: a list met twice without a cycle, a list that holds itself,
// the root holding itself, and a long chain closed at its far end. The first must stay as it is.
TEST(BreakCycles, DropsOnlyTheEntriesThatLeadBack) {
    auto root = std::make_shared<ValueMap>();
    auto shared = std::make_shared<ValueList>(ValueList{Value(1)});
    auto loop = std::make_shared<ValueList>();
    loop->push_back(Value(shared));
    loop->push_back(Value(loop));
    root->set("a", Value(shared));
    root->set("b", Value(shared));  // met twice, no cycle
    root->set("loop", Value(loop));
    root->set("root", Value(root));
    // A long chain whose end leads back to its start.
    auto deep = std::make_shared<ValueList>();
    auto tail = deep;
    // With its first list the chain has 1001 lists, and the last one points back to the first.
    for (int i = 0; i < 1000; ++i) {
        auto next = std::make_shared<ValueList>();
        tail->push_back(Value(next));
        tail = next;
    }
    tail->push_back(Value(deep));
    root->set("deep", Value(deep));
    std::weak_ptr<ValueList> weakTail = tail, weakDeep = deep;
    // With the local handles gone, only root keeps the chain alive, so the weak pointers show
    // whether breaking the cycle lost any of it.
    tail.reset();
    deep.reset();

    Utils::breakCycles(Value(root));
    EXPECT_EQ(root->get("a").listRef(), shared);
    EXPECT_EQ(root->get("b").listRef(), shared);
    EXPECT_EQ(shared->size(), 1u);
    // An entry that leads back becomes null instead of being removed, so the list keeps its size
    // and the other items keep their positions.
    ASSERT_EQ(loop->size(), 2u);
    EXPECT_EQ(loop->at(0).listRef(), shared);
    EXPECT_TRUE(loop->at(1).isNull());
    EXPECT_TRUE(root->get("root").isNull());
    // The far end of the chain is still reachable from root; only its link back to the start is
    // gone.
    ASSERT_FALSE(weakTail.expired());
    EXPECT_TRUE(weakTail.lock()->at(0).isNull());

    std::weak_ptr<ValueMap> weakRoot = root;
    std::weak_ptr<ValueList> weakLoop = loop;
    // Once no cycle is left, dropping these two handles is enough to free everything that was
    // reachable only through them.
    root.reset();
    loop.reset();
    EXPECT_TRUE(weakRoot.expired());
    EXPECT_TRUE(weakLoop.expired());
    EXPECT_TRUE(weakDeep.expired());
}

TEST_F(StoreTest, UnsavableValueFailsTheFlush) {
    ValueMap m;
    // A copy made by Utils::clone would turn the function into null, so the map has to reach the
    // encoder uncopied for this failure to happen.
    m.set("fn", Value::function([](const ValueList&) { return Value(); }));
    TraceCapture trace;
    int result = -1;
    Utils::saveMap(m, "pad", [&](bool ok) { result = ok; });  // saveMap does not copy
    EXPECT_EQ(result, 0);
    ASSERT_EQ(trace.messages().size(), 1u);
    EXPECT_NE(trace.messages()[0].find("a function"), std::string::npos);
}

TEST_F(StoreTest, CorruptFileIsReportedAndKeptAside) {
    fs::create_directories(store->files().folder());
    { std::ofstream(store->files().slotPath("mySave")) << R"({"format":"trelvox-save","version":1,"data":[["a",)"; }
    TraceCapture trace;
    SharedObject& so = store->getLocal("mySave");
    // The text ends inside its first entry, so there is no whole entry to keep.
    EXPECT_TRUE(so.data->empty());
    EXPECT_NE(so.loadError().find("offset"), std::string::npos) << so.loadError();
    ASSERT_EQ(trace.messages().size(), 1u);
    EXPECT_EQ(trace.messages()[0].rfind("Error: Failed to read save file: ", 0), 0u);
    EXPECT_EQ(so.keptAside().filename(), "mySave.save.corrupt-1");
    // Reads the file through the path the slot reports, which checks that the path leads to the
    // moved file.
    std::ifstream kept(so.keptAside());
    std::string keptText((std::istreambuf_iterator<char>(kept)), {});
    EXPECT_NE(keptText.find("trelvox-save"), std::string::npos);  // the bytes are kept, not replaced

    // loadMap does not call a corrupt store loaded.
    open();
    { std::ofstream(store->files().slotPath("_jc-pad")) << "garbage"; }
    ValueMap target;
    int result = -1;
    Utils::loadMap(target, "_jc-pad", [&](bool ok) { result = ok; });
    // A file that cannot be read is reported as false, whereas a slot that was never saved loads
    // as true with nothing added.
    EXPECT_EQ(result, 0);
}

// A file cut short keeps the entries before the cut: the store opens with
// them, the file is kept aside as it was, and one error names the file and
// what was read; the next save writes what the game then holds.
TEST_F(StoreTest, ADamagedFileOpensWithWhatReadsAndIsKeptAside) {
    ValueMap m;
    m.set("LevelNumber", Value(5));
    m.set("Langage", Value(1));
    m.set("MedalsPerLevel", Value::list({Value(3), Value(2)}));
    const std::string whole = SaveFormat::encode(m);
    // Cuts right after "[3", inside the list of the third entry, so the two entries before it are
    // whole.
    const std::string cut = whole.substr(0, whole.find("[3,2]") + 2);
    fs::create_directories(store->files().folder());
    { std::ofstream(store->files().slotPath("mySave")) << cut; }
    ErrorCapture errors;
    SharedObject& so = store->getLocal("mySave");
    EXPECT_EQ(so.data->get("LevelNumber"), Value(5));
    EXPECT_EQ(so.data->get("Langage"), Value(1));
    EXPECT_FALSE(so.data->has("MedalsPerLevel"));
    EXPECT_NE(so.loadError().find("offset"), std::string::npos) << so.loadError();
    ASSERT_EQ(errors.errors().size(), 1u);
    const std::string& error = errors.errors()[0];
    EXPECT_EQ(error.rfind("Error: Save file " + store->files().slotPath("mySave").string() +
                              " is damaged, 2 entries (LevelNumber, Langage) read from it: ",
                          0),
              0u)
        << error;
    EXPECT_NE(error.find("(kept as "), std::string::npos) << error;
    std::ifstream kept(so.keptAside());
    // The kept file must match byte for byte, including the part that could not be read.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), cut);

    // The unreadable file has been moved away, so the slot is free for a normal save, and that
    // save opens without an error.
    ASSERT_TRUE(so.flush().flushed);
    open();
    SharedObject& again = store->getLocal("mySave");
    EXPECT_TRUE(again.loadError().empty()) << again.loadError();
    EXPECT_EQ(again.data->get("LevelNumber"), Value(5));
}

TEST_F(StoreTest, UnreadableFileThatCannotMoveIsNeverOverwritten) {
    fs::create_directories(store->files().folder());
    { std::ofstream(store->files().slotPath("s")) << "bad"; }
    // Once the file is in place, any rename in the folder fails: the file
    // stays, unreadable, and must survive a flush.
    fs::permissions(store->files().folder(), fs::perms::owner_read | fs::perms::owner_exec);
    // Permission bits do not hold back root, so the body runs through this helper and first
    // confirms that the folder really refuses new names.
    trelvox::testing::expectAsOrdinaryUser(tmp.path(), [&] {
        ASSERT_NE(::access(store->files().folder().c_str(), W_OK), 0) << "the folder takes no new names";
        TraceCapture trace;
        SharedObject& so = store->getLocal("s");
        Utils::saveToSharedObject(so, "x", Value(1));
        // The flush must fail even though the value itself can be saved: writing would destroy the
        // only copy of a file that could not be moved aside.
        auto r = so.flush();
        EXPECT_FALSE(r.flushed);
        EXPECT_NE(r.message.find("not overwritten"), std::string::npos) << r.message;
        std::ifstream kept(store->files().slotPath("s"));
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), {}), "bad");
    });
    // Write permission comes back so that the temporary folder can be cleaned up.
    fs::permissions(store->files().folder(), fs::perms::owner_all);
}

TEST_F(StoreTest, SaveMapThenLoadMap) {
    ValueMap pad;
    pad.set("up", Value("button 1"));
    pad.set("down", Value(12));
    int saved = -1, loaded = -1;
    std::string hostile = "_jc-../../Evil Pad/1";  // a gamepad's own name
    Utils::saveMap(pad, hostile, [&](bool ok) { saved = ok; });
    EXPECT_EQ(saved, 1);
    // Finding nothing but "game" here shows that the slashes and dots in the name did not lead the
    // save out of its folder.
    for (auto& e : fs::directory_iterator(tmp.path())) EXPECT_EQ(e.path().filename(), "game");

    open();
    ValueMap into;
    // Loading merges into the map: "up" is replaced, "down" is added, and "other", which the save
    // lacks, stays.
    into.set("other", Value(true));
    into.set("up", Value("old"));
    Utils::loadMap(into, hostile, [&](bool ok) { loaded = ok; });
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(into.get("up").text(), "button 1");
    EXPECT_EQ(into.get("down").intValue(), 12);
    EXPECT_TRUE(into.get("other").boolValue());

    ValueMap none;
    loaded = -1;
    Utils::loadMap(none, "never-saved", [&](bool ok) { loaded = ok; });
    EXPECT_EQ(loaded, 1);
    EXPECT_TRUE(none.empty());
    // An empty slot name is refused with an exception instead of being mapped to a file.
    EXPECT_THROW(store->getLocal(""), ScriptText);
}

// Neither slot is flushed separately, and the one read back after reopening is the second to have
// been opened.
TEST_F(StoreTest, FlushAllWritesEveryOpenedStore) {
    Utils::saveToSharedObject(store->getLocal("a"), "v", Value(1));
    Utils::saveToSharedObject(store->getLocal("b"), "v", Value(2));
    EXPECT_TRUE(store->flushAll());
    open();
    EXPECT_EQ(store->getLocal("b").data->get("v").intValue(), 2);
}

TEST(EmbeddedResources, FlatNamesAndExactLookup) {
    EXPECT_EQ(Utils::getFlatName("config/game-config.json"), "config_game_config_json");
    // Slash, dash and dot each become one underscore, so two dots in a row give two underscores.
    EXPECT_EQ(Utils::getFlatName("a-b.c/d..e"), "a_b_c_d__e");
    // Static storage lets the text outlive the test, whether or not the registry makes its own
    // copy.
    static const char text[] = "{\"x\":1}";
    Utils::registerEmbedded("config_game_config_json", text);
    EXPECT_EQ(Utils::getConfigText("config/game-config.json"), std::string(text));
    // Lookup goes by the flat name, so two paths that flatten alike find the same resource. Letter
    // case is kept, which is why the capitalised path finds nothing.
    EXPECT_EQ(Utils::getConfigText("config/game_config-json"), std::string(text));  // same flat name
    EXPECT_FALSE(Utils::getConfigText("Config/Game-Config.json").has_value());
    EXPECT_FALSE(Utils::getConfigBytes("config/missing.txt").has_value());
}

TEST(LocalFiles, ConfinedToTheGameAndSaveFolders) {
    TempFolder tmp;
    fs::create_directories(tmp.path() / "game" / "assets");
    fs::create_directories(tmp.path() / "save");
    { std::ofstream(tmp.path() / "game" / "assets" / "a.txt") << "game file"; }
    { std::ofstream(tmp.path() / "save" / "shot.png") << "saved"; }
    { std::ofstream(tmp.path() / "secret") << "outside"; }
    // Reading tries both folders: a.txt exists only under the first and shot.png only under the
    // second.
    Utils::setLocalFolders((tmp.path() / "game").string(), (tmp.path() / "save").string());
    EXPECT_EQ(Utils::loadText("assets/a.txt"), "game file");
    EXPECT_EQ(Utils::loadBytes("shot.png"), "saved");
    EXPECT_EQ(Utils::loadBytes("missing.bin"), "");
    TraceCapture trace;
    // Covers a step upwards, a path that enters a folder before climbing out, an absolute path, an
    // empty one, and one with a zero byte inside, where C functions would see just "a".
    for (const std::string& bad :
         std::vector<std::string>{"../secret", "assets/../../secret", (tmp.path() / "secret").string(), std::string(""),
                                  std::string("a\0b", 3)}) {
        EXPECT_EQ(Utils::resolveLocalPath(bad), "") << bad;
        EXPECT_EQ(Utils::loadText(bad), "") << bad;
    }
    EXPECT_EQ(Utils::loadBytes("assets"), "");  // a folder reads as nothing
    // The folders are set by a static call and outlast the test, so later tests get the working
    // folder back.
    Utils::setLocalFolders(".", "");
}

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"

TEST(LocalFiles, ImagesRoundTripThroughTheSaveFolder) {
    TempFolder tmp;
    fs::create_directories(tmp.path() / "game");
    // The save folder does not exist yet, so saveImage has to create it along with "shots".
    Utils::setLocalFolders((tmp.path() / "game").string(), (tmp.path() / "save").string());
    platform::display::BitmapData bmp(3, 2, true, 0x00000000);
    // Four different byte values, so a swapped channel or a lost alpha would show up in the
    // comparison.
    bmp.setPixel32(1, 1, 0x80FF2010);
    EXPECT_TRUE(Utils::saveImage(bmp, "shots/one.png"));
    EXPECT_TRUE(fs::exists(tmp.path() / "save" / "shots" / "one.png"));
    auto back = Utils::loadBitmapData("shots/one.png");
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width(), 3);
    EXPECT_EQ(back->getPixel32(1, 1), 0x80FF2010u);

    TraceCapture trace;
    EXPECT_FALSE(Utils::saveImage(bmp, "../escape.png"));
    EXPECT_FALSE(Utils::saveImage(bmp, (tmp.path() / "abs.png").string()));
    EXPECT_FALSE(fs::exists(tmp.path() / "escape.png"));
    { std::ofstream(tmp.path() / "game" / "fake.png") << "not a png"; }
    EXPECT_EQ(Utils::loadBitmapData("fake.png"), nullptr);
    EXPECT_EQ(Utils::loadBitmapData("missing.png"), nullptr);
    // Two refused saves and two failed loads each leave at least one message.
    EXPECT_GE(trace.messages().size(), 4u);

    // Static for the same reason as the embedded text: the registered bytes may be looked up after
    // this test has ended.
    static std::string png;
    auto bytes = bmp.encodePng();
    png.assign(bytes.begin(), bytes.end());
    Utils::registerEmbedded("img_logo_png", png);
    Utils::registerEmbedded("img_bad_png", "nope");
    auto bitmap = Utils::getConfigBitmap("img/logo.png");
    ASSERT_TRUE(bitmap);
    ASSERT_TRUE(bitmap->bitmapData());
    EXPECT_EQ(bitmap->bitmapData()->getPixel32(1, 1), 0x80FF2010u);
    // Bytes that are no image and a name that was never registered both give null, so a caller
    // needs a single check.
    EXPECT_EQ(Utils::getConfigBitmap("img/bad.png"), nullptr);
    EXPECT_EQ(Utils::getConfigBitmap("img/none.png"), nullptr);
    Utils::setLocalFolders(".", "");
}
