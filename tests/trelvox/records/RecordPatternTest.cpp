/*
 * Builds QEL data with the writer, reads it back, and checks how records behave as movable cursors
 * over the file's bytes. Most tests take a Sample, which pairs a reader with the addresses of a
 * few records, and place their own records on those addresses. Others cover write attempts on a
 * reader, the type model, and the decoding of each typecode. The last tests damage the bytes of a
 * small scene and expect the walker to return a fault text rather than throw. Throughout, records
 * are allocated or placed before their fields are used, and writing ends before reading starts.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/Thrown.h"

#include <cstdio>
#include <cstdlib>

#include "trelvox/base/ScriptText.h"
#include "trelvox/records/QelRecords.h"
#include "trelvox/qel/io/QelReader.h"
#include "trelvox/qel/io/QelWalker.h"
#include "trelvox/qel/io/QelWriter.h"

namespace {

using namespace trelvox::records;
namespace qio = trelvox::qel::io;
namespace core = trelvox::qel::core;
using ::testing::HasSubstr;
using trelvox::base::ObjectRef;
using trelvox::base::Value;

using trelvox::testing::thrownText;

// Calls finish() on the writer, so all records must be complete by then. The reader works on the
// finished bytes and later reports positions in them.
std::shared_ptr<qio::QelReader> read(const std::shared_ptr<qio::QelWriter>& w, bool eager = true) {
    auto reader = std::make_shared<qio::QelReader>(Typedefs::get(), false, eager);
    reader->readData(w->finish(), "pattern.qel");
    return reader;
}

// A writer-built tileset with two tiles, an autotile format and a circle.
struct Sample {
    // The ints are addresses in the reader's data. A test reaches a record by constructing its
    // class on this reader and calling setAddress() with one of them.
    std::shared_ptr<qio::QelReader> reader;
    int32_t tileset = 0, format = 0, circle = 0, stick = 0, animation = 0;
};

// Only the tileset is the root. The other records are not linked to it and can be found only
// through the addresses kept in the Sample.
Sample makeSample() {
    auto w = std::make_shared<qio::QelWriter>(Typedefs::get());
    Sample s;
    auto tileset = std::make_shared<scene::QelTileset>(w);
    tileset->allocateNew();
    tileset->setId(12);
    tileset->setName("Tiles");
    // Tile i gets id 5 * i, durations 10 + i and 20 + i, and merge value 30 + i. The values differ
    // between tiles, so a cursor left on the wrong tile shows up as a wrong number.
    auto& tiles = tileset->createTiles(2);
    for (int i = 0; i < 2; ++i) {
        // The list hands out one shared element, so a tile's fields and its own lists must be
        // filled in before the next getNextObject() moves on.
        auto& t = tiles.getNextObject();
        t.setId(i * 5);
        auto& d = t.createDurations(2);
        d.writeInt(10 + i);
        d.writeInt(20 + i);
        t.createAutotileMerge(1).writeInt(30 + i);
    }
    s.tileset = tileset->getAddress();
    auto format = std::make_shared<game::autotile::QelAutotileFormat>(w);
    format->allocateNew();
    auto& corners = format->createCorners(2);
    for (int i = 0; i < 2; ++i) {
        auto& c = corners.getNextObject();
        // Corner i has its top left at i + 0.5 and its top right at i + 1.5. The points are
        // inline, so they are set in place and never allocated.
        c.getTopLeft().setX(i + 0.5);
        c.getTopRight().setX(i + 1.5);
    }
    s.format = format->getAddress();
    auto circle = std::make_shared<shape::QelCircle>(w);
    circle->allocateNew();
    circle->getPosition().setY(4);
    circle->setRadius(9);
    s.circle = circle->getAddress();
    auto stick = std::make_shared<scene::physics::QelStickJoint>(w);
    stick->allocateNew();
    stick->setId(3);
    stick->setActor1(8);
    stick->setDamping(0.5);
    s.stick = stick->getAddress();
    auto animation = std::make_shared<actortype::QelAnimation>(w);
    animation->allocateNew();
    animation->setId(4);
    animation->createShapes(1).getNextObject().setId(77);
    s.animation = animation->getAddress();
    w->setRoot(Value(ObjectRef(tileset)));
    s.reader = read(w);
    return s;
}

TEST(RecordPattern, ListGettersHandOutOneCursorRestartedAtEachCall) {
    Sample s = makeSample();
    scene::QelTileset tileset(s.reader);
    tileset.setAddress(s.tileset);
    auto& tiles = tileset.getTiles();
    // The second getter call rewinds the list, which does no harm here because the walk has not
    // begun.
    EXPECT_EQ(&tiles, &tileset.getTiles());
    ASSERT_EQ(tiles.length(), 2);
    auto& first = tiles.getNextObject();
    // Reading the tile's own lists leaves the walk over the tiles in place.
    auto& d = first.getDurations();
    EXPECT_EQ(d.readInt(), 10);
    EXPECT_EQ(d.readInt(), 20);
    EXPECT_EQ(first.getAutotileMerge().readInt(), 30);
    auto& second = tiles.getNextObject();
    // Both names refer to the same object, so from here on "first" reads the second tile too. Code
    // that needs an earlier element must copy its values before moving on.
    EXPECT_EQ(&second, &first);
    EXPECT_EQ(second.getId(), 5);
    // The nested list follows its tile: asked for after the move, it starts at 10 + 1 = 11.
    EXPECT_EQ(second.getDurations().readInt(), 11);
    // A second getter call starts the walk again.
    EXPECT_EQ(tileset.getTiles().getNextObject().getId(), 0);
}

TEST(RecordPattern, InlineRecordsAreCachedCursorsAtTheFieldOffset) {
    Sample s = makeSample();
    game::autotile::QelAutotileFormat format(s.reader);
    format.setAddress(s.format);
    auto& corners = format.getCorners();
    auto& c = corners.getNextObject();
    EXPECT_NE(&c.getTopLeft(), &c.getTopRight());
    EXPECT_EQ(&c.getTopLeft(), &c.getTopLeft());
    // A point is two 4-byte floats, so the neighbouring inline point begins 8 bytes later.
    EXPECT_EQ(c.getTopRight().getAddress() - c.getTopLeft().getAddress(), 8);
    EXPECT_EQ(c.getTopLeft().getX(), 0.5);
    // An inline record takes its address when its getter is called. Moving the corner cursor
    // leaves topLeft on corner 0 with 0.5. The next c.getTopLeft() moves that same object to
    // corner 1, and it then reads 1.5.
    auto& topLeft = c.getTopLeft();
    corners.getNextObject();
    EXPECT_EQ(topLeft.getX(), 0.5) << "moves only when asked again";
    EXPECT_EQ(c.getTopLeft().getX(), 1.5);

    shape::QelCircle circle(s.reader);
    circle.setAddress(s.circle);
    // The position is the circle's first field, at offset 0, so both records have the same
    // address.
    EXPECT_EQ(circle.getPosition().getAddress(), s.circle);
    EXPECT_EQ(circle.getPosition().getY(), 4.0);
    EXPECT_EQ(circle.getRadius(), 9.0);
}

TEST(RecordPattern, DerivedRecordsReadThroughTheirParents) {
    Sample s = makeSample();
    auto joint = std::make_shared<scene::physics::QelStickJoint>(s.reader);
    joint->setAddress(s.stick);
    EXPECT_EQ(joint->getQelType(), scene::physics::QelStickJoint::QEL_STICK_JOINT);
    // Through the base reference the record still reports its actual type, while the inherited
    // getters read the same bytes as the derived object.
    scene::physics::QelJoint& base = *joint;
    EXPECT_EQ(base.getQelType()->getName(), "QelStickJoint");
    EXPECT_EQ(base.getId(), 3);
    EXPECT_EQ(base.getActor1(), 8);
    EXPECT_EQ(joint->getDamping(), 0.5);

    // The general head can be placed on a tileset because a resource's shared fields come first.
    // The id and name are read without knowing the concrete kind.
    QelResource head(s.reader);
    head.setAddress(s.tileset);
    EXPECT_EQ(head.getId(), 12);
    EXPECT_EQ(head.getName(), "Tiles");
}

TEST(RecordPattern, WriterSideOperationsFailOnAReaderAndChangeNothing) {
    Sample s = makeSample();
    actortype::QelAnimation a(s.reader);
    a.setAddress(s.animation);
    // Each refusal is followed by a read of the old value, which shows that the failure came
    // before any change.
    EXPECT_EQ(thrownText([&] { a.setId(5); }), "Can't write on an QEL reader");
    EXPECT_EQ(a.getId(), 4);
    EXPECT_EQ(thrownText([&] { a.createShapes(3); }), "Can't allocate new objects when reading");
    EXPECT_EQ(a.getShapes().length(), 1);
    EXPECT_EQ(a.getShapes().getNextObject().getId(), 77);
    EXPECT_EQ(thrownText([&] { a.allocateNew(); }), "Can't allocate on an QEL reader");
    EXPECT_EQ(a.getAddress(), s.animation);
    // This circle has not been given an address. The write is still refused with the same text, so
    // the refusal does not depend on where the record stands.
    shape::QelCircle circle(s.reader);
    EXPECT_EQ(thrownText([&] { circle.setRadius(1.0); }), "Can't write on an QEL reader");
    actortype::QelAnimShape shape(s.reader);
    EXPECT_EQ(thrownText([&] { shape.setShape(Value(ObjectRef(std::make_shared<shape::QelCircle>(s.reader)))); }),
              "Can't write on an QEL reader");
    EXPECT_EQ(thrownText([&] { shape.setName("x"); }), "Can't write on an QEL reader");
    EXPECT_EQ(thrownText([&] { shape.setSensor(true); }), "Can't write on an QEL reader");
}

TEST(RecordPattern, ListFactoriesAndCreateListAgree) {
    Sample s = makeSample();
    auto a = shape::QelCircle::new_QelCircle_list(s.reader);
    auto b = shape::QelCircle::QEL_CIRCLE->createList(s.reader);
    EXPECT_EQ(a->getType(), b->getType());
    // 12 bytes per circle: an inline point of 8 and a radius of 4.
    EXPECT_EQ(a->getElementSize(), 12);
    EXPECT_EQ(b->getElementSize(), 12);
    // Each list has an element object of its own, so walking one does not move the other.
    EXPECT_NE(static_cast<core::QelObject*>(&a->getObject()), b->getObject().get());
    EXPECT_TRUE(std::dynamic_pointer_cast<shape::QelCircle>(b->getObject()));
    auto one = shape::QelCircle::QEL_CIRCLE->createInstance(s.reader);
    auto two = shape::QelCircle::QEL_CIRCLE->createInstance(s.reader);
    EXPECT_NE(one, two);
    // A new instance stands at address 0 until setAddress() or allocateNew() places it.
    EXPECT_EQ(one->getAddress(), 0);
}

TEST(RecordPattern, InitializeTypeTwiceChangesNothing) {
    // The static type and field pointers must be set before they are remembered. Otherwise the
    // comparison below would start from null.
    Typedefs::get();
    auto* type = actortype::QelSprite::QEL_SPRITE;
    auto* field = actortype::QelSprite::animations;
    actortype::QelSprite::initializeType();
    EXPECT_EQ(actortype::QelSprite::QEL_SPRITE, type);
    EXPECT_EQ(actortype::QelSprite::animations, field);
    EXPECT_EQ(field->getAddress(), 29);
    EXPECT_EQ(type->getParent(), QelResource::QEL_RESOURCE);
    // Counts the sprite's own fields only. The shared head fields belong to the parent type.
    EXPECT_EQ(type->getFields().size(), 5u);
    // An inline record's field carries the record type itself, whereas a field that holds a list
    // address has the general list type.
    EXPECT_EQ(shape::QelCircle::position->getType(), shape::QelPoint::QEL_POINT);
    EXPECT_EQ(shape::QelPolygon::points->getType(), core::QelTypes::LIST);
}

// Offsets are compile-time constants of the record classes.
static_assert(scene::QelScene::kSize == 113 && actortype::QelAnimation::nameOffset == 21);

// A record written and read on data whose type set is the bare one, in a
// fresh process where no engine record type has been initialised: the
// getters and setters must not depend on the type model.
TEST(RecordPattern, RecordsReadAndWriteBeforeTheirTypeIsInitialised) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a new process, so no type exists yet
    auto readBeforeInitialising = [] {
        // Static types stay set for the life of a process, so an earlier initialisation would make
        // the test meaningless. Exit code 2 keeps that case apart from a misread, which gives 1.
        if (actortype::QelAnimation::staticType() || scene::layers::QelInteractiveLayer::staticType()) {
            std::fprintf(stderr, "a record type was initialised before the test\n");
            std::_Exit(2);
        }
        core::QelTypedefSet bare;
        auto w = std::make_shared<qio::QelWriter>(bare);
        actortype::QelAnimation animation(w);
        animation.allocateNew();
        animation.setAcross(3);
        animation.setName("walk");
        // A negative width checks that the sign survives the trip through the file.
        animation.setWidth(-7);
        scene::layers::QelInteractiveLayer layer(w);
        layer.allocateNew();
        // Created only after the layer was allocated. The animation and the layer therefore lie
        // next to each other, and the check below can take the distance between them as the
        // animation's size.
        animation.createDurations(2).writeInt(40);
        layer.setOpacity(60);
        layer.setColor(0x123456);
        auto reader = std::make_shared<qio::QelReader>(bare, false, false);
        reader->readData(w->finish(), "bare.qel");
        actortype::QelAnimation a(reader);
        a.setAddress(animation.getAddress());
        scene::layers::QelInteractiveLayer l(reader);
        l.setAddress(layer.getAddress());
        // The last condition repeats the type check after all the reads and writes, which shows
        // that none of them initialised the animation's type along the way.
        bool ok = layer.getAddress() - animation.getAddress() == actortype::QelAnimation::kSize && a.getAcross() == 3 &&
                  a.getName() == "walk" && a.getWidth() == -7 && a.getDurations().length() == 2 &&
                  a.getDurations().readInt() == 40 && l.getOpacity() == 60 && l.getColor() == 0x123456 &&
                  !actortype::QelAnimation::staticType();
        std::fprintf(stderr, "%s\n", ok ? "read" : "misread");
        std::_Exit(ok ? 0 : 1);
    };
    EXPECT_EXIT(readBeforeInitialising(), ::testing::ExitedWithCode(0), "read");
}

TEST(RecordPattern, RecordsPastTheEndReadZerosAndEmptyLists) {
    Sample s = makeSample();
    scene::QelScene scene(s.reader);
    // Places the scene 100 bytes behind the end. Out-of-range fields read as 0, and a list field
    // of 0 means an empty list, so the getters below give defaults and do not throw.
    scene.setAddress(s.reader->getLength() + 100);
    EXPECT_EQ(scene.getWidth(), 0);
    EXPECT_FALSE(scene.getRetainAtlases());
    EXPECT_EQ(scene.getGravityX(), 0.0);
    EXPECT_EQ(scene.getActorInstances().length(), 0);
    EXPECT_EQ(scene.getLayers().length(), 0);
    EXPECT_EQ(scene.getName(), "");  // index 0 is the empty text in writer-made files
}

TEST(DynamicValues, EveryTypecodeDecodes) {
    const auto& types = Typedefs::get().getTypes();
    auto w = std::make_shared<qio::QelWriter>(Typedefs::get());
    int32_t target = w->allocate(200);  // room for any record
    // One 8-byte typecode and payload pair for each type, so the pair for code c lies at values +
    // 8 * c.
    int32_t values = w->allocate(8 * int32_t(types.size()));
    for (std::size_t code = 0; code < types.size(); ++code) {
        int32_t at = values + 8 * int32_t(code);
        w->writeInt(at, int32_t(code));
        // For a text the payload is an index into the string table, so it must be 0 and not an
        // address. For a list, address 0 stands for no list and decodes to null. The other codes
        // get the shared target.
        w->writeInt(at + 4, code == 3 ? 0 : code == 4 ? 0 : target);
    }
    auto reader = read(w);
    for (std::size_t code = 0; code < types.size(); ++code) {
        SCOPED_TRACE(types[code]->getName());
        int32_t at = values + 8 * int32_t(code);
        // A dynamic value cannot itself have the type dynamic, so this is the one code that must
        // fail.
        if (code == 5) {
            EXPECT_EQ(thrownText([&] { qio::QelDynamicHelper::readDynamic(reader, at); }),
                      "Can't create an instance of type dynamic");
            continue;
        }
        Value v = qio::QelDynamicHelper::readDynamic(reader, at);
        switch (code) {
            case 0:
                EXPECT_TRUE(v.isBool());
                break;
            case 1:
                // An int's payload is its value, so the address written there comes back as a
                // plain number.
                EXPECT_EQ(v.intValue(), target);
                break;
            case 2:
                // The payload bits are an address reinterpreted as a float, so only the kind of
                // value is checked.
                EXPECT_TRUE(v.isFloat());
                break;
            case 3:
                EXPECT_EQ(v.text(), "");
                break;
            case 4:
                EXPECT_TRUE(v.isNull());
                break;
            default: {
                auto record = v.as<core::QelObject>();
                ASSERT_TRUE(record);
                EXPECT_EQ(record->getQelType(), types[code]);
                EXPECT_EQ(record->typeName(), types[code]->getName());
                EXPECT_EQ(record->getAddress(), target);
            }
        }
    }
}

// A complete small scene, written the way a test or the data compiler does.
std::vector<uint8_t> sceneBytes() {
    auto w = std::make_shared<qio::QelWriter>(Typedefs::get());
    auto s = std::make_shared<scene::QelScene>(w);
    s->allocateNew();
    s->setName("Level");
    auto& actors = s->createActorInstances(2);
    for (int i = 0; i < 2; ++i) {
        auto& a = actors.getNextObject();
        a.setAid(i);
        a.setCustomized(true);
        auto& snippets = a.createSnippets(1);
        // The first property holds a text and the second a nested list of 1.5 and false. Together
        // they give the damage tests inline payloads, string indexes and addresses to hit.
        auto& p = snippets.getNextObject().createProperties(2);
        p.getNextObject().setValue(Value("text"));
        auto list = std::make_shared<qio::QelDynamicList>(w);
        // The list needs an address before a property can refer to it, so it is allocated and
        // filled before setValue().
        list->allocateNew(2);
        list->writeObject(Value(1.5));
        list->writeObject(Value(false));
        p.getNextObject().setValue(Value(ObjectRef(list)));
    }
    auto& layers = s->createLayers(1);
    auto layer = std::make_shared<scene::layers::QelImageBackground>(w);
    layer->allocateNew();
    layer->setName("Back");
    // A layer list is dynamic, so the layer is allocated on its own and the list stores a
    // reference to it. Actors and regions, in contrast, are filled in place.
    layers.writeObject(Value(ObjectRef(layer)));
    auto& regions = s->createRegions(1);
    auto circle = std::make_shared<shape::QelCircle>(w);
    circle->allocateNew();
    regions.getNextObject().setShape(Value(ObjectRef(circle)));
    w->setRoot(Value(ObjectRef(s)));
    return w->finish();
}

TEST(MalformedInput, EveryTruncationAndByteFlipEndsInATextOrSucceeds) {
    const std::vector<uint8_t> good = sceneBytes();
    // The undamaged scene has to pass first, or the faults counted below would prove nothing about
    // the damage.
    ASSERT_EQ(qio::checkQelData(Typedefs::get(), good, "scene.qel"), std::nullopt);
    int faults = 0;
    auto probe = [&](std::vector<uint8_t> bytes) {
        // Both reading modes are tried on each damaged copy. A fault must come back as a returned
        // text, and an exception that gets out counts as a failure.
        for (bool eager : {true, false}) {
            try {
                auto fault = qio::checkQelData(Typedefs::get(), bytes, "scene.qel", eager);
                if (fault) {
                    ++faults;
                    EXPECT_THAT(*fault, ::testing::AnyOf(HasSubstr("scene.qel: malformed QEL data at offset"),
                                                         HasSubstr("Can't read qel."),
                                                         HasSubstr("Can't create an instance of type")));
                }
            } catch (const std::exception& e) {
                ADD_FAILURE() << "escaped: " << e.what();
            }
        }
    };
    // Tries each shorter length, from the empty file up to one byte less than the whole.
    for (std::size_t n = 0; n < good.size(); ++n) probe(std::vector<uint8_t>(good.begin(), good.begin() + long(n)));
    // Inverts all bits, the top bit or the lowest bit of one byte at a time. Many such changes
    // only alter a plain value and leave the file well formed, so no fault is required of a single
    // probe.
    for (std::size_t i = 0; i < good.size(); ++i)
        for (uint8_t value : {uint8_t(0xFF), uint8_t(0x80), uint8_t(0x01)}) {
            auto bytes = good;
            bytes[i] ^= value;
            probe(bytes);
        }
    // Since single probes may succeed, this lower bound is what catches a checker that accepts
    // everything.
    EXPECT_GT(faults, 100);
}

TEST(MalformedInput, FaultsNameTheFileAndTheOffset) {
    const std::vector<uint8_t> good = sceneBytes();
    auto reader = std::make_shared<qio::QelReader>(Typedefs::get(), false, true);
    struct Case {
        std::function<void(std::vector<uint8_t>&)> damage;
        std::string fault;
    };
    // Writes big-endian, highest byte first: 9999 is 0x270F and becomes 00 00 27 0F.
    auto put = [](std::vector<uint8_t>& b, std::size_t at, int32_t v) {
        for (int i = 0; i < 4; ++i) b[at + std::size_t(i)] = uint8_t(uint32_t(v) >> (24 - 8 * i));
    };
    // The scene is the first record allocated, so it follows directly on the root payload at 20 to
    // 23.
    int32_t scene = 24;
    int32_t actors = scene + scene::QelScene::actorInstances->getAddress();
    // Each case breaks one rule: a root typecode outside the type set, a record that runs past the
    // end, a bad string index, a negative list address, and a count too large for the file. The
    // scene starting 10 bytes before the end cannot hold its 113 bytes.
    const Case cases[] = {
        {[&](auto& b) { put(b, 16, 55); },
         "bad.qel: malformed QEL data at offset 16: typecode 55 outside the type set"},
        {[&](auto& b) { put(b, 20, int32_t(b.size()) - 10); }, "record QelScene at address"},
        {[&](auto& b) { put(b, std::size_t(scene + 49), 9999); }, "string index 9999 outside the string table"},
        {[&](auto& b) { put(b, std::size_t(actors), -4); }, "list block address -4 outside the file"},
        {[&](auto& b) {
             // Looks up the list's address in the intact file. The lambda runs inside the loop
             // below, after readData() has filled the reader.
             int32_t block = reader->readInt(actors);
             // The count is the first int of the block. 1 << 24 is the 16777216 named in the
             // expected text.
             put(b, std::size_t(block), 1 << 24);
         },
         "list of 16777216 QelActorInstance elements does not fit in the file"},
    };
    reader->readData(good, "good.qel");
    for (const Case& c : cases) {
        // Each case starts from a fresh copy, so one kind of damage cannot hide another.
        auto bytes = good;
        c.damage(bytes);
        auto fault = qio::checkQelData(Typedefs::get(), bytes, "bad.qel");
        ASSERT_TRUE(fault) << c.fault;
        EXPECT_THAT(*fault, HasSubstr(c.fault));
        EXPECT_THAT(*fault, HasSubstr("bad.qel: malformed QEL data at offset "));
    }
}

}  // namespace
