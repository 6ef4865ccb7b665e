/*
 * Loads graphics and sounds from in-memory assets and checks what the resources hold after a load,
 * an unload and a reload. The first group of tests drives this through an atlas loaded by hand;
 * the second goes from scene to scene and checks which images a scene needs, how much memory a
 * change of scene gives back and when unused graphics are released. Both work on the shared Data
 * object, so order matters: records go in before the load, images before the request that decodes
 * them, and the fixture is reset at the end.
 */
#include <gtest/gtest.h>

#include "support/DataFixture.h"
#include "support/LoadSettings.h"
#include "support/TraceCapture.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/data/SceneSummary.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/Animation.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/scene/Tileset.h"

namespace trelvox::testing {
namespace {

using data::Data;
using platform::display::BitmapData;

class ResourceGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The atlas is not marked for all scenes, so it stays inactive after load and a test can
        // still add images before loaded asks for it. A resource has to be one of these members
        // and be added with atlas 1 to take part.
        f.atlases = {{.id = 1, .name = "Level", .members = {2, 5, 6, 7, 8, 9}, .allScenes = false}};
    }
    void TearDown() override {
        resetLoadSettings();
        GameFixture::reset();
    }
    // Loads the atlas and returns the resource as a T. The cast gives null for a missing resource
    // or one of another type, so callers assert the result before they use it. Images have to be
    // in the assets before the first call.
    template <class T>
    std::shared_ptr<T> loaded(int32_t id) {
        Data::get().loadAtlas(1);
        return std::dynamic_pointer_cast<T>(Data::get().resources.get(id));
    }
    GameFixture f;
};

TEST_F(ResourceGraphicsTest, BackgroundFramesAndTiling) {
    f.addBackground(5, "Still", 0, 0, 0, {}, 1);
    // Two durations make two frames, so the files -0 and -1 are looked for; -1 is left out on
    // purpose.
    f.addBackground(6, "Two", 0, 0, 2, {100, 200}, 1);
    f.load();
    f.assets->putImage("assets/graphics/1x/background-5-0.png", BitmapData(4, 4));
    f.assets->putImage("assets/graphics/1x/background-6-0.png", BitmapData(4, 4));
    auto still = loaded<models::background::ImageBackground>(5);
    auto two = loaded<models::background::ImageBackground>(6);
    ASSERT_TRUE(still && two);
    EXPECT_EQ(still->frames.size(), 1u) << "no durations: the single -0 image";
    EXPECT_TRUE(still->img);
    ASSERT_EQ(two->frames.size(), 2u);
    EXPECT_TRUE(two->frames[0]);
    EXPECT_FALSE(two->frames[1]) << "a missing frame image is a null entry";
    Data::get().unloadAtlas(1);
    EXPECT_EQ(two->img->width(), 1) << "unloaded: a 1 by 1 placeholder";
    EXPECT_FALSE(two->graphicsLoaded);

    models::background::ImageBackground bg(-1, -1, "", {100}, 0, 0, true);
    // The view is 640 by 480. A side shorter than the view gets the whole quotient plus one
    // copies: 640 / 100 is 6, so 7 copies make 700, and 480 / 100 is 4, so 5 make 500. An exact
    // divisor gets the extra copy too, 320 * 3 = 960. A side that already spans the view, such as
    // 1000 or 640, keeps its size.
    struct Case {
        int w, h, tw, th;
    } cases[] = {{100, 100, 700, 500}, {320, 100, 960, 500}, {1000, 100, 1000, 500}, {640, 480, 640, 480}};
    for (auto& c : cases) {
        bg.img = std::make_shared<BitmapData>(c.w, c.h, true, 0xFF00FF00);
        // The same background serves each case, so the flag that drawRepeated sets is cleared
        // before the next bitmap is tiled.
        bg.repeated = false;
        bg.drawRepeated(640, 480);
        EXPECT_TRUE(bg.repeated);
        EXPECT_EQ(bg.img->width(), c.tw) << c.w;
        EXPECT_EQ(bg.img->height(), c.th) << c.w;
        EXPECT_EQ(bg.img->getPixel32(c.tw - 1, c.th - 1), 0xFF00FF00u) << "the copies cover the whole bitmap";
    }
}

TEST_F(ResourceGraphicsTest, TilesetSheetAndAnimatedTileStrips) {
    // Tile 0 has no durations and is still; tile 1 has two and so needs a strip of its own,
    // tileset-9-1.png, next to the sheet.
    f.addTileset(9, "T", {TileSpec{.id = 0}, TileSpec{.id = 1, .durations = {100, 100}}}, 1);
    f.load();
    f.assets->putImage("assets/graphics/1x/tileset-9.png", BitmapData(64, 32));
    f.assets->putImage("assets/graphics/1x/tileset-9-1.png", BitmapData(64, 32));
    auto t = loaded<models::scene::Tileset>(9);
    ASSERT_TRUE(t);
    EXPECT_TRUE(t->graphicsLoaded);
    ASSERT_TRUE(t->pixels);
    EXPECT_FALSE(t->tiles[0]->pixels) << "a still tile is drawn from the sheet";
    EXPECT_TRUE(t->tiles[1]->pixels);
    // A reload marks the still tile as well as the animated one, so that both take their source
    // anew.
    t->reloadGraphics(-1);
    EXPECT_TRUE(t->tiles[0]->updateSource && t->tiles[1]->updateSource);
    Data::get().unloadAtlas(1);
    EXPECT_FALSE(t->pixels);
    EXPECT_FALSE(t->tiles[1]->pixels);
}

TEST_F(ResourceGraphicsTest, AtlasLoadBuildsPaddedSheetAndVariantStrips) {
    // One corner set whose points are all (0, 0), except bottom-right y = 0 too:
    // every quarter of every variant comes from the top-left quarter.
    f.autotileFormats = {{.id = 2, .name = "F", .cornerSets = 1, .flags = std::vector<int32_t>(256, 0)}};
    f.addTileset(9, "T", {TileSpec{.id = 0, .autotile = 2}, TileSpec{.id = 1}}, 1, 4);
    f.load();
    BitmapData sheet(16, 4, true, 0xFF112233);
    f.assets->putImage("assets/graphics/1x/tileset-9.png", sheet);
    BitmapData own(4, 4, true, 0xFF445566);
    // One red pixel at (1, 1) inside the top-left 2 by 2 quarter. Copied to the bottom-right
    // quarter it lands at (2 + 1, 2 + 1), the (3, 3) read below.
    own.setPixel32(1, 1, 0xFFAA0000);
    f.assets->putImage("assets/graphics/1x/tileset-9-0.png", own);
    // The setting is on just while the atlas loads, and goes back before the assertions, so the
    // rest of the test runs without it.
    editLoadSettings([](auto& s) { s.disposeImages = true; });
    auto t = loaded<models::scene::Tileset>(9);
    editLoadSettings([](auto& s) { s.disposeImages = false; });
    ASSERT_TRUE(t && t->flTileset);
    EXPECT_EQ(t->pixels->width(), 0) << "the packed sheet is freed once converted";
    // Four tiles of 4 pixels, each with a border of 1 on both sides, make cells 6 wide and a sheet
    // of 24. The second cell starts at 6 and its tile one pixel further in, at 7.
    EXPECT_EQ(t->flTileset->bitmapData()->width(), 16 + 2 * 4);
    EXPECT_EQ(t->flTileset->getRect(t->sheetMap.at(1)).x, 7) << "frame 1 sits in the second cell";
    auto& tile = *t->tiles[0];
    ASSERT_EQ(tile.autotiles.size(), 1u);
    ASSERT_TRUE(tile.autotiles[0]->pixels);
    auto& strip = *tile.autotiles[0]->pixels;
    EXPECT_EQ(strip.width(), 4);
    EXPECT_EQ(strip.getPixel32(3, 3), 0xFFAA0000u) << "each quarter repeats the top-left quarter";
    EXPECT_EQ(tile.currFrame, 0);
}

TEST_F(ResourceGraphicsTest, SoundsLoadEffectsOnlyAndSurviveBadFiles) {
    f.addSound(7, "Effect", false, 0, 100, 1);
    f.addSound(8, "Music", true, 0, 100, 1);
    f.load();
    // Plain text under an .ogg name: the file is found but cannot be decoded, and the sound object
    // still has to exist afterwards.
    f.assets->put("assets/sfx/sound-7.ogg", std::string("not an ogg file"));
    TraceCapture traces;
    auto effect = loaded<models::Sound>(7);
    auto music = loaded<models::Sound>(8);
    ASSERT_TRUE(effect && music);
    EXPECT_FALSE(effect->src) << "an undecodable file leaves the sound unloaded";
    bool traced = false;
    // Matches the start of the message alone, since what follows the colon is the decoder's own
    // text.
    for (auto& m : traces.messages()) traced |= m.rfind("Could not decode sound: ", 0) == 0;
    EXPECT_TRUE(traced);
    EXPECT_FALSE(music->src) << "music never loads with its atlas";
    const platform::audio::Sound* stopped = nullptr;
    // The hook is static and this lambda refers to a local variable, so it must be cleared before
    // the test ends; otherwise a later unload would call into a dead stack frame.
    models::Sound::stopChannelsOf = [&](const platform::audio::Sound* s) { stopped = s; };
    // The bad file left no audio, so a short PCM sound stands in for a decoded one. Its address is
    // noted before the unload, which empties src, and is afterwards compared but not followed.
    effect->src = platform::audio::Sound::fromPcm({0, 0}, 1, 8000);
    auto src = effect->src.get();
    effect->unloadGraphics();
    EXPECT_EQ(stopped, src) << "unloading stops the channels that play it";
    EXPECT_FALSE(effect->src);
    models::Sound::stopChannelsOf = nullptr;
}

TEST_F(ResourceGraphicsTest, AbsurdFrameCountsShareOneBlankFrame) {
    // The image holds exactly one 32 by 32 frame, so the other 59999 lie outside it. A blank
    // bitmap for each would take 32 * 32 * 4 = 4096 bytes, some 245 MB together.
    f.addSprite(2, "Long", {AnimSpec{.id = 0, .width = 32, .height = 32, .across = 1, .frames = 60000}}, 0, 1);
    f.load();
    f.assets->putImage("assets/graphics/1x/sprite-2-0.png", BitmapData(32, 32, true, 0xFFFFFFFF));
    auto sprite = loaded<models::actor::Sprite>(2);
    auto& anim = *sprite->animations.at(0);
    ASSERT_TRUE(anim.graphicsLoaded);
    ASSERT_EQ(anim.frames.size(), 60000u);
    EXPECT_EQ(anim.frames[0]->getPixel32(0, 0), 0xFFFFFFFFu);
    // Compares the pointers, not the pixels: both entries must be the same bitmap object.
    EXPECT_EQ(anim.frames[1], anim.frames[59999]);
    EXPECT_EQ(anim.frames[1]->getPixel32(0, 0), 0u);
}

// Two scenes, each with a background layer and actors: 1 shows background 3
// and actor type 1 (sprite 2, two animations), 2 shows background 13 (two
// frames) and actor type 11 (sprite 12). Resources of the default atlas,
// whose graphics load as they are made.
class SceneGraphicsTest : public ::testing::Test {
protected:
    void SetUp() override {
        f.addActorType({.id = 1, .name = "Hero", .sprite = 2});
        f.addActorType({.id = 11, .name = "Foe", .sprite = 12});
        f.addSprite(2, "Hero", {AnimSpec{.id = 0}, AnimSpec{.id = 4}});
        f.addSprite(12, "Foe", {AnimSpec{.id = 0}});
        // A panel whose pixels weigh the least a large sprite does, and one just lighter.
        f.addSprite(22, "Panel", {AnimSpec{.id = 0}});
        f.addSprite(23, "Card", {AnimSpec{.id = 0}});
        // 512 * 512 * 4 is 1,048,576 bytes, exactly the limit for a large sprite; one row less
        // gives 1,046,528 and falls below it. The two differ in colour so that a mix-up would
        // show.
        f.assets->putImage("assets/graphics/1x/sprite-22-0.png", BitmapData(512, 512, true, 0xFF101010u));
        f.assets->putImage("assets/graphics/1x/sprite-23-0.png", BitmapData(512, 511, true, 0xFF202020u));
        // A guide (type 5) whose behaviour 50 names a sign (type 21) and
        // whose class uses a badge (31, small), a map (41, 1 MB a frame),
        // a streamed tune (60) and a click (61); a placed guide names font 30.
        auto names = [](int32_t id) { return [id](const Writer&) { return base::Value(id); }; };
        f.addBehavior(50, "Guide", false, {});
        f.addActorType({.id = 5,
                        .name = "Guide",
                        .sprite = 6,
                        .snippets = {SnippetSpec{.id = 50, .attributes = {{1, "actortype", names(21)}}}}});
        f.addActorType({.id = 21, .name = "Sign", .sprite = 22});
        f.addActorType({.id = 31, .name = "Badge", .sprite = 32});
        f.addActorType({.id = 41, .name = "Map", .sprite = 42});
        f.addSprite(6, "Guide", {AnimSpec{.id = 0}});
        f.addSprite(32, "Badge", {AnimSpec{.id = 0}});
        f.addSprite(42, "Map", {AnimSpec{.id = 0, .width = 512, .height = 512}});
        f.addFont(30, "Caption");
        f.addSound(60, "Tune", true, 0, 100);
        f.addSound(61, "Click", false, 0, 100);
        f.addBackground(3, "Sky", 0, 0, 1, {100});
        f.addBackground(13, "Sea", 0, 0, 2, {100, 100}, 0, 4, 4);
        f.sceneHeaders = {{1, "Land"}, {2, "Water"}, {3, "Empty"}, {4, "Guided"}};
        // Their atlas is always loaded, as a game's default one is.
        f.atlases = {{.id = 0, .name = "Default", .members = {}, .allScenes = true}};
        for (const char* path :
             {"sprite-2-0", "sprite-2-4", "sprite-12-0", "background-3-0", "background-13-0", "background-13-1"}) {
            // The colour comes from a hash of the path, cut to 24 bits and made opaque, so that
            // one image read in place of another would be noticed. The half-transparent pixel
            // makes a loss of alpha show as well.
            BitmapData image(4, 4, true, 0xFF000000u | std::uint32_t(std::hash<std::string>()(path) & 0xFFFFFF));
            image.setPixel32(1, 2, 0x80FFFFFF);
            f.assets->putImage(std::string("assets/graphics/1x/") + path + ".png", image);
        }
        f.load();
        // Scene records are added after the load because they are read when a scene is asked
        // about. Scene 3 has a header but gets no record, which one of the tests relies on.
        scene(1, 3, {1, 1});
        scene(2, 13, {11});
        scene(4, 3, {5}, {SnippetSpec{.id = 50, .attributes = {{1, "font", names(30)}}}});
    }
    void TearDown() override { GameFixture::reset(); }
    // Stores a scene record with one image layer and one actor per entry of types. The index
    // becomes the actor's own id and the entry its type, so {1, 1} places two actors of type 1.
    // The same snippets are attached to each actor.
    void scene(int32_t id, int32_t background, const std::vector<int32_t>& types,
               const std::vector<SnippetSpec>& snippets = {}) {
        f.assets->put(scenePath(id), sceneFile(id, 640, 480, 32, [&](const Writer& w, rq::scene::QelScene& s) {
                          auto layer = std::make_shared<rq::scene::layers::QelImageBackground>(w);
                          layer->allocateNew();
                          layer->setId(0);
                          layer->setResourceID(background);
                          auto& layers = s.createLayers(1);
                          layers.writeObject(base::Value(base::ObjectRef(layer)));
                          auto& actors = s.createActorInstances(int32_t(types.size()));
                          for (std::size_t i = 0; i < types.size(); ++i) {
                              auto& a = actors.getNextObject();
                              a.setAid(int32_t(i));
                              a.setId(types[i]);
                              writeSnippets(w, a.createSnippets(int32_t(snippets.size())), snippets);
                          }
                      }));
    }
    // A scene load that asks for these resources, as the engine's does.
    void enter(const std::vector<int32_t>& resources) {
        Data::get().beginScene();
        for (int32_t id : resources) Data::get().resource(id);
        Data::get().releaseUnusedGraphics();
    }
    GameFixture f;
};

TEST_F(SceneGraphicsTest, TheImagesAScenesStartShowsAreReadFromItsData) {
    using Paths = std::vector<std::string>;
    // The background comes first, then each animation of the sprite. Two actors share that sprite,
    // yet its images are listed once.
    EXPECT_EQ(Data::get().sceneImages(1).first,
              (Paths{"assets/graphics/1x/background-3-0.png", "assets/graphics/1x/sprite-2-0.png",
                     "assets/graphics/1x/sprite-2-4.png"}));
    EXPECT_EQ(Data::get().sceneImages(2).first,
              (Paths{"assets/graphics/1x/background-13-0.png", "assets/graphics/1x/background-13-1.png",
                     "assets/graphics/1x/sprite-12-0.png"}));
    EXPECT_TRUE(Data::get().sceneImages(3).first.empty()) << "a scene whose record is missing";
    EXPECT_TRUE(Data::get().sceneImages(9).first.empty()) << "a scene the game lacks";
    EXPECT_FALSE(Data::get().resources.exists(2)) << "no resource is made to tell";
    // Loaded graphics need no decoding ahead.
    Data::get().resource(3);
    Data::get().resource(2);
    EXPECT_TRUE(Data::get().sceneImages(1).first.empty());
}

TEST_F(SceneGraphicsTest, WhatAScenesStartLetsGoIsWeighedBeforeItLoads) {
    using Large = std::vector<std::pair<std::string, std::uint64_t>>;
    const auto images = Data::get().sceneImages(2);
    EXPECT_EQ(images.shows, (std::vector<int32_t>{13, 12}));
    EXPECT_EQ(images.large, (Large{{"assets/graphics/1x/background-13-0.png", 4 * 4 * 4},
                                   {"assets/graphics/1x/background-13-1.png", 4 * 4 * 4}}))
        << "the background's frames, by its size; not the small sprite";
    enter({3, 2, 22, 23});
    // That is 64 bytes for the 4 by 4 sky plus 1,048,576 for the panel. Sprites 2 and 23 are not
    // shown by scene 2 either, but are small enough to outlast the change.
    EXPECT_EQ(Data::get().bytesLetGoFor(images.shows), 4 * 4 * 4 + Data::kLargeSpriteBytes)
        << "the sky and the large panel; not the small sprites, which stay";
    EXPECT_EQ(Data::get().bytesLetGoFor({3, 22}), 0u) << "what the next scene shows stays";
    // Unlike first, which leaves out what is already loaded, shows names the scene's resources
    // whatever their state, so it can be passed on as the set to keep.
    EXPECT_TRUE(Data::get().sceneImages(1).shows == (std::vector<int32_t>{3, 2})) << "loaded ones too";
    // Counted as asked for by the scene that starts, they stay through a release before its load;
    // small sprites wait for the release after it, which they may be asked for by.
    Data::get().beginScene({3});
    Data::get().releaseUnusedGraphics(true);
    EXPECT_FALSE(Data::get().isReleased(3));
    EXPECT_TRUE(Data::get().isReleased(22));
    // With the beginScene above, five scenes have begun since 23 was asked for, so its stay is
    // over. The release made with true still spares it, and the plain one that follows takes it.
    for (int i = 0; i < 4; ++i) Data::get().beginScene();
    Data::get().releaseUnusedGraphics(true);
    EXPECT_FALSE(Data::get().isReleased(23));
    Data::get().releaseUnusedGraphics();
    EXPECT_TRUE(Data::get().isReleased(23));
    EXPECT_EQ(Data::get().bytesLetGoFor({3}), 0u) << "what was let go weighs nothing more";
}

TEST_F(SceneGraphicsTest, WhatAScenesScriptsMayShowLaterIsReadFromTheirBehavioursAndClasses) {
    using Paths = std::vector<std::string>;
    // Stands in for a lookup of the resource ids a script class uses. Only the class of behaviour
    // 50 has any here, a mix of actor types and sounds to be sorted by kind.
    const auto uses = [](const std::string& classname) {
        return classname == "scripts.Design_50" ? std::vector<int>{31, 41, 60, 61} : std::vector<int>{};
    };
    const auto images = Data::get().sceneImages(4, uses);
    EXPECT_EQ(images.first, (Paths{"assets/graphics/1x/background-3-0.png", "assets/graphics/1x/sprite-6-0.png",
                                   "assets/graphics/1x/font-30.png"}))
        << "a font a placed actor's behaviour names is shown from the start";
    // What the class uses comes before what the behaviour names. Sprite 42 has no image in the
    // assets, so its weight comes from the declared frame, 512 * 512 * 4 bytes, which reaches the
    // large-sprite limit. Sprites 6 and 32 have no image either and are still listed, so paths are
    // built from the records without looking for the files.
    EXPECT_EQ(images.later, (Paths{"assets/graphics/1x/sprite-32-0.png", "assets/graphics/1x/sprite-22-0.png"}))
        << "what the guide's behaviour names and its class uses, but not the map: too large to hold unshown";
    EXPECT_EQ(images.streams, (std::vector<int32_t>{60})) << "the streamed sound alone";
    // Without the classes' uses, only what the behaviours name.
    const auto named = Data::get().sceneImages(4);
    EXPECT_EQ(named.later, (Paths{"assets/graphics/1x/sprite-22-0.png"}));
    EXPECT_TRUE(named.streams.empty());
    EXPECT_FALSE(Data::get().resources.exists(22)) << "no resource is made to tell";
}

TEST_F(SceneGraphicsTest, GraphicsNoSceneAskedForLatelyAreLetGoAndComeBackTheSame) {
    enter({3, 2});
    // Held by the registry alone, as the engine holds them between scenes.
    auto* sky = dynamic_cast<models::background::ImageBackground*>(Data::get().resources.get(3).get());
    auto* hero = dynamic_cast<models::actor::Sprite*>(Data::get().resources.get(2).get());
    ASSERT_TRUE(sky && hero);
    // Copies of the bitmaps, not of the shared pointers: holding img or a frame would itself keep
    // the graphics from being released.
    const BitmapData skyBefore = *sky->img, heroBefore = *hero->animations.at(4)->frames.at(0);

    // Counting the first enter as scene 1, sprite 2 is kept through scenes 2, 3 and 4 and goes in
    // scene 5. Sprite 12, asked for in scene 2, is then three scenes old and has one more to go.
    enter({13, 12});
    EXPECT_TRUE(Data::get().isReleased(3)) << "a background goes with the scene that asked for it";
    EXPECT_FALSE(sky->graphicsLoaded);
    EXPECT_FALSE(Data::get().isReleased(13));
    enter({13});
    EXPECT_FALSE(Data::get().isReleased(2)) << "a sprite stays for four scenes";
    enter({});
    EXPECT_FALSE(Data::get().isReleased(2));
    enter({});
    EXPECT_TRUE(Data::get().isReleased(2));
    EXPECT_FALSE(Data::get().isReleased(12)) << "asked for three scenes ago";
    // The sprite object and its animations survive a release; their frames are replaced by the
    // shared placeholder, so a frame pointer read earlier must not be taken for the current one.
    EXPECT_EQ(hero->animations.at(4)->frames.at(0), models::actor::Animation::UNLOADED());

    // Asked for again, they are read again, pixel for pixel.
    ASSERT_EQ(Data::get().resource(3).get(), sky);
    ASSERT_EQ(Data::get().resource(2).get(), hero);
    EXPECT_FALSE(Data::get().isReleased(3));
    ASSERT_TRUE(sky->graphicsLoaded && sky->img);
    EXPECT_EQ(sky->img->getPixels(sky->img->rect()), skyBefore.getPixels(skyBefore.rect()));
    const auto& frame = *hero->animations.at(4)->frames.at(0);
    EXPECT_EQ(frame.getPixels(frame.rect()), heroBefore.getPixels(heroBefore.rect()));
}

TEST_F(SceneGraphicsTest, ALargeSpriteGoesWithTheSceneThatAskedForIt) {
    // Ties the limit to the size of the panel image: if the constant changes, this stops the build
    // until the images in SetUp are changed to match.
    static_assert(512 * 512 * 4 == Data::kLargeSpriteBytes);
    enter({3, 2, 22, 23});
    enter({13});
    EXPECT_TRUE(Data::get().isReleased(22)) << "a large sprite is kept no longer than a background";
    EXPECT_FALSE(Data::get().isReleased(23)) << "one just lighter stays for four scenes, as small ones do";
    EXPECT_FALSE(Data::get().isReleased(2));
    // Together with the enter({13}) above this makes four scenes since 23 was asked for, the point
    // at which a small sprite goes.
    for (int i = 0; i < 3; ++i) enter({});
    EXPECT_TRUE(Data::get().isReleased(23));
    auto* panel = dynamic_cast<models::actor::Sprite*>(Data::get().resource(22).get());
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->animations.at(0)->frames.at(0)->getPixel32(511, 511), 0xFF101010u) << "read again when asked";
    EXPECT_EQ(panel->graphicsBytes(), Data::kLargeSpriteBytes);
}

TEST_F(SceneGraphicsTest, GraphicsHeldOutsideTheRegistryStay) {
    enter({3, 2, 12});
    // Three ways to hold graphics: the resource itself, one frame of an animation, and a
    // background's image. Each is enough to keep that resource loaded.
    auto shown = Data::get().resources.get(12);                     // an actor's sprite
    auto frame = std::dynamic_pointer_cast<models::actor::Sprite>(  // a frame kept by a script
                     Data::get().resources.get(2))
                     ->animations.at(0)
                     ->frames.at(0);
    // A raw pointer, so that the image taken from it in the next line is the one thing holding the
    // background.
    auto* sky = dynamic_cast<models::background::ImageBackground*>(Data::get().resources.get(3).get());
    auto layerImage = sky->img;  // what a background layer shows
    // Four empty scenes would release the background and both sprites if nothing held them.
    for (int i = 0; i < 4; ++i) enter({});
    EXPECT_FALSE(Data::get().isReleased(12));
    EXPECT_FALSE(Data::get().isReleased(2));
    EXPECT_FALSE(Data::get().isReleased(3));
    EXPECT_TRUE(sky->graphicsLoaded);
    frame.reset();
    layerImage.reset();
    // Age was already reached while they were held, so a single further scene releases what has
    // been let go; the sprite in shown is still held and stays.
    enter({});
    EXPECT_TRUE(Data::get().isReleased(2));
    EXPECT_TRUE(Data::get().isReleased(3));
    EXPECT_FALSE(Data::get().isReleased(12));
}

TEST_F(ResourceGraphicsTest, SummaryOfAnUnknownScene) {
    f.sceneHeaders = {{1, "One"}};
    // install without load: the summary is read on its own, with no game model loaded by the test
    // first.
    f.install();
    try {
        // Caught by hand instead of with EXPECT_THROW because the message is checked too;
        // ADD_FAILURE reports the case where nothing is thrown. Scene 4 fails for want of a
        // header, while scene 1 below has one but no record.
        data::loadSceneSummary(4);
        ADD_FAILURE();
    } catch (const base::ScriptText& e) {
        EXPECT_EQ(e.text(), "Scene 4 is not in assets/data/scenes.qel.");
    }
    EXPECT_THROW(data::loadSceneSummary(1), base::ScriptText) << "the scene's record file is missing";
}

}  // namespace
}  // namespace trelvox::testing
