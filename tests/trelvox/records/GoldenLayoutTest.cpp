// Every record type: every field set to a distinct value through the writer,
// read back through the getters, and compared with the raw bytes at the
// offsets of the format's own table (typed in here, not taken from the
// record table, so a layout fault cannot hide in both).
#include <gtest/gtest.h>

#include <bit>
#include <map>
#include <sstream>

#include "trelvox/records/QelRecords.h"
#include "trelvox/qel/io/QelReader.h"
#include "trelvox/qel/io/QelWriter.h"

using namespace trelvox::records;
using namespace trelvox::records::actortype;
using namespace trelvox::records::game;
using namespace trelvox::records::game::autotile;
using namespace trelvox::records::scene;
using namespace trelvox::records::scene::layers;
using namespace trelvox::records::scene::physics;
using namespace trelvox::records::shape;
using namespace trelvox::records::snippet;

namespace {

namespace qio = trelvox::qel::io;
namespace core = trelvox::qel::core;
using trelvox::base::Value;

// name, typecode, size, parent, own fields as "name:kind:offset" where kind
// is i (int32), f (float32), b (bool), s (string), d (dynamic), p (inline
// point) or L<element typecode> (list).
struct ExpectedRecord {
    const char* name;
    int32_t typecode;
    // Counts the parent's bytes as well: QelBackground's own fields begin at 16, the size of
    // QelResource, and end at 51.
    int32_t size;
    // Empty for a record without a parent. Any other name must have a row of its own, as
    // expectedFields looks it up without a check.
    const char* parent;
    // Offsets count from the start of the whole record. Fields are packed without padding: a bool
    // takes 1 byte, a dynamic value or a point 8 and everything else 4, so the durations of
    // QelBackground start at 17, right after a bool at 16.
    const char* fields;
};

const ExpectedRecord kExpected[] = {
    {"QelResource", 9, 16, "", "atlasID:i:0 description:s:4 id:i:8 name:s:12"},
    {"QelBackground", 10, 51, "QelResource",
     "readableImages:b:16 durations:L1:17 height:i:21 numFrames:i:25 repeats:b:29 resized:b:30 width:i:31 "
     "xParallaxFactor:f:35 xVelocity:f:39 yParallaxFactor:f:43 yVelocity:f:47"},
    {"QelCustomBlock", 11, 49, "QelResource",
     "blocktag:s:16 blocktype:s:20 code:s:24 global:b:28 gui:s:29 message:s:33 returnType:s:37 snippetID:i:41 "
     "blanks:L12:45"},
    {"QelBlank", 12, 8, "", "name:s:0 type:s:4"},
    {"QelFont", 13, 34, "QelResource",
     "alphabet:s:16 readableImages:b:20 height:i:21 offsets:s:25 prerendered:b:29 rowHeight:i:30"},
    {"QelMusic", 14, 30, "QelResource", "loop:b:16 pan:i:17 stream:b:21 type:s:22 volume:i:26"},
    {"QelActorType", 15, 70, "QelResource",
     "angularDamping:f:16 autoScale:b:20 bodyType:i:21 continuous:b:25 eventSnippetID:i:26 fixedRotation:b:30 "
     "friction:f:31 groupID:i:35 ignoreGravity:b:39 inertia:f:40 linearDamping:f:44 mass:f:48 pausable:b:52 "
     "physicsMode:i:53 restitution:f:57 sprite:i:61 isStatic:b:65 snippets:L50:66"},
    {"QelSprite", 16, 33, "QelResource",
     "defaultAnimation:i:16 readableImages:b:20 height:i:21 width:i:25 animations:L17:29"},
    {"QelAnimation", 17, 50, "",
     "across:i:0 down:i:4 durations:L1:8 height:i:12 id:i:16 loop:b:20 name:s:21 numFrames:i:25 originX:i:29 "
     "originY:i:33 sync:b:37 version:i:38 width:i:42 shapes:L18:46"},
    {"QelAnimShape", 18, 33, "",
     "shape:d:0 density:f:8 friction:f:12 groupID:i:16 id:i:20 name:s:24 restitution:f:28 sensor:b:32"},
    {"QelGame", 19, 24, "",
     "shapes:L21:0 atlases:L20:4 autotileFormats:L53:8 groups:L22:12 cgroups:L23:16 gameAttributes:L52:20"},
    {"QelAtlas", 20, 13, "", "id:i:0 name:s:4 members:L1:8 allScenes:b:12"},
    {"QelCollisionShape", 21, 8, "", "id:i:0 points:L40:4"},
    {"QelCollisionGroup", 22, 8, "", "id:i:0 name:s:4"},
    {"QelCollisionPair", 23, 8, "", "group1:i:0 group2:i:4"},
    {"QelSceneHeader", 24, 16, "", "id:i:0 name:s:4 description:s:8 format:s:12"},
    {"QelTileset", 25, 37, "QelResource",
     "across:i:16 down:i:20 readableImages:b:24 tileWidth:i:25 tileHeight:i:29 tiles:L26:33"},
    {"QelTile", 26, 32, "",
     "collision:i:0 metadata:s:4 durations:L1:8 frames:i:12 id:i:16 order:i:20 autotile:i:24 autotileMerge:L1:28"},
    {"QelScene", 27, 113, "",
     "retainAtlases:b:0 depth:i:1 description:s:5 eventSnippetID:i:9 extendedHeight:i:13 extendedWidth:i:17 "
     "extendedX:i:21 extendedY:i:25 format:s:29 gravityX:f:33 gravityY:f:37 height:i:41 id:i:45 name:s:49 "
     "revision:s:53 savecount:i:57 tileDepth:i:61 tileHeight:i:65 tileWidth:i:69 type:s:73 width:i:77 "
     "actorInstances:L28:81 atlasMembers:L1:85 layers:L5:89 joints:L5:93 regions:L38:97 snippets:L50:101 "
     "terrain:L45:105 terrainRegions:L39:109"},
    {"QelActorInstance", 28, 49, "",
     "angle:f:0 aid:i:4 customized:b:8 groupID:i:9 id:i:13 name:s:17 scaleX:f:21 scaleY:f:25 x:i:29 y:i:33 z:i:37 "
     "orderInLayer:i:41 snippets:L50:45"},
    {"QelColorBackground", 29, 4, "", "color:i:0"},
    {"QelGradientBackground", 30, 8, "", "color1:i:0 color2:i:4"},
    {"QelLayer", 31, 30, "",
     "id:i:0 name:s:4 order:i:8 opacity:i:12 blendmode:s:16 scrollFactorX:f:20 scrollFactorY:f:24 visible:b:28 "
     "locked:b:29"},
    {"QelInteractiveLayer", 32, 34, "QelLayer", "color:i:30"},
    {"QelImageBackground", 33, 35, "QelLayer", "resourceID:i:30 customScroll:b:34"},
    {"QelJoint", 34, 17, "", "id:i:0 name:s:4 actor1:i:8 actor2:i:12 collide:b:16"},
    {"QelStickJoint", 35, 25, "QelJoint", "damping:f:17 frequency:f:21"},
    {"QelHingeJoint", 36, 35, "QelJoint", "limit:b:17 motor:b:18 lower:f:19 upper:f:23 torque:f:27 speed:f:31"},
    {"QelSlidingJoint", 37, 43, "QelJoint",
     "limit:b:17 motor:b:18 lower:f:19 upper:f:23 force:f:27 speed:f:31 x:f:35 y:f:39"},
    {"QelRegion", 38, 28, "", "color:i:0 id:i:4 name:s:8 shape:d:12 x:i:20 y:i:24"},
    {"QelTerrainRegion", 39, 32, "QelRegion", "groupID:i:28"},
    {"QelPoint", 40, 8, "", "x:f:0 y:f:4"},
    {"QelShape", 41, 0, "", ""},
    {"QelCircle", 42, 12, "QelShape", "position:p:0 radius:f:8"},
    {"QelPolygon", 43, 4, "QelShape", "points:L40:0"},
    {"QelPolyRegion", 44, 12, "QelPolygon", "width:i:4 height:i:8"},
    {"QelWireframe", 45, 12, "QelPolygon", "position:p:4"},
    {"QelSnippetDef", 46, 50, "",
     "attachedEvent:b:0 actorID:i:1 classname:s:5 description:s:9 design:b:13 drawOrder:i:14 id:i:18 name:s:22 "
     "packageName:s:26 sceneID:i:30 type:s:34 attributes:L47:38 blocks:L48:42 events:L49:46"},
    {"QelAttributeDef", 47, 37, "",
     "type:s:0 defaultValue:d:4 description:s:12 dropdown:s:16 fullname:s:20 hidden:b:24 id:i:25 name:s:29 "
     "order:i:33"},
    {"QelBlock", 48, 12, "", "type:s:0 id:i:4 blockID:i:8"},
    {"QelEvent", 49, 18, "", "displayName:s:0 enabled:b:4 id:i:5 name:s:9 order:i:13 repeats:b:17"},
    {"QelSnippet", 50, 9, "", "enabled:b:0 id:i:1 properties:L51:5"},
    {"QelAttribute", 51, 16, "", "id:i:0 type:s:4 value:d:8"},
    {"QelMapElement", 52, 12, "", "key:s:0 value:d:4"},
    {"QelAutotileFormat", 53, 24, "", "id:i:0 name:s:4 across:i:8 down:i:12 corners:L54:16 flags:L1:20"},
    {"QelCorners", 54, 32, "", "topLeft:p:0 topRight:p:8 bottomLeft:p:16 bottomRight:p:24"},
};

struct ExpectedField {
    std::string name;
    // The first letter is the kind; for lists the element typecode follows, as in "L18".
    std::string kind;
    int32_t offset;
};

// Gives null for a name without a row, which the main test reports as a record that the format
// table lacks.
const ExpectedRecord* findExpected(const std::string& name) {
    for (const ExpectedRecord& r : kExpected)
        if (name == r.name) return &r;
    return nullptr;
}

// The full field list of a record, the parent's first.
std::vector<ExpectedField> expectedFields(const ExpectedRecord& record) {
    std::vector<ExpectedField> fields;
    // Recursion collects the fields from the topmost ancestor downwards: QelPolyRegion takes in
    // QelPolygon, which takes in QelShape with no fields at all.
    if (*record.parent) fields = expectedFields(*findExpected(record.parent));
    std::istringstream in(record.fields);
    std::string item;
    while (in >> item) {
        // The first and the last colon split the item: "durations:L1:17" gives the name
        // "durations", the kind "L1" and the offset 17.
        auto a = item.find(':'), b = item.rfind(':');
        fields.push_back({item.substr(0, a), item.substr(a + 1, b - a - 1), std::stoi(item.substr(b + 1))});
    }
    return fields;
}

// What was written into each field.
struct Written {
    // The default is needed because the map creates an entry before one is assigned. Kind 0
    // matches no letter of the table.
    explicit Written(char k = 0) : kind(k) {}
    char kind;
    // Which members count depends on the kind: i for ints and dynamic values, f for floats, f and
    // g for the x and y of a point, s for strings, block and count for lists.
    int32_t i = 0;
    float f = 0, g = 0;
    std::string s;
    int32_t block = 0, count = 0;
};

struct Ctx {
    std::map<std::string, Written> written;
    // One counter serves a record and its parents, so numbers do not repeat within a record and
    // two swapped fields show up. The first int is 1007.
    int32_t next = 1000;
    int32_t nextInt() { return next += 7; }
    // A quarter is exact in a float at this size, so the values can be compared for equality after
    // the trip.
    float nextFloat() { return float(next += 7) + 0.25f; }
};

// Declared ahead because the generated fill and check functions call these templates, which in
// turn call fill and check for the parent.
template <class Parent, class T>
void fillParent(T& r, Ctx& ctx);
template <class Parent, class T>
void checkParent(T& r, Ctx& ctx);

// The field's name as text is the key under which the value is kept, and roundTrip looks it up by
// the name in kExpected, so both spellings must agree. Every bool is set to true, so a bool
// written to the wrong place is noticed only where a byte is not 1.
#define FILL_BOOL(name, getter, setter) \
    r.setter(true);                     \
    ctx.written[#name] = Written('b');
#define FILL_INT(name, getter, setter) \
    {                                  \
        Written w('i');                \
        w.i = ctx.nextInt();           \
        r.setter(w.i);                 \
        ctx.written[#name] = w;        \
    }
#define FILL_FLOAT(name, getter, setter) \
    {                                    \
        Written w('f');                  \
        w.f = ctx.nextFloat();           \
        r.setter(w.f);                   \
        ctx.written[#name] = w;          \
    }
// The text holds a two-byte UTF-8 character, so a length counted in characters where bytes are
// meant would show. The number makes each string different.
#define FILL_STRING(name, getter, setter)                     \
    {                                                         \
        Written w('s');                                       \
        w.s = "t\xC3\xA9xt " + std::to_string(ctx.nextInt()); \
        r.setter(w.s);                                        \
        ctx.written[#name] = w;                               \
    }
// An int is stored, so the raw check expects typecode 1, the integer type, ahead of the number.
#define FILL_DYNAMIC(name, getter, setter) \
    {                                      \
        Written w('d');                    \
        w.i = ctx.nextInt();               \
        r.setter(Value(int(w.i)));         \
        ctx.written[#name] = w;            \
    }
// The count is between 1 and 5, never 0: a counter value of 1007 gives 1 + 2 = 3. The creator
// allocates the block, and only its address and length are noted; the elements are left unwritten.
#define FILL_LIST(name, creator)         \
    {                                    \
        Written w('L');                  \
        w.count = 1 + ctx.nextInt() % 5; \
        auto& list = r.creator(w.count); \
        w.block = list.getAddress();     \
        ctx.written[#name] = w;          \
    }
#define FILL_INT_LIST(name, getter, creator) FILL_LIST(name, creator)
#define FILL_DYNAMIC_LIST(name, getter, creator) FILL_LIST(name, creator)
#define FILL_RECORD_LIST(name, getter, creator, E) FILL_LIST(name, creator)
// An inline point has no creator and no block of its own: the getter gives access to bytes inside
// the record, and the setters write there.
#define FILL_INLINE(name, getter, E) \
    {                                \
        Written w('p');              \
        w.f = ctx.nextFloat();       \
        w.g = ctx.nextFloat();       \
        r.getter().setX(w.f);        \
        r.getter().setY(w.g);        \
        ctx.written[#name] = w;      \
    }
// The record table passes each field's kind as a word, which is pasted into the macro's name. A
// new kind of field therefore needs both a FILL_ and a CHECK_ macro.
#define FILL_FIELD(KIND, name, ...) FILL_##KIND(name, __VA_ARGS__)

#define CHECK_BOOL(name, getter, setter) EXPECT_TRUE(r.getter()) << #name;
#define CHECK_INT(name, getter, setter) EXPECT_EQ(r.getter(), ctx.written[#name].i) << #name;
// Widening the float to double is exact, so plain equality is the right test.
#define CHECK_FLOAT(name, getter, setter) EXPECT_EQ(r.getter(), double(ctx.written[#name].f)) << #name;
#define CHECK_STRING(name, getter, setter) EXPECT_EQ(r.getter(), ctx.written[#name].s) << #name;
#define CHECK_DYNAMIC(name, getter, setter) EXPECT_EQ(r.getter().intValue(), ctx.written[#name].i) << #name;
// The getter must hand out the same list object each time, not a new one per call. Comparing the
// address also shows that a block keeps its position between the writer and the finished file.
#define CHECK_LIST(name, getter)                                         \
    {                                                                    \
        auto& list = r.getter();                                         \
        EXPECT_EQ(&list, &r.getter()) << #name;                          \
        EXPECT_EQ(list.getAddress(), ctx.written[#name].block) << #name; \
        EXPECT_EQ(list.length(), ctx.written[#name].count) << #name;     \
    }
#define CHECK_INT_LIST(name, getter, creator) CHECK_LIST(name, getter)
#define CHECK_DYNAMIC_LIST(name, getter, creator) CHECK_LIST(name, getter)
#define CHECK_RECORD_LIST(name, getter, creator, E) CHECK_LIST(name, getter)
#define CHECK_INLINE(name, getter, E)                                    \
    EXPECT_EQ(r.getter().getX(), double(ctx.written[#name].f)) << #name; \
    EXPECT_EQ(r.getter().getY(), double(ctx.written[#name].g)) << #name;
#define CHECK_FIELD(KIND, name, ...) CHECK_##KIND(name, __VA_ARGS__)

// Makes one overload of fill and check per record type from that record's own field table. The
// parent goes first, through the same ctx, so inherited fields end up in the same map as the
// record's own.
#define GENERATE_FILL_AND_CHECK(CODE, NAME, STATIC, PARENT) \
    [[maybe_unused]] void fill(NAME& r, Ctx& ctx) {         \
        fillParent<PARENT>(r, ctx);                         \
        TRELVOX_QEL_FIELDS_##NAME(FILL_FIELD)               \
    }                                                       \
    [[maybe_unused]] void check(NAME& r, Ctx& ctx) {        \
        checkParent<PARENT>(r, ctx);                        \
        TRELVOX_QEL_FIELDS_##NAME(CHECK_FIELD)              \
    }
// The namespace argument is dropped, because the using directives at the top make the record names
// visible here.
#define GENERATE_NAMESPACE(NS, RECORDS) RECORDS(GENERATE_FILL_AND_CHECK)

template <class Parent, class T>
void fillParent(T& r, Ctx& ctx) {
    // The cast selects the parent's overload; without it the call would choose the record's own
    // fill again and never end. The overloads are generated further down and are found through the
    // namespace of the arguments, so Ctx has to stay in the same namespace as they do. QelRecord
    // has no fill, hence if constexpr.
    if constexpr (!std::is_same_v<Parent, core::QelRecord>) fill(static_cast<Parent&>(r), ctx);
}
template <class Parent, class T>
void checkParent(T& r, Ctx& ctx) {
    if constexpr (!std::is_same_v<Parent, core::QelRecord>) check(static_cast<Parent&>(r), ctx);
}

// Has to come after the FILL and CHECK macros and the two templates, all of which the expansion
// uses.
TRELVOX_QEL_ALL_RECORDS(GENERATE_NAMESPACE)

int32_t be32(const std::vector<uint8_t>& b, int32_t at) {
    // Reads four bytes with the highest first, so 0, 0, 1, 2 give 258. The bytes are widened to
    // unsigned before the shift, because a byte of 0x80 or more shifted by 24 does not fit into a
    // signed int. The index is not checked.
    return int32_t((uint32_t(b[std::size_t(at)]) << 24) | (uint32_t(b[std::size_t(at) + 1]) << 16) |
                   (uint32_t(b[std::size_t(at) + 2]) << 8) | uint32_t(b[std::size_t(at) + 3]));
}
// Floats are compared as bit patterns with the raw bytes, so nothing is lost to rounding.
int32_t bits(float f) { return int32_t(std::bit_cast<uint32_t>(f)); }

// An ASSERT in here leaves only this function, so one faulty record does not keep the test from
// going on to the next.
template <class T>
void roundTrip(const ExpectedRecord& expected) {
    SCOPED_TRACE(expected.name);
    auto w = std::make_shared<qio::QelWriter>(Typedefs::get());
    auto record = std::make_shared<T>(w);
    w->allocate(3);  // an odd start, so no field lands on an aligned address by luck
    record->allocateNew();
    // The record's position is taken before fill, which allocates blocks for lists elsewhere. All
    // offsets below are added to it.
    int32_t at = record->getAddress();
    Ctx ctx;
    fill(*record, ctx);
    w->setRoot(Value(trelvox::base::ObjectRef(record)));
    auto reader = std::make_shared<qio::QelReader>(Typedefs::get(), false, true);
    // finish comes last, after every field and the root are set. The record's name is passed on as
    // the name of the data.
    reader->readData(w->finish(), expected.name);
    const auto& bytes = reader->getData();

    // The type as the type set has it.
    EXPECT_EQ(T::staticType()->getName(), expected.name);
    EXPECT_EQ(T::staticType()->getSize(), expected.size);
    EXPECT_EQ(Typedefs::get().getTypecode(T::staticType()), expected.typecode);
    // The root is held in the header like a dynamic value, with the typecode at byte 16 and the
    // address at byte 20.
    EXPECT_EQ(be32(bytes, 16), expected.typecode);
    EXPECT_EQ(be32(bytes, 20), at);

    // Raw bytes at the format's offsets.
    auto fields = expectedFields(expected);
    // Equal counts together with the lookup of every name below show that neither table has a
    // field the other lacks.
    EXPECT_EQ(fields.size(), ctx.written.size()) << "fields in the record table and in the format differ";
    for (const ExpectedField& f : fields) {
        SCOPED_TRACE(f.name);
        auto found = ctx.written.find(f.name);
        ASSERT_NE(found, ctx.written.end()) << "no such field in the record table";
        const Written& v = found->second;
        int32_t p = at + f.offset;
        // A wrong kind must stop the comparison, since the switch would then read bytes of another
        // meaning.
        ASSERT_EQ(f.kind[0], v.kind);
        switch (v.kind) {
            case 'b':
                EXPECT_EQ(bytes[std::size_t(p)], 1);
                break;
            case 'i':
                EXPECT_EQ(be32(bytes, p), v.i);
                break;
            case 'f':
                EXPECT_EQ(be32(bytes, p), bits(v.f));
                break;
            case 's':
                // The record holds a four-byte number for a string, not the text itself, and the
                // reader resolves it.
                EXPECT_EQ(reader->getString(be32(bytes, p)), v.s);
                break;
            case 'd':
                // A dynamic value takes two words, first the typecode and then the content.
                EXPECT_EQ(be32(bytes, p), 1);
                EXPECT_EQ(be32(bytes, p + 4), v.i);
                break;
            case 'p':
                EXPECT_EQ(be32(bytes, p), bits(v.f));
                EXPECT_EQ(be32(bytes, p + 4), bits(v.g));
                break;
            case 'L':
                // The field holds the address of the list's block, which starts with the length
                // and then the element typecode; for "L54" the latter must be 54.
                EXPECT_EQ(be32(bytes, p), v.block);
                EXPECT_EQ(be32(bytes, v.block), v.count);
                EXPECT_EQ(be32(bytes, v.block + 4), std::stoi(f.kind.substr(1))) << "element typecode";
                break;
        }
    }

    // Back through the getters of a record object on the reader.
    auto back = reader->getRoot().as<T>();
    ASSERT_TRUE(back);
    // The cast alone would also accept a derived record; this demands the exact type.
    EXPECT_EQ(back->getQelType(), T::staticType());
    // Uses the values noted in ctx while writing, so setters, bytes and getters are all held
    // against the same numbers.
    check(*back, ctx);
}

TEST(GoldenLayout, EveryRecordTypeMatchesTheFormat) {
    // Each record of the record table must find its row, and in the end the number of records must
    // equal the number of rows. Together this leaves no record without a row and no row without a
    // record.
    int covered = 0;
// CODE is the number in the record table and is compared with the typed-in one before the round
// trip starts.
#define ROUND_TRIP(CODE, NAME, STATIC, PARENT)                \
    {                                                         \
        const ExpectedRecord* expected = findExpected(#NAME); \
        ASSERT_NE(expected, nullptr) << #NAME;                \
        EXPECT_EQ(expected->typecode, CODE);                  \
        roundTrip<NAME>(*expected);                           \
        ++covered;                                            \
    }
#define ROUND_TRIP_NAMESPACE(NS, RECORDS) RECORDS(ROUND_TRIP)
    TRELVOX_QEL_ALL_RECORDS(ROUND_TRIP_NAMESPACE)
    EXPECT_EQ(covered, int(std::size(kExpected)));
}

TEST(GoldenLayout, TypeSetNumbersTheFormatsTypes) {
    const auto& types = Typedefs::get().getTypes();
    // Codes 0 to 8 are the basic and header types, and the 46 records take 9 to 54.
    ASSERT_EQ(types.size(), 55u);
    EXPECT_EQ(&Typedefs::get(), &Typedefs::get());
    EXPECT_EQ(Typedefs::get().getHash(), 0x86C42C6Au);
    const char* basic[] = {"boolean", "integer",   "float",       "string",      "list",
                           "dynamic", "QelHeader", "QelTypeInfo", "QelFieldInfo"};
    // The position in the vector is the typecode: integer at 1 is what the lists written as L1 and
    // the dynamic values above refer to.
    for (int i = 0; i < 9; ++i) EXPECT_EQ(types[std::size_t(i)]->getName(), basic[i]);
    for (const ExpectedRecord& r : kExpected) {
        const core::QelType* type = Typedefs::get().getType(r.typecode);
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->getName(), r.name);
        EXPECT_EQ(type->getSize(), r.size) << r.name;
        // Only composed types have a parent, and every record has to be one.
        auto* composed = dynamic_cast<const core::ComposedType*>(type);
        ASSERT_NE(composed, nullptr);
        // A missing parent is turned into an empty string, as the table writes it.
        EXPECT_EQ(composed->getParent() ? composed->getParent()->getName() : std::string(), r.parent) << r.name;
    }
    EXPECT_EQ(types[27], QelScene::QEL_SCENE);
    // 54 is the last code. Numbers outside the range on either side give null, so a typecode taken
    // from a file can be tested before it is used.
    EXPECT_EQ(Typedefs::get().getType(55), nullptr);
    EXPECT_EQ(Typedefs::get().getType(-1), nullptr);
    // Agrees with the position of "QelHeader" in the list of basic names.
    EXPECT_EQ(Typedefs::get().getTypecode(trelvox::qel::core::header::QelHeader::QEL_HEADER), 6);
}

}  // namespace
