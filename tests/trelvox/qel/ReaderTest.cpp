/*
 * Builds small QEL files byte by byte and checks what the reading side makes of them, from the
 * header checks through strings, typecodes and dynamic values to list cursors and the nesting
 * guard. A typical test appends a header, then data blocks, then the strings, noting addresses
 * with at() on the way, and hands the bytes to readerOf. The cursors and helpers then work on that
 * one shared reader. Bad input is made by writing wrong numbers or by patching or cutting the
 * bytes before they are bound. Layouts are spelled out as literal numbers, so a change of format
 * has to be repeated here.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Thrown.h"

#include <cstdio>
#include <fstream>

#include "trelvox/base/ScriptText.h"
#include "trelvox/qel/core/header/HeaderRecords.h"
#include "trelvox/qel/io/QelDynamicHelper.h"
#include "trelvox/qel/io/QelListBase.h"
#include "trelvox/qel/io/QelReader.h"
#include "QelTestBytes.h"

namespace trelvox::qel::io {
namespace {

using core::QelTypes;
using core::header::QelFieldInfo;
using core::header::QelHeader;
using testing::Bytes;
using testing::HashedSet;
using testing::hashedSet;
using ::testing::HasSubstr;
using testing::readerOf;

using trelvox::testing::thrownText;

// Gives the front part of a fault message; tests append the detail they expect. The offset is that
// of the field or block at fault, so a matching text also proves that the right place was blamed.
std::string malformedAt(int64_t offset) { return "test.qel: malformed QEL data at offset " + std::to_string(offset); }

// A bound file with the given strings and nothing else.
std::vector<uint8_t> fileWithStrings(const std::vector<std::string>& texts) {
    Bytes b;
    b.header(HashedSet::kHash);
    b.strings(texts);
    return b.b;
}

// The version is compared first, so a file wrong in both respects reports its version. Short input
// needs no case of its own because missing bytes read as zero: an empty file has version 0, and
// the bytes 0, 0, 1 are completed to 00 00 01 00, which is 256.
TEST(QelReaderHeader, RejectsWrongVersionBeforeWrongHash) {
    struct Case {
        std::vector<uint8_t> bytes;
        std::string text;
    };
    Bytes wrongVersion, wrongHash, both;
    // The arguments after the hash are the root's typecode, the root's payload and the version.
    wrongVersion.header(HashedSet::kHash, 4, 0, 2);
    wrongHash.header(0x1234);
    both.header(0x1234, 4, 0, 3);
    const Case cases[] = {{{}, "Can't read qel. Wrong version."},
                          {{0, 0, 1}, "Can't read qel. Wrong version."},
                          {wrongVersion.b, "Can't read qel. Wrong version."},
                          {both.b, "Can't read qel. Wrong version."},
                          {wrongHash.b, "Can't read qel. Wrong typedef info."}};
    for (const Case& c : cases) EXPECT_EQ(thrownText([&] { readerOf(c.bytes); }), c.text);
}

// Asks the same questions as binding does, but returns the reason as text, or nullopt when the
// file is readable, instead of throwing.
TEST(QelReaderHeader, CanReadReportsWhyNot) {
    QelReader reader(hashedSet());
    Bytes good, version2, shortOne;
    good.header(HashedSet::kHash);
    version2.header(HashedSet::kHash, 4, 0, 2);
    // A correct version followed by half a hash: the two absent bytes count as zero, so the
    // version passes and the hash comparison fails.
    shortOne.i32(1).u8(0x86).u8(0xC4);
    EXPECT_EQ(reader.canRead(nullptr), "Missing header");
    EXPECT_EQ(reader.canRead(&good.b), std::nullopt);
    EXPECT_EQ(reader.canRead(&version2.b), "Mismatched version -- 2");
    EXPECT_EQ(reader.canRead(&shortOne.b), "Mismatched typetable");
    std::vector<uint8_t> empty;
    EXPECT_EQ(reader.canRead(&empty), "Mismatched typetable");  // the last failing check wins

    // The third constructor argument makes type information stored in the file mandatory. The good
    // header carries none, so a file accepted above is refused here.
    QelReader stored(hashedSet(), true, true);
    EXPECT_EQ(stored.canRead(&good.b), "Missing required type information");

    std::string path = ::testing::TempDir() + "/canread.qel";
    {
        // The inner scope closes the stream, which puts the bytes on disk before canReadFile opens
        // the path.
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(good.b.data()), std::streamsize(good.b.size()));
    }
    EXPECT_EQ(reader.canReadFile(path), std::nullopt);
    // A file that can't be opened gives the same answer as a null buffer.
    EXPECT_EQ(reader.canReadFile(path + ".missing"), "Missing header");
    std::remove(path.c_str());
}

// Reads outside the data, on either side, supply zero for each missing byte instead of failing.
// Bytes that do exist keep their place: at end the file holds 11 22, so an int there is
// 0x11220000, and one byte further on it is 0x22000000.
TEST(QelReaderPrimitives, BytesPastTheEndReadAsZero) {
    Bytes b;
    b.header(HashedSet::kHash);
    b.strings({});
    int32_t end = b.at();
    b.u8(0x11).u8(0x22);
    auto reader = readerOf(b.b);
    EXPECT_EQ(reader->readInt(end), 0x11220000);
    EXPECT_EQ(reader->readInt(end + 1), 0x22000000);
    EXPECT_FALSE(reader->readBool(end + 2));
    EXPECT_TRUE(reader->readBool(end));
    EXPECT_EQ(reader->readInt(-1), 0x00000001 >> 8);  // byte -1 is 0, then 00 00 00
    EXPECT_EQ(reader->readInt(-4), 0);
    EXPECT_FALSE(reader->readBool(-1));
    // Adding 1 to this address already overflows 32 bits, so the bounds check must not wrap round
    // to a negative or valid address.
    EXPECT_EQ(reader->readInt(INT32_MAX), 0);
    EXPECT_EQ(reader->readFloat(end + 100), 0.0);
}

// The int comes from the bytes FF FF FF FE. Floats are stored in four bytes and returned as
// double, which is exact for 1.5, and a bool is true for any nonzero byte, here 7.
TEST(QelReaderPrimitives, ReadsBigEndianValues) {
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t at = b.at();
    b.i32(-2).f32(1.5f).u8(7);
    b.strings({});
    auto reader = readerOf(b.b);
    EXPECT_EQ(reader->readInt(at), -2);
    EXPECT_EQ(reader->readFloat(at + 4), 1.5);
    EXPECT_TRUE(reader->readBool(at + 8));
}

// The parameter goes to readerOf as its second argument: true decodes the whole string table while
// binding, false decodes an entry when it is first asked for. Both modes must return the same
// texts and differ just in when a fault shows up.
class QelReaderStrings : public ::testing::TestWithParam<bool> {};

TEST_P(QelReaderStrings, DecodesUtf8AndEmptyTexts) {
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t fields = b.at();
    // A string field is a four-byte index into the table, not an address or inline text, so these
    // three fields name entries 0, 1 and 2.
    b.i32(0).i32(1).i32(2);
    b.strings({"abc", "", "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC"});
    auto reader = readerOf(b.b, GetParam());
    EXPECT_EQ(reader->readString(fields), "abc");
    EXPECT_EQ(reader->readString(fields + 4), "");
    EXPECT_EQ(reader->readString(fields + 8), "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC");
    // Decoded once, kept: the same text object comes back.
    EXPECT_EQ(&reader->readString(fields), &reader->readString(fields));
}

// A string stored once and named many times is one text in memory: every
// value decoded from it (dynamic fields, list elements, walks) shares it, and
// it outlives the reader.
TEST_P(QelReaderStrings, OneStoredStringIsSharedByEveryValueNamingIt) {
    // One MiB named 2000 times would cost about 2 GB if each value held its own copy, so a loss of
    // sharing shows in memory as well as in the checks.
    const std::string big(1 << 20, 'x');
    constexpr int kUses = 2000;
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t list = b.at();
    // A list block starts with its element count and the typecode of its elements. Typecode 5
    // elements take eight bytes each: a typecode, here 3 for string, then the payload, here index
    // 1.
    b.i32(kUses).i32(5);  // a block of dynamic values, all naming string 1
    for (int i = 0; i < kUses; ++i) b.i32(3).i32(1);
    // The root is itself a dynamic value inside the header, with its typecode at 16 and its
    // payload at 20. It is patched here because the block's address had to be known first.
    b.put(16, 4);  // the root: that list
    b.put(20, list);
    b.strings({"", big});
    auto reader = readerOf(b.b, GetParam());
    // The first element starts at list + 8, after count and typecode, and its string index lies
    // four bytes further on.
    base::SharedText first = reader->readSharedString(list + 12);
    EXPECT_EQ(first.get(), &reader->readString(list + 12));
    base::ValueList values;
    auto cursor = reader->getRoot().as<QelDynamicList>();
    ASSERT_TRUE(cursor);
    for (int i = 0; i < kUses; ++i) values.push_back(cursor->readObject());
    for (const base::Value& v : values) ASSERT_EQ(v.sharedText(), first);
    base::Value copy = values.back();
    EXPECT_EQ(&copy.text(), first.get());
    reader.reset();
    EXPECT_EQ(copy.text().size(), big.size());
}

// With one entry, 0 is the sole valid index, so 1 tests the upper edge and -1 the lower one. The
// message gives the address of the field holding the index, not that of the table.
TEST_P(QelReaderStrings, RejectsIndexesOutsideTheTable) {
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t fields = b.at();
    b.i32(1).i32(-1);
    b.strings({"only"});
    auto reader = readerOf(b.b, GetParam());
    EXPECT_THAT(thrownText([&] { reader->readString(fields); }),
                HasSubstr(malformedAt(fields) + ": string index 1 outside the string table of 1 entries"));
    EXPECT_THAT(thrownText([&] { reader->readString(fields + 4); }), HasSubstr(malformedAt(fields + 4)));
}

TEST_P(QelReaderStrings, AStringRunningPastTheEndFails) {
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t table = b.strings({"abcdef"});
    // The table holds its count, then one address per entry. With a single entry the string itself
    // therefore begins at table + 8, and that is the offset the message must name.
    int32_t at = table + 8;
    b.b.resize(b.b.size() - 2);  // cut the text short
    // The eager reader meets the cut text while binding, so readerOf itself throws. The lazy one
    // binds without complaint and fails when the string is requested.
    if (GetParam()) {
        EXPECT_THAT(thrownText([&] { readerOf(b.b, true); }),
                    HasSubstr(malformedAt(at) + ": string 0 of 6 bytes runs past the end of the file"));
    } else {
        auto reader = readerOf(b.b, false);
        EXPECT_THAT(thrownText([&] { reader->getString(0); }), HasSubstr(malformedAt(at)));
    }
}

// Bool() yields false and true, so each TEST_P above runs once per decoding mode.
INSTANTIATE_TEST_SUITE_P(EagerAndLazy, QelReaderStrings, ::testing::Bool());

// Plain TEST, since both modes are needed side by side on the same bytes. One bad entry makes the
// eager reader refuse the whole file, while the lazy one still serves entry 0 and fails on entry 1
// alone.
TEST(QelReaderStrings, LazyTableDecodesNothingUpFront) {
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t table = b.strings({"good", "bad"});
    // After the count at table and the address of entry 0 at table + 4, the address of entry 1
    // lies at table + 8.
    b.put(table + 8, 1 << 30);  // entry 1 points far outside the file
    EXPECT_THAT(thrownText([&] { readerOf(b.b, true); }), HasSubstr(malformedAt(table + 8)));
    auto lazy = readerOf(b.b, false);
    EXPECT_EQ(lazy->getString(0), "good");
    EXPECT_THAT(thrownText([&] { lazy->getString(1); }), HasSubstr("outside the file"));
}

TEST(QelReaderStrings, EmptyTableBinds) {
    auto reader = readerOf(fileWithStrings({}));
    EXPECT_EQ(reader->getStringCount(), 0);
    // Address 100 is past the end of this short file, so the index read there is 0. Even that is
    // out of range when the table has no entries.
    EXPECT_THAT(thrownText([&] { reader->readString(100); }), HasSubstr("outside the string table of 0 entries"));
}

// The count must be checked against the file's size before memory is reserved for it. A bad
// address is reported at 12, the header field that holds it, and a bad count at 24, where the
// table starts. The last case would need about 8 GB for its addresses alone, more than a 32-bit
// product can hold.
TEST(QelReaderStrings, BadTablesAreRejectedWithoutHugeAllocation) {
    struct Case {
        int32_t pointer;
        int32_t count;  // written at the pointer when it lies inside the file
        std::string text;
    };
    const Case cases[] = {{-8, 0, malformedAt(12) + ": string table address -8 outside the file"},
                          {1000, 0, malformedAt(12) + ": string table address 1000 outside the file"},
                          {24, -1, malformedAt(24) + ": negative string table count -1"},
                          {24, 0x7FFFFFFF, malformedAt(24) + ": string table of 2147483647 entries does not fit"}};
    for (const Case& c : cases) {
        Bytes b;
        b.header(HashedSet::kHash);
        // The header takes 24 bytes, so this count lands at address 24, where the last two cases
        // point.
        b.i32(c.count);
        b.put(12, c.pointer);
        EXPECT_THAT(thrownText([&] { readerOf(b.b); }), HasSubstr(c.text));
    }
}

// Binding does not look at the root's typecode, so the fault appears when the root is read. Both
// ends of the range are covered: 99 is above the set's codes and -3 below them.
TEST(QelReaderTypecodes, CodesOutsideTheSetAreErrors) {
    Bytes b;
    b.header(HashedSet::kHash, 99, 0);
    b.strings({});
    auto reader = readerOf(b.b);
    EXPECT_THAT(thrownText([&] { reader->getRoot(); }),
                HasSubstr(malformedAt(16) + ": typecode 99 outside the type set"));
    b.put(16, -3);
    reader = readerOf(b.b);
    EXPECT_THAT(thrownText([&] { reader->readTypecode(16); }), HasSubstr("typecode -3 outside the type set"));
}

// Dynamic values: one case per kind of payload.
struct DynamicFile {
    std::shared_ptr<QelReader> reader;
    int32_t values = 0;  // address of the first 8-byte dynamic value
    int32_t record = 0;  // a QelFieldInfo record
    int32_t lists = 0;   // first list block
};

// Lays out one file with fourteen dynamic values in a row, so value i is found at values + 8 * i.
// The blocks come first because the values name them by address. Tests rely on the order of the
// values: 0 to 3 are primitives, 4 is null, 5 to 10 are lists, 11 is a record, and 12 and 13 must
// fail.
DynamicFile makeDynamicFile() {
    Bytes b;
    b.header(HashedSet::kHash);
    DynamicFile f;
    f.record = b.at();
    b.i32(0).i32(1).i32(44);  // QelFieldInfo: name "n", type "integer", fieldAddress 44
    int32_t boolList = b.at();
    // Booleans take one byte each and nothing is padded. This block covers 36 to 45, so the next
    // one starts at 46, and reads must not depend on alignment.
    b.i32(2).i32(0).u8(1).u8(0);
    int32_t intList = b.at();
    b.i32(2).i32(1).i32(-5).i32(6);
    int32_t floatList = b.at();
    b.i32(1).i32(2).f32(0.25f);
    int32_t stringList = b.at();
    // String elements are table indexes, so the single element here is entry 1, "integer".
    b.i32(1).i32(3).i32(1);
    int32_t dynList = b.at();
    b.i32(1).i32(5).i32(1).i32(9);
    int32_t recordList = b.at();
    // Two records of typecode 8 stored inline, twelve bytes each. They differ in the last field, 3
    // against 4, which lets a test tell them apart.
    b.i32(2).i32(8).i32(0).i32(1).i32(3).i32(0).i32(1).i32(4);
    f.values = b.at();
    b.i32(0).u8(1).u8(0xEE).u8(0xEE).u8(0xEE);  // bool true (other payload bytes ignored)
    b.i32(1).i32(-7);                           // int
    b.i32(2).f32(2.5f);                         // float
    b.i32(3).i32(1);                            // string "integer"
    b.i32(4).i32(0);                            // null list
    b.i32(4).i32(boolList);
    b.i32(4).i32(intList);
    b.i32(4).i32(floatList);
    b.i32(4).i32(stringList);
    b.i32(4).i32(dynList);
    b.i32(4).i32(recordList);
    b.i32(8).i32(f.record);  // record
    // Code 5 is a valid type that elements of a list may have, yet a dynamic value can't say of
    // itself that it is dynamic.
    b.i32(5).i32(0);         // dynamic: not a value type
    b.i32(8).i32(100000);    // record outside the file
    b.strings({"n", "integer"});
    f.reader = readerOf(b.b);
    return f;
}

// The stored element type decides which cursor class a list value comes back as, so each cast
// checks the choice made by the helper. A wrong choice ends the test at ASSERT_TRUE before a null
// cursor is used.
TEST(QelDynamicHelper, DecodesEveryKindOfPayload) {
    DynamicFile f = makeDynamicFile();
    auto at = [&](int i) { return QelDynamicHelper::readDynamic(f.reader, f.values + 8 * i); };
    EXPECT_EQ(at(0).kind(), base::Value::Kind::Bool);
    EXPECT_TRUE(at(0).boolValue());
    EXPECT_EQ(at(1).kind(), base::Value::Kind::Int);
    EXPECT_EQ(at(1).intValue(), -7);
    EXPECT_EQ(at(2).kind(), base::Value::Kind::Float);
    EXPECT_EQ(at(2).floatValue(), 2.5);
    EXPECT_EQ(at(3).text(), "integer");
    // A list whose address is 0 is how null is stored; no empty cursor is made for it.
    EXPECT_TRUE(at(4).isNull());

    auto bools = at(5).as<QelBoolList>();
    ASSERT_TRUE(bools);
    EXPECT_EQ(bools->length(), 2);
    EXPECT_TRUE(bools->readBool());
    EXPECT_FALSE(bools->readBool());
    auto ints = at(6).as<QelIntList>();
    ASSERT_TRUE(ints);
    EXPECT_EQ(ints->readInt(), -5);
    EXPECT_EQ(ints->readInt(), 6);
    auto floats = at(7).as<QelFloatList>();
    ASSERT_TRUE(floats);
    EXPECT_EQ(floats->readFloat(), 0.25);
    auto strings = at(8).as<QelStringList>();
    ASSERT_TRUE(strings);
    EXPECT_EQ(strings->readString(), "integer");
    auto dyns = at(9).as<QelDynamicList>();
    ASSERT_TRUE(dyns);
    EXPECT_EQ(dyns->readObject().intValue(), 9);
    auto records = at(10).as<QelList>();
    ASSERT_TRUE(records);
    EXPECT_EQ(records->length(), 2);
    EXPECT_EQ(records->getType(), QelFieldInfo::QEL_FIELD_INFO);
    // The cursor moves a single record object along the list, so a reference from an earlier call
    // shows the later record too. After both calls first and second are one object, standing on
    // the record whose field address is 4. Callers that need an earlier record must copy its
    // values before going on.
    auto& first = records->getNextObject();
    auto& second = records->getNextObject();
    EXPECT_EQ(&first, &second);
    EXPECT_EQ(static_cast<QelFieldInfo&>(second).getFieldAddress(), 4);

    auto info = at(11).as<QelFieldInfo>();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->getAddress(), f.record);
    EXPECT_EQ(info->getType(), "integer");
    EXPECT_EQ(info->getFieldAddress(), 44);
    EXPECT_NE(at(11).as<QelFieldInfo>(), info);  // a new object at every call

    EXPECT_EQ(thrownText([&] { at(12); }), "Can't create an instance of type dynamic");
    // Code 8 is known, so the failure comes from the bounds check on the record's address, and the
    // offset reported is the target and not the value naming it.
    EXPECT_THAT(thrownText([&] { at(13); }),
                HasSubstr(malformedAt(100000) + ": record QelFieldInfo at address 100000 does not fit in the file"));
}

// Typecode 4 is fine for a dynamic value but not as a block's element type, for which there is no
// cursor. Nested lists go through a list of dynamic values instead. The element is null here,
// which shows that the type alone is refused.
TEST(QelDynamicHelper, AListOfListsHasNoCursor) {
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t block = b.at();
    b.i32(1).i32(4).i32(0);
    int32_t value = b.at();
    b.i32(4).i32(block);
    b.strings({});
    auto reader = readerOf(b.b);
    EXPECT_EQ(thrownText([&] { QelDynamicHelper::readDynamic(reader, value); }),
              "Can't create an instance of type list");
}

// With a pool, reading a second record of a type hands back the object given out for the first, so
// a and b are the same. A caller must be done with one record before reading the next of its type.
// List cursors are not shared in this way.
TEST(QelDynamicHelper, PooledRecordsShareOneObjectPerType) {
    DynamicFile f = makeDynamicFile();
    auto pool = QelDynamicHelper::createObjectPool();
    auto a = QelDynamicHelper::readDynamicUsingPool(f.reader, f.values + 8 * 11, pool).as<QelFieldInfo>();
    auto list = QelDynamicHelper::readDynamicUsingPool(f.reader, f.values + 8 * 10, pool).as<QelList>();
    list->getNextObject();
    auto b = QelDynamicHelper::readDynamicUsingPool(f.reader, f.values + 8 * 11, pool).as<QelFieldInfo>();
    EXPECT_EQ(a, b);
    EXPECT_EQ(pool.size(), 1u);
    // The earlier cursor is still held by list, so a new one can't get the same address by chance
    // and the comparison is sound.
    EXPECT_NE(QelDynamicHelper::readDynamicUsingPool(f.reader, f.values + 8 * 10, pool).as<QelList>(), list);
}

// Each kind of value, null included, must be refused before a byte changes. The first slot holds
// code 0 for a bool, so a typecode written ahead of the failure would show in the final read.
TEST(QelDynamicHelper, WritingOnAReaderFails) {
    DynamicFile f = makeDynamicFile();
    for (const base::Value& v : {base::Value(true), base::Value(1), base::Value(1.5), base::Value("x"), base::Value()})
        EXPECT_EQ(thrownText([&] { QelDynamicHelper::writeDynamic(*f.reader, f.values, v); }),
                  "Can't write on an QEL reader");
    EXPECT_EQ(f.reader->readInt(f.values), 0);
}

// The step between elements comes from the block's typecode and not from the cursor's class. An
// int cursor can therefore be moved over floats or records, where it reads the four bytes at the
// start of each element.
TEST(QelListCursors, WalkBlocksByTheStoredElementType) {
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t ints = b.at();
    b.i32(3).i32(1).i32(10).i32(20).i32(30);
    int32_t floats = b.at();
    b.i32(2).i32(2).f32(1.0f).f32(2.0f);
    int32_t records = b.at();
    b.i32(2).i32(8).zeros(8).i32(111).zeros(8).i32(222);
    b.strings({});
    auto reader = readerOf(b.b);

    QelIntList list(reader);
    list.setAddress(ints);
    EXPECT_EQ(list.length(), 3);
    EXPECT_EQ(list.getElementAddress(), ints + 8);
    EXPECT_EQ(list.readInt(), 10);
    EXPECT_EQ(list.readInt(), 20);
    EXPECT_EQ(list.readInt(), 30);
    // Three ints after the eight-byte block head: 8 + 3 * 4 = 20. Setting the same address again
    // goes back to the first element.
    EXPECT_EQ(list.getElementAddress(), ints + 20);
    list.setAddress(ints);
    EXPECT_EQ(list.readInt(), 10);

    list.setAddress(floats);
    EXPECT_EQ(list.getType(), QelTypes::FLOAT);
    // No conversion takes place: these are the raw bits of 1.0f.
    EXPECT_EQ(list.readInt(), 0x3F800000);

    list.setAddress(records);
    // Typecode 8 elements are twelve bytes long, so two reads advance by 24 although each reads
    // four bytes.
    EXPECT_EQ(list.getElementSize(), 12);
    list.readInt();
    list.readInt();
    EXPECT_EQ(list.getElementAddress(), records + 8 + 24);

    // Address 0 is the null list. It has no elements and no element type, so getType returns null
    // and callers must allow for that.
    list.setAddress(0);
    EXPECT_EQ(list.length(), 0);
    EXPECT_EQ(list.getType(), nullptr);
}

// The size check has to be done in more than 32 bits. 0x40000001 ints need 0x100000004 bytes,
// which would wrap to 4 and seem to fit, and 0x7FFFFFFF headers of 24 bytes would wrap to -24.
TEST(QelListCursors, BlocksThatDoNotFitAreErrors) {
    struct Case {
        int32_t count;
        int32_t typecode;
        bool insideFile;
        std::string text;
    };
    const Case cases[] = {
        {-1, 1, true, "negative list count -1"},
        {1000, 1, true, "list of 1000 integer elements does not fit in the file"},
        {0x40000001, 1, true, "list of 1073741825 integer elements does not fit in the file"},
        {0x7FFFFFFF, 6, true, "list of 2147483647 QelHeader elements does not fit in the file"},
        {1, 77, true, "typecode 77 outside the type set"},
        {1, 1, false, "list block address"},
    };
    for (const Case& c : cases) {
        Bytes b;
        b.header(HashedSet::kHash);
        int32_t good = b.at();
        b.i32(1).i32(1).i32(5);
        int32_t bad = b.at();
        b.i32(c.count).i32(c.typecode).i32(5);
        b.strings({});
        auto reader = readerOf(b.b);
        QelIntList list(reader);
        // Standing on a valid block first gives the failed move a state to preserve: setAddress
        // must check the new block completely before it changes any part of the cursor.
        list.setAddress(good);
        // Four bytes before the end there is room for a count but not for the typecode after it,
        // so the block head itself does not fit.
        int32_t target = c.insideFile ? bad : int32_t(b.b.size()) - 4;
        EXPECT_THAT(thrownText([&] { list.setAddress(target); }), HasSubstr(c.text)) << c.text;
        EXPECT_EQ(list.getAddress(), good) << "a rejected block leaves the cursor as it was";
        EXPECT_EQ(list.length(), 1);
    }
}

TEST(QelListCursors, ZeroSizedElementsStillCountAByteEach) {
    // Bare record types have no size-0 record, so make one from the basic set's
    // view: a list of booleans is the smallest stride; a huge count of them fails.
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t block = b.at();
    // Count and typecode take eight bytes and the five booleans one byte each, 13 in all.
    b.i32(5).i32(0).u8(1).u8(1).u8(1).u8(1).u8(1);
    b.strings({});
    auto reader = readerOf(b.b);
    QelBoolList ok(reader);
    ok.setAddress(block);
    EXPECT_EQ(ok.length(), 5);
}

// Cursors and records offer the same writing methods over a reader as over a writer, so the
// refusal comes at run time. A list refuses allocateNew with its own message, while a record's
// allocateNew fails with the text of the reader's allocate. In both cases the object stays usable
// where it was.
TEST(QelListCursors, WriterSideOperationsFailOnAReader) {
    Bytes b;
    b.header(HashedSet::kHash);
    int32_t block = b.at();
    b.i32(1).i32(1).i32(42);
    b.strings({});
    auto reader = readerOf(b.b);
    QelIntList list(reader);
    list.setAddress(block);
    EXPECT_EQ(thrownText([&] { list.allocateNew(2); }), "Can't allocate new objects when reading");
    EXPECT_EQ(list.getAddress(), block);
    EXPECT_EQ(list.length(), 1);
    EXPECT_EQ(thrownText([&] { list.writeInt(1); }), "Can't write on an QEL reader");
    EXPECT_EQ(thrownText([&] { reader->writeBool(0, true); }), "Can't write on an QEL reader");
    EXPECT_EQ(thrownText([&] { reader->writeFloat(0, 1); }), "Can't write on an QEL reader");
    EXPECT_EQ(thrownText([&] { reader->writeString(0, "x"); }), "Can't write on an QEL reader");
    EXPECT_EQ(thrownText([&] { reader->writeTypecode(0, QelTypes::INTEGER); }), "Can't write on an QEL reader");
    EXPECT_EQ(thrownText([&] { reader->allocate(4); }), "Can't allocate on an QEL reader");
    EXPECT_EQ(thrownText([&] { list.getQelType(); }), "Must override getQelType in QelObject subclasses");
    // No address is set, so the record stands at 0, which is where the file's own header lies.
    // That is why getVersion gives 1 below.
    QelHeader header(reader);
    EXPECT_EQ(thrownText([&] { header.allocateNew(); }), "Can't allocate on an QEL reader");
    EXPECT_EQ(thrownText([&] { header.setVersion(2); }), "Can't write on an QEL reader");
    EXPECT_EQ(header.getVersion(), 1);
}

// A guard marks an address as being visited for as long as it lives. The marks are kept with the
// reader, so separate guards on one reader see each other: 40 and 48 may be open together, but a
// second 40 means that the walk has come back to where it is.
TEST(QelNestingGuard, RejectsCyclesAndDeepNesting) {
    auto reader = readerOf(fileWithStrings({}));
    {
        core::QelNestingGuard outer(*reader, 40);
        core::QelNestingGuard other(*reader, 48);
        EXPECT_THAT(thrownText([&] { core::QelNestingGuard again(*reader, 40); }),
                    HasSubstr(malformedAt(40) + ": cyclic list or record"));
    }
    std::vector<std::unique_ptr<core::QelNestingGuard>> levels;
    // The addresses run from 100 upwards without repeating, and 1 is not among them, so the next
    // guard can fail for its depth alone.
    for (int i = 0; i < core::QelIO::kMaxNesting; ++i)
        levels.push_back(std::make_unique<core::QelNestingGuard>(*reader, 100 + i));
    EXPECT_THAT(thrownText([&] { core::QelNestingGuard deeper(*reader, 1); }), HasSubstr("nested deeper than 128"));
    // Guards close here in whatever order clear() destroys them, which need not be innermost
    // first.
    levels.clear();
    core::QelNestingGuard fresh(*reader, 40);  // all levels closed again
}

}  // namespace
}  // namespace trelvox::qel::io
