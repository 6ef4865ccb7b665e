/*
 * Loads a scene's record file and tile file into the scene's models, and drops them again.
 * Scene::load reads the record's sizes first, because the tile layers are cut to them, then
 * actors, behaviors, joints, regions and terrain, then the tile blocks, and last the layer list,
 * which picks up the tile layers by id. The results wait in a SceneLoader and in locals, and the
 * scene's members are assigned only after the last read, so a load that throws leaves them as they
 * were. Actors and tilesets are resolved through the Data registry.
 */
#include "trelvox/io/data/Scene.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/io/data/Data.h"
#include "trelvox/io/data/GameModel.h"
#include "trelvox/io/qel/QelRecords.h"
#include "trelvox/io/readers/AttributeValues.h"
#include "trelvox/io/readers/ShapeReader.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/utils/PolyDecompBayazit.h"

namespace trelvox::io::data {

namespace rq = ::trelvox::io::qel;
namespace qio = ::trelvox::qel::io;
using io::readers::AttributeValues;
using io::readers::ShapeReader;
using models::GameAssets;
using models::noPhysics;
using models::toPhysicalUnits;

std::string Scene::recordPath() const { return "assets/data/scene-" + std::to_string(ID) + ".qel"; }
std::string Scene::tilePath() const { return "assets/data/scene-" + std::to_string(ID) + ".scn"; }

namespace {

// Signed big-endian reads over the tile file that fail at the end of the data.
class ByteReader {
public:
    // Keeps a reference, so the bytes must outlive the reader.
    explicit ByteReader(const std::vector<uint8_t>& bytes) : b_(bytes) {}
    std::size_t position() const { return pos_; }
    std::size_t remaining() const { return b_.size() - pos_; }
    // When fewer than four bytes remain, neither the position nor out changes. readShort follows
    // the same rule for two bytes.
    bool readInt(int32_t& out) {
        if (remaining() < 4) return false;
        // The bytes are joined as unsigned values, so that a high first byte is not shifted into a
        // sign bit; the final cast gives the sign. FF FF FF FE reads as -2.
        out = int32_t(uint32_t(b_[pos_]) << 24 | uint32_t(b_[pos_ + 1]) << 16 | uint32_t(b_[pos_ + 2]) << 8 |
                      uint32_t(b_[pos_ + 3]));
        pos_ += 4;
        return true;
    }
    bool readShort(int16_t& out) {
        if (remaining() < 2) return false;
        // Cut back to 16 bits before the signed cast, since the operands are widened to int for
        // the "or". FF FE reads as -2.
        out = int16_t(uint16_t(uint16_t(b_[pos_]) << 8 | uint16_t(b_[pos_ + 1])));
        pos_ += 2;
        return true;
    }

private:
    const std::vector<uint8_t>& b_;
    std::size_t pos_ = 0;
};

// Everything one load makes, committed to the scene only when all of it has
// been read.
struct SceneLoader {
    SceneLoader(Scene& scene, std::string label) : scene(scene), label(std::move(label)) {}
    Scene& scene;
    std::string label;  // "Scene 3 (Title)"
    int32_t sceneWidth = 0, sceneHeight = 0, tileWidth = 0, tileHeight = 0;
    std::vector<std::shared_ptr<models::scene::Tile>> animatedTiles;
    // Remembers which tiles are already in animatedTiles, so the list holds each tile once, in the
    // order first met, across all the layers of the load.
    std::unordered_set<const models::scene::Tile*> animatedSet;
    // 2^23, or 8388608 cells.
    static constexpr int64_t kMaxSceneCells = int64_t(1) << 23;
    // Running sum over the calls of newTileLayer, both for blocks of the tile file and for layers
    // that have no block.
    int64_t totalCells = 0;

    // Throws with the scene's label in front, so a message from deep in the load still says which
    // scene it concerns.
    [[noreturn]] void fail(const std::string& what) const { throw base::ScriptText(label + ": " + what); }
    [[noreturn]] void failLayer(int32_t layer, const std::string& what) const {
        fail("layer " + std::to_string(layer) + ": " + what);
    }

    std::shared_ptr<models::scene::TileLayer> newTileLayer(int32_t layerID) {
        if (tileWidth <= 0 || tileHeight <= 0)
            failLayer(layerID, "tile size " + std::to_string(tileWidth) + " by " + std::to_string(tileHeight) +
                                   " is not valid.");
        if (sceneWidth < 0 || sceneHeight < 0) failLayer(layerID, "the scene size is negative.");
        // Rounds down, so a partial column or row at the edge is not stored: a width of 650 with
        // tiles of 32 gives 20 columns. The checks above rule out a division by zero.
        int32_t cols = int32_t(std::floor(double(sceneWidth) / double(tileWidth)));
        int32_t rows = int32_t(std::floor(double(sceneHeight) / double(tileHeight)));
        // Every layer may be as large as a grid allows, but not the scene's
        // layers together: a file of many small blocks must not make
        // unbounded memory.
        totalCells += int64_t(cols) * rows;
        // With layers of 1000 by 1000 cells, eight make 8000000 and pass, and the ninth is
        // refused. The test comes before the layer is built, so its memory is not taken first.
        if (totalCells > kMaxSceneCells)
            failLayer(layerID, "the scene's tile layers hold more than " + std::to_string(kMaxSceneCells) + " cells.");
        try {
            // The layer's own refusal is caught and thrown again with the scene and layer named.
            return std::make_shared<models::scene::TileLayer>(layerID, &scene, cols, rows, tileWidth, tileHeight);
        } catch (const base::ScriptText& e) {
            failLayer(layerID, e.what());
        }
    }

    // ---- actors ----
    std::map<int32_t, std::shared_ptr<models::scene::ActorInstance>> readActors(
        qio::QelTypedList<rq::scene::QelActorInstance>& list) {
        // Keyed by elementID: a later actor with the same key replaces an earlier one.
        // getNextObject steps through the list, so it must be called exactly once per turn, even
        // for an actor that is left out.
        std::map<int32_t, std::shared_ptr<models::scene::ActorInstance>> out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i)
            if (auto a = readActorInstance(list.getNextObject())) out[a->elementID] = a;
        return out;
    }

    // Returns null for a placement to be left out and throws for one that is not valid; readActors
    // skips the null.
    std::shared_ptr<models::scene::ActorInstance> readActorInstance(rq::scene::QelActorInstance& r) {
        int32_t aid = r.getAid(), x = r.getX(), y = r.getY();
        double scaleX = r.getScaleX(), scaleY = r.getScaleY();
        int32_t z = r.getZ(), order = r.getOrderInLayer(), angle = base::truncateToInt(r.getAngle());
        int32_t groupID = r.getGroupID(), id = r.getId();
        bool customized = r.getCustomized();
        models::BehaviorMapRef values;
        // Behavior values are read only for a customized placement; otherwise values keeps its
        // default state.
        if (customized) values = AttributeValues::readBehaviors(r.getSnippets());
        // A zero on one axis resets both: a scale of 0 by 2 becomes 1 by 1, not 1 by 2.
        if (scaleX == 0 || scaleY == 0) scaleX = scaleY = 1;
        // A placement whose id names no resource is left out; one that names
        // a resource of another kind is not valid scene data.
        if (!Data::get().resources.get(id)) return nullptr;
        std::shared_ptr<models::scene::ActorInstance> a;
        try {
            a = std::make_shared<models::scene::ActorInstance>(aid, x, y, scaleX, scaleY, z, order, angle, groupID, id,
                                                               values, customized);
        } catch (const base::ScriptText& e) {
            fail("actor " + std::to_string(aid) + ": " + e.what());
        }
        // The group of the actor's type replaces the one from the record that was handed to the
        // constructor.
        a->groupID = a->actorType->groupID;
        return a;
    }

    // ---- joints ----
    std::map<int32_t, std::shared_ptr<models::physics::JointDef>> readJoints(qio::QelDynamicList& list) {
        // Keyed by joint id, the last one winning. Elements of an unsupported kind come back as
        // null and are left out.
        std::map<int32_t, std::shared_ptr<models::physics::JointDef>> out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i) {
            base::Value v = list.readObject();
            if (auto j = readJoint(v)) out[models::physics::jointFields(*j).ID] = j;
        }
        return out;
    }

    // Fills the fields that the three joint kinds share. The definitions name their actors by id
    // only; the body pointers are cleared, as no bodies are made during the load.
    template <class D>
    static void common(D& d, rq::scene::physics::QelJoint& r) {
        d.ID = r.getId();
        d.actor1 = r.getActor1();
        d.actor2 = r.getActor2();
        d.collideConnected = r.getCollide();
        d.bodyA = d.bodyB = nullptr;
    }

    // The kind of record decides the definition: stick gives a distance joint, hinge a revolute
    // joint and sliding a line joint. The definition is copied into a JointDef, and other kinds
    // are traced and answered with null.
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
            // Only the sliding joint has an axis: the direction its travel limits and motor apply
            // along.
            d.localAxisA.Set(float(r->getX()), float(r->getY()));
            return std::make_shared<models::physics::JointDef>(d);
        }
        auto obj = v.as<::trelvox::qel::core::QelObject>();
        TRACE("Error: unsuppported joint type: " + (obj ? obj->typeName() : std::string(v.kindName())));
        return nullptr;
    }

    // ---- regions and terrain ----
    models::scene::ShapeList decompose(rq::shape::QelPolyRegion& poly, const std::string& what) {
        // The size of the whole region, which is passed along with each piece below, not the size
        // of the piece.
        int32_t currW = poly.getWidth(), currH = poly.getHeight();
        auto points = ShapeReader::readPoints(poly.getPoints());
        models::scene::ShapeList shapes;
        try {
            // Box2D polygons must be convex, so a concave outline is split and one region can give
            // several shapes. The callback runs once for each piece.
            utils::PolyDecompBayazit decomp(points);
            decomp.decompose([&](const utils::PolyDecompBayazit& piece) {
                // Builds the traced point list in the form (x, y),(x, y), with a comma only
                // between points.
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
                auto r = ShapeReader::createPolygon("QelPolyRegion", piece.points, currW, currH);
                // A piece that yields no polygon is left out, so the result can hold fewer shapes
                // than pieces, or none.
                if (r.polygon) shapes.push_back(r.polygon);
            });
        } catch (const std::exception& e) {
            // Errors of the decomposition and of the shape reader alike end the load, with the
            // region named in the message.
            fail(what + ": " + e.what());
        }
        return shapes;
    }

    std::map<int32_t, std::shared_ptr<models::scene::RegionDef>> readRegions(
        qio::QelTypedList<rq::scene::physics::QelRegion>& list) {
        // Keyed by region id, the last one winning; a region without a usable shape is left out.
        std::map<int32_t, std::shared_ptr<models::scene::RegionDef>> out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i)
            if (auto r = readRegion(list.getNextObject())) out[r->ID] = r;
        return out;
    }

    // Returns the region in one of two forms. Without physics it has an empty shape list and a
    // rectangle for its extent; with physics it has shapes and no rectangle. Its position is
    // passed on as the record gives it.
    std::shared_ptr<models::scene::RegionDef> readRegion(rq::scene::physics::QelRegion& r) {
        int32_t id = r.getId();
        std::string name = r.getName();
        double x = r.getX(), y = r.getY();
        base::Value shape = r.getShape();
        std::string what = "region " + std::to_string(id);
        if (auto poly = shape.as<rq::shape::QelPolyRegion>()) {
            // Skips the decomposition entirely: the region is then described by the polygon's
            // width and height alone.
            if (noPhysics())
                return std::make_shared<models::scene::RegionDef>(
                    models::scene::ShapeList{}, id, name, x, y,
                    platform::geom::Rectangle{0, 0, double(poly->getWidth()), double(poly->getHeight())});
            return std::make_shared<models::scene::RegionDef>(decompose(*poly, what), id, name, x, y, std::nullopt);
        }
        if (auto circle = shape.as<rq::shape::QelCircle>()) {
            double radius = circle->getRadius();
            // The rectangle encloses the circle: a radius of 16 gives 32 by 32.
            if (noPhysics())
                return std::make_shared<models::scene::RegionDef>(
                    models::scene::ShapeList{}, id, name, x, y,
                    platform::geom::Rectangle{0, 0, 2 * radius, 2 * radius});
            auto c = std::make_shared<b2CircleShape>();
            // Shapes use physical units, so the radius is converted here, while the rectangle
            // above keeps the record's units.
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
            // Unlike a region's position, a terrain's is converted to physical units at this
            // point.
            double x = toPhysicalUnits(r.getX()), y = toPhysicalUnits(r.getY());
            base::Value shape = r.getShape();
            std::string what = "terrain region " + std::to_string(id);
            models::scene::ShapeList shapes;
            if (auto poly = shape.as<rq::shape::QelPolyRegion>()) {
                // Terrain shapes are built whether or not noPhysics() holds; there is no rectangle
                // form as there is for regions.
                shapes = decompose(*poly, what);
            } else if (auto circle = shape.as<rq::shape::QelCircle>()) {
                auto c = std::make_shared<b2CircleShape>();
                c->m_radius = float(toPhysicalUnits(circle->getRadius()));
                shapes.push_back(c);
            } else {
                TRACE(label + ": " + what + " has neither a polygon nor a circle; skipped.");
                continue;
            }
            out[id] = std::make_shared<models::scene::TerrainDef>(shapes, id, name, x, y, groupID, color);
        }
        return out;
    }

    std::vector<std::shared_ptr<models::scene::Wireframe>> readWireframes(
        qio::QelTypedList<rq::shape::QelWireframe>& list) {
        std::vector<std::shared_ptr<models::scene::Wireframe>> out;
        // Without physics the list is not read at all and the scene gets no wireframes.
        if (noPhysics()) return out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i) {
            auto& w = list.getNextObject();
            auto& pos = w.getPosition();
            double x = pos.getX(), y = pos.getY();
            auto points = ShapeReader::readPoints(w.getPoints());
            auto r = ShapeReader::createPolygon("QelWireframe", points);
            if (!r.wireframe) continue;  // traced by the shape reader
            // The edges are moved out of the reader's result, which is not used again after this.
            // The position stays in the record's units.
            out.push_back(std::make_shared<models::scene::Wireframe>(x, y, r.wireframe->width, r.wireframe->height,
                                                                     std::move(r.wireframe->edges)));
        }
        return out;
    }

    // ---- layers ----
    std::map<int32_t, std::shared_ptr<models::scene::RegularLayer>> readAllLayers(
        qio::QelDynamicList& list, std::map<int32_t, std::shared_ptr<models::scene::TileLayer>>& tileLayers,
        std::shared_ptr<models::background::Background>& colorBackground) {
        // Must run after the tile file is read, since tileLayers supplies the cells. Backgrounds
        // of one or two colors do not enter this map; they go out through colorBackground.
        std::map<int32_t, std::shared_ptr<models::scene::RegularLayer>> out;
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i) {
            base::Value v = list.readObject();
            if (auto c = v.as<rq::scene::layers::QelColorBackground>()) {
                // If the list holds several color or gradient backgrounds, the last one stays.
                colorBackground = std::make_shared<models::background::ColorBackground>(c->getColor());
                continue;
            }
            if (auto g = v.as<rq::scene::layers::QelGradientBackground>()) {
                colorBackground =
                    std::make_shared<models::background::GradientBackground>(g->getColor1(), g->getColor2());
                continue;
            }
            // The common base of the layer kinds handled below; its fields are read once here for
            // both.
            auto layer = v.as<rq::scene::layers::QelLayer>();
            if (!layer) {
                TRACE(label + ": layer element " + std::to_string(i) + " is not a layer; skipped.");
                continue;
            }
            int32_t id = layer->getId(), order = layer->getOrder();
            std::string name = layer->getName();
            double sx = layer->getScrollFactorX(), sy = layer->getScrollFactorY();
            // The record counts in percent: 75 becomes 0.75.
            double opacity = layer->getOpacity() / 100.0;
            auto blend = platform::display::blendModeFromName(layer->getBlendmode());
            if (auto il = v.as<rq::scene::layers::QelInteractiveLayer>()) {
                (void)il;
                std::shared_ptr<models::scene::TileLayer> tiles;
                auto it = tileLayers.find(id);
                // An interactive layer without a block in the tile file gets a blank tile layer of
                // the scene's size. That one counts toward the cell limit too, and can therefore
                // be refused.
                tiles = it != tileLayers.end() ? it->second : newTileLayer(id);
                tiles->setName(name);
                out[id] = std::make_shared<models::scene::Layer>(id, name, order, sx, sy, opacity, blend, tiles);
            } else if (auto bg = v.as<rq::scene::layers::QelImageBackground>()) {
                // An image background has no tiles, so a tile block with its id is not used.
                out[id] = std::make_shared<models::scene::layers::BackgroundLayer>(
                    id, name, order, sx, sy, opacity, blend, bg->getResourceID(), bg->getCustomScroll());
            }
        }
        return out;
    }

    // ---- tile file ----
    std::map<int32_t, std::shared_ptr<models::scene::TileLayer>> readRawLayers(const std::vector<uint8_t>* bytes,
                                                                               int32_t count, const std::string& file) {
        std::map<int32_t, std::shared_ptr<models::scene::TileLayer>> out;
        // No file or no blocks is not an error: the map stays empty and readAllLayers makes blank
        // layers instead.
        if (!bytes || count <= 0) return out;
        ByteReader in(*bytes);
        // The file opens with one 4-byte length per block, so a file of 40 bytes can announce at
        // most 10. Dividing the size avoids an overflow in the product, and the test stands before
        // the vector is sized by count.
        if (std::size_t(count) > bytes->size() / 4)
            fail(file + " is too short for " + std::to_string(count) + " layer blocks.");
        std::vector<int32_t> lengths(static_cast<std::size_t>(count), 0);
        // These reads cannot fail, as the size test above covers the whole length table.
        for (auto& l : lengths) in.readInt(l);
        for (std::size_t i = 0; i < lengths.size(); ++i) {
            auto layer = readRawLayer(in, lengths[i], int32_t(i), file);
            // If two blocks carry the same layer id, the later one is kept, though both have
            // counted toward the cell limit.
            out[layer->layerID] = layer;
        }
        return out;
    }

    // Reads one block: a 4-byte layer id, 4 bytes that are not used, then runs of 8 bytes. The
    // reader must stand at the block's start, and is left after its last whole run, where the next
    // block begins.
    std::shared_ptr<models::scene::TileLayer> readRawLayer(ByteReader& in, int32_t length, int32_t block,
                                                           const std::string& file) {
        std::size_t start = in.position();
        int32_t layerID = 0, unused = 0;
        if (!in.readInt(layerID) || !in.readInt(unused))
            fail(file + ": block " + std::to_string(block) + " at offset " + std::to_string(start) +
                 " ends before its header.");
        // Blocks follow one another without seeking: a block holds its whole
        // runs, (length - 8) / 8 truncated toward zero, so a short block has
        // none and bytes past its last whole run begin the next block.
        const int64_t runs = std::max<int64_t>((int64_t(length) - 8) / 8, 0);
        // A length of 28 gives (28 - 8) / 8 = 2 runs, so 16 bytes must remain. Once this holds,
        // the readShort calls below cannot run out, which is why their results are not checked.
        if (uint64_t(runs) * 8 > in.remaining())
            failLayer(layerID, file + ": block " + std::to_string(block) + " at offset " + std::to_string(start) +
                                   " has length " + std::to_string(length) + " but the file ends before it does.");
        // The grid first: it is what refuses sizes of 0, with its own text.
        std::shared_ptr<models::collision::Grid> grid;
        try {
            grid = std::make_shared<models::collision::Grid>(sceneWidth, sceneHeight, tileWidth, tileHeight);
        } catch (const base::ScriptText& e) {
            failLayer(layerID, e.what());
        }
        // Applies the size checks and the cell limit before any run is read.
        auto layer = newTileLayer(layerID);
        layer->grid = grid;
        auto& data = Data::get();
        int64_t cells = int64_t(layer->numCols) * layer->numRows;
        // cell is the position in the layer, row by row, and carries on from one run to the next;
        // a run may therefore cross the end of a row.
        int64_t cell = 0, dropped = 0;
        for (int64_t r = 0; r < runs; ++r) {
            int16_t a = 0, t = 0, i = 0, n = 0;
            // A run is four shorts: the autotile value, the tileset id, the tile's index in that
            // tileset and the number of cells it covers. They must be read in this order.
            in.readShort(a);
            in.readShort(t);
            in.readShort(i);
            in.readShort(n);
            std::shared_ptr<models::scene::Tileset> tileset;
            // An id of -1 means no tileset. An id that names nothing, or a resource of another
            // kind, also leaves the pointer null, and the run then covers blank cells.
            if (t != -1) tileset = std::dynamic_pointer_cast<models::scene::Tileset>(data.resources.get(t));
            // Negative values map to -a - 1: -1 gives 0 and -4 gives 3. Widening to 32 bits first
            // lets -32768 become 32767 without overflow.
            int32_t autotile = a < 0 ? -int32_t(a) - 1 : a;
            // A count of zero or less covers no cells. The skip comes after all four shorts are
            // read, so the next run still starts in the right place.
            if (n <= 0) continue;
            std::shared_ptr<models::scene::Tile> tile = tileset ? tileset->tileAt(i) : nullptr;
            // Cells past the last row are dropped: nothing of them is stored,
            // but the file is not what its scene says, so say so.
            int64_t end = std::min<int64_t>(cell + n, cells);
            // With 100 cells, a run of 10 starting at cell 95 ends at 100 and adds 5. A further
            // run of 10 then starts at 100, stores nothing and adds 10.
            dropped += cell + n - end;
            for (; cell < end; ++cell) {
                // With 20 columns, cell 45 is row 2, column 5. A layer without columns has no
                // cells, so the loop does not run and nothing is divided by zero.
                int32_t row = int32_t(cell / layer->numCols), col = int32_t(cell % layer->numCols);
                layer->setTileAt(row, col, tile, false);
                // A blank cell still takes up its place, but leaves the autotile data and the
                // collision grid alone.
                if (!tile) continue;
                layer->autotileData[std::size_t(cell)] = autotile;
                // The grid takes the column first, whereas setTileAt takes the row first. Only a
                // tile with a collision id of 0 or more marks its cell as solid.
                if (tile->collisionID >= 0) layer->grid->setTile(col, row, true);
                // insert reports whether the tile was new, so a tile used in many cells is listed
                // once.
                if (tile->isAnimated() && animatedSet.insert(tile.get()).second) animatedTiles.push_back(tile);
            }
        }
        // Said once for the layer with the total, not once per run.
        if (dropped > 0)
            TRACE(label + ": layer " + std::to_string(layerID) + ": " + std::to_string(dropped) +
                  " tile cells past the last row of " + file + " dropped");
        return layer;
    }
};

}  // namespace

// Throws when the record file is missing, has the wrong root or holds invalid data; a missing tile
// file is accepted. Until the commit at the end, the only changes made to this scene's members are
// none, so the caller can go on with the old contents.
void Scene::load() {
    SceneLoader L(*this, "Scene " + std::to_string(ID) + " (" + name + ")");
    auto bytes = GameAssets::bytes(recordPath());
    if (!bytes) L.fail("Could not load " + recordPath() + ".");
    auto reader = std::make_shared<qio::QelReader>(rq::Typedefs::get(), false, true);
    reader->readData(std::move(*bytes), recordPath());
    // Gives null when the root is a record of another type.
    auto record = reader->getRoot().as<rq::scene::QelScene>();
    if (!record) L.fail(recordPath() + ": the root is not a scene record.");

    // The number of blocks expected in the tile file.
    int32_t depth = record->getDepth();
    // The four sizes must be set before readRawLayers and readAllLayers run, as both build tile
    // layers from them.
    L.sceneWidth = record->getWidth();
    L.sceneHeight = record->getHeight();
    L.tileWidth = record->getTileWidth();
    L.tileHeight = record->getTileHeight();
    double gx = record->getGravityX(), gy = record->getGravityY();

    auto newActors = L.readActors(record->getActorInstances());
    auto newBehaviors = AttributeValues::readBehaviors(record->getSnippets());
    int32_t eventID = record->getEventSnippetID();
    // The scene's event behavior joins the others under its id written as text, with an empty
    // value map. A negative id adds nothing.
    if (eventID >= 0)
        newBehaviors->set(std::to_string(eventID),
                          std::make_shared<models::BehaviorInstance>(eventID, std::make_shared<base::ValueMap>()));
    auto newJoints = L.readJoints(record->getJoints());
    auto newRegions = L.readRegions(record->getRegions());
    auto newTerrain = L.readTerrainRegions(record->getTerrainRegions());
    auto newWireframes = L.readWireframes(record->getTerrain());

    auto tileBytes = GameAssets::bytes(tilePath());
    // Passes null when there is no tile file, which gives an empty map and so blank layers.
    auto tileLayers = L.readRawLayers(tileBytes ? &*tileBytes : nullptr, depth, tilePath());
    // Stays null if the layer list has no color or gradient background, and the commit then clears
    // the scene's old one.
    std::shared_ptr<models::background::Background> newColor;
    auto newLayers = L.readAllLayers(record->getLayers(), tileLayers, newColor);

    bool retain = record->getRetainAtlases();
    std::vector<int32_t> newAtlases;
    // When the atlases are retained, the member list is not read and the scene's own list ends up
    // empty.
    if (!retain) {
        auto& members = record->getAtlasMembers();
        int32_t n = members.length();
        auto& known = GameModel::get().atlases;
        for (int32_t i = 0; i < n; ++i) {
            int32_t id = members.readInt();
            auto it = known.find(id);
            if (it == known.end()) {
                TRACE(L.label + ": atlas " + std::to_string(id) + " does not exist; skipped.");
                continue;
            }
            // Atlases that belong to all scenes are left out, so the list names only those
            // particular to this scene.
            if (!it->second->allScenes) newAtlases.push_back(id);
        }
    }

    // Everything is read: commit.
    sceneWidth = L.sceneWidth;
    // From here on there are only assignments, no reads that could refuse the data. Each replaces
    // the old content whole, so loading a scene again does not mix two loads.
    sceneHeight = L.sceneHeight;
    tileWidth = L.tileWidth;
    tileHeight = L.tileHeight;
    gravityX = gx;
    gravityY = gy;
    animatedTiles = std::move(L.animatedTiles);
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
    loaded_ = true;
}

// Drops the models made by load, but keeps the sizes, the gravity, the atlas list and the retain
// flag, which stay readable until the next load overwrites them. The shared pointers mean that a
// model still held elsewhere outlives this call.
void Scene::unload() {
    colorBackground = nullptr;
    layers.clear();
    actors.clear();
    behaviorValues = nullptr;
    wireframes.clear();
    joints.clear();
    regions.clear();
    terrainRegions.clear();
    animatedTiles.clear();
    loaded_ = false;
}

}  // namespace trelvox::io::data
