/*
 * Describes small games in a GameFixture, hands their files over as the asset source and checks
 * what the Data registry makes of them. A test first fills the fixture, then installs it; the
 * first Data::get() reads the data files, and a resource is built only when resources or
 * resourceMap is asked for it. GameModel holds the atlases, whose active state governs which
 * graphics are loaded. The registry, the model and the asset source are shared by the whole
 * process, so they are reset between tests and a new source has to be set before the first get().
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "support/CountingSource.h"
#include "support/DataFixture.h"
#include "support/LoadSettings.h"
#include "support/TempFolder.h"
#include "support/Thrown.h"
#include "support/TraceCapture.h"
#include "trelvox/base/ScriptText.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/scene/Tileset.h"

namespace trelvox::testing {
namespace {

using data::Data;
using data::GameModel;

// The load settings are reset before each test and the shared registry after it, so neither a
// setting nor a loaded game reaches the next test.
class DataTest : public ::testing::Test {
protected:
    void SetUp() override { resetLoadSettings(); }
    void TearDown() override { GameFixture::reset(); }
    GameFixture f;
};

TEST_F(DataTest, LooksResourcesUpByIdAndNameAndHoldsThem) {
    f.addActorType({.id = 1, .name = "Hero", .sprite = 2});
    // The sprite bears the same name as the actor type on purpose: the Sprite_ prefix keeps the
    // two apart in the one name table, so "Hero" still gives the actor type.
    f.addSprite(2, "Hero", {AnimSpec{.id = 0}});
    f.addSprite(3, "Lonely", {});
    f.addSound(4, "Dup", false, 0, 100);
    f.addFont(5, "Dup");
    f.install();
    Data& d = Data::get();
    EXPECT_EQ(d.resources.size(), 0u) << "nothing is built before it is asked for";
    // The lookup is filled with the registry itself and has an entry for each of the five
    // resources, while resources holds just those already built.
    EXPECT_EQ(d.resourceLookup.size(), 5u);

    auto hero = d.resources.get(1);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->typeName(), "ActorType");
    EXPECT_EQ(d.resources.get(1), hero) << "held after the first read";
    EXPECT_EQ(d.resourceMap.get("Hero"), hero) << "stored under its name too";

    auto sprite = d.resourceMap.get("Sprite_Hero");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->ID, 2);
    EXPECT_EQ(d.resources.get(2), sprite);

    TraceCapture traces;
    EXPECT_FALSE(d.resourceMap.get("Lonely")) << "a sprite is found by name only as Sprite_ + name";
    EXPECT_TRUE(d.resourceMap.get("Sprite_Lonely"));
    EXPECT_EQ(d.resourceMap.get("Dup")->ID, 5) << "of two names the later one wins";
    EXPECT_TRUE(traces.contains("Resource with name Lonely doesn't exist."));
}

TEST_F(DataTest, MissesAreTracedOnEveryRequest) {
    // The block has an entry in the resources file, so asking for 9 is not a miss like 77: it
    // gives none without a trace.
    f.addCustomBlock(9, "Block");
    f.install();
    Data& d = Data::get();
    TraceCapture traces;
    EXPECT_FALSE(d.resources.get(77));
    EXPECT_FALSE(d.resources.get(77));
    EXPECT_FALSE(d.resourceMap.get("Nope"));
    EXPECT_FALSE(d.resourceMap.get("Nope"));
    EXPECT_FALSE(d.resources.get(9)) << "no reader takes a custom block";
    EXPECT_FALSE(d.behaviors.get(12));
    // The same miss appears twice because an unknown id or name is not remembered: the second
    // request searches and traces again.
    std::vector<std::string> expected{
        "Error: resource with id 77 doesn't exist.", "Error: resource with id 77 doesn't exist.",
        "Resource with name Nope doesn't exist.", "Resource with name Nope doesn't exist."};
    EXPECT_EQ(traces.messages(), expected) << "custom blocks and missing behaviours are silent";
}

TEST_F(DataTest, MissingOrBrokenFilesLeaveNoRegistry) {
    struct Case {
        const char* omit;
        const char* message;
    } cases[] = {
        {Data::GAME_FILE, "Data - Could not load game. Check your logs for a possible cause."},
        {Data::SCENES_FILE, "Data - Could not load assets/data/scenes.qel."},
        {Data::RESOURCES_FILE, "Data - Could not load assets/data/resources.qel."},
        {Data::BEHAVIORS_FILE, "Data - Could not load assets/data/behaviors.qel."},
    };
    for (auto& c : cases) {
        // Each round has a fixture of its own with one file left out. As the failed get() leaves
        // no registry behind, the next round's get() reads afresh instead of returning an earlier
        // game.
        GameFixture g;
        g.omit = {c.omit};
        g.install();
        try {
            Data::get();
            ADD_FAILURE() << c.omit;
        } catch (const base::ScriptText& e) {
            EXPECT_EQ(e.text(), c.message);
        }
        EXPECT_FALSE(Data::exists()) << c.omit;
    }
    // A truncated file: the reader's error, and still no registry.
    GameFixture g;
    g.install();
    auto bytes = g.resourcesFile();
    // Half the file is still there and found, so this takes another path than the omitted files:
    // the failure comes while reading, not while opening.
    bytes.resize(bytes.size() / 2);
    g.assets->put(Data::RESOURCES_FILE, bytes);
    EXPECT_THROW(Data::get(), base::ScriptText);
    EXPECT_FALSE(Data::exists());
    // Only the asset is replaced, with no reset in between: the failed get() must not have left
    // anything that would stop or spoil a second try.
    g.assets->put(Data::RESOURCES_FILE, g.resourcesFile());
    EXPECT_NO_THROW(Data::get()) << "the next get tries again";
}

// An actor type whose behaviour names one stored list hundreds of times: read,
// it would expand far beyond the resources file's size, and is refused by the
// file's name.
TEST_F(DataTest, AResourceThatExpandsFarBeyondItsFileIsRefusedByName) {
    std::vector<base::Value> items(1200, base::Value(7));
    SnippetSpec snippet{.id = 8};
    // The list is stored once and referred to 400 times, so the file stays small while reading it
    // in full would make 400 * 1200 = 480000 items.
    auto list = writtenOnce(dynamicList(items));
    for (int32_t i = 0; i < 400; ++i) snippet.attributes.push_back({i, "list", list});
    f.addActorType({.id = 1, .name = "Hero", .snippets = {snippet}});
    f.install();
    // The error comes from get(1), not from Data::get(): opening the registry does not read the
    // attributes, so the game starts and fails only at this resource.
    std::string text = thrownText([] { Data::get().resources.get(1); });
    EXPECT_NE(text.find(std::string(Data::RESOURCES_FILE) + ": malformed QEL data at offset "), std::string::npos)
        << text;
    EXPECT_NE(text.find("data expands far beyond the file's size"), std::string::npos) << text;
    EXPECT_NE(thrownText([] { Data::get().resources.get(1); }).find("far beyond"), std::string::npos)
        << "nothing half-read is kept";
}

TEST_F(DataTest, EachDataFileIsReadOnce) {
    f.install();
    auto counting = std::make_shared<CountingSource>(f.assets);
    // The counter wraps the fixture's assets and has to be set after install() and before the
    // first get(), or the reads would go past it.
    models::GameAssets::setSource(counting);
    Data::get();
    // The whole map is compared, so a read of some further file would fail the test as much as a
    // second read of one of these.
    EXPECT_EQ(counting->reads,
              (std::map<std::string, int>{
                  {Data::GAME_FILE, 1}, {Data::SCENES_FILE, 1}, {Data::RESOURCES_FILE, 1}, {Data::BEHAVIORS_FILE, 1}}));
}

// A file of the game folder that is there but cannot be read: a data file is an
// error that names it; a resource's own file is traced and the resource stays
// unloaded, as a file that cannot be decoded.
TEST_F(DataTest, FilesThatCannotBeReadAreNamed) {
    f.addSound(4, "Beep", false, 0, 100, 1);
    f.atlases = {{.id = 1, .name = "Always", .members = {}, .allScenes = true}};
    TempFolder folder;
    f.writeTo(folder.path());
    // A folder at the file's path gives something that exists but is not a regular file, without
    // relying on file permissions.
    std::filesystem::create_directories(folder.path() / "assets/sfx/sound-4.ogg");
    // The file has to go first, since a folder cannot be created over it. Further down the empty
    // folder is removed in the same way before the file is written again.
    std::filesystem::remove(folder.path() / Data::GAME_FILE);
    std::filesystem::create_directories(folder.path() / Data::GAME_FILE);
    models::GameAssets::setSource(std::make_shared<platform::assets::FileAssetSource>(folder.path()));
    try {
        Data::get();
        ADD_FAILURE() << "a folder read as the game file";
    } catch (const platform::assets::AssetReadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Asset " + (folder.path() / Data::GAME_FILE).string() + " is not a regular file");
    }
    EXPECT_FALSE(Data::exists());

    std::filesystem::remove(folder.path() / Data::GAME_FILE);
    GameFixture::writeFile(folder.path(), Data::GAME_FILE, f.gameFile());
    Data::get();
    // The model is loaded before the sound is asked for, because it holds the atlases and whether
    // each one is active.
    GameModel::get();
    TraceCapture traces;
    auto sound = std::dynamic_pointer_cast<models::Sound>(Data::get().resources.get(4));
    ASSERT_TRUE(sound);
    // The sound object is still handed out, only without its source, so a caller has to check src
    // and not just the pointer.
    EXPECT_FALSE(sound->src);
    EXPECT_TRUE(
        traces.contains("Asset " + (folder.path() / "assets/sfx/sound-4.ogg").string() + " is not a regular file"));
}

TEST_F(DataTest, GetAllActorTypesRereadsOnce) {
    f.addActorType({.id = 1, .name = "A"});
    f.addActorType({.id = 2, .name = "B"});
    f.addSound(3, "S", false, 0, 0);
    f.install();
    Data& d = Data::get();
    auto first = d.resources.get(1);
    auto all = d.getAllActorTypes();
    ASSERT_EQ(all.size(), 2u);
    // Reading all actor types builds new objects even for those already held, so a pointer taken
    // earlier, such as first, no longer is the one the registry gives out. The sound is left out
    // of the result.
    EXPECT_NE(d.resources.get(1), first) << "read again and replaced";
    auto held = d.resources.get(1);
    d.getAllActorTypes();
    EXPECT_EQ(d.resources.get(1), held) << "the second call reads nothing";
}

TEST_F(DataTest, BehaviourTemplates) {
    // Three definitions but two ids: the second definition of id 1 replaces the first, which is
    // why two attributes are expected below. They are keyed by the id as text, "1" and not
    // "speed".
    f.addBehavior(10, "Mover", false,
                  {{.id = 1, .name = "speed", .type = "number", .hidden = false, .value = constant(0.5)},
                   {.id = 2, .name = "path", .type = "list", .hidden = true, .value = dynamicList({1, 2})},
                   {.id = 1, .name = "speed2", .type = "number"}});
    f.addBehavior(11, "Events", true,
                  {{.id = 3, .name = "x", .type = "map", .hidden = false, .value = [](const Writer& w) {
                        return mapList(w, {{"a", constant(1)}});
                    }}});
    f.install();
    Data& d = Data::get();
    auto mover = d.behaviors.get(10);
    ASSERT_TRUE(mover);
    EXPECT_EQ(mover->name, "Mover");
    EXPECT_EQ(mover->classname, "scripts.Design_10");
    EXPECT_FALSE(mover->isEvent);
    EXPECT_TRUE(mover->enabled && mover->drawable);
    ASSERT_EQ(mover->attributes.size(), 2u);
    EXPECT_EQ((*mover->attributes.find("1"))->fieldName, "speed2") << "the later definition of an id wins";
    auto path = *mover->attributes.find("2");
    EXPECT_TRUE(path->hidden);
    ASSERT_TRUE(path->value.isList());
    EXPECT_EQ(path->value.toString(), "[1,2]");
    auto events = d.behaviors.get(11);
    auto x = *events->attributes.find("3");
    // The file says hidden = false for this attribute; being part of an event overrides it.
    EXPECT_TRUE(x->hidden) << "event scripts hide every attribute";
    ASSERT_TRUE(x->value.isMap());
    EXPECT_EQ(x->value.mapRef()->get("a").asInt(), 1);
}

TEST_F(DataTest, AtlasesLoadAndUnloadTheirMembersOnce) {
    f.atlases = {{.id = 1, .name = "Level", .members = {2, 99, 3}, .allScenes = false},
                 {.id = 2, .name = "Always", .members = {}, .allScenes = true}};
    f.addSprite(2, "Walk", {AnimSpec{.id = 0}}, 0, 1);
    f.addTileset(3, "Ground", {TileSpec{.id = 0}}, 1);
    f.load();
    Data& d = Data::get();
    auto& atlases = GameModel::get().atlases;
    EXPECT_FALSE(atlases.at(1)->active);
    EXPECT_TRUE(atlases.at(2)->active) << "an all-scenes atlas starts active";

    // The images are put in place before loadAtlas, which builds the members and reads their
    // graphics in the same call. Until then atlas 1 is inactive and neither member has been asked
    // for.
    f.assets->putImage("assets/graphics/1x/sprite-2-0.png", platform::display::BitmapData(32, 32));
    f.assets->putImage("assets/graphics/1x/tileset-3.png", platform::display::BitmapData(64, 64));
    TraceCapture traces;
    d.loadAtlas(1);
    EXPECT_TRUE(atlases.at(1)->active);
    auto sprite = std::dynamic_pointer_cast<models::actor::Sprite>(d.resources.get(2));
    auto tileset = std::dynamic_pointer_cast<models::scene::Tileset>(d.resources.get(3));
    ASSERT_TRUE(sprite && tileset);
    EXPECT_TRUE(sprite->animations.at(0)->graphicsLoaded);
    EXPECT_TRUE(tileset->graphicsLoaded);
    EXPECT_TRUE(traces.contains("Error: resource with id 99 doesn't exist.")) << "a missing member is skipped";
    // Loading an active atlas again does not count up: a single unloadAtlas afterwards is enough
    // to drop the graphics of both members.
    d.loadAtlas(1);
    d.unloadAtlas(1);
    EXPECT_FALSE(sprite->animations.at(0)->graphicsLoaded);
    EXPECT_FALSE(tileset->graphicsLoaded);
    d.unloadAtlas(1);
    d.loadAtlas(42);
    int loads = 0, unloads = 0;
    for (auto& m : traces.messages()) {
        // rfind with position 0 tests the start of the message, and the bool adds 0 or 1. The
        // messages count the calls and not the work done: loads of 1, 1 and the unknown 42 make 3,
        // and unloading twice makes 2.
        loads += m.rfind("Load Atlas: ", 0) == 0;
        unloads += m.rfind("Unload Atlas: ", 0) == 0;
    }
    EXPECT_EQ(loads, 3);
    EXPECT_EQ(unloads, 2);
    EXPECT_FALSE(atlases.at(1)->active);
}

TEST_F(DataTest, MissingImagesGivePlaceholders) {
    f.atlases = {{.id = 1, .name = "A", .members = {}, .allScenes = true}};
    f.addSprite(2, "Ghost", {AnimSpec{.id = 0, .width = 64, .height = 32, .across = 2, .frames = 2}}, 0, 1);
    f.load();
    auto sprite = std::dynamic_pointer_cast<models::actor::Sprite>(Data::get().resources.get(2));
    auto& anim = *sprite->animations.at(0);
    EXPECT_FALSE(anim.graphicsLoaded);
    // The number of frames comes from the resource's data and not from the image, so frame indexes
    // stay valid without it; each frame is the 1 pixel wide placeholder.
    ASSERT_EQ(anim.frames.size(), 2u);
    EXPECT_EQ(anim.frames[0], models::actor::Animation::UNLOADED());
    EXPECT_EQ(anim.frames[0]->width(), 1);
}

TEST_F(DataTest, FramesAreCutFromTheSheet) {
    f.atlases = {{.id = 1, .name = "A", .members = {}, .allScenes = true}};
    f.addSprite(2, "Walk", {AnimSpec{.id = 4, .width = 64, .height = 32, .across = 2, .down = 1, .frames = 2}}, 4, 1);
    f.install();
    platform::display::BitmapData sheet(64, 32, true, 0);
    // The sheet is 64 wide with 2 frames across, so a frame is 32 wide and x = 40 falls into the
    // second one at 40 - 32 = 8. That is where the pixel is looked for below.
    sheet.setPixel32(40, 3, 0xFF112233);
    // The file name is built from the sprite's id and then the animation's, here 2 and 4.
    f.assets->putImage("assets/graphics/1x/sprite-2-4.png", sheet);
    Data::get();
    GameModel::get();
    auto sprite = std::dynamic_pointer_cast<models::actor::Sprite>(Data::get().resources.get(2));
    auto& anim = *sprite->animations.at(4);
    ASSERT_TRUE(anim.graphicsLoaded);
    ASSERT_EQ(anim.frames.size(), 2u);
    EXPECT_EQ(anim.frames[1]->width(), 32);
    EXPECT_EQ(anim.frames[1]->getPixel32(8, 3), 0xFF112233u);
    // The sprite's width is that of one frame, not the 64 of the sheet.
    EXPECT_EQ(sprite->get_width(), 32);
}

TEST_F(DataTest, ReloadScaledResourcesSkipsSoundsActorTypesAndInactiveAtlases) {
    f.atlases = {{.id = 1, .name = "A", .members = {}, .allScenes = true}};
    f.addSound(1, "Beep", false, 0, 0, 1);
    f.addActorType({.id = 2, .name = "T", .sprite = 3, .atlasID = 1});
    f.addSprite(3, "S", {AnimSpec{.id = 0}}, 0, 1);
    f.addSprite(4, "Orphan", {AnimSpec{.id = 0}}, 0, 77);
    f.load();
    Data& d = Data::get();
    // The sound and the actor type are built first so that the reload meets them among the held
    // resources and has to pass over them.
    d.resources.get(1);
    d.resources.get(2);
    // Both sprites are built while their images are missing, so their graphics start out unloaded.
    // With the images put in place earlier, a loaded sprite would not show that the reload did it.
    auto s3 = std::dynamic_pointer_cast<models::actor::Sprite>(d.resources.get(3));
    auto s4 = std::dynamic_pointer_cast<models::actor::Sprite>(d.resources.get(4));
    f.assets->putImage("assets/graphics/1x/sprite-3-0.png", platform::display::BitmapData(8, 8));
    f.assets->putImage("assets/graphics/1x/sprite-4-0.png", platform::display::BitmapData(8, 8));
    d.reloadScaledResources();
    EXPECT_TRUE(s3->animations.at(0)->graphicsLoaded) << "a sprite of an active atlas is reloaded";
    EXPECT_FALSE(s4->animations.at(0)->graphicsLoaded) << "an atlas id that names no atlas is never reloaded";
}

}  // namespace
}  // namespace trelvox::testing

namespace trelvox::testing {
namespace {

// Data files with a few bytes changed must load or fail with an error, never
// crash or hang (the suite runs under the sanitizers).
TEST(DataRobustnessTest, MutatedDataFilesLoadOrFailCleanly) {
    GameFixture f;
    // The game has some of nearly everything the fixture can write, with nested lists, shapes and
    // autotiles, so that changed bytes land in many different readers.
    f.groups = {{4, "A"}};
    f.pairs = {{4, 1}};
    f.atlases = {{.id = 1, .name = "Always", .members = {1, 2, 3}, .allScenes = true}};
    f.collisionShapes = {{1, {{0, 0}, {1, 0}, {1, 1}}}};
    f.autotileFormats = {{.id = 2, .name = "F", .cornerSets = 2, .flags = {0, 1, 0}}};
    f.gameAttributes = {{"m", [](const Writer& w) { return mapList(w, {{"k", dynamicList({1})}}); }}};
    f.addActorType({.id = 1, .name = "Hero", .sprite = 2, .snippets = {{.id = 8, .attributes = {{1, "map", {}}}}}});
    f.addSprite(2, "Hero",
                {AnimSpec{.id = 0,
                          .frames = 2,
                          .durations = {10, 20},
                          .shapes = {ShapeSpec{.id = 1, .kind = "polygon", .points = {{0, 0}, {4, 0}, {4, 4}, {0, 4}}},
                                     ShapeSpec{.id = 2, .kind = "circle", .radius = 3}}}},
                0, 1);
    f.addTileset(3, "T", {TileSpec{.id = 1, .durations = {10, 10}, .autotile = 2, .merge = {1}}}, 1);
    f.addBackground(4, "B", 1, 0, 1, {10});
    f.addBehavior(5, "Mover", false, {{.id = 1, .name = "p", .type = "list", .value = dynamicList({1, 2})}});
    f.install();
    const std::vector<uint8_t> files[] = {f.gameFile(), f.resourcesFile(), f.behaviorsFile()};
    const char* paths[] = {Data::GAME_FILE, Data::RESOURCES_FILE, Data::BEHAVIORS_FILE};
    // A fixed seed gives the same changes on every run, so a round that fails can be repeated. The
    // unsigned arithmetic wraps around by definition.
    uint32_t seed = 99;
    int failed = 0, worked = 0;
    TraceCapture quiet;
    for (int round = 0; round < 300; ++round) {
        GameFixture::reset();
        models::GameAssets::setSource(f.assets);
        // The rounds take the three files in turn and change 1 to 4 bytes: round 5 gives 5 % 3 =
        // 2, the behaviors file, with 1 + 5 % 4 = 2 changes. The bytes start from the intact copy,
        // so changes do not pile up over the rounds.
        int which = round % 3;
        auto bytes = files[which];
        for (int i = 0; i < 1 + round % 4; ++i) {
            seed = seed * 1664525u + 1013904223u;
            bytes[(seed >> 8) % bytes.size()] = uint8_t(seed >> 24);
        }
        // All three files are put back in every round, which also undoes the change made to
        // another file in the round before.
        for (int k = 0; k < 3; ++k) f.assets->put(paths[k], k == which ? bytes : files[k]);
        try {
            auto& d = Data::get();
            data::GameModel::get();
            // Resources and behaviours are built on request, so each one has to be asked for;
            // opening the registry alone would leave their readers untried. The loop walks a copy
            // of the lookup, so nothing done by get() can disturb it.
            for (auto& [id, address] : std::map<int32_t, int32_t>(d.resourceLookup)) d.resources.get(id);
            for (auto& [id, address] : std::map<int32_t, int32_t>(d.behaviorLookup)) d.behaviors.get(id);
            ++worked;
        } catch (const std::exception&) {
            ++failed;
        }
        quiet.clear();
    }
    // Both outcomes must occur: without a failure the changes would be too weak to test the error
    // paths, and without a success hardly any round would get through all the readers.
    EXPECT_GT(worked, 0);
    EXPECT_GT(failed, 0);
}

}  // namespace
}  // namespace trelvox::testing
