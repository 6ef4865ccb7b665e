/*
 * Checks how the resource readers turn decoded records into game models, both the values they copy
 * and the ones they round, default or drop. Each test describes resources on a GameFixture, which
 * collects one record maker per added resource in the order of the calls. record() runs such a
 * maker through a writer and a reader, and the resulting record goes straight to the resource
 * reader under test. The returned resource is cast to its concrete model, and a failed cast shows
 * up as a null pointer.
 */
#include <gtest/gtest.h>

#include "support/DataFixture.h"
#include "support/LoadSettings.h"
#include "support/TraceCapture.h"
#include "trelvox/readers/ResourceReaders.h"
#include "trelvox/readers/SpriteReader.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/background/Backgrounds.h"

namespace trelvox::testing {
namespace {

using namespace readers;

// Records are built with the writer, read back with a reader and handed to
// the resource readers directly.
class ReadersTest : public ::testing::Test {
protected:
    // The fixture has state shared by all its objects, so it is reset before each test as well as
    // after; a test then depends neither on an earlier one nor on another suite.
    void SetUp() override {
        GameFixture::reset();
        resetLoadSettings();
    }
    void TearDown() override { GameFixture::reset(); }

    // R must be the record type that make writes, since the root is cast to it. EXPECT_TRUE is
    // used because the ASSERT macros return without a value and cannot stand in a function that
    // returns one; callers dereference the result directly.
    template <class R>
    std::shared_ptr<R> record(const GameFixture::RecordMaker& make) {
        auto writer = newWriter();
        writer->setRoot(make(writer));
        auto reader = std::make_shared<qio::QelReader>(rq::Typedefs::get(), false, true);
        reader->readData(writer->finish(), "record");
        auto r = reader->getRoot().as<R>();
        EXPECT_TRUE(r);
        return r;
    }
};

TEST_F(ReadersTest, EachReaderAcceptsExactlyItsTypeName) {
    std::vector<std::unique_ptr<AbstractReader>> readers;
    readers.push_back(std::make_unique<BackgroundReader>());
    readers.push_back(std::make_unique<SoundReader>());
    readers.push_back(std::make_unique<TilesetReader>());
    readers.push_back(std::make_unique<ActorTypeReader>());
    readers.push_back(std::make_unique<SpriteReader>());
    readers.push_back(std::make_unique<FontReader>());
    // The names stand in the order of the readers above, and the check r == n rests on that. A
    // further reader needs its name at the same position and a higher bound in the inner loop.
    const char* names[] = {"QelBackground", "QelMusic", "QelTileset", "QelActorType", "QelSprite", "QelFont"};
    for (std::size_t r = 0; r < readers.size(); ++r) {
        for (std::size_t n = 0; n < 6; ++n) EXPECT_EQ(readers[r]->accepts(names[n]), r == n) << r << " " << names[n];
        EXPECT_FALSE(readers[r]->accepts("qelsprite"));
        // This is a real record type, but none of the six readers takes it.
        EXPECT_FALSE(readers[r]->accepts("QelCustomBlock"));
    }
}

TEST_F(ReadersTest, DurationsRoundDownToWholeSteps) {
    // The step is 10 and the rounding goes towards minus infinity: 25 gives 20, and -11 gives -20,
    // where plain integer division would give -10.
    std::pair<int32_t, int32_t> cases[] = {{25, 20}, {9, 0},    {100, 100}, {10, 10},  {99, 90},
                                           {0, 0},   {-5, -10}, {-10, -10}, {-11, -20}};
    for (auto [in, out] : cases) EXPECT_EQ(roundDuration(in), out) << in;
}

TEST_F(ReadersTest, ActorTypeBodyTypesAndGravity) {
    // Body type 0 is static, 1 is kinematic and any other number, even -1, is dynamic. Static and
    // kinematic types ignore gravity whatever the record says; a dynamic one follows the record's
    // flag.
    struct Case {
        int32_t bodyType;
        bool ignoreGravity;
        b2BodyType expected;
        bool typeIgnoresGravity;
    } cases[] = {{0, false, b2_staticBody, true},
                 {1, false, b2_kinematicBody, true},
                 {2, false, b2_dynamicBody, false},
                 {3, false, b2_dynamicBody, false},
                 {-1, true, b2_dynamicBody, true}};
    ActorTypeReader reader;
    for (auto& c : cases) {
        GameFixture f;
        f.addActorType({.id = 7,
                        .name = "T",
                        .sprite = 3,
                        .groupID = 5,
                        .bodyType = c.bodyType,
                        .eventSnippetID = 0,
                        .ignoreGravity = c.ignoreGravity,
                        .snippets = {{.id = 0, .attributes = {{1, "number", constant(2)}}},
                                     {.id = 4, .attributes = {{1, "text", constant("x")}}}}});
        // ASSERT_TRUE below ends the whole test, so a failed cast also skips the remaining cases.
        auto t = std::dynamic_pointer_cast<models::actor::ActorType>(
            reader.read(*record<rq::actortype::QelActorType>(f.resources[0])));
        ASSERT_TRUE(t);
        EXPECT_EQ(t->bodyDef.type, c.expected) << c.bodyType;
        EXPECT_EQ(t->ignoreGravity, c.typeIgnoresGravity) << c.bodyType;
        EXPECT_EQ(t->bodyDef.ignoreGravity, c.ignoreGravity) << "the body keeps the record's flag";
        EXPECT_EQ(t->bodyDef.groupID, 3) << "the body's group stays at its default";
        // The record's group 5 reaches the actor type only, while the body definition keeps 3.
        EXPECT_EQ(t->groupID, 5);
        EXPECT_EQ(t->spriteID, 3);
        EXPECT_FALSE(t->bodyDef.allowSleep);
        EXPECT_DOUBLE_EQ(t->bodyDef.bounciness, 0.25);
        ASSERT_EQ(t->behaviorValues->size(), 2u);
        // Snippet 0 was written with a number attribute, but eventSnippetID is 0 too, so an entry
        // without values takes its place. Snippet 4 keeps its text.
        auto ev = *t->behaviorValues->find("0");
        EXPECT_TRUE(ev->values->empty()) << "the event script replaces the snippet of its id";
        EXPECT_EQ((*t->behaviorValues->find("4"))->values->get("1").text(), "x");
    }
}

TEST_F(ReadersTest, SoundsAndFonts) {
    GameFixture f;
    f.addSound(3, "Boom", true, -50, 100);
    f.addFont(4, "Big");
    // Index 0 is the sound and index 1 the font, following the order of the add calls.
    auto s = std::dynamic_pointer_cast<models::Sound>(SoundReader().read(*record<rq::QelMusic>(f.resources[0])));
    ASSERT_TRUE(s);
    EXPECT_DOUBLE_EQ(s->panning, -50.0);
    EXPECT_DOUBLE_EQ(s->volume, 100.0);
    EXPECT_TRUE(s->streaming);
    EXPECT_EQ(s->ext, "ogg");
    // Both paths are built from the id and the extension, not from the name "Boom".
    EXPECT_EQ(s->effectPath(), "assets/sfx/sound-3.ogg");
    EXPECT_EQ(s->musicPath(), "assets/music/sound-3.ogg");
    auto font = std::dynamic_pointer_cast<models::Font>(FontReader().read(*record<rq::QelFont>(f.resources[1])));
    ASSERT_TRUE(font);
    EXPECT_FALSE(font->isDefault);
    EXPECT_EQ(font->getHeight(), 0) << "an unloaded font measures nothing";
    font->setLetterSpacing(-2.9);
    // The spacing is truncated towards zero: -2.9 gives -2, where rounding down would give -3.
    EXPECT_EQ(font->letterSpacing, -2);
}

TEST_F(ReadersTest, BackgroundsScrollWhenEitherVelocityIsSet) {
    // NaN counts as a set velocity, as it compares unequal to 0. The frame count limits the
    // durations, so 0 frames with {100, 200} leaves an empty list.
    struct Case {
        double vx, vy;
        int32_t numFrames;
        std::vector<int32_t> durations, expected;
        bool scrolling;
    } cases[] = {{0, 0.5, 2, {15, 25}, {15, 25}, true},
                 {0, 0, 1, {100}, {100}, false},
                 {std::nan(""), 0, 1, {100}, {100}, true},
                 {0, 0, 0, {100, 200}, {}, false}};
    for (auto& c : cases) {
        GameFixture f;
        f.addBackground(5, "Sky", c.vx, c.vy, c.numFrames, c.durations);
        auto res = BackgroundReader().read(*record<rq::QelBackground>(f.resources[0]));
        auto bg = std::dynamic_pointer_cast<models::background::ImageBackground>(res);
        ASSERT_TRUE(bg);
        // A scrolling background is an image background as well, so the cast above succeeds in
        // both cases and only this one tells them apart.
        EXPECT_EQ(bool(std::dynamic_pointer_cast<models::background::ScrollingBackground>(res)), c.scrolling);
        // Unlike those of tiles and sprites, these are not rounded to steps of 10: 15 and 25 come
        // back unchanged.
        EXPECT_EQ(bg->durations, c.expected) << "background durations are used as stored";
        EXPECT_DOUBLE_EQ(bg->parallaxX, 0.5);
    }
}

TEST_F(ReadersTest, TilesetsKeepSparseTileListsByID) {
    // The corner pointers are all null; the test is about which tile receives the format, not
    // about corners.
    auto format = std::make_shared<models::scene::AutotileFormat>(
        "F", 2, 1, 1, std::vector<std::shared_ptr<models::scene::Corners>>(256));
    std::vector<int32_t> asked;
    // The lookup notes each id it is asked for and knows format 2 only, so id 5 exercises the null
    // answer.
    TilesetReader reader([&](int32_t id) {
        asked.push_back(id);
        return id == 2 ? format : nullptr;
    });
    GameFixture f;
    f.addTileset(9, "T",
                 {TileSpec{.id = 2, .collision = 0, .durations = {25, 9, 100}, .autotile = 2, .merge = {4, 4, 7}},
                  TileSpec{.id = 0, .autotile = 5}, TileSpec{.id = -3},
                  TileSpec{.id = 2, .collision = 1, .durations = {30}, .autotile = -1}});
    auto t =
        std::dynamic_pointer_cast<models::scene::Tileset>(reader.read(*record<rq::scene::QelTileset>(f.resources[0])));
    ASSERT_TRUE(t);
    // The list reaches from 0 to the highest id, here 2, which makes three slots. The tile with id
    // -3 gets none.
    ASSERT_EQ(t->tiles.size(), 3u);
    EXPECT_FALSE(t->tiles[1]) << "ids no tile names stay empty";
    EXPECT_FALSE(t->tiles[0]->autotileFormat) << "a format the game model lacks";
    auto& later = *t->tiles[2];
    EXPECT_EQ(later.collisionID, 1) << "a later tile of the same id replaces the earlier";
    EXPECT_FALSE(later.autotileFormat) << "autotile -1 gives no format";
    // The first tile 2 is looked up although a later one replaces it. The check stands before the
    // second read, which uses the same reader and could add to the list.
    EXPECT_EQ(asked, (std::vector<int32_t>{2, 5})) << "-1 is not looked up";

    GameFixture g;
    g.addTileset(9, "T",
                 {TileSpec{.id = 1, .collision = 0, .durations = {25, 9, 100}, .autotile = 2, .merge = {4, 4, 7}}});
    auto u =
        std::dynamic_pointer_cast<models::scene::Tileset>(reader.read(*record<rq::scene::QelTileset>(g.resources[0])));
    auto& tile = *u->tiles[1];
    // Tile durations are rounded down to steps of 10, and a 9 becomes 0 without being dropped.
    EXPECT_EQ(*tile.durations, (std::vector<int32_t>{20, 0, 100}));
    EXPECT_TRUE(tile.isAnimated());
    EXPECT_EQ(tile.autotileFormat, format);
    EXPECT_EQ(tile.autotiles.size(), 1u) << "one variant tile per variant";
    ASSERT_TRUE(tile.autotileMergeSet);
    // Each merged id maps to itself, and the repeated 4 leaves one entry.
    EXPECT_EQ(*tile.autotileMergeSet, (std::map<int32_t, int32_t>{{4, 4}, {7, 7}}));
    EXPECT_EQ(tile.parent, u.get());
    auto plain = std::dynamic_pointer_cast<models::scene::Tileset>(
        TilesetReader().read(*record<rq::scene::QelTileset>(g.resources[0])));
    EXPECT_FALSE(plain->tiles[1]->autotileFormat) << "without formats no tile has one";
}

TEST_F(ReadersTest, SpriteAnimationsFramesAndShapes) {
    GameFixture f;
    ShapeSpec rect{.id = 1, .kind = "polygon", .points = {{10, 20}, {40, 20}, {40, 60}, {10, 60}}, .groupID = 6};
    // Same rectangle as rect, but starting at the opposite corner. Its hitbox is placed at the
    // first point, (40, 60), with the size still 30 by 40, so the order of the points matters for
    // the position.
    ShapeSpec backwards{.id = 2, .kind = "polygon", .points = {{40, 60}, {10, 60}, {10, 20}, {40, 20}}, .sensor = true};
    // Coordinates are truncated before they are subtracted: 10.7 becomes 10 and -0.5 becomes 0,
    // which gives a width of 10. Truncating the difference, 11.2, would give 11.
    ShapeSpec truncated{.id = 3, .kind = "polygon", .points = {{10.7, 0}, {-0.5, 0}, {-0.5, 5}, {10.7, 5}}};
    ShapeSpec triangle{.id = 4, .kind = "polygon", .points = {{0, 0}, {10, 0}, {10, 10}}};
    ShapeSpec circle{.id = 5, .kind = "circle", .radius = 8, .position = {4, 6}};
    ShapeSpec wire{.id = 6, .kind = "wireframe", .points = {{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    ShapeSpec none{.id = 7, .kind = "none"};
    f.addSprite(3, "S",
                {AnimSpec{.id = 0,
                          .width = 96,
                          .height = 40,
                          .across = 3,
                          .down = 1,
                          .frames = 3,
                          .durations = {10, 25, 99},
                          .shapes = {rect, backwards, truncated, triangle, circle, wire, none}},
                 AnimSpec{.id = 1, .width = 100, .across = 3, .frames = 3},
                 AnimSpec{.id = 0,
                          .name = "again",
                          .width = 96,
                          .height = 40,
                          .across = 3,
                          .frames = 3,
                          .durations = {10, 25, 99},
                          .shapes = {rect, backwards, truncated, triangle, circle, wire, none}}});
    // Capturing has to begin before the read, because the skipped wireframe is reported while the
    // sprite is being read.
    TraceCapture traces;
    auto sprite = std::dynamic_pointer_cast<models::actor::Sprite>(
        SpriteReader().read(*record<rq::actortype::QelSprite>(f.resources[0])));
    ASSERT_TRUE(sprite);
    ASSERT_EQ(sprite->animations.size(), 2u);
    // Animation 0 is given twice and the second one is kept, so every check on a below concerns
    // the last spec. That is why it repeats the shapes.
    auto& a = *sprite->animations.at(0);
    EXPECT_EQ(a.animName, "again") << "a later animation of the same id replaces the earlier";
    EXPECT_EQ(a.frameWidth, 32);
    EXPECT_EQ(a.frameHeight, 40);
    // Integer division drops the rest: 100 / 3 gives 33.
    EXPECT_EQ(sprite->animations.at(1)->frameWidth, 33);
    EXPECT_EQ(a.durations, (std::vector<int32_t>{10, 20, 90}));
    EXPECT_EQ(a.frames.size(), 3u);
    EXPECT_EQ(a.parent, sprite.get());

    struct Box {
        int32_t id, w, h, x, y;
        bool solid;
        int32_t group;
    } boxes[] = {{1, 30, 40, 10, 20, true, 6}, {2, 30, 40, 40, 60, false, 0}, {3, 10, 5, 10, 0, true, 0}};
    // Shapes 1, 2, 3 and 6 have four points. The triangle, the circle and the shape of kind "none"
    // give no hitbox.
    ASSERT_EQ(a.simpleShapes.size(), 4u) << "four-cornered polygons of any kind give hitboxes, nothing else does";
    EXPECT_TRUE(a.simpleShapes.count(6)) << "a four-point wireframe is a polygon too";
    for (auto& b : boxes) {
        auto& h = *a.simpleShapes.at(b.id);
        EXPECT_EQ(h._width, b.w) << b.id;
        EXPECT_EQ(h._height, b.h) << b.id;
        EXPECT_EQ(h._x, b.x) << b.id;
        EXPECT_EQ(h._y, b.y) << b.id;
        // A sensor shape gives a hitbox that is not solid, which is why shape 2 expects false.
        EXPECT_EQ(h.solid, b.solid) << b.id;
        EXPECT_EQ(h.groupID, b.group) << b.id;
    }

    // Fixtures come from shapes 1 to 5, so the triangle has a fixture without a hitbox and the
    // wireframe a hitbox without a fixture.
    EXPECT_EQ(a.physicsShapes.size(), 5u) << "polygons and circles give fixtures; wireframes and others do not";
    EXPECT_TRUE(a.physicsShapes.at(2)->isSensor);
    EXPECT_EQ(a.physicsShapes.at(1)->groupID, 6);
    auto& circleDef = *a.physicsShapes.at(5);
    // The static_cast below checks nothing, so the shape's type has to be confirmed first.
    ASSERT_EQ(circleDef.shape->m_type, b2Shape::e_circle);
    // The circle's square of 16 is centred in the 32 by 40 frame, then scaled by 10: x is (4 - 8)
    // / 10 = -0.4 and y is (6 - 12) / 10 = -0.6.
    EXPECT_FLOAT_EQ(static_cast<const b2CircleShape*>(circleDef.shape)->m_p.x, (4 - (32 - 16) * 0.5f) / 10);
    EXPECT_FLOAT_EQ(static_cast<const b2CircleShape*>(circleDef.shape)->m_p.y, (6 - (40 - 16) * 0.5f) / 10);
    auto& tri = *static_cast<const b2PolygonShape*>(a.physicsShapes.at(4)->shape);
    // The first point (0, 0) moves by (-16, -20), half of 32 by 40, and is divided by 10.
    EXPECT_FLOAT_EQ(tri.m_vertices[0].x, -1.6f) << "offset by half the frame, truncated";
    EXPECT_FLOAT_EQ(tri.m_vertices[0].y, -2.0f);
    EXPECT_TRUE(traces.contains("Animation 0: wireframe shape 6 is skipped."));
}

TEST_F(ReadersTest, AnEmptySpriteAndAnAbsurdFrameCount) {
    GameFixture f;
    f.addSprite(3, "Empty", {});
    f.addSprite(4, "Huge", {AnimSpec{.id = 0, .frames = 2000000000}});
    auto empty = std::dynamic_pointer_cast<models::actor::Sprite>(
        SpriteReader().read(*record<rq::actortype::QelSprite>(f.resources[0])));
    EXPECT_TRUE(empty->animations.empty());
    EXPECT_EQ(empty->get_width(), 0);
    // The count of two thousand million must end in an error the caller can catch.
    EXPECT_THROW(SpriteReader().read(*record<rq::actortype::QelSprite>(f.resources[1])), base::ScriptText);
}

}  // namespace
}  // namespace trelvox::testing
