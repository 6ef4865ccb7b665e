// One hand-assembled file per root kind, read the way the engine reads it.
// The bytes are laid down here by hand, not by the writer.
#include <gtest/gtest.h>

#include "trelvox/records/QelRecords.h"
#include "trelvox/qel/QelTestBytes.h"
#include "trelvox/qel/io/QelWalker.h"

namespace {

using namespace trelvox::records;
namespace qio = trelvox::qel::io;
using trelvox::qel::testing::Bytes;

// Bytes plus a string table built as indexes are asked for.
struct File {
    // Holds the growing file image. b.at() gives the address at which the next value will land, so
    // a test notes it just before laying a block that another record will point to.
    Bytes b;
    std::vector<std::string> texts;
    File() { b.header(Typedefs::kHash); }
    // Indexes follow the order of first request, and a repeated text gets its earlier index. The
    // match is exact, so "Speed" and "speed" are separate entries. Index 0 belongs to whatever
    // text a test asks for first, so a raw 0 in a text field names that text and not necessarily
    // the empty one.
    int32_t s(const std::string& text) {
        for (std::size_t i = 0; i < texts.size(); ++i)
            if (texts[i] == text) return int32_t(i);
        texts.push_back(text);
        return int32_t(texts.size()) - 1;
    }
    // Patches the root value into the header: typecode at 16, payload at 20. The payload is the
    // address of the root record or list, so this runs once that address is known.
    void root(int32_t typecode, int32_t payload) {
        b.put(16, typecode);
        b.put(20, payload);
    }
    // Appends the string table behind the blocks, so all blocks and s() calls must come first, and
    // a File is read once. The same bytes also go through checkQelData, which ties each fixture to
    // two readings: the test's own and the walker's.
    std::shared_ptr<qio::QelReader> read(bool eager = true) {
        b.strings(texts);
        auto reader = std::make_shared<qio::QelReader>(Typedefs::get(), false, eager);
        reader->readData(b.b, "fixture.qel");
        EXPECT_EQ(qio::checkQelData(Typedefs::get(), b.b, "fixture.qel"), std::nullopt);
        return reader;
    }
};

TEST(HandAssembledFixture, GameFile) {
    File f;
    int32_t game = f.b.at();
    // Reserves the 24-byte game record before its lists exist. Their addresses are known only
    // after they are laid down, so the fields are patched in below.
    f.b.zeros(24);
    int32_t points = f.b.at();
    // A list block is a count, an element typecode, then the elements back to back. Here 2
    // elements of type 40 follow the 8-byte head, each two floats: (1.5, -2.0) and (3.0, 4.0).
    f.b.i32(2).i32(40).f32(1.5f).f32(-2.0f).f32(3.0f).f32(4.0f);
    int32_t shapes = f.b.at();
    f.b.i32(1).i32(21).i32(3).i32(points);
    int32_t members = f.b.at();
    f.b.i32(2).i32(1).i32(11).i32(12);
    int32_t atlases = f.b.at();
    f.b.i32(2).i32(20);
    // An atlas element is three ints and one byte, 13 bytes with no padding, so the second starts
    // at atlases + 8 + 13, an address that need not be a multiple of four.
    f.b.i32(1).i32(f.s("Main")).i32(members).u8(0);
    f.b.i32(2).i32(f.s("Extra")).i32(0).u8(7);
    int32_t groups = f.b.at();
    f.b.i32(1).i32(22).i32(4).i32(f.s("Enemies"));
    int32_t pairs = f.b.at();
    // An empty list can be stored in two ways: as a block with count 0, as here, or as a plain 0
    // in the field. The game record uses both, and each must read as length 0.
    f.b.i32(0).i32(23);
    int32_t attributes = f.b.at();
    // The attribute's value is a dynamic one, stored inline as a typecode and a payload. Typecode
    // 1 is an int, so the payload 10 is the number itself and not an address.
    f.b.i32(1).i32(52).i32(f.s("Score")).i32(1).i32(10);
    // Offset 8 is skipped on purpose: it keeps the 0 from zeros(24), which is what
    // getAutotileFormats() is checked against.
    f.b.put(game + 0, shapes);
    f.b.put(game + 4, atlases);
    f.b.put(game + 12, groups);
    f.b.put(game + 16, pairs);
    f.b.put(game + 20, attributes);
    f.root(19, game);
    auto reader = f.read();

    auto g = reader->getRoot().as<game::QelGame>();
    ASSERT_TRUE(g);
    auto& shapeList = g->getShapes();
    ASSERT_EQ(shapeList.length(), 1);
    auto& shape = shapeList.getNextObject();
    EXPECT_EQ(shape.getId(), 3);
    auto& pointList = shape.getPoints();
    ASSERT_EQ(pointList.length(), 2);
    EXPECT_EQ(pointList.getNextObject().getY(), -2.0);
    EXPECT_EQ(pointList.getNextObject().getX(), 3.0);

    auto& atlasList = g->getAtlases();
    ASSERT_EQ(atlasList.length(), 2);
    auto& atlas = atlasList.getNextObject();
    EXPECT_EQ(atlas.getName(), "Main");
    EXPECT_FALSE(atlas.getAllScenes());
    auto& memberList = atlas.getMembers();
    // Asking again returns the same list object and restarts its walk. It is done before the first
    // readInt(), so the values still come out from 11.
    EXPECT_EQ(&memberList, &atlas.getMembers());
    ASSERT_EQ(memberList.length(), 2);
    EXPECT_EQ(memberList.readInt(), 11);
    EXPECT_EQ(memberList.readInt(), 12);
    auto& second = atlasList.getNextObject();
    EXPECT_EQ(&second, &atlas);  // one shared element object
    EXPECT_EQ(second.getAddress(), atlases + 8 + 13);
    EXPECT_TRUE(second.getAllScenes());  // any non-zero byte
    EXPECT_EQ(second.getMembers().length(), 0);

    EXPECT_EQ(g->getAutotileFormats().length(), 0);  // field holds 0
    auto& groupList = g->getGroups();
    ASSERT_EQ(groupList.length(), 1);
    EXPECT_EQ(groupList.getNextObject().getName(), "Enemies");
    EXPECT_EQ(g->getCgroups().length(), 0);  // a block of count 0
    auto& attrs = g->getGameAttributes();
    ASSERT_EQ(attrs.length(), 1);
    auto& attr = attrs.getNextObject();
    EXPECT_EQ(attr.getKey(), "Score");
    EXPECT_EQ(attr.getValue().intValue(), 10);
}

TEST(HandAssembledFixture, SceneHeadersFile) {
    File f;
    int32_t list = f.b.at();
    f.b.i32(2).i32(24);
    f.b.i32(0).i32(f.s("Title")).i32(f.s("")).i32(f.s(""));
    // The name holds two-byte UTF-8 characters and must come back byte for byte. The two zeros
    // after it are text indexes, and in this file index 0 is "Title".
    f.b.i32(5).i32(f.s("Level \xC3\xA9t\xC3\xA9")).i32(0).i32(0);
    // Typecode 4 makes the root a list rather than a record, so the payload is the address of the
    // list block.
    f.root(4, list);
    auto reader = f.read(true);
    auto headers = reader->getRoot().as<qio::QelList>();
    ASSERT_TRUE(headers);
    ASSERT_EQ(headers->length(), 2);
    EXPECT_EQ(headers->getType(), scene::QelSceneHeader::QEL_SCENE_HEADER);
    // The untyped list hands out elements as a base class, so the cast proves that the typecode in
    // the block created the right record class. The elements share one type, hence the plain
    // static_cast for the next one.
    auto* first = dynamic_cast<scene::QelSceneHeader*>(&headers->getNextObject());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->getId(), 0);
    EXPECT_EQ(first->getName(), "Title");
    auto& next = static_cast<scene::QelSceneHeader&>(headers->getNextObject());
    EXPECT_EQ(next.getId(), 5);
    EXPECT_EQ(next.getName(), "Level \xC3\xA9t\xC3\xA9");
}

TEST(HandAssembledFixture, ResourcesFile) {
    File f;
    int32_t circle = f.b.at();
    f.b.f32(2.0f).f32(3.0f).f32(8.0f);
    int32_t shapes = f.b.at();
    // The shape starts with a dynamic value, typecode 42 and the address of the circle, so the
    // circle lives in its own block. The point inside the circle, by contrast, is stored inline as
    // its first two floats.
    f.b.i32(1).i32(18).i32(42).i32(circle).f32(1.0f).f32(0.5f).i32(3).i32(9).i32(f.s("hit")).f32(0.25f).u8(1);
    int32_t durations = f.b.at();
    f.b.i32(2).i32(1).i32(35).i32(9);
    int32_t anims = f.b.at();
    f.b.i32(1).i32(17);
    // Taken after the count and typecode, so this is the address of the first element and not of
    // the list block. The test later compares it with a.getAddress().
    int32_t anim = f.b.at();
    // Five ints and the loop byte come before the name, 5 * 4 + 1 = 21, so the name and the fields
    // after it sit at odd offsets. A reader that aligned its fields would misread them.
    f.b.i32(3)
        .i32(1)
        .i32(durations)
        .i32(64)
        .i32(7)
        .u8(1)
        .i32(f.s("Walk"))
        .i32(6)
        .i32(16)
        .i32(32)
        .u8(0)
        .i32(2)
        .i32(256)
        .i32(shapes);
    int32_t sprite = f.b.at();
    // The first four ints are the head shared by the resource kinds: atlas id, description, id,
    // name. The sprite's own fields start at 16, which puts the animation list at 16 + 4 + 1 + 4 +
    // 4 = 29.
    f.b.i32(1).i32(f.s("desc")).i32(6).i32(f.s("Hero")).i32(7).u8(0).i32(64).i32(256).i32(anims);
    int32_t actor = f.b.at();
    f.b.i32(1).i32(0).i32(5).i32(f.s("Hero"));
    // An actor type takes 70 bytes, of which the head has filled 16. The rest stays zero, so its
    // list fields read as empty, except for the sprite id patched in at 61.
    f.b.zeros(70 - 16);
    f.b.put(actor + 61, 6);  // sprite
    int32_t background = f.b.at();
    f.b.i32(2).i32(0).i32(1).i32(f.s("Sky"));
    f.b.u8(0).i32(0).i32(20).i32(10).u8(1).u8(0).i32(20).f32(0.5f).f32(1.0f).f32(0.75f).f32(-1.0f);
    int32_t list = f.b.at();
    // Element type 5 is dynamic: each element is an 8-byte pair of typecode and address, which
    // lets one list hold a sprite, an actor type and a background.
    f.b.i32(3).i32(5).i32(16).i32(sprite).i32(15).i32(actor).i32(10).i32(background);
    f.root(4, list);
    auto reader = f.read(false);  // the engine reads this file lazily

    auto root = reader->getRoot().as<qio::QelDynamicList>();
    ASSERT_TRUE(root);
    ASSERT_EQ(root->length(), 3);
    // Index by the resource head, one cursor for every kind.
    QelResource head(reader);
    std::vector<std::pair<int32_t, std::string>> index;
    for (int i = 0; i < root->length(); ++i) {
        // Skips the 8-byte list head, i pairs of 8 bytes and the pair's typecode to reach the
        // record address. For i = 1 that is list + 20. One head can serve all three kinds because
        // their first 16 bytes have the same layout.
        head.setAddress(reader->readInt(root->getAddress() + 8 + 8 * i + 4));
        index.emplace_back(head.getId(), head.getName());
    }
    // Two resources share the name "Hero", so the id is what tells them apart. The order is that
    // of the list, not of the ids.
    EXPECT_EQ(index, (std::vector<std::pair<int32_t, std::string>>{{6, "Hero"}, {5, "Hero"}, {1, "Sky"}}));

    // Puts the list on its block again so that the pooled reads below begin with the first pair.
    root->setAddress(list);
    auto pool = qio::QelDynamicHelper::createObjectPool();
    auto s = root->readObjectUsingPool(pool).as<actortype::QelSprite>();
    ASSERT_TRUE(s);
    EXPECT_EQ(s->getQelType()->getName(), "QelSprite");
    EXPECT_EQ(s->getDefaultAnimation(), 7);
    EXPECT_EQ(s->getAtlasID(), 1);
    EXPECT_EQ(s->getDescription(), "desc");
    auto& animations = s->getAnimations();
    ASSERT_EQ(animations.length(), 1);
    auto& a = animations.getNextObject();
    EXPECT_EQ(a.getAddress(), anim);
    EXPECT_EQ(a.getName(), "Walk");  // the string index at offset 21
    EXPECT_TRUE(a.getLoop());
    EXPECT_EQ(a.getNumFrames(), 6);
    EXPECT_EQ(a.getWidth(), 256);
    EXPECT_EQ(a.getVersion(), 2);
    auto& d = a.getDurations();
    ASSERT_EQ(d.length(), 2);
    EXPECT_EQ(d.readInt(), 35);
    EXPECT_EQ(d.readInt(), 9);
    // Each pass calls getShapes() again, which rewinds the shared cursor. Without the rewind, the
    // second pass would step past the single shape.
    for (int pass = 0; pass < 2; ++pass) {  // the sprite reader walks the shapes twice
        auto& shapeList = a.getShapes();
        ASSERT_EQ(shapeList.length(), 1);
        auto& shape = shapeList.getNextObject();
        EXPECT_EQ(shape.getId(), 9);
        EXPECT_TRUE(shape.getSensor());
        EXPECT_EQ(shape.getRestitution(), 0.25);
        auto c = shape.getShape().as<shape::QelCircle>();
        ASSERT_TRUE(c);
        EXPECT_EQ(c->getRadius(), 8.0);
        EXPECT_EQ(c->getPosition().getY(), 3.0);
        EXPECT_EQ(&c->getPosition(), &c->getPosition());
    }
    auto t = root->readObjectUsingPool(pool).as<actortype::QelActorType>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->getSprite(), 6);
    EXPECT_EQ(t->getSnippets().length(), 0);
    auto bg = root->readObjectUsingPool(pool).as<QelBackground>();
    ASSERT_TRUE(bg);
    EXPECT_EQ(bg->getNumFrames(), 10);
    EXPECT_TRUE(bg->getRepeats());
    EXPECT_FALSE(bg->getResized());
    EXPECT_EQ(bg->getYVelocity(), -1.0);
    // Three reads of three different kinds have left three objects in the pool.
    EXPECT_EQ(pool.size(), 3u);
}

TEST(HandAssembledFixture, BehaviorsFile) {
    File f;
    int32_t attrs = f.b.at();
    f.b.i32(1).i32(47);
    // The default value is the pair 2 and 2.5f, a float held inline from offset 4. The hidden byte
    // at 24 pushes the id to 25 and the name to 29.
    f.b.i32(f.s("number")).i32(2).f32(2.5f).i32(0).i32(0).i32(f.s("Speed")).u8(1).i32(12).i32(f.s("speed")).i32(0);
    int32_t list = f.b.at();
    f.b.i32(1).i32(46);
    f.b.u8(1)
        .i32(-1)
        .i32(f.s("scripts.Mover"))
        .i32(0)
        .u8(0)
        .i32(0)
        .i32(100)
        .i32(f.s("Mover"))
        .i32(0)
        .i32(0)
        .i32(f.s("actor"))
        .i32(attrs)
        .i32(0)
        .i32(0);
    f.root(4, list);
    auto reader = f.read(false);
    auto defs = reader->getRoot().as<qio::QelList>();
    ASSERT_TRUE(defs);
    ASSERT_EQ(defs->length(), 1);
    // A reference cast throws if the element has another class, so a wrong type fails the test
    // here instead of giving misread fields.
    auto& def = dynamic_cast<snippet::QelSnippetDef&>(defs->getNextObject());
    EXPECT_TRUE(def.getAttachedEvent());
    EXPECT_EQ(def.getId(), 100);  // at offset 18
    EXPECT_EQ(def.getClassname(), "scripts.Mover");
    EXPECT_EQ(def.getType(), "actor");
    EXPECT_EQ(def.getBlocks().length(), 0);
    auto& attributes = def.getAttributes();
    ASSERT_EQ(attributes.length(), 1);
    auto& a = attributes.getNextObject();
    EXPECT_TRUE(a.getHidden());  // offset 24
    EXPECT_EQ(a.getId(), 12);    // offset 25
    EXPECT_EQ(a.getName(), "speed");
    EXPECT_EQ(a.getFullname(), "Speed");
    EXPECT_EQ(a.getDefaultValue().floatValue(), 2.5);
}

TEST(HandAssembledFixture, SceneFile) {
    File f;
    int32_t inner = f.b.at();
    // A dynamic list nested in a property: the pair (1, 3) is an int, and the pair (3, index of
    // "two") is a text. Blocks are laid from the inside out, so each address exists before its
    // owner is written.
    f.b.i32(2).i32(5).i32(1).i32(3).i32(3).i32(f.s("two"));
    int32_t props = f.b.at();
    f.b.i32(1).i32(51).i32(7).i32(f.s("list")).i32(4).i32(inner);
    int32_t snippets = f.b.at();
    // The 44 is the snippet's id, one byte into the element. It has nothing to do with typecode
    // 44, which marks the region's shape further down.
    f.b.i32(1).i32(50).u8(1).i32(44).i32(props);
    int32_t actors = f.b.at();
    f.b.i32(1)
        .i32(28)
        .f32(89.9f)
        .i32(3)
        .u8(1)
        .i32(2)
        .i32(5)
        .i32(0)
        .f32(0.0f)
        .f32(2.0f)
        .i32(150)
        .i32(40)
        .i32(1)
        .i32(2)
        .i32(snippets);
    int32_t color = f.b.at();
    f.b.i32(255);
    int32_t layer = f.b.at();
    // The last int, at offset 30, is the colour that the interactive layer adds behind the fields
    // of its parent layer.
    f.b.i32(1).i32(f.s("Ground")).i32(0).i32(50).i32(f.s("multiply")).f32(1.0f).f32(0.5f).u8(0).u8(0).i32(0xFF);
    int32_t hinge = f.b.at();
    // Four ints and three flag bytes come first, so the floats start at 19: lower limit at 19,
    // upper at 23, and the speed at 31.
    f.b.i32(-1).i32(0).i32(3).i32(-1).u8(1).u8(1).u8(0).f32(-1.5f).f32(1.5f).f32(10.0f).f32(2.0f);
    int32_t layers = f.b.at();
    f.b.i32(2).i32(5).i32(29).i32(color).i32(32).i32(layer);
    int32_t joints = f.b.at();
    f.b.i32(1).i32(5).i32(36).i32(hinge);
    int32_t outlinePoints = f.b.at();
    f.b.i32(1).i32(40).f32(5.0f).f32(6.0f);
    int32_t outline = f.b.at();
    f.b.i32(outlinePoints).i32(30).i32(20);
    int32_t regions = f.b.at();
    f.b.i32(1).i32(38).i32(0).i32(9).i32(f.s("Zone")).i32(44).i32(outline).i32(10).i32(20);
    int32_t terrain = f.b.at();
    // The wire's position is inline at offset 4, right after a four-byte zero, so the element
    // needs no address for it.
    f.b.i32(1).i32(45).i32(0).f32(7.0f).f32(8.0f);
    int32_t scene = f.b.at();
    f.b.u8(1)
        .i32(2)
        .i32(0)
        .i32(-1)
        .zeros(16)
        .i32(0)
        .f32(0.0f)
        .f32(9.8f)
        .i32(480)
        .i32(3)
        .i32(f.s("Level"))
        .i32(0)
        .i32(0)
        .i32(0)
        .i32(32)
        .i32(16)
        .i32(0)
        .i32(640);
    f.b.i32(actors).i32(0).i32(layers).i32(joints).i32(regions).i32(0).i32(terrain).i32(0);
    // Stops the test if a scene field was left out or given the wrong width. One slip would move
    // all later fields and give misleading failures below.
    ASSERT_EQ(f.b.at() - scene, 113);
    f.root(27, scene);
    auto reader = f.read(true);

    auto s = reader->getRoot().as<scene::QelScene>();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->getRetainAtlases());
    EXPECT_EQ(s->getDepth(), 2);
    EXPECT_EQ(s->getEventSnippetID(), -1);
    // The file holds a 32-bit float. 9.8f widened to double is not the same number as the double
    // 9.8, so the expected value must be widened in the same way.
    EXPECT_EQ(s->getGravityY(), double(9.8f));
    EXPECT_EQ(s->getHeight(), 480);
    EXPECT_EQ(s->getTileHeight(), 32);
    EXPECT_EQ(s->getTileWidth(), 16);
    EXPECT_EQ(s->getWidth(), 640);
    EXPECT_EQ(s->getAtlasMembers().length(), 0);
    EXPECT_EQ(s->getSnippets().length(), 0);
    EXPECT_EQ(s->getTerrainRegions().length(), 0);

    auto& actorList = s->getActorInstances();
    ASSERT_EQ(actorList.length(), 1);
    auto& actor = actorList.getNextObject();
    EXPECT_EQ(actor.getAid(), 3);
    EXPECT_TRUE(actor.getCustomized());
    EXPECT_EQ(actor.getGroupID(), 2);  // offset 9
    EXPECT_EQ(actor.getId(), 5);
    EXPECT_EQ(actor.getScaleY(), 2.0);
    EXPECT_EQ(actor.getX(), 150);
    EXPECT_EQ(actor.getOrderInLayer(), 2);
    auto& snippetList = actor.getSnippets();
    ASSERT_EQ(snippetList.length(), 1);
    auto& snippet = snippetList.getNextObject();
    EXPECT_EQ(snippet.getId(), 44);  // offset 1
    auto& properties = snippet.getProperties();
    ASSERT_EQ(properties.length(), 1);
    auto& p = properties.getNextObject();
    EXPECT_EQ(p.getType(), "list");
    auto values = p.getValue().as<qio::QelDynamicList>();
    ASSERT_TRUE(values);
    ASSERT_EQ(values->length(), 2);
    EXPECT_EQ(values->readObject().intValue(), 3);
    EXPECT_EQ(values->readObject().text(), "two");

    auto& layerList = s->getLayers();
    ASSERT_EQ(layerList.length(), 2);
    auto c = layerList.readObject().as<scene::layers::QelColorBackground>();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->getColor(), 255);
    auto l = layerList.readObject().as<scene::layers::QelLayer>();
    ASSERT_TRUE(l);
    EXPECT_EQ(l->getQelType()->getName(), "QelInteractiveLayer");
    EXPECT_EQ(l->getName(), "Ground");
    EXPECT_EQ(l->getOpacity(), 50);
    EXPECT_EQ(l->getBlendmode(), "multiply");
    EXPECT_EQ(l->getScrollFactorY(), 0.5);
    // The colour belongs to the derived class and cannot be reached through the QelLayer pointer,
    // so the pointer is cast down after the type name check above.
    EXPECT_EQ(std::static_pointer_cast<scene::layers::QelInteractiveLayer>(l)->getColor(), 0xFF);

    auto& jointList = s->getJoints();
    ASSERT_EQ(jointList.length(), 1);
    auto j = jointList.readObject().as<scene::physics::QelHingeJoint>();
    ASSERT_TRUE(j);
    EXPECT_EQ(j->getId(), -1);
    EXPECT_EQ(j->getActor2(), -1);
    EXPECT_TRUE(j->getCollide());
    EXPECT_TRUE(j->getLimit());
    EXPECT_FALSE(j->getMotor());
    EXPECT_EQ(j->getLower(), -1.5);  // offset 19
    EXPECT_EQ(j->getSpeed(), 2.0);   // offset 31

    auto& regionList = s->getRegions();
    ASSERT_EQ(regionList.length(), 1);
    auto& region = regionList.getNextObject();
    EXPECT_EQ(region.getName(), "Zone");
    EXPECT_EQ(region.getY(), 20);
    auto shape = region.getShape().as<shape::QelPolyRegion>();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->getWidth(), 30);
    EXPECT_EQ(shape->getHeight(), 20);
    EXPECT_EQ(shape->getPoints().getNextObject().getY(), 6.0);
    EXPECT_TRUE(region.getShape().as<shape::QelPolygon>());  // class tests follow inheritance

    auto& terrainList = s->getTerrain();
    ASSERT_EQ(terrainList.length(), 1);
    auto& wire = terrainList.getNextObject();
    EXPECT_EQ(wire.getPosition().getX(), 7.0);  // offset 4
    EXPECT_EQ(wire.getPosition().getY(), 8.0);
    EXPECT_EQ(wire.getPoints().length(), 0);
}

}  // namespace
