/*
 * Builds five files in memory, each on its own QelWriter, and returns their bytes keyed by file
 * name. The builders share one path: allocate a record, set its fields, create its child lists at
 * a fixed length and fill them, then pass the root to setRoot and take the bytes from finish. The
 * roots differ in shape: a single record for the game and the scene, a typed list for scene
 * headers and behaviours, a dynamic list for resources. Ids are chosen to agree between files, so
 * change them together.
 */
#pragma once

// Small but complete data files built with the writer: one per root kind,
// touching every record type. Used as the fuzzer's seed corpus.

#include <map>
#include <string>
#include <vector>

#include "trelvox/records/QelRecords.h"
#include "trelvox/qel/io/QelWriter.h"

namespace samples {

using namespace trelvox::records;
using trelvox::base::Value;
using trelvox::qel::io::QelWriter;

// Each builder calls this once and hands the result to the records it makes, so the records of one
// file share a writer and no two files do.
inline std::shared_ptr<QelWriter> newWriter() { return std::make_shared<QelWriter>(Typedefs::get()); }

// The list must already be allocated, since its length decides how many snippets are written. w
// has to be the writer behind that list, because the nested map and list are built on it too. A
// list of two gets id 100 enabled and id 101 disabled.
inline void fillSnippets(trelvox::qel::io::QelTypedList<snippet::QelSnippet>& list,
                         const std::shared_ptr<QelWriter>& w) {
    for (int i = 0; i < list.length(); ++i) {
        auto& s = list.getNextObject();
        s.setEnabled(i % 2 == 0);
        s.setId(100 + i);
        auto& props = s.createProperties(3);
        auto& a = props.getNextObject();
        a.setId(1);
        a.setType("number");
        a.setValue(Value(2.5));
        auto& b = props.getNextObject();
        b.setId(2);
        b.setType("text");
        // The two escapes are the UTF-8 bytes of one accented letter, so this text has five
        // characters but six bytes. The l that follows is not a hex digit, which ends the second
        // escape.
        b.setValue(Value("h\xC3\xA9llo"));
        auto& c = props.getNextObject();
        c.setId(3);
        c.setType("map");
        // The map is built as an object of its own and attached through a Value at the end. It
        // holds true under "k" and the list [1, "x"] under "list", so a reader has to follow a
        // list inside a map inside a property.
        auto map = std::make_shared<trelvox::qel::io::QelTypedList<snippet::QelMapElement>>(w);
        map->allocateNew(2);
        auto& e1 = map->getNextObject();
        e1.setKey("k");
        e1.setValue(Value(true));
        auto& e2 = map->getNextObject();
        e2.setKey("list");
        auto inner = std::make_shared<trelvox::qel::io::QelDynamicList>(w);
        inner->allocateNew(2);
        inner->writeObject(Value(1));
        inner->writeObject(Value("x"));
        e2.setValue(Value(trelvox::base::ObjectRef(inner)));
        c.setValue(Value(trelvox::base::ObjectRef(map)));
    }
}

inline std::vector<uint8_t> gameFile() {
    auto w = newWriter();
    auto game = std::make_shared<game::QelGame>(w);
    game->allocateNew();
    auto& shapes = game->createShapes(1);
    auto& shape = shapes.getNextObject();
    shape.setId(0);
    auto& points = shape.createPoints(3);
    // Gives the points (0, 0), (1, 2) and (2, 4).
    for (int i = 0; i < 3; ++i) {
        auto& p = points.getNextObject();
        p.setX(i);
        p.setY(i * 2);
    }
    auto& atlases = game->createAtlases(1);
    auto& atlas = atlases.getNextObject();
    atlas.setId(1);
    atlas.setName("Main");
    atlas.setAllScenes(true);
    auto& members = atlas.createMembers(2);
    // Members are plain integers written straight into the list, with no record for each. 3 and 4
    // are the ids resourcesFile gives its font and its music.
    members.writeInt(3);
    members.writeInt(4);
    auto& formats = game->createAutotileFormats(1);
    auto& format = formats.getNextObject();
    format.setId(7);
    format.setName("Full");
    format.setAcross(4);
    format.setDown(4);
    auto& corners = format.createCorners(1);
    auto& c = corners.getNextObject();
    // The corner's points are part of the corner record, so they are reached by a getter and set
    // in place, with no create call. The coordinates not set here stay as the allocation left
    // them.
    c.getTopLeft().setX(0.5);
    c.getBottomRight().setY(1.5);
    auto& flags = format.createFlags(2);
    flags.writeInt(0);
    flags.writeInt(0);
    auto& groups = game->createGroups(2);
    groups.getNextObject().setName("Heroes");
    groups.getNextObject().setName("Enemies");
    auto& pairs = game->createCgroups(1);
    auto& pair = pairs.getNextObject();
    pair.setGroup1(4);
    pair.setGroup2(5);
    auto& attrs = game->createGameAttributes(1);
    auto& attr = attrs.getNextObject();
    attr.setKey("Score");
    attr.setValue(Value(0));
    w->setRoot(Value(trelvox::base::ObjectRef(game)));
    return w->finish();
}

inline std::vector<uint8_t> scenesFile() {
    auto w = newWriter();
    // The root here is the list itself, with no record around it, so the list is allocated
    // directly with its length.
    auto list = scene::QelSceneHeader::new_QelSceneHeader_list(w);
    list->allocateNew(2);
    for (int i = 0; i < 2; ++i) {
        auto& h = list->getNextObject();
        h.setId(i);
        h.setName("Scene " + std::to_string(i));
        h.setDescription("");
        h.setFormat("");
    }
    w->setRoot(Value(trelvox::base::ObjectRef(list)));
    return w->finish();
}

inline std::vector<uint8_t> resourcesFile() {
    auto w = newWriter();
    // Holds the records under their common base type until the root list is written. Their order
    // here becomes their order in the file.
    std::vector<std::shared_ptr<QelResource>> records;
    // Allocates the record before setting the fields common to all resources. Callers keep their
    // own typed pointer to fill in the rest afterwards, which still reaches the file because both
    // pointers share one record. Atlas 1 is the one gameFile defines.
    auto add = [&](std::shared_ptr<QelResource> r, int id, const std::string& name) {
        r->allocateNew();
        r->setId(id);
        r->setName(name);
        r->setAtlasID(1);
        records.push_back(r);
    };
    auto bg = std::make_shared<QelBackground>(w);
    add(bg, 1, "Sky");
    bg->setNumFrames(2);
    // One duration for each of the two frames set above; keep the two counts equal.
    auto& durations = bg->createDurations(2);
    durations.writeInt(100);
    durations.writeInt(35);
    auto block = std::make_shared<QelCustomBlock>(w);
    add(block, 2, "Block");
    block->createBlanks(1).getNextObject().setName("blank");
    add(std::make_shared<QelFont>(w), 3, "Font");
    auto music = std::make_shared<QelMusic>(w);
    add(music, 4, "Song");
    music->setType("ogg");
    auto actor = std::make_shared<actortype::QelActorType>(w);
    add(actor, 5, "Hero");
    // 6 is the id of the sprite added below; the reference is by number, so the sprite need not
    // exist yet.
    actor->setSprite(6);
    fillSnippets(actor->createSnippets(2), w);
    auto sprite = std::make_shared<actortype::QelSprite>(w);
    add(sprite, 6, "Hero");
    auto& anims = sprite->createAnimations(1);
    auto& anim = anims.getNextObject();
    anim.setName("Walk");
    anim.setAcross(2);
    auto& ad = anim.createDurations(1);
    ad.writeInt(40);
    // Each shape is held as a Value, so one list can carry a circle and a polygon. Both are built
    // separately and then attached by reference.
    auto& animShapes = anim.createShapes(2);
    auto circle = std::make_shared<shape::QelCircle>(w);
    circle->allocateNew();
    circle->setRadius(8);
    animShapes.getNextObject().setShape(Value(trelvox::base::ObjectRef(circle)));
    auto poly = std::make_shared<shape::QelPolygon>(w);
    poly->allocateNew();
    auto& pts = poly->createPoints(4);
    // Only x is set, giving 0 to 3; y is left as allocated.
    for (int i = 0; i < 4; ++i) pts.getNextObject().setX(i);
    animShapes.getNextObject().setShape(Value(trelvox::base::ObjectRef(poly)));
    auto tileset = std::make_shared<scene::QelTileset>(w);
    add(tileset, 7, "Tiles");
    auto& tiles = tileset->createTiles(1);
    auto& tile = tiles.getNextObject();
    tile.setMetadata("meta");
    tile.createDurations(1).writeInt(15);
    tile.createAutotileMerge(1).writeInt(2);
    auto root = std::make_shared<trelvox::qel::io::QelDynamicList>(w);
    // The length comes from the collected records, seven at present, so another add call needs no
    // change here. A dynamic list is used because the entries are of different record types.
    root->allocateNew(int32_t(records.size()));
    for (auto& r : records) root->writeObject(Value(trelvox::base::ObjectRef(r)));
    w->setRoot(Value(trelvox::base::ObjectRef(root)));
    return w->finish();
}

inline std::vector<uint8_t> behaviorsFile() {
    auto w = newWriter();
    auto list = snippet::QelSnippetDef::new_QelSnippetDef_list(w);
    list->allocateNew(1);
    auto& def = list->getNextObject();
    // Matches the id fillSnippets gives its first snippet, so the enabled snippets in the other
    // files refer to this definition.
    def.setId(100);
    def.setName("Mover");
    def.setClassname("scripts.Mover");
    def.setType("actor");
    auto& attrs = def.createAttributes(2);
    auto& a = attrs.getNextObject();
    a.setType("number");
    a.setName("speed");
    a.setDefaultValue(Value(3));
    auto& b = attrs.getNextObject();
    b.setType("text");
    b.setDefaultValue(Value("go"));
    def.createBlocks(1).getNextObject().setType("block");
    def.createEvents(1).getNextObject().setName("event");
    w->setRoot(Value(trelvox::base::ObjectRef(list)));
    return w->finish();
}

inline std::vector<uint8_t> sceneFile() {
    auto w = newWriter();
    auto s = std::make_shared<scene::QelScene>(w);
    s->allocateNew();
    s->setName("Level");
    s->setWidth(640);
    s->setHeight(480);
    s->setTileWidth(32);
    s->setTileHeight(32);
    s->setEventSnippetID(-1);
    // Both instances use id 5, the Hero actor type of resourcesFile. Only the second is customised
    // and carries its own snippet list, so the file covers an instance with snippets and one
    // without.
    auto& actors = s->createActorInstances(2);
    for (int i = 0; i < 2; ++i) {
        auto& a = actors.getNextObject();
        a.setAid(i);
        a.setId(5);
        a.setCustomized(i == 1);
        a.setScaleX(1);
        a.setScaleY(1);
        if (i == 1) fillSnippets(a.createSnippets(1), w);
    }
    s->createAtlasMembers(1).writeInt(1);
    // Layers are of four different record types, so each is allocated on its own and added with
    // writeObject instead of being taken from getNextObject. The length must match the four
    // writeObject calls below.
    auto& layers = s->createLayers(4);
    auto color = std::make_shared<scene::layers::QelColorBackground>(w);
    color->allocateNew();
    color->setColor(-1);
    layers.writeObject(Value(trelvox::base::ObjectRef(color)));
    auto gradient = std::make_shared<scene::layers::QelGradientBackground>(w);
    gradient->allocateNew();
    layers.writeObject(Value(trelvox::base::ObjectRef(gradient)));
    auto layer = std::make_shared<scene::layers::QelInteractiveLayer>(w);
    layer->allocateNew();
    layer->setName("Ground");
    layer->setBlendmode("normal");
    layers.writeObject(Value(trelvox::base::ObjectRef(layer)));
    auto image = std::make_shared<scene::layers::QelImageBackground>(w);
    image->allocateNew();
    // 1 is the id of the Sky background in resourcesFile.
    image->setResourceID(1);
    layers.writeObject(Value(trelvox::base::ObjectRef(image)));
    // One joint of each of three kinds, allocated but with no field set, so they are written with
    // whatever the allocation gives.
    auto& joints = s->createJoints(3);
    auto stick = std::make_shared<scene::physics::QelStickJoint>(w);
    stick->allocateNew();
    joints.writeObject(Value(trelvox::base::ObjectRef(stick)));
    auto hinge = std::make_shared<scene::physics::QelHingeJoint>(w);
    hinge->allocateNew();
    joints.writeObject(Value(trelvox::base::ObjectRef(hinge)));
    auto slide = std::make_shared<scene::physics::QelSlidingJoint>(w);
    slide->allocateNew();
    joints.writeObject(Value(trelvox::base::ObjectRef(slide)));
    auto& regions = s->createRegions(1);
    auto& region = regions.getNextObject();
    auto outline = std::make_shared<shape::QelPolyRegion>(w);
    outline->allocateNew();
    outline->setWidth(10);
    // The three points are allocated but not filled in; the wire's two points below are treated
    // the same way.
    outline->createPoints(3);
    region.setShape(Value(trelvox::base::ObjectRef(outline)));
    fillSnippets(s->createSnippets(1), w);
    auto& terrain = s->createTerrain(1);
    auto& wire = terrain.getNextObject();
    wire.getPosition().setX(4);
    wire.createPoints(2);
    auto& terrainRegions = s->createTerrainRegions(1);
    auto ring = std::make_shared<shape::QelCircle>(w);
    ring->allocateNew();
    ring->setRadius(16);
    terrainRegions.getNextObject().setShape(Value(trelvox::base::ObjectRef(ring)));
    w->setRoot(Value(trelvox::base::ObjectRef(s)));
    return w->finish();
}

// Builds all the files afresh on each call. The map is ordered by name, so a loop over it starts
// with behaviors.qel, not with game.qel.
inline std::map<std::string, std::vector<uint8_t>> allSamples() {
    return {{"game.qel", gameFile()},
            {"scenes.qel", scenesFile()},
            {"resources.qel", resourcesFile()},
            {"behaviors.qel", behaviorsFile()},
            {"scene-0.qel", sceneFile()}};
}

}  // namespace samples
