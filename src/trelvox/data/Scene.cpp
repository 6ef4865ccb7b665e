/*
 * Reads the contents of one scene from its .qel record and its .scn tile file, and lets them go
 * again. Scene::load() hands the record's lists one by one to a SceneLoader, while a
 * TileFileReader makes the tile layers, which readAllLayers() then joins to the layer records by
 * id. All results wait in locals and move into the scene together at the end, so an exception on
 * the way leaves the scene as it was. Actors and tilesets are looked up in the registry and
 * atlases in the game model, so a load can cause those to be built.
 */
#include "trelvox/data/Scene.h"

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/TileFile.h"
#include "trelvox/records/QelRecords.h"
#include "trelvox/readers/AttributeValues.h"
#include "trelvox/readers/ShapeReader.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/utils/PolyDecompBayazit.h"

namespace trelvox::data {

namespace rq = ::trelvox::records;
namespace qio = ::trelvox::qel::io;
using models::GameAssets;
using models::noPhysics;
using models::toPhysicalUnits;
using readers::AttributeValues;
using readers::ShapeReader;

// Both paths depend on the ID alone: scene 3 reads assets/data/scene-3.qel and
// assets/data/scene-3.scn, whatever it is called.
std::string Scene::recordPath() const { return "assets/data/scene-" + std::to_string(ID) + ".qel"; }
std::string Scene::tilePath() const { return "assets/data/scene-" + std::to_string(ID) + ".scn"; }

namespace {

// Everything one load makes, committed to the scene only when all of it has
// been read.
struct SceneLoader {
    explicit SceneLoader(std::string label) : label(std::move(label)) {}
    std::string label;  // "Scene 3 (Title)"

    // Puts the scene's label before the message and never returns, so code after a call to it may
    // count on the failed step having succeeded.
    [[noreturn]] void fail(const std::string& what) const { throw base::ScriptText(label + ": " + what); }

    // ---- actors ----
    std::map<int32_t, std::shared_ptr<models::scene::ActorInstance>> readActors(
        qio::QelTypedList<rq::scene::QelActorInstance>& list) {
        // Keyed by the placement's element id, not by the id of its resource, so many actors can
        // share one type. Placements that give null are left out.
        std::map<int32_t, std::shared_ptr<models::scene::ActorInstance>> out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i)
            if (auto a = readActorInstance(list.getNextObject())) out[a->elementID] = a;
        return out;
    }

    std::shared_ptr<models::scene::ActorInstance> readActorInstance(rq::scene::QelActorInstance& r) {
        int32_t aid = r.getAid(), x = r.getX(), y = r.getY();
        double scaleX = r.getScaleX(), scaleY = r.getScaleY();
        int32_t z = r.getZ(), order = r.getOrderInLayer(), angle = base::truncateToInt(r.getAngle());
        int32_t groupID = r.getGroupID(), id = r.getId();
        bool customized = r.getCustomized();
        // Stays null unless the placement is customized; only then are behaviour values of its own
        // read and passed on.
        models::BehaviorMapRef values;
        if (customized) values = AttributeValues::readBehaviors(r.getSnippets());
        // A zero on either axis resets both: a scale of (0, 2) becomes (1, 1), not (1, 2).
        if (scaleX == 0 || scaleY == 0) scaleX = scaleY = 1;
        // A placement whose id names no resource is left out; one that names
        // a resource of another kind is not valid scene data.
        if (!Data::get().resources.get(id)) return nullptr;
        std::shared_ptr<models::scene::ActorInstance> a;
        // A script error from the constructor is raised again with the scene and the actor's
        // element id in front; other exceptions pass through unchanged.
        try {
            a = std::make_shared<models::scene::ActorInstance>(aid, x, y, scaleX, scaleY, z, order, angle, groupID, id,
                                                               values, customized);
        } catch (const base::ScriptText& e) {
            fail("actor " + std::to_string(aid) + ": " + e.what());
        }
        // The group of the actor type wins over the record's group, which the constructor was
        // given. The pointer is set here, because the catch above cannot fall through.
        a->groupID = a->actorType->groupID;
        return a;
    }

    // ---- joints ----
    std::map<int32_t, std::shared_ptr<models::physics::JointDef>> readJoints(qio::QelDynamicList& list) {
        std::map<int32_t, std::shared_ptr<models::physics::JointDef>> out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i) {
            base::Value v = list.readObject();
            // jointFields() reaches the fields that all joint kinds share, so the ID can be read
            // without knowing the kind. An unsupported joint is null and gets no entry.
            if (auto j = readJoint(v)) out[models::physics::jointFields(*j).ID] = j;
        }
        return out;
    }

    // Fills the fields common to the three joint kinds. It is a template because each kind has its
    // own definition and record type. The bodies stay null, since the record names two actors and
    // no bodies.
    template <class D>
    static void common(D& d, rq::scene::physics::QelJoint& r) {
        d.ID = r.getId();
        d.actor1 = r.getActor1();
        d.actor2 = r.getActor2();
        d.collideConnected = r.getCollide();
        d.bodyA = d.bodyB = nullptr;
    }

    // Tries the supported kinds in turn and narrows the record's numbers to float for the
    // definition. An unknown kind is traced and gives null, so one such joint does not stop the
    // scene from loading.
    std::shared_ptr<models::physics::JointDef> readJoint(const base::Value& v) {
        if (auto r = v.as<rq::scene::physics::QelStickJoint>()) {
            models::physics::B2DistanceJointDef d;
            common(d, *r);
            d.dampingRatio = float(r->getDamping());
            d.frequencyHz = float(r->getFrequency());
            return std::make_shared<models::physics::JointDef>(d);
        }
        if (auto r = v.as<rq::scene::physics::QelHingeJoint>()) {
            models::physics::B2RevoluteJointDef d;
            common(d, *r);
            d.enableLimit = r->getLimit();
            d.enableMotor = r->getMotor();
            d.lowerAngle = float(r->getLower());
            d.upperAngle = float(r->getUpper());
            d.maxMotorTorque = float(r->getTorque());
            d.motorSpeed = float(r->getSpeed());
            return std::make_shared<models::physics::JointDef>(d);
        }
        if (auto r = v.as<rq::scene::physics::QelSlidingJoint>()) {
            models::physics::B2LineJointDef d;
            common(d, *r);
            d.enableLimit = r->getLimit();
            d.enableMotor = r->getMotor();
            d.lowerTranslation = float(r->getLower());
            d.upperTranslation = float(r->getUpper());
            d.maxMotorForce = float(r->getForce());
            d.motorSpeed = float(r->getSpeed());
            d.localAxisA.Set(float(r->getX()), float(r->getY()));
            return std::make_shared<models::physics::JointDef>(d);
        }
        auto obj = v.as<::trelvox::qel::core::QelObject>();
        TRACE("Error: unsuppported joint type: " + (obj ? obj->typeName() : std::string(v.kindName())));
        return nullptr;
    }

    // ---- regions and terrain ----
    models::scene::ShapeList decompose(rq::shape::QelPolyRegion& poly, const std::string& what) {
        // Box2D polygon shapes must be convex, while a drawn region need not be. The outline is
        // therefore split into convex pieces, and one region may end up with several shapes.
        int32_t currW = poly.getWidth(), currH = poly.getHeight();
        auto points = ShapeReader::readPoints(poly.getPoints());
        models::scene::ShapeList shapes;
        // Covers the splitting and the callback alike, so an exception from either becomes a
        // failure of the whole load that names the region.
        try {
            utils::PolyDecompBayazit decomp(points);
            decomp.decompose([&](const utils::PolyDecompBayazit& piece) {
                std::string text;
                for (auto& p : piece.points) {
                    if (!text.empty()) text += ",";
                    text += "(";
                    text += base::formatFloat(p.x);
                    text += ", ";
                    text += base::formatFloat(p.y);
                    text += ")";
                }
                TRACE("THE POLY: [" + text + "]");
                TRACE(std::to_string(currW) + ", " + std::to_string(currH));
                // Every piece is given the width and height of the whole region, not its own.
                auto r = ShapeReader::createPolygon("QelPolyRegion", piece.points, currW, currH);
                // A piece that yields no polygon is dropped, so the list can be shorter than the
                // number of pieces, or empty.
                if (r.polygon) shapes.push_back(r.polygon);
            });
        } catch (const std::exception& e) {
            fail(what + ": " + e.what());
        }
        return shapes;
    }

    std::map<int32_t, std::shared_ptr<models::scene::RegionDef>> readRegions(
        qio::QelTypedList<rq::scene::physics::QelRegion>& list) {
        std::map<int32_t, std::shared_ptr<models::scene::RegionDef>> out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i)
            if (auto r = readRegion(list.getNextObject())) out[r->ID] = r;
        return out;
    }

    // A region is described in one of two ways: with physics on, by shapes and no rectangle; with
    // physics off, by a rectangle and no shapes. Null means that the record's shape was neither a
    // polygon nor a circle.
    std::shared_ptr<models::scene::RegionDef> readRegion(rq::scene::physics::QelRegion& r) {
        int32_t id = r.getId();
        std::string name = r.getName();
        double x = r.getX(), y = r.getY();
        base::Value shape = r.getShape();
        std::string what = "region " + std::to_string(id);
        if (auto poly = shape.as<rq::shape::QelPolyRegion>()) {
            // Without physics the polygon is not split at all: its width and height alone make the
            // box, which starts at 0, 0 because x and y are passed separately.
            if (noPhysics())
                return std::make_shared<models::scene::RegionDef>(
                    models::scene::ShapeList{}, id, name, x, y,
                    platform::geom::Rectangle{0, 0, double(poly->getWidth()), double(poly->getHeight())});
            return std::make_shared<models::scene::RegionDef>(decompose(*poly, what), id, name, x, y, std::nullopt);
        }
        if (auto circle = shape.as<rq::shape::QelCircle>()) {
            double radius = circle->getRadius();
            // The box around the circle has the diameter as its side: a radius of 15 gives 30 by
            // 30.
            if (noPhysics())
                return std::make_shared<models::scene::RegionDef>(
                    models::scene::ShapeList{}, id, name, x, y,
                    platform::geom::Rectangle{0, 0, 2 * radius, 2 * radius});
            auto c = std::make_shared<b2CircleShape>();
            // Only the radius is converted here; x and y are handed to the RegionDef as the record
            // has them. In readTerrainRegions() the position is converted as well.
            c->m_radius = float(toPhysicalUnits(radius));
            return std::make_shared<models::scene::RegionDef>(models::scene::ShapeList{c}, id, name, x, y,
                                                              std::nullopt);
        }
        TRACE(label + ": " + what + " has neither a polygon nor a circle; skipped.");
        return nullptr;
    }

    std::map<int32_t, std::shared_ptr<models::scene::TerrainDef>> readTerrainRegions(
        qio::QelTypedList<rq::scene::physics::QelTerrainRegion>& list) {
        std::map<int32_t, std::shared_ptr<models::scene::TerrainDef>> out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i) {
            auto& r = list.getNextObject();
            int32_t id = r.getId(), groupID = r.getGroupID(), color = r.getColor();
            std::string name = r.getName();
            // Unlike a region's, a terrain's position is in physical units before it reaches its
            // definition.
            double x = toPhysicalUnits(r.getX()), y = toPhysicalUnits(r.getY());
            base::Value shape = r.getShape();
            std::string what = "terrain region " + std::to_string(id);
            // noPhysics() is not consulted for terrain, so its shapes are built in both modes.
            models::scene::ShapeList shapes;
            if (auto poly = shape.as<rq::shape::QelPolyRegion>()) {
                shapes = decompose(*poly, what);
            } else if (auto circle = shape.as<rq::shape::QelCircle>()) {
                auto c = std::make_shared<b2CircleShape>();
                c->m_radius = float(toPhysicalUnits(circle->getRadius()));
                shapes.push_back(c);
            } else {
                TRACE(label + ": " + what + " has neither a polygon nor a circle; skipped.");
                // The record has already been taken from the list, so skipping it leaves the next
                // call at the next terrain region.
                continue;
            }
            out[id] = std::make_shared<models::scene::TerrainDef>(shapes, id, name, x, y, groupID, color);
        }
        return out;
    }

    std::vector<std::shared_ptr<models::scene::Wireframe>> readWireframes(
        qio::QelTypedList<rq::shape::QelWireframe>& list) {
        std::vector<std::shared_ptr<models::scene::Wireframe>> out;
        // Wireframes serve physics only in this loader: without it, the list is not even opened
        // and the result is empty.
        if (noPhysics()) return out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i) {
            auto& w = list.getNextObject();
            auto& pos = w.getPosition();
            double x = pos.getX(), y = pos.getY();
            auto points = ShapeReader::readPoints(w.getPoints());
            auto r = ShapeReader::createPolygon("QelWireframe", points);
            if (!r.wireframe) continue;  // traced by the shape reader
            // Wireframes have no id and are kept in list order, with no gap where one was skipped.
            out.push_back(std::make_shared<models::scene::Wireframe>(x, y, r.wireframe->width, r.wireframe->height,
                                                                     std::move(r.wireframe->edges)));
        }
        return out;
    }

    // ---- layers ----
    std::map<int32_t, std::shared_ptr<models::scene::RegularLayer>> readAllLayers(
        qio::QelDynamicList& list, std::map<int32_t, std::shared_ptr<models::scene::TileLayer>>& tileLayers,
        TileFileReader& tileFile, std::shared_ptr<models::background::Background>& colorBackground) {
        // Two results come out of one list. Layers are returned by id, while a colour or gradient
        // background goes to colorBackground; if the list holds several of those, the last one
        // stays, and if it holds none, the caller's value is untouched.
        std::map<int32_t, std::shared_ptr<models::scene::RegularLayer>> out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i) {
            base::Value v = list.readObject();
            if (auto c = v.as<rq::scene::layers::QelColorBackground>()) {
                colorBackground = std::make_shared<models::background::ColorBackground>(c->getColor());
                continue;
            }
            if (auto g = v.as<rq::scene::layers::QelGradientBackground>()) {
                colorBackground =
                    std::make_shared<models::background::GradientBackground>(g->getColor1(), g->getColor2());
                continue;
            }
            auto layer = v.as<rq::scene::layers::QelLayer>();
            if (!layer) {
                TRACE(label + ": layer element " + std::to_string(i) + " is not a layer; skipped.");
                continue;
            }
            // Interactive layers and image backgrounds are both layers, so the fields they share
            // are read once, before the kind is decided.
            int32_t id = layer->getId(), order = layer->getOrder();
            std::string name = layer->getName();
            double sx = layer->getScrollFactorX(), sy = layer->getScrollFactorY();
            // The record holds a percentage: 75 becomes 0.75.
            double opacity = layer->getOpacity() / 100.0;
            auto blend = platform::display::blendModeFromName(layer->getBlendmode());
            // A layer that is of neither kind below gets no entry and no trace.
            if (auto il = v.as<rq::scene::layers::QelInteractiveLayer>()) {
                (void)il;
                std::shared_ptr<models::scene::TileLayer> tiles;
                auto it = tileLayers.find(id);
                // When the tile file held nothing for this id, its reader supplies a new tile
                // layer, so an interactive layer has one even if the file is missing.
                tiles = it != tileLayers.end() ? it->second : tileFile.newTileLayer(id);
                tiles->setName(name);
                out[id] = std::make_shared<models::scene::Layer>(id, name, order, sx, sy, opacity, blend, tiles);
            } else if (auto bg = v.as<rq::scene::layers::QelImageBackground>()) {
                // Only the resource's id is passed on; the image is not requested from the
                // registry here.
                out[id] = std::make_shared<models::scene::layers::BackgroundLayer>(
                    id, name, order, sx, sy, opacity, blend, bg->getResourceID(), bg->getCustomScroll());
            }
        }
        return out;
    }
};

}  // namespace

void Scene::load() {
    SceneLoader L("Scene " + std::to_string(ID) + " (" + name + ")");
    auto bytes = GameAssets::bytes(recordPath());
    // Without its record a scene cannot load at all, whereas a missing tile file is tolerated
    // further down.
    if (!bytes) L.fail("Could not load " + recordPath() + ".");
    auto reader = std::make_shared<qio::QelReader>(rq::Typedefs::get(), false, true);
    reader->readData(std::move(*bytes), recordPath());
    auto record = reader->getRoot().as<rq::scene::QelScene>();
    if (!record) L.fail(recordPath() + ": the root is not a scene record.");

    // The number of tile layers to read from the tile file. At 0 a missing file costs nothing and
    // is not reported.
    int32_t depth = record->getDepth();
    const TileGeometry geometry{record->getWidth(), record->getHeight(), record->getTileWidth(),
                                record->getTileHeight()};
    double gx = record->getGravityX(), gy = record->getGravityY();

    auto newActors = L.readActors(record->getActorInstances());
    auto newBehaviors = AttributeValues::readBehaviors(record->getSnippets());
    int32_t eventID = record->getEventSnippetID();
    // A negative id means that the scene has no event behaviour. Otherwise it joins the scene's
    // other behaviours under its id as text, with an empty attribute map: id 12 goes in as "12".
    if (eventID >= 0)
        newBehaviors->set(std::to_string(eventID),
                          std::make_shared<models::BehaviorInstance>(eventID, std::make_shared<base::ValueMap>()));
    auto newJoints = L.readJoints(record->getJoints());
    auto newRegions = L.readRegions(record->getRegions());
    auto newTerrain = L.readTerrainRegions(record->getTerrainRegions());
    // The record's "terrain" list holds the wireframes; the terrain that becomes TerrainDefs is in
    // getTerrainRegions() above.
    auto newWireframes = L.readWireframes(record->getTerrain());

    auto tileBytes = GameAssets::bytes(tilePath());
    // The scene still runs, with its tile layers empty: the tiles are lost.
    if (!tileBytes && depth > 0)
        TRACE_ERROR(L.label + ": Could not load " + tilePath() + "; its tile layers are empty.");
    // The callback gives null both for an id without a resource and for a resource that is not a
    // tileset, because the cast fails quietly.
    TileFileReader tileFile(this, L.label, geometry, [](int32_t id) {
        return std::dynamic_pointer_cast<models::scene::Tileset>(Data::get().resources.get(id));
    });
    // Must come before readAllLayers(), which looks up each interactive layer's tiles in this map.
    // A null pointer tells the reader that there is no file.
    auto tileLayers = tileFile.readRawLayers(tileBytes ? &*tileBytes : nullptr, depth, tilePath());
    std::shared_ptr<models::background::Background> newColor;
    auto newLayers = L.readAllLayers(record->getLayers(), tileLayers, tileFile, newColor);

    bool retain = record->getRetainAtlases();
    std::vector<int32_t> newAtlases;
    // A scene that retains atlases leaves its member list unread, and its own list stays empty.
    if (!retain) {
        auto& members = record->getAtlasMembers();
        int32_t n = members.length();
        // This builds the game model if there is none yet, and so can throw; nothing has been
        // committed at this point.
        auto& known = GameModel::get().atlases;
        for (int32_t i = 0; i < n; ++i) {
            int32_t id = members.readInt();
            auto it = known.find(id);
            if (it == known.end()) {
                TRACE(L.label + ": atlas " + std::to_string(id) + " does not exist; skipped.");
                continue;
            }
            // Atlases marked for all scenes are accepted but not listed, so the list names only
            // those particular to this scene.
            if (!it->second->allScenes) newAtlases.push_back(id);
        }
    }

    // Everything is read: commit.
    sceneWidth = geometry.sceneWidth;
    sceneHeight = geometry.sceneHeight;
    tileWidth = geometry.tileWidth;
    tileHeight = geometry.tileHeight;
    gravityX = gx;
    gravityY = gy;
    // Taken only now, after both the raw layers and the layer records have gone through the tile
    // reader.
    animatedTiles = std::move(tileFile.animatedTiles);
    actors = std::move(newActors);
    behaviorValues = std::move(newBehaviors);
    joints = std::move(newJoints);
    regions = std::move(newRegions);
    terrainRegions = std::move(newTerrain);
    wireframes = std::move(newWireframes);
    layers = std::move(newLayers);
    colorBackground = std::move(newColor);
    retainsAtlases = retain;
    atlases = std::move(newAtlases);
    // Set last, once every member holds the new contents. load() does not look at this flag: a
    // second call reads the files again and replaces everything.
    loaded_ = true;
}

// Drops the contents but keeps the ID, the name, the sizes, the gravity and the atlas settings,
// which stay readable until the next load() overwrites them. Objects that others still share live
// on.
void Scene::unload() {
    colorBackground = nullptr;
    layers.clear();
    actors.clear();
    // Null, not an empty map: code that reads the behaviours must allow for an unloaded scene.
    behaviorValues = nullptr;
    wireframes.clear();
    joints.clear();
    regions.clear();
    terrainRegions.clear();
    animatedTiles.clear();
    loaded_ = false;
}

}  // namespace trelvox::data
