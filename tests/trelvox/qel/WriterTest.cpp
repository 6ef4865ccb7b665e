/*
 * Writes QEL data with QelWriter and reads it back to check that both sides agree on the layout,
 * then uses checkQelData to walk whole files for cycles, depth and excessive expansion. The order
 * of calls matters: a list or record is given its space with allocateNew, then filled, then linked
 * from the root or another value by its address, and finish() turns the result into bytes. After
 * that the writer accepts no more allocations. The last test builds a type table by hand and has a
 * reader take its typecodes and field offsets from the file instead of from the compiled types.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Thrown.h"

#include <limits>

#include "trelvox/base/ScriptText.h"
#include "trelvox/qel/core/header/HeaderRecords.h"
#include "trelvox/qel/io/QelDynamicHelper.h"
#include "trelvox/qel/io/QelListBase.h"
#include "trelvox/qel/io/QelReader.h"
#include "trelvox/qel/io/QelWalker.h"
#include "trelvox/qel/io/QelWriter.h"
#include "QelTestBytes.h"

namespace trelvox::qel::io {
namespace {

using core::QelTypes;
using core::header::QelFieldInfo;
using core::header::QelTypeInfo;
using testing::HashedSet;
using testing::hashedSet;
using ::testing::HasSubstr;
using testing::readerOf;

using trelvox::testing::thrownText;

TEST(QelWriter, WritesHeaderStringTableAndRoot) {
    auto w = std::make_shared<QelWriter>(hashedSet());
    auto list = std::make_shared<QelIntList>(w);
    // Space for the header is reserved when the writer is created, so the first allocation lands
    // at 24. The count is fixed here, and each writeInt then fills one element and moves on.
    int32_t block = list->allocateNew(2);
    list->writeInt(7);
    list->writeInt(-8);
    w->setRoot(base::Value(base::ObjectRef(list)));
    // Interning the same text twice gives the same index, so the file stores it once and the table
    // below has two entries, not three.
    EXPECT_EQ(w->internString("same"), w->internString("same"));
    auto bytes = w->finish();

    auto reader = readerOf(bytes);
    const auto& b = reader->getData();
    EXPECT_EQ(reader->readInt(0), 1);
    EXPECT_EQ(uint32_t(reader->readInt(4)), HashedSet::kHash);
    EXPECT_EQ(reader->readInt(8), 0);
    EXPECT_EQ(reader->readInt(16), 4);  // root: a list
    EXPECT_EQ(reader->readInt(20), block);
    EXPECT_EQ(block, 24);
    EXPECT_EQ(reader->readInt(block), 2);
    EXPECT_EQ(reader->readInt(block + 4), 1);
    // Entry 0 is reserved for the empty text. A string field that was left at zero therefore reads
    // as "".
    EXPECT_EQ(reader->getStringCount(), 2);  // "" first, then "same"
    EXPECT_EQ(reader->getString(0), "");
    EXPECT_EQ(reader->getString(1), "same");
    // Header and list end at 24 + 8 + 2 * 4 = 40, so whatever lies beyond is the string table
    // added by finish().
    EXPECT_GT(b.size(), 40u);

    auto root = reader->getRoot().as<QelIntList>();
    ASSERT_TRUE(root);
    EXPECT_EQ(root->readInt(), 7);
    EXPECT_EQ(root->readInt(), -8);
}

TEST(QelWriter, DynamicValuesRoundTrip) {
    auto w = std::make_shared<QelWriter>(hashedSet());
    auto values = std::make_shared<QelDynamicList>(w);
    // Six elements are reserved to match the six values in the loop below. The record gets its own
    // space after the list and is stored in it as an address, so it has to be allocated before it
    // is written.
    values->allocateNew(6);
    auto info = std::make_shared<QelFieldInfo>(w);
    info->allocateNew();
    info->setName("n");
    info->setFieldAddress(3);
    for (const base::Value& v : {base::Value(true), base::Value(-3), base::Value(0.5), base::Value("t\xC3\xA9xt"),
                                 base::Value(), base::Value(base::ObjectRef(info))})
        values->writeObject(v);
    w->setRoot(base::Value(base::ObjectRef(values)));
    auto reader = readerOf(w->finish());
    auto list = reader->getRoot().as<QelDynamicList>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->length(), 6);
    EXPECT_TRUE(list->readObject().boolValue());
    // Values must be read in the order they were written, as each readObject moves the cursor on.
    EXPECT_EQ(list->readObject().intValue(), -3);
    EXPECT_EQ(list->readObject().floatValue(), 0.5);
    EXPECT_EQ(list->readObject().text(), "t\xC3\xA9xt");
    EXPECT_TRUE(list->readObject().isNull());
    auto back = list->readObject().as<QelFieldInfo>();
    ASSERT_TRUE(back);
    EXPECT_EQ(back->getName(), "n");
    EXPECT_EQ(back->getType(), "");  // unset strings read as the empty text
    EXPECT_EQ(back->getFieldAddress(), 3);
    // The walker visits everything reachable from the root and reports nothing, so the file is
    // sound as a whole and not just in the values read above.
    EXPECT_EQ(checkQelData(hashedSet(), reader->getData(), "w.qel"), std::nullopt);
}

TEST(QelWriter, RefusesWritesOutsideItsDataAndUnknownTypes) {
    auto w = std::make_shared<QelWriter>(hashedSet());
    // A new writer owns just the 24 header bytes. An int at 22 would reach to 26, so a write that
    // starts inside but ends outside is refused as well.
    EXPECT_THAT(thrownText([&] { w->writeInt(22, 1); }), HasSubstr("outside the allocated data"));
    EXPECT_THAT(thrownText([&] { w->writeInt(-1, 1); }), HasSubstr("outside the allocated data"));
    core::ComposedType stranger("Stranger");
    // The set answers 0 for an unknown type, the code of boolean, so the writer has to detect the
    // stranger itself or it would store a wrong type.
    EXPECT_THAT(thrownText([&] { w->writeTypecode(0, &stranger); }), HasSubstr("type Stranger is not in the type set"));
    EXPECT_THAT(thrownText([&] { w->allocate(-1); }), HasSubstr("can't allocate -1 bytes"));
    w->finish();
    EXPECT_THAT(thrownText([&] { w->allocate(4); }), HasSubstr("is finished"));
}

// Values are narrowed from double to four bytes. Converting a double beyond the float range is
// undefined in C++, so the writer must handle it explicitly, and the sign has to survive.
TEST(QelWriter, FloatsBeyondTheFloatRangeBecomeInfinities) {
    auto w = std::make_shared<QelWriter>(hashedSet());
    int32_t at = w->allocate(12);
    w->writeFloat(at, 1e300);
    w->writeFloat(at + 4, -1e300);
    w->writeFloat(at + 8, 0.1);
    EXPECT_EQ(w->readFloat(at), std::numeric_limits<double>::infinity());
    EXPECT_EQ(w->readFloat(at + 4), -std::numeric_limits<double>::infinity());
    // 0.1 has no exact float form, so what comes back is the nearest float widened to double,
    // which differs from 0.1.
    EXPECT_EQ(w->readFloat(at + 8), double(0.1f));
}

TEST(QelWalker, FindsCyclesThroughNestedLists) {
    auto w = std::make_shared<QelWriter>(hashedSet());
    auto outer = std::make_shared<QelDynamicList>(w);
    int32_t block = outer->allocateNew(1);
    // The element stores the list's own address, so following it leads back to the block being
    // visited. The fault names that block's offset.
    outer->writeObject(base::Value(base::ObjectRef(outer)));  // the list holds itself
    w->setRoot(base::Value(base::ObjectRef(outer)));
    auto bytes = w->finish();
    auto fault = checkQelData(hashedSet(), bytes, "cycle.qel");
    ASSERT_TRUE(fault);
    EXPECT_THAT(*fault, HasSubstr("cycle.qel: malformed QEL data at offset " + std::to_string(block) +
                                  ": cyclic list or record"));
}

// A chain of 200 lists, each holding the next, with no address repeated. Nothing is wrong with it
// but its depth, so the limit of 128 is what must stop the walk, before recursion can use up the
// stack.
TEST(QelWalker, FindsOverDeepNesting) {
    auto w = std::make_shared<QelWriter>(hashedSet());
    std::vector<std::shared_ptr<QelDynamicList>> lists;
    for (int i = 0; i < 200; ++i) {
        lists.push_back(std::make_shared<QelDynamicList>(w));
        lists.back()->allocateNew(1);
    }
    // All lists were allocated in the loop before, so the address of the next one is known when it
    // is stored. The last list has no successor and gets a plain int.
    for (int i = 0; i + 1 < 200; ++i)
        lists[std::size_t(i)]->writeObject(base::Value(base::ObjectRef(lists[std::size_t(i) + 1])));
    lists.back()->writeObject(base::Value(1));
    w->setRoot(base::Value(base::ObjectRef(lists.front())));
    auto fault = checkQelData(hashedSet(), w->finish(), "deep.qel");
    ASSERT_TRUE(fault);
    EXPECT_THAT(*fault, HasSubstr("nested deeper than 128 levels"));
}

// Neither the cycle check nor the depth limit catches this, as no path repeats an address or goes
// deeper than 21 lists. The walker needs a bound on its total work, measured against the size of
// the file.
TEST(QelWalker, StopsDataThatExpandsBeyondItsSize) {
    // Twenty levels of a list holding the next list twice: 2^20 paths over a
    // few hundred bytes, without any cycle.
    auto w = std::make_shared<QelWriter>(hashedSet());
    std::vector<std::shared_ptr<QelDynamicList>> lists;
    for (int i = 0; i < 21; ++i) {
        lists.push_back(std::make_shared<QelDynamicList>(w));
        // The last list is empty and ends every path. The others take 8 + 2 * 8 = 24 bytes each,
        // so all 21 blocks need 488 bytes.
        lists.back()->allocateNew(i == 20 ? 0 : 2);
    }
    for (int i = 0; i < 20; ++i) {
        lists[std::size_t(i)]->writeObject(base::Value(base::ObjectRef(lists[std::size_t(i) + 1])));
        lists[std::size_t(i)]->writeObject(base::Value(base::ObjectRef(lists[std::size_t(i) + 1])));
    }
    w->setRoot(base::Value(base::ObjectRef(lists.front())));
    auto fault = checkQelData(hashedSet(), w->finish(), "bomb.qel");
    ASSERT_TRUE(fault);
    EXPECT_THAT(*fault, HasSubstr("data expands far beyond the file's size"));
}

TEST(StoredTypeInformation, NumbersTypesByTheFilesTable) {
    // A file describing two types: "integer" and a record "Pair" of two ints
    // stored in the opposite order of a compiled Pair.
    auto w = std::make_shared<QelWriter>(hashedSet());
    // Four bytes for the count and two field records of twelve bytes each, stored inline one after
    // the other.
    int32_t fieldList = w->allocate(4 + 24);
    w->writeInt(fieldList, 2);
    QelFieldInfo f(w);
    // One object serves for both records: setAddress moves it, and the setters then write at the
    // new place. The second record begins at 4 + 12 = 16.
    f.setAddress(fieldList + 4);
    f.setName("a");
    f.setType("integer");
    // Field a is put at 4 and b at 0, the reverse of their order in the compiled type further
    // down.
    f.setFieldAddress(4);
    f.setAddress(fieldList + 16);
    f.setName("b");
    f.setType("integer");
    f.setFieldAddress(0);
    QelTypeInfo integer(w), pair(w);
    integer.allocateNew();
    integer.setName("integer");
    integer.setSize(4);
    pair.allocateNew();
    pair.setName("Pair");
    pair.setFieldsPointer(fieldList);
    pair.setSize(8);
    // The type table is a count followed by the addresses of the type records. A type's position
    // in it is its code in this file: 0 for integer and 1 for Pair.
    int32_t table = w->allocate(12);
    w->writeInt(table, 2);
    w->writeInt(table + 4, integer.getAddress());
    w->writeInt(table + 8, pair.getAddress());
    // The header must point to the table before finish() is called, as this is how the reader
    // finds it.
    w->getHeader().setTypeTablePointer(table);
    int32_t list = w->allocate(16);  // a list of one Pair, typecode 1 in the stored table
    w->writeInt(list, 1);
    w->writeInt(list + 4, 1);
    // By the stored offsets the first int is b and the second is a, so this Pair has a = 10 and b
    // = 20.
    w->writeInt(list + 8, 20);
    w->writeInt(list + 12, 10);
    auto bytes = w->finish();

    auto reader = std::make_shared<QelReader>(hashedSet(), true, true);
    reader->readData(bytes, "stored.qel");
    ASSERT_EQ(reader->getTypeTable().size(), 2u);
    // A stored name that matches a primitive resolves to the built-in object, so comparing type
    // pointers still works on such a file.
    EXPECT_EQ(reader->getTypeTable()[0], QelTypes::INTEGER);
    auto* stored = dynamic_cast<const core::ComposedType*>(reader->getTypeTable()[1]);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->getName(), "Pair");
    EXPECT_EQ(stored->getFields()[0]->getType(), QelTypes::INTEGER);

    QelIntList cursor(reader);
    cursor.setAddress(list);
    // Eight bytes shows that code 1 was looked up in the file's table. In the set's own numbering
    // 1 is integer, with a size of 4.
    EXPECT_EQ(cursor.getElementSize(), 8);

    core::ComposedType compiled("Pair");
    auto* a = compiled.createField("a", QelTypes::INTEGER);
    auto* b = compiled.createField("b", QelTypes::INTEGER);
    auto* c = compiled.createField("c", QelTypes::INTEGER);
    // Fields are matched by name and take over the stored offsets in place: a moves from 0 to 4
    // and b from 4 to 0. The compiled type itself is changed, so it fits this file's layout from
    // here on.
    reader->reconfigureComposition(compiled);
    EXPECT_EQ(a->getAddress(), 4);
    EXPECT_EQ(b->getAddress(), 0);
    EXPECT_EQ(c->getAddress(), 8);  // not stored: keeps its offset
    // A type rebuilt from the file knows its layout but has no class behind it, so it can describe
    // data but not create objects.
    EXPECT_EQ(thrownText([&] { stored->createInstance(reader); }), "Can't create an instance of type Pair");
}

}  // namespace
}  // namespace trelvox::qel::io
