// Scene sources: scenes.qel, and per scene its record file and tile file.
#include <algorithm>
#include <array>
#include <cmath>

#include "compiler/Build.h"
#include "compiler/Outlines.h"
#include "compiler/SceneTemplates.h"
#include "trelvox/base/DataLimits.h"

namespace compiler {

namespace {

// The matched text goes into the layer record as it stands. writeScene's error message spells the
// same modes out by hand, so a change here needs the same change there.
constexpr std::array<const char*, 13> kBlendModes = {"add",       "alpha",  "darken",  "difference", "erase",
                                                     "hardlight", "invert", "lighten", "multiply",   "normal",
                                                     "overlay",   "screen", "subtract"};

// One cell of a tile layer: a tile of a tileset and its autotile variant.
struct Cell {
    // A tileset of -1 marks the empty cell. A default Cell is what "." gives and what the trimming
    // of trailing cells in tileBlock compares with.
    std::int32_t tileset = -1, tile = 0, autotile = 0;
    // Compares all three fields, so tileBlock joins neighbours into one run only if tileset, tile
    // and autotile variant all agree.
    bool operator==(const Cell&) const = default;
};

// Writes the high byte first: 258 comes out as 00 00 01 02.
void putInt32(std::vector<std::uint8_t>& out, std::int32_t v) {
    auto u = std::uint32_t(v);
    for (int shift : {24, 16, 8, 0}) out.push_back(std::uint8_t(u >> shift));
}
// Keeps the low 16 bits, high byte first, so -1 becomes FF FF. A value above 32767 would read back
// as a negative one, which is why tileBlock bounds what it passes.
void putInt16(std::vector<std::uint8_t>& out, std::int32_t v) {
    auto u = std::uint16_t(std::int16_t(v));
    out.push_back(std::uint8_t(u >> 8));
    out.push_back(std::uint8_t(u));
}

// A tile layer drawn as rows of characters: {"legend": {"#": ["Ground", 0]}, "rows": ["#..#"]}.
// Gives the layer's block of the tile file: its id, then runs of equal cells
// in row order; the empty cells after the last tile are left out. `solid`
// gets one byte per cell of the rows given: 1 under a tile with a collision shape.
std::vector<std::uint8_t> tileBlock(Build& b, const Node& tiles, std::int32_t layerID, std::int32_t columns,
                                    std::int32_t rows, std::vector<std::uint8_t>& solid) {
    Fields f(tiles);
    std::map<char32_t, Cell> legend;
    for (auto& [key, value] : f.req("legend").members()) {
        auto chars = decodeUtf8(key, value);
        // decodeUtf8 counts code points, so a letter followed by a separate combining mark counts
        // as two characters and is refused.
        if (chars.size() != 1) value.fail("a legend key is one character");
        if (chars[0] == U'.') value.fail("\".\" is the empty cell and cannot be given a tile");
        Cell c;
        Node tilesetNode = value, tileNode = value;
        std::optional<Node> autotileNode;
        if (value.isArray()) {
            // The short form has exactly two entries, tileset and tile, and so leaves the autotile
            // variant at 0. Only the object form can set it.
            auto two = value.items(2);
            tilesetNode = two[0];
            tileNode = two[1];
        } else {
            Fields cf(value);
            tilesetNode = cf.req("tileset");
            tileNode = cf.req("tile");
            autotileNode = cf.opt("autotile");
            cf.finish();
        }
        c.tileset = b.tilesets.resolve(tilesetNode);
        // The id is written with putInt16: 40000 would turn into -25536, and a negative tileset
        // stands for an empty cell.
        if (c.tileset > 32767) tilesetNode.fail("a tileset in a tile layer needs an id of at most 32767");
        c.tile = tileNode.asInt(0, 32767);
        // Relies on the build's tables of tiles, which must be filled before scenes are written.
        if (!b.tilesetTiles[c.tileset].count(c.tile))
            tileNode.fail("the tileset \"" + b.tilesets.nameOf(c.tileset) + "\" has no tile " + std::to_string(c.tile));
        if (autotileNode) c.autotile = autotileNode->asInt(0, 32767);
        legend[chars[0]] = c;
    }
    std::vector<Cell> cells;
    auto rowNodes = f.req("rows").items();
    // Fewer rows than the layer has are accepted, and the missing ones at the bottom count as
    // empty. Only extra rows are an error.
    if (std::int64_t(rowNodes.size()) > rows)
        f.req("rows").fail("has " + std::to_string(rowNodes.size()) + " rows; the layer has " + std::to_string(rows));
    for (std::size_t r = 0; r < rowNodes.size(); ++r) {
        auto chars = decodeUtf8(rowNodes[r].asString(), rowNodes[r]);
        // A row must be complete. Because of this, cell number i lies in row i / columns and
        // column i % columns, and `solid` can be divided by the columns to get the rows given.
        if (std::int64_t(chars.size()) != columns)
            rowNodes[r].fail("has " + std::to_string(chars.size()) + " cells; the layer has " +
                             std::to_string(columns) + " columns");
        for (std::size_t col = 0; col < chars.size(); ++col) {
            if (chars[col] == U'.') {
                cells.emplace_back();
                continue;
            }
            auto it = legend.find(chars[col]);
            // The column in the message counts characters from 1, not bytes.
            if (it == legend.end())
                rowNodes[r].fail("column " + std::to_string(col + 1) + ": the character is not in the legend");
            cells.push_back(it->second);
        }
    }
    f.finish();
    // Must be filled before the trailing empty cells are dropped, since the outlines need whole
    // rows. With 4 columns and the rows "#..#" and "....", `solid` has 8 entries while `cells`
    // shrinks to 4.
    solid.assign(cells.size(), 0);
    for (std::size_t i = 0; i < cells.size(); ++i)
        if (cells[i].tileset >= 0) solid[i] = b.solidTiles[cells[i].tileset].count(cells[i].tile) ? 1 : 0;
    while (!cells.empty() && cells.back() == Cell{}) cells.pop_back();

    std::vector<std::uint8_t> block;
    putInt32(block, layerID);
    // The second number of the head is 0 for every layer. The runs start at byte 8, and a layer
    // with nothing but empty cells gives a block of just these 8 bytes.
    putInt32(block, 0);
    // A run is four 16-bit numbers: autotile, tileset, tile, count. With "#" as tile 0 of tileset
    // 3, "##.#" gives (0, 3, 0, 2), (0, -1, 0, 1) and (0, 3, 0, 1), so an empty cell between tiles
    // is a run too. The count stops at 32767 to fit its 16 bits: 40000 equal cells become runs of
    // 32767 and 7233.
    for (std::size_t i = 0; i < cells.size();) {
        std::size_t n = 1;
        while (i + n < cells.size() && cells[i + n] == cells[i] && n < 32767) ++n;
        putInt16(block, cells[i].autotile);
        putInt16(block, cells[i].tileset);
        putInt16(block, cells[i].tile);
        putInt16(block, std::int32_t(n));
        i += n;
    }
    return block;
}

// Every layer of tiles (and the engine's default one, in a scene without
// layers) has the scene's columns and rows: as many cells as the engine
// takes in one layer and in a scene at most.
void checkTileCells(const Node& size, const std::vector<Node>& layers, std::int32_t columns, std::int32_t rows) {
    namespace limits = trelvox::base::limits;
    std::int64_t tileLayers = layers.empty() ? 1 : 0, blocks = 0;
    // Looks at the raw JSON, since this runs before writeScene wraps the layers in Fields. An
    // entry that is not an object is therefore possible here and must not be searched for keys.
    for (auto& l : layers)
        if (!l.isObject() || !l.json().contains("background")) {
            ++tileLayers;
            if (l.isObject() && l.json().contains("tiles")) ++blocks;
        }
    // A scene with only background layers has no cells to count, whatever its size.
    if (tileLayers == 0) return;
    // Multiplied in 64 bits: 100000 by 100000 tiles would already overflow 32.
    const std::int64_t cells = std::int64_t(columns) * rows;
    const std::string grid = std::to_string(columns) + " by " + std::to_string(rows) + " tiles";
    if (cells > limits::kTileLayerCells)
        size.fail("makes layers of " + grid + "; the engine takes at most " + std::to_string(limits::kTileLayerCells) +
                  " cells in a layer");
    // The check above has thrown if a single layer was too large, so `cells` is within that limit
    // when it is multiplied here.
    if (cells * tileLayers > limits::kSceneTileCells)
        size.fail("makes " + std::to_string(tileLayers) + " layers of " + grid + "; the engine takes at most " +
                  std::to_string(limits::kSceneTileCells) + " cells in the layers of a scene");
    // Counts layers with a "tiles" key. A layer without one holds actors but adds no block to the
    // tile file.
    if (blocks > limits::kSceneTileBlocks)
        size.fail("has " + std::to_string(blocks) + " layers with tiles; the engine takes at most " +
                  std::to_string(limits::kSceneTileBlocks));
}

// An outline of solid cells as a terrain outline of the scene: placed at its
// top left corner, its points from there, in pixels.
void writeOutline(rq::shape::QelWireframe& e, const Outline& o, std::pair<std::int32_t, std::int32_t> tile) {
    // Reads the first corner at once, so the outline must not be empty. Example with tiles of 32
    // by 32: the corners (2,3), (4,3), (4,5), (2,5) give the position (64, 96) and the points
    // (0,0), (64,0), (64,64), (0,64).
    std::int32_t left = o[0].first, top = o[0].second;
    for (auto& [x, y] : o) {
        left = std::min(left, x);
        top = std::min(top, y);
    }
    e.getPosition().setX(double(left) * tile.first);
    // Converted to double before the multiplication, so a large row number times a large tile
    // height cannot overflow an int.
    e.getPosition().setY(double(top) * tile.second);
    auto& points = e.createPoints(std::int32_t(o.size()));
    for (auto& [x, y] : o) {
        auto& p = points.getNextObject();
        p.setX(double(x - left) * tile.first);
        p.setY(double(y - top) * tile.second);
    }
}

// The shape of a region: "box" [width, height], "polygon" [[x, y], ...] (from
// the region's corner) or "radius".
base::Value regionShape(const Writer& w, Fields& f) {
    // `has` does not mark a key as used. The opt or req that reads the chosen shape below does, so
    // that the caller's finish accepts it.
    int kinds = int(f.has("box")) + int(f.has("polygon")) + int(f.has("radius"));
    if (kinds != 1) f.node().fail("needs one of \"box\" [width, height], \"polygon\" [[x, y], ...] or \"radius\"");
    if (auto r = f.opt("radius")) {
        double radius = r->asNumber();
        if (!(radius > 0)) r->fail("a radius must be above 0");
        auto circle = std::make_shared<rq::shape::QelCircle>(w);
        circle->allocateNew();
        circle->setRadius(radius);
        return base::Value(base::ObjectRef(circle));
    }
    std::vector<std::pair<double, double>> points;
    std::int32_t width = 0, height = 0;
    if (auto box = f.opt("box")) {
        auto [bw, bh] = box->asIntPair(1, INT32_MAX);
        // The corners go around from the region's own corner: [40, 20] gives (0,0), (40,0),
        // (40,20), (0,20).
        points = {{0, 0}, {bw, 0}, {bw, bh}, {0, bh}};
        width = bw;
        height = bh;
    } else {
        points = readPoints(f.req("polygon"), 3);
        // The size is measured from the region's corner, not from the polygon's left or top edge,
        // and rounded up to whole pixels. Points with x from 10 to 30.5 give a width of 31, and
        // points left of or above the corner add nothing.
        double maxX = 0, maxY = 0;
        for (auto& [x, y] : points) {
            maxX = std::max(maxX, x);
            maxY = std::max(maxY, y);
        }
        width = std::int32_t(std::ceil(maxX));
        height = std::int32_t(std::ceil(maxY));
    }
    auto region = std::make_shared<rq::shape::QelPolyRegion>(w);
    region->allocateNew();
    writePoints(region->createPoints(std::int32_t(points.size())), points);
    region->setWidth(width);
    region->setHeight(height);
    return base::Value(base::ObjectRef(region));
}

// Fills the part that regions and terrain regions have in common; Record is the record type of
// either list. The caller marks "id" as used and calls finish itself, because a terrain region has
// a "group" to read afterwards.
template <class Record>
void writeRegion(Record& r, const Writer& w, Fields& f, std::int32_t id, std::int32_t fallbackColor) {
    r.setId(id);
    r.setName(f.text("name"));
    r.setX(f.integer("x", 0));
    r.setY(f.integer("y", 0));
    std::int32_t color = fallbackColor;
    if (auto c = f.opt("color")) color = colorOf(*c);
    r.setColor(color);
    r.setShape(regionShape(w, f));
}

// A hinge or a sliding joint: its limit, and its motor with a torque or a force.
template <class Record, class SetStrength>
std::shared_ptr<Record> limitedJoint(const Writer& w, Fields& f, const char* strength, SetStrength setStrength) {
    // The two joint types name their strength setter differently, so the caller passes the setter
    // together with the key it is read from.
    std::optional<std::pair<double, double>> limit;
    if (auto l = f.opt("limit")) limit = l->asPair();
    auto r = std::make_shared<Record>(w);
    r->allocateNew();
    // The flag tells a missing limit from a limit of [0, 0]; the bounds are 0 in both cases.
    r->setLimit(bool(limit));
    r->setLower(limit ? limit->first : 0);
    r->setUpper(limit ? limit->second : 0);
    // The presence of the object switches the motor on: "motor": {} gives a running motor with
    // strength and speed 0. Without it none of the motor's setters is called.
    if (auto m = f.opt("motor")) {
        Fields mf(*m);
        r->setMotor(true);
        setStrength(*r, mf.number(strength, 0));
        r->setSpeed(mf.number("speed", 0));
        // Only the strength key of this joint type has been read, so "torque" in the motor of a
        // sliding joint is refused as an unknown field.
        mf.finish();
    }
    return r;
}

// Reads just the fields of the given kind. The caller runs finish afterwards, which then refuses a
// field of another kind, such as "damping" on a hinge. The actors must already be declared in
// `names`.
base::Value jointRecord(const Writer& w, Fields& f, std::int32_t id, const SceneNames& names) {
    Node kindNode = f.req("kind");
    const std::string& kind = kindNode.asString();
    if (kind != "stick" && kind != "hinge" && kind != "sliding")
        kindNode.fail("must be \"stick\", \"hinge\" or \"sliding\"");
    auto actors = f.req("actors").items(2);
    // The value -1 stays when the second actor is null and the joint is tied to the ground.
    std::int32_t actor1 = names.actors.resolve(actors[0]), actor2 = -1;
    if (!actors[1].isNull())
        actor2 = names.actors.resolve(actors[1]);
    else if (kind == "stick")
        actors[1].fail("a stick joint joins two actors; only a hinge or a sliding joint may join the ground (null)");
    std::shared_ptr<rq::scene::physics::QelJoint> joint;
    if (kind == "stick") {
        auto r = std::make_shared<rq::scene::physics::QelStickJoint>(w);
        r->allocateNew();
        r->setDamping(f.number("damping", 0));
        r->setFrequency(f.number("frequency", 0));
        joint = r;
    } else if (kind == "hinge") {
        joint =
            limitedJoint<rq::scene::physics::QelHingeJoint>(w, f, "torque", [](auto& r, double v) { r.setTorque(v); });
    } else {
        auto r =
            limitedJoint<rq::scene::physics::QelSlidingJoint>(w, f, "force", [](auto& r, double v) { r.setForce(v); });
        auto axis = std::make_pair(1.0, 0.0);
        if (auto a = f.opt("axis")) axis = a->asPair();
        // The default axis (1, 0) is not zero, so this is reached only when "axis" was given, and
        // req merely fetches its node for the message.
        if (axis.first == 0 && axis.second == 0) f.req("axis").fail("the axis needs a direction");
        r->setX(axis.first);
        r->setY(axis.second);
        joint = r;
    }
    // What all kinds share is set through the base record once the branch has made the right type.
    joint->setId(id);
    joint->setName(f.text("name"));
    joint->setActor1(actor1);
    joint->setActor2(actor2);
    joint->setCollide(f.boolean("collide", false));
    return base::Value(base::ObjectRef(joint));
}

// A placement's "values": {behaviour: {attribute: value}} given to the
// behaviours (and the event script) it has.
void giveBehaviorValues(Build& b, AttachedList& attached, const Node& values, const SceneNames* scene,
                        const std::string& owner) {
    // The parser has refused the same key twice in an object, so a repeated id means that two
    // different keys led to the same behaviour.
    std::set<std::int32_t> given;
    for (auto& [key, node] : values.members()) {
        std::int32_t id = behaviorOfKey(b, key, node);
        if (!given.insert(id).second)
            node.fail("gives the behavior \"" + b.behaviors.nameOf(id) + "\" a second set of values");
        bool found = false;
        // There is no early exit: if the list holds the behaviour more than once, each entry gets
        // the values, and so does the event script if it has this id.
        for (auto& a : attached.behaviors)
            if (a.id == id) {
                giveValues(b, a, node, scene);
                found = true;
            }
        if (attached.event && attached.event->id == id) {
            giveValues(b, *attached.event, node, scene);
            found = true;
        }
        // `owner` brings its own verb, as in "the placement's behaviors have", and the message
        // goes on from there.
        if (!found) node.fail(owner + " no behavior \"" + b.behaviors.nameOf(id) + "\"");
    }
}

// Declares a list's ids (and names) in a table; gives the ids.
std::vector<std::int32_t> declareList(Names& names, const std::vector<Node>& items) {
    // The ids stand in the order of the items, and writeScene relies on that when it pairs
    // layers[i] with layerIds[i].
    auto ids = listIds(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Looks the name up directly because no Fields exists for the item yet. The Fields made
        // when its record is written marks "name" as used.
        auto it = items[i].json().find("name");
        std::string name;
        if (it != items[i].json().end() && !it->is_null())
            name = Node(items[i].fileRef(), &*it, memberPath(items[i].path(), "name")).asString();
        names.add(ids[i], name, items[i]);
    }
    return ids;
}

// Works in a fixed order: read the lists, declare their ids and names, fill the records, then hand
// over both files. Declaring comes first so that a reference may point to something listed later.
// An error throws before either file is put into the build.
void writeScene(Build& b, const Node& scene) {
    Fields f(scene);
    std::int32_t id = f.reqInteger("id", 0);
    std::string name = f.reqName("name");
    std::string description = f.text("description");
    Node sizeNode = f.req("size");
    auto [width, height] = sizeNode.asIntPair(1, INT32_MAX);
    b.sceneSizes[id] = {width, height};
    std::pair<std::int32_t, std::int32_t> tileSize{32, 32};
    if (auto t = f.opt("tileSize")) tileSize = t->asIntPair(1, INT32_MAX);
    // Whole tiles only: a width of 650 with tiles of 32 gives 20 columns and leaves 10 pixels
    // without cells. A scene smaller than one tile has 0 columns or rows.
    std::int32_t columns = width / tileSize.first, rows = height / tileSize.second;
    auto gravity = std::make_pair(0.0, 0.0);
    if (auto g = f.opt("gravity")) gravity = g->asPair();

    auto layers = f.list("layers");
    // Done before any layer is read, so an oversized scene fails at its "size" and not at some row
    // of tiles.
    checkTileCells(sizeNode, layers, columns, rows);
    auto actors = f.list("actors");
    auto regions = f.list("regions");
    auto terrainRegions = f.list("terrainRegions");
    auto joints = f.list("joints");
    SceneNames names;
    // Placements, regions and joints may share a name; a reference by it then fails.
    names.actors.allowSharedNames();
    names.regions.allowSharedNames();
    names.joints.allowSharedNames();
    auto layerIds = declareList(names.layers, layers);
    auto actorIds = declareList(names.actors, actors);
    auto regionIds = declareList(names.regions, regions);
    // A local table: references are not resolved through it, and only the ids are used further
    // down.
    Names terrainNames("terrain region");
    terrainNames.allowSharedNames();
    auto terrainIds = declareList(terrainNames, terrainRegions);
    auto jointIds = declareList(names.joints, joints);

    Writer w = newWriter("assets/data/scene-" + std::to_string(id) + ".qel");
    auto r = std::make_shared<rq::scene::QelScene>(w);
    r->allocateNew();
    r->setDescription(description);
    r->setGravityX(gravity.first);
    r->setGravityY(gravity.second);
    r->setWidth(width);
    r->setHeight(height);
    r->setTileWidth(tileSize.first);
    r->setTileHeight(tileSize.second);
    r->setId(id);
    r->setName(name);

    // Layers, the first in front; the colour behind them comes first in the list.
    auto background = f.opt("background");
    // The count is given when the list is made, so the background has to be included: three layers
    // and a background make 4 entries.
    auto& layerList = r->createLayers(std::int32_t(layers.size() + (background ? 1 : 0)));
    if (background) {
        // An object holds a gradient of two colours; any other value is taken as a single colour.
        if (background->isObject()) {
            Fields bf(*background);
            auto two = bf.req("gradient").items(2);
            auto g = std::make_shared<rq::scene::layers::QelGradientBackground>(w);
            g->allocateNew();
            g->setColor1(colorOf(two[0]));
            g->setColor2(colorOf(two[1]));
            bf.finish();
            layerList.writeObject(base::Value(base::ObjectRef(g)));
        } else {
            auto c = std::make_shared<rq::scene::layers::QelColorBackground>(w);
            c->allocateNew();
            c->setColor(colorOf(*background));
            layerList.writeObject(base::Value(base::ObjectRef(c)));
        }
    }
    // Gathered over all layers for later steps: `blocks` becomes the tile file and the depth,
    // `outlines` joins the terrain, and `interactive` holds the ids of the layers that actors may
    // be placed on.
    std::vector<std::vector<std::uint8_t>> blocks;
    std::vector<Outline> outlines;
    std::vector<std::int32_t> interactive;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        Fields lf(layers[i]);
        // Only marks "id" as used so that finish accepts it; declareList has read its value. The
        // same goes for the actors, joints and regions below.
        lf.opt("id");
        std::string layerName = lf.text("name");
        std::shared_ptr<rq::scene::layers::QelLayer> layer;
        // Each kind reads its own keys, so "tiles" on a background layer or "customScroll" on a
        // layer of tiles ends as an unknown field in finish.
        if (auto res = lf.opt("background")) {
            auto image = std::make_shared<rq::scene::layers::QelImageBackground>(w);
            image->allocateNew();
            image->setResourceID(b.backgrounds.resolve(*res));
            image->setCustomScroll(lf.boolean("customScroll", false));
            layer = image;
        } else {
            auto tiles = std::make_shared<rq::scene::layers::QelInteractiveLayer>(w);
            tiles->allocateNew();
            tiles->setColor(0);
            layer = tiles;
            interactive.push_back(layerIds[i]);
            if (auto t = lf.opt("tiles")) {
                std::vector<std::uint8_t> solid;
                // `solid` covers only the rows given, so its size divided by the columns is the
                // height passed to solidOutlines. The test for columns above 0 keeps that division
                // from dividing by zero.
                blocks.push_back(tileBlock(b, *t, layerIds[i], columns, rows, solid));
                // The rigid-body mode meets solid tiles through outlines of them.
                if (columns > 0)
                    for (Outline& o : solidOutlines(solid, columns, std::int32_t(solid.size() / std::size_t(columns))))
                        outlines.push_back(std::move(o));
            }
        }
        layer->setId(layerIds[i]);
        layer->setName(layerName);
        layer->setOrder(std::int32_t(i));
        layer->setOpacity(lf.integer("opacity", 100, 0, 100));
        std::string blend = lf.text("blend", "normal");
        // A missing "blend" becomes "normal", which is in the list, so the req inside is reached
        // only with a value to point at.
        if (std::find(kBlendModes.begin(), kBlendModes.end(), blend) == kBlendModes.end())
            lf.req("blend").fail(
                "is not a blend mode (add, alpha, darken, difference, erase, hardlight, invert, "
                "lighten, multiply, normal, overlay, screen or subtract)");
        layer->setBlendmode(blend);
        auto scroll = std::make_pair(1.0, 1.0);
        if (auto s = lf.opt("scroll")) scroll = s->asPair();
        layer->setScrollFactorX(scroll.first);
        layer->setScrollFactorY(scroll.second);
        layer->setVisible(lf.boolean("visible", true));
        layer->setLocked(lf.boolean("locked", false));
        lf.finish();
        layerList.writeObject(base::Value(base::ObjectRef(layer)));
    }
    // Counts the layers with a block, not all layers. It equals the number of sizes at the head of
    // the tile file.
    r->setDepth(std::int32_t(blocks.size()));

    auto& actorList = r->createActorInstances(std::int32_t(actors.size()));
    // Holds the next order for each layer, one above the highest used so far. Placements on one
    // layer with no order, order 5 and no order get 0, 5 and 6.
    std::map<std::int32_t, std::int32_t> placedOnLayer;
    for (std::size_t i = 0; i < actors.size(); ++i) {
        Fields af(actors[i]);
        af.opt("id");
        std::int32_t type = b.actorTypes.resolve(af.req("type"));
        std::int32_t layer = 0;
        if (auto l = af.opt("layer")) {
            layer = names.layers.resolve(*l);
            // The name or id was found, but only layers in `interactive` hold actors.
            if (std::find(interactive.begin(), interactive.end(), layer) == interactive.end())
                l->fail("actors go on a layer of tiles and actors, not on a background layer");
        } else if (interactive.size() == 1) {
            // The layer may be left out only when there is a single candidate. With none or
            // several, the placement fails.
            layer = interactive[0];
        } else {
            actors[i].fail("needs \"layer\": the scene has " + std::to_string(interactive.size()) +
                           " layers actors may go on");
        }
        std::int32_t order = af.integer("order", placedOnLayer[layer], 0);
        placedOnLayer[layer] = std::max(placedOnLayer[layer], order + 1);
        auto scale = std::make_pair(1.0, 1.0);
        if (auto s = af.opt("scale"))
            scale = s->isNumber() ? std::make_pair(s->asNumber(), s->asNumber()) : s->asPair();
        auto& a = actorList.getNextObject();
        a.setAngle(af.number("angle", 0));
        // The two ids differ: Aid takes the placement's own, Id that of its actor type.
        a.setAid(actorIds[i]);
        a.setGroupID(b.actorTypeGroups.at(type));
        a.setId(type);
        a.setName(af.text("name"));
        a.setScaleX(scale.first);
        a.setScaleY(scale.second);
        a.setX(af.integer("x", 0));
        a.setY(af.integer("y", 0));
        a.setZ(layer);
        a.setOrderInLayer(order);
        auto own = af.opt("behaviors");
        auto values = af.opt("values");
        // An empty list counts as customized too, so "behaviors": [] gives a placement without
        // behaviours. A null counts as not given.
        a.setCustomized(own.has_value() || values.has_value());
        // Lets writeAttached make the list on this record once it knows the count. The explicit
        // auto& hands back the list itself and not a copy.
        auto create = [&](std::int32_t n) -> auto& { return a.createSnippets(n); };
        if (values) {
            // The placement's behaviours are its own list or its type's (with
            // the type's event script), given the placement's values.
            AttachedList attached =
                own ? readAttached(b, own->items(), std::nullopt, true, &names) : b.actorTypeBehaviors.at(type);
            // Changes `attached`, which is this placement's own object, and not the entry in
            // actorTypeBehaviors that other placements of the type start from. It must run before
            // writeAttached.
            giveBehaviorValues(b, attached, *values, &names,
                               own ? std::string("the placement's behaviors have")
                                   : "the actor type \"" + b.actorTypes.nameOf(type) + "\" has");
            writeAttached(b, w, create, attached, true);
        } else {
            // With neither "behaviors" nor "values" this writes an empty list, and the customized
            // flag above stays false.
            writeAttached(b, w, create,
                          readAttached(b, own ? own->items() : std::vector<Node>{}, std::nullopt, true, &names), false);
        }
        af.finish();
    }

    auto& jointList = r->createJoints(std::int32_t(joints.size()));
    for (std::size_t i = 0; i < joints.size(); ++i) {
        Fields jf(joints[i]);
        jf.opt("id");
        // Reads the fields that depend on the kind, so finish can only come after it.
        jointList.writeObject(jointRecord(w, jf, jointIds[i], names));
        jf.finish();
    }

    auto& regionList = r->createRegions(std::int32_t(regions.size()));
    for (std::size_t i = 0; i < regions.size(); ++i) {
        Fields rf(regions[i]);
        rf.opt("id");
        writeRegion(regionList.getNextObject(), w, rf, regionIds[i], 0);
        rf.finish();
    }

    auto behaviors = f.list("behaviors");
    auto event = f.opt("eventBehavior");
    r->setEventSnippetID(writeAttached(
        b, w, [&](std::int32_t n) -> auto& { return r->createSnippets(n); },
        readAttached(b, behaviors, event, false, &names), false));

    auto terrain = f.list("terrain");
    // Holds the terrain given in the source first and then the outlines of solid tiles, so the
    // layers must have been read by now.
    auto& terrainList = r->createTerrain(std::int32_t(terrain.size() + outlines.size()));
    for (auto& t : terrain) {
        Fields tf(t);
        // Two points are enough here, while a region's polygon needs three.
        auto points = readPoints(tf.req("points"), 2);
        auto& e = terrainList.getNextObject();
        e.getPosition().setX(tf.number("x", 0));
        e.getPosition().setY(tf.number("y", 0));
        writePoints(e.createPoints(std::int32_t(points.size())), points);
        tf.finish();
    }
    for (const Outline& o : outlines) writeOutline(terrainList.getNextObject(), o, tileSize);

    auto& terrainRegionList = r->createTerrainRegions(std::int32_t(terrainRegions.size()));
    for (std::size_t i = 0; i < terrainRegions.size(); ++i) {
        Fields tf(terrainRegions[i]);
        tf.opt("id");
        auto& e = terrainRegionList.getNextObject();
        writeRegion(e, w, tf, terrainIds[i], 0);
        // A terrain region without "group" gets group 1.
        std::int32_t group = 1;
        if (auto g = tf.opt("group")) group = b.groups.resolve(*g);
        e.setGroupID(group);
        tf.finish();
    }

    bool retain = f.boolean("retainAtlases", false);
    r->setRetainAtlases(retain);
    std::vector<std::int32_t> atlases;
    // Resolved into a vector first because the list below needs its count when it is made.
    for (auto& a : f.list("atlases")) atlases.push_back(b.atlases.resolve(a));
    auto& atlasList = r->createAtlasMembers(std::int32_t(atlases.size()));
    for (std::int32_t a : atlases) atlasList.writeInt(a);
    // Must stay behind the last read from `f`; a key read only after it would be refused as
    // unknown.
    f.finish();

    b.put("assets/data/scene-" + std::to_string(id) + ".qel", finish(w, base::Value(base::ObjectRef(r))));
    // The sizes of all blocks come first, then the blocks in the same order. A block with one run
    // (16 bytes) and an empty one (8 bytes) give the sizes 16 and 8 and a file of 32 bytes.
    // Without blocks the file is still put, with no bytes.
    std::vector<std::uint8_t> tileFile;
    for (auto& block : blocks) putInt32(tileFile, std::int32_t(block.size()));
    for (auto& block : blocks) tileFile.insert(tileFile.end(), block.begin(), block.end());
    b.put("assets/data/scene-" + std::to_string(id) + ".scn", std::move(tileFile));
}

}  // namespace

// Registers the scene's id and name ahead of writeScenes. A template is passed over, as it has no
// id to register.
void declareScene(Build& b, const Node& scene) {
    if (isSceneTemplate(scene)) return;
    Fields f(scene);
    b.scenes.add(f.reqInteger("id", 0), f.reqName("name"), scene);
}

void writeScenes(Build& b, const std::vector<Node>& scenes) {
    SceneTemplates templates(b);
    std::vector<std::pair<std::int32_t, Node>> sorted;
    // The id comes from the scene's own source, while the node kept for writing is the one the
    // templates give back.
    for (auto& s : scenes)
        if (!isSceneTemplate(s)) sorted.emplace_back(Fields(s).reqInteger("id", 0), templates.resolve(s));
    // A scene without its id would vanish unseen.
    for (auto& s : scenes)
        if (isSceneTemplate(s) && !templates.extended(s.file().name()))
            s.fail("needs \"id\": without one the file is a template, and no scene extends it");
    // Orders by id alone, so the order in which the sources were found does not decide the order
    // of the headers.
    std::sort(sorted.begin(), sorted.end(), [](auto& x, auto& y) { return x.first < y.first; });
    Writer w = newWriter("assets/data/scenes.qel");
    auto headers = rq::scene::QelSceneHeader::new_QelSceneHeader_list(w);
    headers->allocateNew(std::int32_t(sorted.size()));
    for (auto& [id, s] : sorted) {
        Fields f(s);
        auto& h = headers->getNextObject();
        h.setId(id);
        // No finish here: writeScene reads the same fields again and checks the node for unknown
        // ones.
        h.setName(f.reqName("name"));
        h.setDescription(f.text("description"));
        // Fills files of its own through its own Writer while the header list in `w` is still
        // being filled.
        writeScene(b, s);
    }
    b.put("assets/data/scenes.qel", finish(w, base::Value(base::ObjectRef(headers))));
}

}  // namespace compiler
