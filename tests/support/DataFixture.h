/*
 * Turns plain spec values into encoded game files in two phases. The fixture's vectors and the
 * closures queued by its add methods only describe the game; a file method then makes a fresh
 * writer and runs them, so one description can be encoded several times. Several builders write
 * nested records first and the list that refers to them afterwards. install() clears the
 * process-wide game data, stores the encoded files and sets the asset source, and load() goes on
 * to open the registry and the scene headers. The description therefore has to be complete before
 * either of them is called.
 */
#pragma once

// Builds game folders in memory for the data tests: the four data files,
// scene files and tile files, written with the QEL writer into a memory
// asset source that the registry then reads.

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/assets/AssetSource.h"
#include "support/TileFileWriter.h"
#include "trelvox/base/Value.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/records/QelRecords.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/qel/io/QelWriter.h"

namespace trelvox::testing {

namespace rq = ::trelvox::records;
namespace qio = ::trelvox::qel::io;
using Writer = std::shared_ptr<qio::QelWriter>;

// Each call gives a separate writer. Records are built against one writer, which is why the value
// makers take it as an argument instead of holding one.
inline Writer newWriter(const std::string& name = "fixture") {
    return std::make_shared<qio::QelWriter>(rq::Typedefs::get(), name);
}

struct Pt {
    double x, y;
};

// The caller creates the list for pts.size() elements; this only fills them, in the given order.
inline void writePoints(qio::QelTypedList<rq::shape::QelPoint>& list, const std::vector<Pt>& pts) {
    for (auto& p : pts) {
        auto& e = list.getNextObject();
        e.setX(p.x);
        e.setY(p.y);
    }
}

// One attribute value of a snippet: its id, type name and stored value
// (made with the writer, so that lists can be written too).
struct AttrSpec {
    int32_t id;
    std::string type;
    // May be left empty: writeSnippets() then stores a default Value.
    std::function<base::Value(const Writer&)> value;
};

struct SnippetSpec {
    int32_t id;
    bool enabled = true;
    std::vector<AttrSpec> attributes{};
};

inline void writeSnippets(const Writer& w, qio::QelTypedList<rq::snippet::QelSnippet>& list,
                          const std::vector<SnippetSpec>& snippets) {
    // The caller sizes the snippet list, as addActorType() does with s.snippets.size(); the size
    // of each properties list is taken from the spec here.
    for (auto& s : snippets) {
        auto& e = list.getNextObject();
        e.setEnabled(s.enabled);
        e.setId(s.id);
        auto& props = e.createProperties(int32_t(s.attributes.size()));
        for (auto& a : s.attributes) {
            auto& p = props.getNextObject();
            p.setId(a.id);
            p.setType(a.type);
            // The maker gets the writer of the snippet list itself, so a list it builds goes into
            // the same file.
            p.setValue(a.value ? a.value(w) : base::Value());
        }
    }
}

// Ignores the writer and hands out the same value on each call, which suits values that need no
// block of their own, such as numbers.
inline std::function<base::Value(const Writer&)> constant(base::Value v) {
    return [v](const Writer&) { return v; };
}

// A dynamic list of plain values.
inline std::function<base::Value(const Writer&)> dynamicList(std::vector<base::Value> items) {
    // The items are held by value, so the closure can run again for another writer. Each run
    // builds a new list; wrap it in writtenOnce() where two records have to name the same block.
    return [items](const Writer& w) {
        auto l = std::make_shared<qio::QelDynamicList>(w);
        // The length is set before the items are written, and one writeObject() follows per item.
        // No items gives a list of length 0, not a default Value.
        l->allocateNew(int32_t(items.size()));
        for (auto& v : items) l->writeObject(v);
        return base::Value(base::ObjectRef(l));
    };
}

// One stored block per file: written on the first use with a writer and
// named again by every later use with that writer.
inline std::function<base::Value(const Writer&)> writtenOnce(std::function<base::Value(const Writer&)> make) {
    // The state that all copies of one returned closure have in common. The block was made with
    // the remembered writer, so the two are replaced together.
    struct Stored {
        std::function<base::Value(const Writer&)> make;
        // Weak, so that this field adds no ownership. Once the writer is gone, lock() gives null,
        // which differs from any live writer, even one allocated at the same address.
        std::weak_ptr<qio::QelWriter> writer;
        base::Value block;
    };
    auto stored = std::make_shared<Stored>();  // shared: copies stay cheap
    stored->make = std::move(make);
    return [stored](const Writer& w) {
        // With writer A the first call makes the block and the second returns it again; a call
        // with writer B makes a new one. Only the latest writer is remembered, so the order A, B,
        // A makes a second block for A.
        if (stored->writer.lock() != w) {
            // The writer is noted after the maker has returned, so a maker that throws leaves the
            // old pair intact.
            stored->block = stored->make(w);
            stored->writer = w;
        }
        return stored->block;
    };
}

// A list of map elements; values are made with the writer.
inline base::Value mapList(const Writer& w,
                           std::vector<std::pair<std::string, std::function<base::Value(const Writer&)>>> entries) {
    auto l = rq::snippet::QelMapElement::new_QelMapElement_list(w);
    std::vector<base::Value> values;
    // Every entry needs a maker: unlike in writeSnippets(), an empty function is called here and
    // throws std::bad_function_call.
    for (auto& [k, f] : entries) values.push_back(f(w));  // nested blocks first
    l->allocateNew(int32_t(entries.size()));
    // values[i] belongs to entries[i] because both loops keep the order of the entries. Keys are
    // neither sorted nor merged, so a key given twice is written twice.
    for (std::size_t i = 0; i < entries.size(); ++i) {
        auto& e = l->getNextObject();
        e.setKey(entries[i].first);
        e.setValue(values[i]);
    }
    return base::Value(base::ObjectRef(l));
}

// Entries in flags should lie between 0 and cornerSets - 1 to name a set that gameFile() writes:
// with cornerSets 3, that is 0, 1 or 2.
struct AutotileSpec {
    int32_t id;
    std::string name;
    int32_t across = 1, down = 1;
    int32_t cornerSets = 1;
    std::vector<int32_t> flags{};  // indexes into the corner sets
};

// The id has no default and has to be given. Friction, restitution and the pausable flag have no
// field here because addActorType() writes fixed values for them.
struct ActorTypeSpec {
    int32_t id;
    std::string name;
    int32_t sprite = -1;
    int32_t groupID = 3;
    int32_t bodyType = 2;
    int32_t physicsMode = 0;
    int32_t eventSnippetID = -1;
    int32_t atlasID = 0;
    bool ignoreGravity = false;
    std::vector<SnippetSpec> snippets{};
};

// The kind decides which fields count: a circle takes radius and position and ignores points,
// while the kinds made of points ignore the other two. The id, sensor and groupID are not part of
// the stored shape; addSprite() writes them into the entry that refers to it.
struct ShapeSpec {
    int32_t id;
    // writeShape() also accepts "polyregion".
    std::string kind;  // "circle", "polygon", "wireframe", "none"
    std::vector<Pt> points{};
    double radius = 0;
    Pt position{0, 0};
    bool sensor = false;
    int32_t groupID = 0;
};

// The frame count and the durations are independent, and neither is derived from the other: a test
// that wants three timed frames gives both frames = 3 and three durations.
struct AnimSpec {
    int32_t id;
    std::string name = "anim";
    int32_t width = 32, height = 32, across = 1, down = 1, frames = 1;
    bool loop = true;
    std::vector<int32_t> durations{};
    std::vector<ShapeSpec> shapes{};
};

// A tile given by id alone is written with one duration of 0 and an empty merge list.
struct TileSpec {
    int32_t id;
    int32_t collision = -1;
    std::vector<int32_t> durations{0};
    int32_t autotile = -1;
    std::vector<int32_t> merge{};
};

// The stored shape of a region or an animation shape.
inline base::Value writeShape(const Writer& w, const ShapeSpec& s, int32_t width = 0, int32_t height = 0) {
    if (s.kind == "circle") {
        auto c = std::make_shared<rq::shape::QelCircle>(w);
        c->allocateNew();
        c->setRadius(s.radius);
        c->getPosition().setX(s.position.x);
        c->getPosition().setY(s.position.y);
        return base::Value(base::ObjectRef(c));
    }
    // The only kind with a size, which comes from the arguments and not from the spec; a caller
    // that leaves them out writes 0 by 0.
    if (s.kind == "polyregion") {
        auto p = std::make_shared<rq::shape::QelPolyRegion>(w);
        p->allocateNew();
        p->setWidth(width);
        p->setHeight(height);
        // The list is created for exactly the points given. No closing point is added, so a square
        // has four.
        writePoints(p->createPoints(int32_t(s.points.size())), s.points);
        return base::Value(base::ObjectRef(p));
    }
    if (s.kind == "wireframe") {
        auto p = std::make_shared<rq::shape::QelWireframe>(w);
        p->allocateNew();
        writePoints(p->createPoints(int32_t(s.points.size())), s.points);
        return base::Value(base::ObjectRef(p));
    }
    if (s.kind == "polygon") {
        auto p = std::make_shared<rq::shape::QelPolygon>(w);
        p->allocateNew();
        writePoints(p->createPoints(int32_t(s.points.size())), s.points);
        return base::Value(base::ObjectRef(p));
    }
    // Reached by "none" and by any other text not matched above. addSprite() still writes an entry
    // for such a shape, with this default Value in it.
    return base::Value();
}

// Fill the vectors or call the add methods, then install() or load(). The game data and asset
// source it sets up are process-wide, so keep one fixture alive at a time: the end of any fixture
// clears them for the others too.
class GameFixture {
public:
    using RecordMaker = std::function<base::Value(const Writer&)>;

    // Shared with GameAssets by install(). Tests can put more files into it, such as the bytes
    // from sceneFile() under scenePath().
    std::shared_ptr<platform::assets::MemoryAssetSource> assets =
        std::make_shared<platform::assets::MemoryAssetSource>();

    // game.qel
    std::vector<std::pair<int32_t, std::string>> groups;
    // Two group ids each, written as given: the pair (1, 2) does not add (2, 1).
    std::vector<std::pair<int32_t, int32_t>> pairs;
    struct AtlasSpec {
        int32_t id;
        std::string name;
        std::vector<int32_t> members;
        bool allScenes;
    };
    std::vector<AtlasSpec> atlases;
    std::vector<std::pair<int32_t, std::vector<Pt>>> collisionShapes;
    std::vector<AutotileSpec> autotileFormats;
    std::vector<std::pair<std::string, RecordMaker>> gameAttributes;
    // scenes.qel
    std::vector<std::pair<int32_t, std::string>> sceneHeaders;
    // resources.qel and behaviors.qel
    std::vector<RecordMaker> resources;
    // Unlike the resource makers, these return nothing: each fills an element of a typed list that
    // behaviorsFile() has already allocated.
    std::vector<std::function<void(const Writer&, rq::snippet::QelSnippetDef&)>> behaviors;
    // files left out on purpose
    std::vector<std::string> omit;

    // Keeps the next test from reading this one's game data.
    ~GameFixture() { reset(); }

    // Static, so it needs no fixture. It clears the loaded data and the source but leaves the
    // description and the files in assets alone, so install() can follow.
    static void reset() {
        data::resetGameData();
        models::GameAssets::setSource(nullptr);
    }

    // ---- resources ----
    void addActorType(const ActorTypeSpec& s) {
        // The spec is captured by value because the record is made later, when resourcesFile()
        // runs, and again on each further run.
        resources.push_back([s](const Writer& w) {
            auto r = std::make_shared<rq::actortype::QelActorType>(w);
            r->allocateNew();
            r->setId(s.id);
            r->setName(s.name);
            r->setAtlasID(s.atlasID);
            r->setSprite(s.sprite);
            r->setGroupID(s.groupID);
            r->setBodyType(s.bodyType);
            r->setPhysicsMode(s.physicsMode);
            r->setEventSnippetID(s.eventSnippetID);
            r->setIgnoreGravity(s.ignoreGravity);
            // These three are the same for all actor types of the fixture, so tests can expect
            // them as constants; 0.5 and 0.25 are exact in binary.
            r->setFriction(0.5);
            r->setRestitution(0.25);
            r->setPausable(true);
            writeSnippets(w, r->createSnippets(int32_t(s.snippets.size())), s.snippets);
            return base::Value(base::ObjectRef(r));
        });
    }

    void addSprite(int32_t id, const std::string& name, std::vector<AnimSpec> anims, int32_t defaultAnimation = 0,
                   int32_t atlasID = 0) {
        resources.push_back([=](const Writer& w) {
            auto r = std::make_shared<rq::actortype::QelSprite>(w);
            r->allocateNew();
            r->setId(id);
            r->setName(name);
            r->setAtlasID(atlasID);
            r->setDefaultAnimation(defaultAnimation);
            // Shapes are separate records: write them before the animation list.
            std::vector<std::vector<base::Value>> shapes;
            // The record of anims[i].shapes[k] ends up at shapes[i][k]. An animation without
            // shapes still adds an empty inner vector, which keeps the indexes aligned: with 0 and
            // 2 shapes, the second animation's are at shapes[1][0] and shapes[1][1].
            for (auto& a : anims) {
                shapes.emplace_back();
                for (auto& s : a.shapes) shapes.back().push_back(writeShape(w, s));
            }
            auto& list = r->createAnimations(int32_t(anims.size()));
            for (std::size_t i = 0; i < anims.size(); ++i) {
                auto& a = anims[i];
                auto& e = list.getNextObject();
                e.setId(a.id);
                e.setName(a.name);
                e.setWidth(a.width);
                e.setHeight(a.height);
                e.setAcross(a.across);
                e.setDown(a.down);
                e.setNumFrames(a.frames);
                e.setLoop(a.loop);
                // The length comes from the durations and not from a.frames: frames = 3 without
                // durations is written as three frames and an empty list.
                auto& d = e.createDurations(int32_t(a.durations.size()));
                for (int32_t v : a.durations) d.writeInt(v);
                auto& sl = e.createShapes(int32_t(a.shapes.size()));
                for (std::size_t k = 0; k < a.shapes.size(); ++k) {
                    auto& se = sl.getNextObject();
                    se.setId(a.shapes[k].id);
                    se.setGroupID(a.shapes[k].groupID);
                    se.setSensor(a.shapes[k].sensor);
                    se.setDensity(1.0);
                    se.setShape(shapes[i][k]);
                }
            }
            return base::Value(base::ObjectRef(r));
        });
    }

    void addTileset(int32_t id, const std::string& name, std::vector<TileSpec> tiles, int32_t atlasID = 0,
                    int32_t tileSize = 32) {
        resources.push_back([=](const Writer& w) {
            auto r = std::make_shared<rq::scene::QelTileset>(w);
            r->allocateNew();
            r->setId(id);
            r->setName(name);
            r->setAtlasID(atlasID);
            // The sheet is declared as 4 by 4 whatever number of tiles is given; the vector only
            // sets the length of the tile list.
            r->setAcross(4);
            r->setDown(4);
            r->setTileWidth(tileSize);
            r->setTileHeight(tileSize);
            auto& list = r->createTiles(int32_t(tiles.size()));
            for (auto& t : tiles) {
                auto& e = list.getNextObject();
                e.setId(t.id);
                e.setCollision(t.collision);
                e.setAutotile(t.autotile);
                // The id doubles as the frames value, so tile 5 is written with 5 here.
                e.setFrames(t.id);
                auto& d = e.createDurations(int32_t(t.durations.size()));
                for (int32_t v : t.durations) d.writeInt(v);
                auto& m = e.createAutotileMerge(int32_t(t.merge.size()));
                for (int32_t v : t.merge) m.writeInt(v);
            }
            return base::Value(base::ObjectRef(r));
        });
    }

    void addBackground(int32_t id, const std::string& name, double xVelocity, double yVelocity, int32_t numFrames,
                       std::vector<int32_t> durations, int32_t atlasID = 0, int32_t width = 0, int32_t height = 0) {
        resources.push_back([=](const Writer& w) {
            auto r = std::make_shared<rq::QelBackground>(w);
            r->allocateNew();
            r->setId(id);
            r->setName(name);
            r->setAtlasID(atlasID);
            r->setXVelocity(xVelocity);
            r->setYVelocity(yVelocity);
            // The two factors differ, so a test notices if x and y are swapped on the way.
            r->setXParallaxFactor(0.5);
            r->setYParallaxFactor(0.25);
            r->setNumFrames(numFrames);
            r->setWidth(width);
            r->setHeight(height);
            auto& d = r->createDurations(int32_t(durations.size()));
            for (int32_t v : durations) d.writeInt(v);
            return base::Value(base::ObjectRef(r));
        });
    }

    void addSound(int32_t id, const std::string& name, bool stream, int32_t pan, int32_t volume, int32_t atlasID = 0) {
        resources.push_back([=](const Writer& w) {
            auto r = std::make_shared<rq::QelMusic>(w);
            r->allocateNew();
            r->setId(id);
            r->setName(name);
            r->setAtlasID(atlasID);
            r->setStream(stream);
            r->setPan(pan);
            r->setVolume(volume);
            // Only the record is written, with the same type for each sound; no audio bytes go
            // into assets.
            r->setType("MP3");
            return base::Value(base::ObjectRef(r));
        });
    }

    void addFont(int32_t id, const std::string& name, int32_t atlasID = 0) {
        resources.push_back([=](const Writer& w) {
            auto r = std::make_shared<rq::QelFont>(w);
            r->allocateNew();
            r->setId(id);
            r->setName(name);
            r->setAtlasID(atlasID);
            return base::Value(base::ObjectRef(r));
        });
    }

    void addCustomBlock(int32_t id, const std::string& name) {
        resources.push_back([=](const Writer& w) {
            // Only the id and the name are set, so the other fields stay as allocateNew() leaves
            // them.
            auto r = std::make_shared<rq::QelCustomBlock>(w);
            r->allocateNew();
            r->setId(id);
            r->setName(name);
            return base::Value(base::ObjectRef(r));
        });
    }

    struct AttrDefSpec {
        int32_t id;
        std::string name;
        std::string type;
        bool hidden = false;
        // When empty, addBehavior() writes a default Value as the attribute's default.
        RecordMaker value{};
    };
    void addBehavior(int32_t id, const std::string& name, bool event, std::vector<AttrDefSpec> attrs) {
        behaviors.push_back([=](const Writer& w, rq::snippet::QelSnippetDef& d) {
            d.setId(id);
            d.setName(name);
            // Derived from the id: 12 gives "scripts.Design_12". A test that registers a class for
            // the behavior has to use that name.
            d.setClassname("scripts.Design_" + std::to_string(id));
            d.setAttachedEvent(event);
            d.setType("actor");
            std::vector<base::Value> values;
            // The default values are made before the attribute list is created, since a maker may
            // write blocks of its own. values[i] then matches attrs[i].
            for (auto& a : attrs) values.push_back(a.value ? a.value(w) : base::Value());
            auto& list = d.createAttributes(int32_t(attrs.size()));
            for (std::size_t i = 0; i < attrs.size(); ++i) {
                auto& e = list.getNextObject();
                e.setId(attrs[i].id);
                e.setName(attrs[i].name);
                // Differs from the plain name, so that a test can tell the two fields apart:
                // "Speed" becomes "Speed (full)".
                e.setFullname(attrs[i].name + " (full)");
                e.setType(attrs[i].type);
                e.setHidden(attrs[i].hidden);
                e.setDefaultValue(values[i]);
            }
        });
    }

    // ---- files ----
    std::vector<uint8_t> gameFile() const {
        // A new writer on each call, so the result reflects the vectors as they are now and
        // earlier results stay unaffected.
        auto w = newWriter("game.qel");
        auto game = std::make_shared<rq::game::QelGame>(w);
        game->allocateNew();
        auto& shapes = game->createShapes(int32_t(collisionShapes.size()));
        for (auto& [id, pts] : collisionShapes) {
            auto& s = shapes.getNextObject();
            s.setId(id);
            writePoints(s.createPoints(int32_t(pts.size())), pts);
        }
        auto& al = game->createAtlases(int32_t(atlases.size()));
        for (auto& a : atlases) {
            auto& e = al.getNextObject();
            e.setId(a.id);
            e.setName(a.name);
            e.setAllScenes(a.allScenes);
            auto& m = e.createMembers(int32_t(a.members.size()));
            for (int32_t v : a.members) m.writeInt(v);
        }
        auto& fl = game->createAutotileFormats(int32_t(autotileFormats.size()));
        for (auto& f : autotileFormats) {
            auto& e = fl.getNextObject();
            e.setId(f.id);
            e.setName(f.name);
            e.setAcross(f.across);
            e.setDown(f.down);
            auto& c = e.createCorners(f.cornerSets);
            // The set's number is stored in it, so that a reader's choice of set can be checked:
            // set 2 has 2 as the x of its top left and as the y of its bottom right. The remaining
            // coordinates are not set here.
            for (int32_t k = 0; k < f.cornerSets; ++k) {
                auto& ce = c.getNextObject();
                ce.getTopLeft().setX(k);
                ce.getBottomRight().setY(k);
            }
            auto& flags = e.createFlags(int32_t(f.flags.size()));
            for (int32_t v : f.flags) flags.writeInt(v);
        }
        auto& gl = game->createGroups(int32_t(groups.size()));
        for (auto& [id, name] : groups) {
            auto& g = gl.getNextObject();
            g.setId(id);
            g.setName(name);
        }
        auto& pl = game->createCgroups(int32_t(pairs.size()));
        for (auto& [a, b] : pairs) {
            auto& p = pl.getNextObject();
            p.setGroup1(a);
            p.setGroup2(b);
        }
        std::vector<base::Value> attrValues;
        // Made ahead of the list for the same reason as in mapList(); here too, every attribute
        // needs a maker.
        for (auto& [k, f] : gameAttributes) attrValues.push_back(f(w));
        auto& ga = game->createGameAttributes(int32_t(gameAttributes.size()));
        for (std::size_t i = 0; i < gameAttributes.size(); ++i) {
            auto& e = ga.getNextObject();
            e.setKey(gameAttributes[i].first);
            e.setValue(attrValues[i]);
        }
        // The root is named once the record is complete, and finish() then gives the file's bytes.
        w->setRoot(base::Value(base::ObjectRef(game)));
        return w->finish();
    }

    std::vector<uint8_t> scenesFile() const {
        auto w = newWriter("scenes.qel");
        // Holds ids and names only; the scenes themselves are separate files made by sceneFile().
        auto list = rq::scene::QelSceneHeader::new_QelSceneHeader_list(w);
        list->allocateNew(int32_t(sceneHeaders.size()));
        for (auto& [id, name] : sceneHeaders) {
            auto& h = list->getNextObject();
            h.setId(id);
            h.setName(name);
        }
        w->setRoot(base::Value(base::ObjectRef(list)));
        return w->finish();
    }

    std::vector<uint8_t> resourcesFile() const {
        auto w = newWriter("resources.qel");
        std::vector<base::Value> records;
        // All records are made before the list that names them is allocated. Its order is the
        // order of the add calls, across all kinds of resources.
        for (auto& r : resources) records.push_back(r(w));
        auto list = std::make_shared<qio::QelDynamicList>(w);
        list->allocateNew(int32_t(records.size()));
        for (auto& v : records) list->writeObject(v);
        w->setRoot(base::Value(base::ObjectRef(list)));
        return w->finish();
    }

    std::vector<uint8_t> behaviorsFile() const {
        auto w = newWriter("behaviors.qel");
        auto list = rq::snippet::QelSnippetDef::new_QelSnippetDef_list(w);
        list->allocateNew(int32_t(behaviors.size()));
        // Each maker gets the next free element, so the list has exactly one element per queued
        // behavior.
        for (auto& b : behaviors) b(w, list->getNextObject());
        w->setRoot(base::Value(base::ObjectRef(list)));
        return w->finish();
    }

    void put(const std::string& path, std::vector<uint8_t> bytes) {
        // Paths are compared as exact text. An omitted file is just not stored: a copy put earlier
        // under the same path stays in assets.
        for (auto& o : omit)
            if (o == path) return;
        assets->put(path, std::move(bytes));
    }

    // Writes the data files and makes them the source of the registry.
    void install() {
        // Drops data loaded earlier, so that the registry is not left with the content of another
        // game.
        reset();
        // Starts from the current settings so that only the image folder and the scale change.
        // reset() does not put these two back.
        models::LoadSettings s = models::LoadSettings::current();
        s.imgBase = "1x";
        s.assetScale = 1;
        models::LoadSettings::use(s);
        put(data::Data::GAME_FILE, gameFile());
        put(data::Data::SCENES_FILE, scenesFile());
        put(data::Data::RESOURCES_FILE, resourcesFile());
        put(data::Data::BEHAVIORS_FILE, behaviorsFile());
        // Set last, when all the files are in place.
        models::GameAssets::setSource(assets);
    }

    // Writes one file of a game folder on disk.
    static void writeFile(const std::filesystem::path& folder, const std::string& path,
                          const std::vector<uint8_t>& bytes) {
        // Paths may contain folders, and an output stream does not create missing ones. Folders
        // that already exist are fine.
        std::filesystem::create_directories((folder / path).parent_path());
        // Binary mode keeps the bytes free of newline translation. The temporary stream closes at
        // the end of the statement, so the file is complete on return.
        std::ofstream(folder / path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // The data files written into a game folder on disk instead.
    void writeTo(const std::filesystem::path& folder) const {
        // Goes round put(), so omit has no effect here, and neither the registry nor the load
        // settings are touched.
        writeFile(folder, data::Data::GAME_FILE, gameFile());
        writeFile(folder, data::Data::SCENES_FILE, scenesFile());
        writeFile(folder, data::Data::RESOURCES_FILE, resourcesFile());
        writeFile(folder, data::Data::BEHAVIORS_FILE, behaviorsFile());
    }

    // Registry and game model with the scene headers.
    data::GameModel& load() {
        // Has to come first: it clears the old game data and sets the source that the following
        // calls read from.
        install();
        data::Data::get();
        auto& m = data::GameModel::get();
        m.loadScenes();
        return m;
    }
};

// ---- scene files -------------------------------------------------------------

inline std::string scenePath(int32_t id) { return "assets/data/scene-" + std::to_string(id) + ".qel"; }
// Shares its stem with scenePath(): id 4 gives scene-4.qel and scene-4.scn in the same folder.
inline std::string tilePath(int32_t id) { return "assets/data/scene-" + std::to_string(id) + ".scn"; }

// A scene record file; `fill` sets whatever the test needs on the record.
inline std::vector<uint8_t> sceneFile(int32_t id, int32_t width, int32_t height, int32_t tileSize,
                                      const std::function<void(const Writer&, rq::scene::QelScene&)>& fill) {
    auto w = newWriter("scene-" + std::to_string(id) + ".qel");
    auto s = std::make_shared<rq::scene::QelScene>(w);
    s->allocateNew();
    s->setId(id);
    s->setWidth(width);
    s->setHeight(height);
    s->setTileWidth(tileSize);
    s->setTileHeight(tileSize);
    s->setEventSnippetID(-1);
    // Runs after the defaults above, so it can override them, the event snippet id included.
    // Records it adds must be built with the writer it is given, as they belong to this file. An
    // empty function is allowed.
    if (fill) fill(w, *s);
    w->setRoot(base::Value(base::ObjectRef(s)));
    return w->finish();
}

// Interactive layers with the given ids, in a scene record's layer list.
inline void writeInteractiveLayers(const Writer& w, rq::scene::QelScene& s, const std::vector<int32_t>& ids) {
    // Each layer is a record of its own, completed before the scene's list is created. The order
    // of the ids is kept, and a repeated id gives a second layer.
    std::vector<base::Value> layers;
    for (int32_t id : ids) {
        auto l = std::make_shared<rq::scene::layers::QelInteractiveLayer>(w);
        l->allocateNew();
        l->setId(id);
        l->setName("Layer " + std::to_string(id));
        l->setOpacity(100);
        layers.push_back(base::Value(base::ObjectRef(l)));
    }
    auto& list = s.createLayers(int32_t(layers.size()));
    for (auto& v : layers) list.writeObject(v);
}

}  // namespace trelvox::testing
