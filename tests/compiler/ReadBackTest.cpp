// A game that uses every record kind the sources can express, compiled and
// read back through the engine's data registry, game model and scene model.
#include <gtest/gtest.h>

#include <cmath>

#include "CompilerFixture.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/background/Backgrounds.h"
#include "trelvox/models/collision/Masks.h"
#include "trelvox/models/scene/Layers.h"
#include "trelvox/models/scene/layers/BackgroundLayer.h"
#include "trelvox/models/scene/TileLayer.h"
#include "trelvox/models/scene/Tileset.h"
#include "trelvox/qel/io/QelListBase.h"

namespace compiler::testing {
namespace {

using trelvox::data::Data;
using trelvox::data::GameModel;
namespace m = trelvox::models;
namespace b = trelvox::base;

// The game is compiled once for the whole suite, and each test gets its own Installed made from
// those shared files. Tests must therefore leave files_ unchanged.
class ReadBack : public ::testing::Test {
protected:
    // GoogleTest calls this before it builds the first fixture object, so files_ is set by the
    // time the installed member dereferences it. The compiled files are held apart from src, which
    // goes out of scope here.
    static void SetUpTestSuite() {
        SourceFolder src;
        writeRichGame(src);
        files_ = new GameFiles(src.compile());
    }
    static void TearDownTestSuite() {
        delete files_;
        files_ = nullptr;
    }
    static GameFiles* files_;
    // Built before each test body and destroyed after it, so the Data and GameModel lookups in a
    // test come between the two.
    Installed installed{*files_};
};
GameFiles* ReadBack::files_ = nullptr;

template <class T>
std::shared_ptr<T> resource(int32_t id) {
    // The cast gives null for a resource of another type as well as for a null one, so one
    // ASSERT_TRUE on the result checks both that it is there and that its kind is right.
    return std::dynamic_pointer_cast<T>(Data::get().resources.get(id));
}

// The entry of a behaviour or attribute map; fails the test when it is missing.
template <class V>
V at(const b::OrderedMap<V>& map, const std::string& key) {
    const V* found = map.find(key);
    // EXPECT is used because ASSERT returns without a value and so compiles only in functions that
    // return void. V therefore needs a default value to give back for a missing key.
    EXPECT_TRUE(found) << key;
    return found ? *found : V();
}

TEST_F(ReadBack, GameWideRecords) {
    GameModel& g = GameModel::get();
    ASSERT_GE(g.groups.size(), 1u);
    EXPECT_EQ(g.groups[0].ID, 4);
    EXPECT_EQ(g.groups[0].name, "Cards");
    ASSERT_EQ(g.collisionGroups.size(), 2u);
    EXPECT_EQ(g.collisionGroups[0].group1, 4);
    EXPECT_EQ(g.collisionGroups[0].group2, 3);
    EXPECT_TRUE(GameModel::collisionMap[4][4]);
    // The first record names group 4 and then group 3, and is looked up here the other way round:
    // the map has to hold a pair in both orders.
    EXPECT_TRUE(GameModel::collisionMap[3][4]);

    // Atlas 0 holds whatever no atlas names, and is active in every scene.
    ASSERT_EQ(g.atlases.size(), 2u);
    EXPECT_TRUE(g.atlases.at(0)->allScenes);
    // The numbers are resource IDs: actor types 1 and 9, sounds 4 and 5, font 7 and tileset 20.
    // Sprite 2 is not listed itself, though both actor types use it. Background 3 is in the other
    // atlas.
    EXPECT_EQ(g.atlases.at(0)->members, (std::vector<int32_t>{1, 4, 5, 7, 9, 20}));
    EXPECT_EQ(g.atlases.at(1)->name, "Menus");
    EXPECT_FALSE(g.atlases.at(1)->active);
    EXPECT_EQ(g.atlases.at(1)->members, std::vector<int32_t>{3});

    ASSERT_EQ(g.shapes.count(0), 1u);
    EXPECT_EQ(g.shapes.at(0)->m_count, 4);
    ASSERT_EQ(g.autotileFormats.count(2), 1u);
    EXPECT_EQ(g.autotileFormats.at(2)->name, "Wall");
    EXPECT_EQ(g.autotileFormats.at(2)->animCorners.size(), 2u);

    auto& a = *g.gameAttributes;
    EXPECT_TRUE(a.get("Score").isInt());
    EXPECT_EQ(a.get("Name").text(), "Ann");
    EXPECT_TRUE(a.get("Blank").isNull());
    // The list mixes an integer, a fraction, a text, a truth value and a list, so each entry has
    // to keep its own type and is read with the accessor for it.
    auto levels = a.get("Levels").listRef();
    ASSERT_EQ(levels->size(), 6u);
    EXPECT_EQ((*levels)[0].intValue(), 1);
    EXPECT_EQ((*levels)[1].floatValue(), 2.5);
    EXPECT_EQ((*levels)[2].text(), "x");
    EXPECT_TRUE((*levels)[3].boolValue());
    EXPECT_TRUE((*levels)[4].as<trelvox::qel::io::QelDynamicList>());  // inner lists stay as stored
    auto best = a.get("Best").mapRef();
    EXPECT_EQ(best->get("top").intValue(), 10);
    // Unlike the inner list above, an inner map can be opened with mapRef just like the outer one.
    EXPECT_FALSE(best->get("inner").mapRef()->get("deep").boolValue());

    // The scenes are checked only after this call. They are keyed by scene ID and not by position,
    // which is why two scenes are found at 0 and 3.
    g.loadScenes();
    ASSERT_EQ(g.scenes.size(), 2u);
    EXPECT_EQ(g.scenes.at(0)->name, "Title");
    EXPECT_EQ(g.scenes.at(3)->name, "Level");
}

TEST_F(ReadBack, ActorTypeAndItsSprite) {
    GameModel::get();  // its atlases decide what loads its images
    auto hero = resource<m::actor::ActorType>(1);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->name, "Hero");
    EXPECT_EQ(hero->atlasID, 0);
    EXPECT_EQ(hero->groupID, 4);
    EXPECT_EQ(hero->spriteID, 2);
    EXPECT_EQ(hero->physicsMode, 1);
    EXPECT_FALSE(hero->autoScale);
    EXPECT_FALSE(hero->pausable);
    EXPECT_EQ(hero->bodyDef.type, b2_kinematicBody);
    EXPECT_TRUE(hero->bodyDef.fixedRotation);
    EXPECT_TRUE(hero->bodyDef.bullet);
    // The fractions compared in this test, such as 0.25 and 0.125f, are exact in binary, so plain
    // equality holds without a tolerance.
    EXPECT_EQ(hero->bodyDef.friction, 0.5);
    EXPECT_EQ(hero->bodyDef.bounciness, 0.25);
    EXPECT_EQ(hero->bodyDef.mass, 2);
    EXPECT_EQ(hero->bodyDef.aMass, 3);
    EXPECT_EQ(hero->bodyDef.linearDamping, 0.125f);
    EXPECT_EQ(hero->bodyDef.angularDamping, 0.75f);
    // The disabled behaviour leaves no entry; the event script adds its own.
    EXPECT_EQ(hero->behaviorValues->keys(), (std::vector<std::string>{"10", "11"}));
    auto walker = at(*hero->behaviorValues, "10");
    // The behaviour's own defaults for attributes 1, 2 and 4 are 3, 5 and 3, as
    // BehaviourDefinitions checks. The values here differ from them, and the 0 must come through
    // as a value and not fall back to 3.
    EXPECT_EQ(walker->values->get("1").intValue(), 7);
    EXPECT_EQ(walker->values->get("2").intValue(), 4);
    EXPECT_EQ(walker->values->get("4").intValue(), 0);
    auto tags = walker->values->get("5").listRef();
    // Two entries, where the default list of the behaviour has one: the actor type's list stands
    // in place of the default.
    ASSERT_EQ(tags->size(), 2u);
    EXPECT_EQ((*tags)[0].text(), "a");
    EXPECT_EQ(walker->values->get("6").mapRef()->get("x").intValue(), 1);
    // A script without values still gets an entry, with an empty map, so that the behaviour is
    // attached at all.
    EXPECT_TRUE(at(*hero->behaviorValues, "11")->values->empty());
    EXPECT_EQ(resource<m::actor::ActorType>(9)->spriteID, 2);

    auto sprite = resource<m::actor::Sprite>(2);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->name, "Hero");
    // The lookup key carries the kind of resource, since actor type 1 is named "Hero" too.
    EXPECT_EQ(Data::get().resourceNameLookup.at("Sprite_Hero"), 2);
    EXPECT_EQ(sprite->defaultAnimation, 3);
    // Animations are keyed by their ID, so these two are at 0 and 3, and the default animation
    // above is such an ID and not a position.
    ASSERT_EQ(sprite->animations.size(), 2u);
    auto& walk = *sprite->animations.at(0);
    EXPECT_EQ(walk.animName, "walk");
    EXPECT_EQ(walk.frameCount, 2);
    EXPECT_EQ(walk.framesAcross, 2);
    EXPECT_EQ(walk.frameWidth, 16);
    EXPECT_EQ(walk.frameHeight, 16);
    EXPECT_EQ(walk.durations, (std::vector<int32_t>{100, 100}));  // read back in whole engine steps
    EXPECT_EQ(walk.originX, 3);
    EXPECT_EQ(walk.originY, 4);
    EXPECT_TRUE(walk.looping);
    ASSERT_EQ(walk.simpleShapes.count(5), 1u);  // only the box makes a hitbox
    EXPECT_EQ(walk.simpleShapes.size(), 1u);
    auto& box = *walk.simpleShapes.at(5);
    EXPECT_EQ(box._width, 10);
    EXPECT_EQ(box._height, 12);
    EXPECT_EQ(box._x, 1);
    EXPECT_EQ(box._y, 2);
    EXPECT_FALSE(box.solid);
    EXPECT_EQ(box.groupID, 4);
    ASSERT_EQ(walk.physicsShapes.size(), 3u);
    // The box is seen twice, as a hitbox and as a physics shape under the same ID 5, and the two
    // must agree: not solid there, a sensor here. The circle and the polygon, 6 and 7, are physics
    // shapes alone.
    EXPECT_TRUE(walk.physicsShapes.at(5)->isSensor);
    EXPECT_EQ(walk.physicsShapes.at(5)->density, 2.0f);
    EXPECT_EQ(walk.physicsShapes.at(6)->shape->m_type, b2Shape::e_circle);
    EXPECT_EQ(walk.physicsShapes.at(6)->groupID, -1000);
    EXPECT_EQ(walk.physicsShapes.at(7)->shape->m_type, b2Shape::e_polygon);
    ASSERT_EQ(walk.frames.size(), 2u);
    EXPECT_EQ(walk.frames[1]->width(), 16);

    auto& idle = *sprite->animations.at(3);
    EXPECT_EQ(idle.frameCount, 2);
    EXPECT_EQ(idle.frameWidth, 12);
    EXPECT_EQ(idle.durations, (std::vector<int32_t>{50, 50}));
    EXPECT_FALSE(idle.looping);
    EXPECT_TRUE(idle.sync);
    EXPECT_EQ(idle.originX, 6);  // the frame's centre by default
    ASSERT_EQ(idle.frames.size(), 2u);
    // The colour is read as alpha, red, green, blue: opaque green. It tells the second frame's
    // picture from the first, which the frame count alone would not.
    EXPECT_EQ(idle.frames[1]->getPixel32(0, 0), 0xFF00FF00u);  // the second file
}

TEST_F(ReadBack, BackgroundsTilesetsFontsAndSounds) {
    auto sky = resource<m::background::ScrollingBackground>(3);
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->atlasID, 1);
    EXPECT_EQ(sky->durations, (std::vector<int32_t>{30, 40}));
    EXPECT_EQ(sky->parallaxX, 0.5);
    EXPECT_EQ(sky->parallaxY, 0.25);
    EXPECT_TRUE(sky->repeats);
    EXPECT_EQ(sky->xVelocity, 0);
    EXPECT_EQ(sky->yVelocity, 0.5);

    auto ground = resource<m::scene::Tileset>(20);
    ASSERT_TRUE(ground);
    EXPECT_EQ(ground->framesAcross, 2);
    EXPECT_EQ(ground->framesDown, 1);
    EXPECT_EQ(ground->tileWidth, 8);
    // The vector is indexed by tile ID, so a tile 4 makes it five long and an ID without a tile,
    // such as 2, holds null. Code that walks it has to expect gaps.
    ASSERT_EQ(ground->tiles.size(), 5u);  // the two cells, and tile 4
    EXPECT_EQ(ground->tiles[0]->collisionID, 0);
    EXPECT_EQ(ground->tiles[0]->metadata, "solid");
    // Tile 0 points to collision shape 0, the one GameWideRecords finds. -1 marks a tile without a
    // shape, so 0 must not be taken for "none".
    EXPECT_EQ(ground->tiles[1]->collisionID, -1);
    EXPECT_EQ(*ground->tiles[1]->durations, (std::vector<int32_t>{100, 100}));
    EXPECT_FALSE(ground->tiles[2]);
    auto& wall = *ground->tiles[4];
    // A tile's ID and its picture are separate: tile 4 draws from frame 0.
    EXPECT_EQ(wall.frameIndex, 0);
    ASSERT_TRUE(wall.autotileFormat);
    EXPECT_EQ(wall.autotileFormat->id, 2);
    EXPECT_EQ(wall.autotileMergeSet->size(), 2u);
    ASSERT_TRUE(ground->pixels);
    // Two tiles of 8 pixels side by side make the sheet 16 wide. The strip of tile 1 below is also
    // 16, from two frames of 8.
    EXPECT_EQ(ground->pixels->width(), 16);
    ASSERT_TRUE(ground->tiles[1]->pixels);
    EXPECT_EQ(ground->tiles[1]->pixels->width(), 16);  // its two frames

    auto font = resource<m::Font>(7);
    ASSERT_TRUE(font);
    EXPECT_EQ(font->name, "Body");
    EXPECT_TRUE(font->isBitmapFont());

    auto beep = resource<m::Sound>(4);
    ASSERT_TRUE(beep);
    EXPECT_FALSE(beep->streaming);
    EXPECT_FALSE(beep->looping);
    EXPECT_EQ(beep->volume, 80);
    EXPECT_EQ(beep->panning, -20);
    EXPECT_TRUE(beep->src);  // the copied file decodes
    auto theme = resource<m::Sound>(5);
    ASSERT_TRUE(theme);
    EXPECT_TRUE(theme->streaming);
    EXPECT_TRUE(theme->looping);
    // Both sounds hold the same bytes. The streaming one is stored under music and the other under
    // sfx, so the folder follows the use and not the content.
    EXPECT_EQ(text(*files_, "assets/music/sound-5.ogg"), text(*files_, "assets/sfx/sound-4.ogg"));
}

TEST_F(ReadBack, BehaviourDefinitions) {
    auto walker = Data::get().behaviors.get(10);
    ASSERT_TRUE(walker);
    EXPECT_EQ(walker->name, "Walker");
    EXPECT_EQ(walker->classname, "scripts.Design_10_10_Walker");
    EXPECT_EQ(walker->type, "actor");
    EXPECT_FALSE(walker->isEvent);
    ASSERT_EQ(walker->attributes.size(), 6u);
    auto speed = at(walker->attributes, "1");
    EXPECT_EQ(speed->fieldName, "speed");
    EXPECT_EQ(speed->fullName, "Speed");
    EXPECT_EQ(speed->type, "number");
    EXPECT_EQ(speed->value.intValue(), 3);
    EXPECT_EQ(at(walker->attributes, "2")->value.intValue(), 5);
    EXPECT_TRUE(at(walker->attributes, "3")->hidden);
    // An attribute without a default reads back as null and not as 0. The placed hero in the scene
    // test gives this same attribute the value 9.
    EXPECT_TRUE(at(walker->attributes, "3")->value.isNull());
    EXPECT_EQ(at(walker->attributes, "4")->value.intValue(), 3);
    // These are the defaults. The actor type's own list of two must not have changed the one
    // stored here.
    EXPECT_EQ(at(walker->attributes, "5")->value.listRef()->size(), 1u);
    EXPECT_EQ(at(walker->attributes, "6")->value.mapRef()->get("x").intValue(), 1);

    auto events = Data::get().behaviors.get(11);
    ASSERT_TRUE(events);
    EXPECT_TRUE(events->isEvent);
    // Event scripts are behaviours too, told apart by isEvent.
    EXPECT_TRUE(at(events->attributes, "1")->hidden);
    EXPECT_EQ(Data::get().behaviors.get(12)->type, "scene");
}

TEST_F(ReadBack, SceneWithItsLayersTilesActorsRegionsTerrainAndJoints) {
    GameModel::get().loadScenes();
    auto scene = GameModel::get().scenes.at(3);
    // The scene's size, layers and actors are checked after this call, and unload at the end of
    // the test is its counterpart.
    scene->load();
    EXPECT_EQ(scene->sceneWidth, 32);
    EXPECT_EQ(scene->sceneHeight, 24);
    EXPECT_EQ(scene->tileWidth, 8);
    EXPECT_EQ(scene->gravityY, 9.5);
    auto gradient = std::dynamic_pointer_cast<m::background::GradientBackground>(scene->colorBackground);
    ASSERT_TRUE(gradient);
    EXPECT_EQ(gradient->topColor, 0xFF0000);

    ASSERT_EQ(scene->layers.size(), 3u);
    // The map holds layers of different kinds by ID, so each is cast to the kind it should be, and
    // a wrong kind shows up as null.
    auto front = std::dynamic_pointer_cast<m::scene::Layer>(scene->layers.at(5));
    ASSERT_TRUE(front);
    EXPECT_EQ(front->layerName, "Front");
    EXPECT_EQ(front->order, 0);
    EXPECT_EQ(front->alpha(), 0.5);
    EXPECT_EQ(front->scrollFactorY, 2);
    EXPECT_EQ(front->blendMode(), platform::display::BlendMode::MULTIPLY);
    auto& tiles = *front->tiles;
    // The scene is 32 by 24 pixels with tiles of 8, so 4 columns by 3 rows. The 7 tiles are five
    // solid ones, the water and the wall; empty cells are not counted.
    EXPECT_EQ(tiles.tileCount(), 7);
    EXPECT_EQ(tiles.getTileAt(0, 0)->tileID, 0);
    EXPECT_EQ(tiles.getTileAt(0, 1)->tileID, 1);
    EXPECT_FALSE(tiles.getTileAt(0, 2));
    // getTileAt takes the row first and then the column: this is row 1, column 3, the right edge
    // of the second row.
    EXPECT_EQ(tiles.getTileAt(1, 3)->tileID, 0);
    EXPECT_EQ(tiles.getTileAt(2, 0)->tileID, 4);
    // The autotile data is row by row in one array: row 2 times 4 columns plus column 0 is entry
    // 8, the wall tile just above.
    EXPECT_EQ(tiles.autotileData[2 * 4 + 0], 3);
    EXPECT_TRUE(tiles.grid->getTile(0, 0));   // tile 0 is solid
    // The collision grid takes the column first, the reverse of getTileAt. Its (1, 0) is the water
    // that getTileAt finds at (0, 1).
    EXPECT_FALSE(tiles.grid->getTile(1, 0));  // water is not
    ASSERT_EQ(scene->animatedTiles.size(), 1u);
    auto sky = std::dynamic_pointer_cast<m::scene::layers::BackgroundLayer>(scene->layers.at(6));
    ASSERT_TRUE(sky);
    EXPECT_EQ(sky->order, 1);
    EXPECT_EQ(sky->resourceID, 3);
    EXPECT_TRUE(sky->customScroll);
    // The background itself has a parallax of 0.5. The layer's own 0.25 takes its place when
    // customScroll is set.
    EXPECT_EQ(sky->scrollFactorX, 0.25);
    auto back = std::dynamic_pointer_cast<m::scene::Layer>(scene->layers.at(7));
    ASSERT_TRUE(back);
    // A layer in which nothing is drawn still has its tiles object, so readers need not test for
    // null here.
    EXPECT_EQ(back->tiles->tileCount(), 0);

    ASSERT_EQ(scene->actors.size(), 3u);
    auto& hero = *scene->actors.at(9);
    EXPECT_EQ(hero.actorID, 1);
    EXPECT_EQ(hero.x, 4);
    EXPECT_EQ(hero.y, 5);
    EXPECT_EQ(hero.angle, 45);
    EXPECT_EQ(hero.scaleX, 2);
    EXPECT_EQ(hero.scaleY, 3);
    EXPECT_EQ(hero.layerID, 5);
    EXPECT_EQ(hero.orderInLayer, 0);
    EXPECT_EQ(hero.groupID, 4);
    ASSERT_TRUE(hero.isCustomized);
    auto own = at(*hero.behaviorValues, "10")->values;
    // This placement's value stands over the actor type's 7, and it is a fraction where the type
    // had an integer, so the stored type may change along with the value.
    EXPECT_EQ(own->get("1").floatValue(), 1.5);
    EXPECT_EQ(own->get("3").intValue(), 9);
    // Placements without ids take the ids after the highest; each layer counts its own order.
    auto& rockBack = *scene->actors.at(10);
    EXPECT_EQ(rockBack.actorID, 9);
    EXPECT_EQ(rockBack.layerID, 7);
    EXPECT_EQ(rockBack.orderInLayer, 0);
    EXPECT_FALSE(rockBack.isCustomized);
    auto& rockFront = *scene->actors.at(11);
    EXPECT_EQ(rockFront.orderInLayer, 4);
    EXPECT_EQ(rockFront.scaleX, 1);  // a scale of 0 is read as 1

    ASSERT_EQ(scene->regions.size(), 2u);
    EXPECT_EQ(scene->regions.at(0)->name, "Goal");
    EXPECT_EQ(scene->regions.at(0)->x, 1);
    EXPECT_EQ(scene->regions.at(0)->y, 2);
    EXPECT_FALSE(scene->regions.at(0)->shapes.empty());
    ASSERT_EQ(scene->regions.at(1)->shapes.size(), 1u);
    EXPECT_EQ(scene->regions.at(1)->shapes[0]->m_radius, 1.6f);
    ASSERT_EQ(scene->terrainRegions.size(), 1u);
    auto& floor = *scene->terrainRegions.at(0);
    EXPECT_EQ(floor.name, "Floor");
    EXPECT_EQ(floor.x, 15);
    EXPECT_EQ(floor.groupID, 4);
    EXPECT_EQ(floor.fillColor, 0x00FF00);
    // The source's outline, then the outline of the solid "#" tiles of the
    // front layer: 6 corners round 4 + 1 cells of 8 by 8 pixels.
    ASSERT_EQ(scene->wireframes.size(), 2u);
    EXPECT_EQ(scene->wireframes[0]->x, 3);
    EXPECT_EQ(scene->wireframes[0]->shape.size(), 4u);
    auto& solid = *scene->wireframes[1];
    EXPECT_EQ(solid.x, 0);
    EXPECT_EQ(solid.y, 0);
    EXPECT_EQ(solid.shape.size(), 7u);
    // Lengths are pixels divided by 10: the solid cells span 4 columns, 32 pixels, and 2 rows, 16
    // pixels. The division is not exact in binary, hence the float comparison.
    EXPECT_FLOAT_EQ(solid.width, 3.2f);
    EXPECT_FLOAT_EQ(solid.height, 1.6f);

    ASSERT_EQ(scene->joints.size(), 3u);
    // Joints without ids take the ids after the highest given.
    auto& stick = std::get<m::physics::B2DistanceJointDef>(*scene->joints.at(9));
    EXPECT_EQ(stick.actor1, 9);
    EXPECT_EQ(stick.actor2, 10);
    EXPECT_EQ(stick.dampingRatio, 0.5f);
    EXPECT_EQ(stick.frequencyHz, 2.0f);
    EXPECT_TRUE(stick.collideConnected);
    auto& hinge = std::get<m::physics::B2RevoluteJointDef>(*scene->joints.at(8));
    // -1 stands where the stick above has the ID of its second actor, and 0 would not do, since
    // IDs may start there.
    EXPECT_EQ(hinge.actor2, -1);
    EXPECT_TRUE(hinge.enableLimit);
    EXPECT_EQ(hinge.upperAngle, 1.5f);
    EXPECT_TRUE(hinge.enableMotor);
    EXPECT_EQ(hinge.maxMotorTorque, 3.0f);
    auto& slide = std::get<m::physics::B2LineJointDef>(*scene->joints.at(10));
    EXPECT_EQ(slide.lowerTranslation, -50.0f);
    EXPECT_EQ(slide.maxMotorForce, 4.0f);

    EXPECT_EQ(scene->behaviorValues->keys(), (std::vector<std::string>{"12", "13"}));
    auto director = at(*scene->behaviorValues, "12")->values;
    EXPECT_EQ(director->get("1").intValue(), 9);
    EXPECT_EQ(director->get("2").intValue(), 0);
    // A control and a game attribute stay as names, because the configuration's keys and the game
    // attributes are themselves looked up by name. The colour below becomes a plain number.
    EXPECT_EQ(director->get("3").text(), "jump");
    EXPECT_EQ(director->get("4").text(), "Score");
    EXPECT_EQ(director->get("5").intValue(), 0xFF0000);
    EXPECT_EQ(director->get("6").intValue(), 4);
    EXPECT_EQ(director->get("7").intValue(), 7);
    EXPECT_EQ(director->get("8").intValue(), 8);
    // The stored type is what counts for these two: a reader that asks for an integer or a
    // fraction must find that kind.
    EXPECT_TRUE(director->get("9").isInt());
    EXPECT_TRUE(director->get("10").isFloat());
    // Just the atlas the scene asks for is listed. Atlas 0 is left out because it is active in
    // every scene anyway.
    EXPECT_EQ(scene->atlases, std::vector<int32_t>{1});
    EXPECT_FALSE(scene->retainsAtlases);
    scene->unload();
}

TEST_F(ReadBack, ConfigurationStartsOnTheInitialScene) {
    auto config = Json::parse(text(*files_, "config/game-config.json"));
    // The value is a scene ID, that of "Level", and not a position in the list of two scenes.
    EXPECT_EQ(config.at("initSceneID"), 3);
    // A control with one key is still written as an array, so a reader can treat one key and
    // several alike.
    EXPECT_EQ(config.at("keys").at("jump"), Json::array({"SPACE"}));
    // The assets of every scale any section allows.
    EXPECT_TRUE(files_->count("assets/graphics/2x/sprite-2-0.png"));
    EXPECT_TRUE(files_->count("assets/graphics/1x/font-7.fnt"));
    EXPECT_FALSE(files_->count("assets/graphics/1.5x/font-7.fnt"));
}

}  // namespace
}  // namespace compiler::testing
