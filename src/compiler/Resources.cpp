// Resource sources: actor types with their sprites, backgrounds, tilesets,
// fonts, sounds and music, written to resources.qel and their assets.
#include <algorithm>
#include <cmath>
#include <functional>

#include "compiler/Build.h"
#include "compiler/Ogg.h"
#include "compiler/SynthRecipe.h"

namespace compiler {

namespace {

// The arrays of a resource file, each with the table of its kind.
struct Kind {
    // The key of the array in a source file, also used as the entry's kind when writeResources
    // picks a record function.
    const char* key;
    // Which of the build's tables takes the ids and names, as a pointer to member so that the
    // table itself can be constant.
    Names Build::*names;
};
// Sounds and music go into one table, so one id or name cannot serve both. The order here is the
// order in which eachResource visits the arrays of a file.
constexpr Kind kKinds[] = {{"actorTypes", &Build::actorTypes}, {"backgrounds", &Build::backgrounds},
                           {"tilesets", &Build::tilesets},     {"fonts", &Build::fonts},
                           {"sounds", &Build::sounds},         {"music", &Build::sounds}};

// One resource record to write, in the order of ids.
struct Entry {
    std::int32_t id;
    std::string kind;  // the key of its array, or "sprite"
    Node node;
    std::string name;
    std::string owner;  // the actor type's name, for a sprite
};

// Fills in what every kind of resource has. It must come after allocateNew, as with every record
// here. The atlas is looked up by the resource's own id, which a sprite replaces afterwards.
void setResource(rq::QelResource& r, Build& b, std::int32_t id, const std::string& name, Fields& f) {
    r.setId(id);
    r.setName(name);
    r.setDescription(f.text("description"));
    r.setAtlasID(b.atlasIdOf(id));
}

// Gives the position of value in names, and that position is the number written to the record, so
// the order of a caller's list matters: "kinematic" in "static", "kinematic", "dynamic" gives 1.
// Unknown text fails with the whole list of choices.
std::int32_t choose(const Node& at, const std::string& value, std::initializer_list<const char*> names) {
    std::int32_t i = 0;
    std::string all;
    for (const char* n : names) {
        if (value == n) return i;
        all += std::string(all.empty() ? "" : ", ") + "\"" + n + "\"";
        ++i;
    }
    at.fail("must be one of " + all);
}

// Durations: one number for every frame, or a list of one per frame.
std::vector<std::int32_t> durations(Fields& f, std::int32_t frames) {
    // The result has one entry per frame. A single frame may leave durations out and gets 0, while
    // several frames must state them.
    auto n = f.opt("durations");
    if (!n) {
        if (frames > 1)
            f.node().fail("needs \"durations\" in milliseconds for its " + std::to_string(frames) + " frames");
        return {0};
    }
    // One number is repeated: 100 with 3 frames gives 100, 100, 100.
    if (n->isNumber()) return std::vector<std::int32_t>(std::size_t(frames), n->asInt(0));
    std::vector<std::int32_t> out;
    for (auto& d : n->items(std::size_t(frames))) out.push_back(d.asInt(0));
    return out;
}

// The callers create the list with exactly values.size() places before handing it over.
void writeIntList(qio::QelIntList& list, const std::vector<std::int32_t>& values) {
    for (std::int32_t v : values) list.writeInt(v);
}

// ---- actor types and sprites --------------------------------------------------

base::Value shapeRecord(const Writer& w, Fields& f) {
    // Exactly one kind of shape must be given. Counting the keys catches both none and several
    // before anything is made.
    int kinds = int(f.has("box")) + int(f.has("polygon")) + int(f.has("circle"));
    if (kinds != 1)
        f.node().fail("needs one of \"box\" [x, y, width, height], \"polygon\" or \"circle\" [x, y, radius]");
    if (auto c = f.opt("circle")) {
        auto v = c->items(3);
        double radius = v[2].asNumber();
        // Written as a negation so that a value that is not a number fails too.
        if (!(radius > 0)) v[2].fail("a radius must be above 0");
        auto circle = std::make_shared<rq::shape::QelCircle>(w);
        circle->allocateNew();
        circle->getPosition().setX(v[0].asNumber());
        circle->getPosition().setY(v[1].asNumber());
        circle->setRadius(radius);
        return base::Value(base::ObjectRef(circle));
    }
    std::vector<std::pair<double, double>> points;
    if (auto box = f.opt("box")) {
        auto v = box->items(4);
        double x = v[0].asNumber(), y = v[1].asNumber(), bw = v[2].asNumber(), bh = v[3].asNumber();
        if (!(bw > 0 && bh > 0)) box->fail("a box needs a width and a height above 0");
        // The corners run clockwise on screen, where y grows downwards: a box of [2, 3, 10, 5]
        // becomes (2,3), (12,3), (12,8), (2,8).
        points = {{x, y}, {x + bw, y}, {x + bw, y + bh}, {x, y + bh}};
    } else {
        // The engine makes one physics polygon of an animation's shape, and
        // such a polygon has at most 8 corners.
        Node list = f.req("polygon");
        points = readPoints(list, 3);
        if (points.size() > 8) list.fail("a collision polygon has at most 8 points");
    }
    // Boxes and polygons share this path, so a box is stored as a polygon of four points.
    auto polygon = std::make_shared<rq::shape::QelPolygon>(w);
    polygon->allocateNew();
    writePoints(polygon->createPoints(std::int32_t(points.size())), points);
    return base::Value(base::ObjectRef(polygon));
}

// What is remembered of each finished animation, because the sprite's own size can be set only
// once its default animation is known.
struct AnimationOut {
    std::int32_t id;
    std::string name;
    int frameWidth, frameHeight;
};

// Goes over the animations twice. The first pass enters the ids and names in a table, so a
// duplicate fails before any image is queued and defaultAnimation can be resolved at the end. The
// second queues the images and writes the records.
void writeSprite(Build& b, const Writer& w, rq::actortype::QelSprite& sprite, std::int32_t spriteID, Fields& f) {
    auto animations = f.list("animations");
    auto ids = listIds(animations);
    Names names("animation");
    for (std::size_t i = 0; i < animations.size(); ++i) {
        Fields af(animations[i]);
        names.add(ids[i], af.reqName("name"), animations[i]);
    }
    sprite.setReadableImages(f.boolean("readableImages", false));
    auto& list = sprite.createAnimations(std::int32_t(animations.size()));
    std::vector<AnimationOut> made;
    for (std::size_t i = 0; i < animations.size(); ++i) {
        Fields af(animations[i]);
        std::int32_t id = ids[i];
        af.opt("id");
        std::string name = af.reqName("name");
        int kinds = int(af.has("image")) + int(af.has("frames"));
        if (kinds != 1) animations[i].fail("needs either \"image\" (one sheet) or \"frames\" (one file per frame)");
        std::int32_t across = 1, down = 1, count = 1;
        std::shared_ptr<const Art> sheet;
        std::vector<std::shared_ptr<const Art>> frames;
        Node imageNode = af.has("image") ? af.req("image") : af.req("frames");
        // A text under "image" is one sheet cut into a grid. Anything else is read as a list of
        // files, one per frame.
        if (af.has("image") && imageNode.isString()) {
            sheet = b.art(imageNode);
            across = af.integer("across", 1, 1, 1024);
            down = af.integer("down", 1, 1, 1024);
            // The count may be lower than the grid when the last row is not full: 4 across and 2
            // down may hold 7 frames. It defaults to the full grid.
            count = af.integer("count", across * down, 1, across * down);
        } else {
            for (auto& fr : imageNode.items()) frames.push_back(b.art(fr));
            if (frames.empty()) imageNode.fail("needs at least one frame");
            // Separate files are laid side by side in one row, so 5 files give across 5, down 1
            // and count 5.
            across = std::int32_t(frames.size());
            count = across;
        }
        // The size is that of the whole image, not of a frame. For separate files it follows from
        // the first one: 5 frames 32 wide make 160.
        int width = sheet ? sheet->width() : frames[0]->width() * across;
        int height = sheet ? sheet->height() : frames[0]->height();
        int frameW = width / across, frameH = height / down;
        auto times = durations(af, count);
        bool loop = af.boolean("loop", true), sync = af.boolean("sync", false);
        // The origin defaults to the middle of a frame, rounded down: a frame 33 wide gives 16. An
        // origin from the source may lie outside the frame.
        auto origin = std::make_pair(frameW / 2, frameH / 2);
        if (auto o = af.opt("origin")) origin = o->asIntPair(INT32_MIN, INT32_MAX);
        auto shapes = af.list("shapes");
        auto shapeIds = listIds(shapes);
        Names shapeNames("shape");
        // Shapes are entered without a name, so this table serves only to find an id that is used
        // twice.
        for (std::size_t k = 0; k < shapes.size(); ++k) shapeNames.add(shapeIds[k], "", shapes[k]);
        // One image per scale, named by sprite and animation: sprite 12 with animation 3 gives
        // sprite-12-3.png. The function that draws it holds its own copies of the values and
        // shared pointers, so it does not depend on the variables of this loop.
        for (const Scale& s : b.scales)
            b.putImage(
                Build::graphics(s) + "sprite-" + std::to_string(spriteID) + "-" + std::to_string(id) + ".png",
                [sheet, frames, s, across, down, imageNode] {
                    return sheet ? sheet->sheet(s, across, down, imageNode) : frameStrip(frames, s, imageNode);
                },
                imageNode);

        // Each pass takes one record from the list, which was created with as many places as there
        // are animations; the same holds for the shapes below.
        auto& a = list.getNextObject();
        a.setAcross(across);
        a.setDown(down);
        writeIntList(a.createDurations(std::int32_t(times.size())), times);
        a.setHeight(height);
        a.setId(id);
        a.setLoop(loop);
        a.setName(name);
        a.setNumFrames(count);
        a.setOriginX(origin.first);
        a.setOriginY(origin.second);
        a.setSync(sync);
        a.setVersion(1);
        a.setWidth(width);
        auto& shapeList = a.createShapes(std::int32_t(shapes.size()));
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            Fields sf(shapes[k]);
            sf.opt("id");
            std::string shapeName = sf.text("name");
            base::Value shape = shapeRecord(w, sf);
            double density = sf.number("density", 0), friction = sf.number("friction", 0.2),
                   restitution = sf.number("restitution", 0);
            bool sensor = sf.boolean("sensor", false);
            // Without a group of its own the shape takes its actor's.
            std::int32_t group = -1000;
            // A group named in the source must already be in the build's table, else the reference
            // fails.
            if (auto g = sf.opt("group")) group = b.groups.resolve(*g);
            sf.finish();
            auto& e = shapeList.getNextObject();
            e.setShape(shape);
            e.setDensity(density);
            e.setFriction(friction);
            e.setGroupID(group);
            e.setId(shapeIds[k]);
            e.setName(shapeName);
            e.setRestitution(restitution);
            e.setSensor(sensor);
        }
        af.finish();
        made.push_back({id, name, frameW, frameH});
    }
    // The default is the first animation in source order, not the one with the lowest id. A sprite
    // without animations gets 0, and its width and height are not set here.
    std::int32_t defaultAnimation = made.empty() ? 0 : made.front().id;
    if (auto d = f.opt("defaultAnimation")) defaultAnimation = names.resolve(*d);
    sprite.setDefaultAnimation(defaultAnimation);
    for (auto& m : made)
        if (m.id == defaultAnimation) {
            sprite.setWidth(m.frameWidth);
            sprite.setHeight(m.frameHeight);
        }
}

// Needs declareResources to have run for this actor type, since the group is taken from the table
// filled there.
base::Value actorTypeRecord(Build& b, const Writer& w, std::int32_t id, const std::string& name, Fields& f) {
    auto r = std::make_shared<rq::actortype::QelActorType>(w);
    r->allocateNew();
    setResource(*r, b, id, name, f);
    r->setGroupID(b.actorTypeGroups.at(id));
    f.opt("group");
    std::int32_t physics = 0;
    // Without a choice the mode is 0, the same as "normal".
    if (auto p = f.opt("physics")) physics = choose(*p, p->asString(), {"normal", "simple", "minimal"});
    r->setPhysicsMode(physics);
    // 2 is the place of "dynamic" in the list below, so an actor type is dynamic unless its source
    // says otherwise.
    std::int32_t bodyType = 2;
    if (auto body = f.opt("body")) {
        Fields bf(*body);
        if (auto t = bf.opt("type")) bodyType = choose(*t, t->asString(), {"static", "kinematic", "dynamic"});
        r->setFixedRotation(bf.boolean("fixedRotation", false));
        r->setIgnoreGravity(bf.boolean("ignoreGravity", false));
        r->setContinuous(bf.boolean("continuous", false));
        r->setFriction(bf.number("friction", 0));
        r->setRestitution(bf.number("restitution", 0));
        r->setMass(bf.number("mass", 0));
        r->setInertia(bf.number("inertia", 0));
        r->setLinearDamping(bf.number("linearDamping", 0));
        r->setAngularDamping(bf.number("angularDamping", 0));
        bf.finish();
    }
    r->setBodyType(bodyType);
    // Follows from the body type and is not a field of its own, so the two cannot disagree.
    r->setIsStatic(bodyType == 0);
    r->setAutoScale(f.boolean("autoScale", true));
    r->setPausable(f.boolean("pausable", true));
    std::int32_t sprite = -1;
    // A sprite written in place as an object gives only its id here; its record is written as an
    // entry of its own. Otherwise the field refers to a sprite declared elsewhere, and -1 stands
    // for no sprite.
    if (auto s = f.opt("sprite")) sprite = s->isObject() ? Fields(*s).reqInteger("id", 0) : b.sprites.resolve(*s);
    r->setSprite(sprite);
    auto behaviors = f.list("behaviors");
    auto event = f.opt("eventBehavior");
    // The behaviors are stored in the build under the actor type's id, and the record is written
    // from that stored list through the reference.
    AttachedList& attached = b.actorTypeBehaviors[id] = readAttached(b, behaviors, event, true, nullptr);
    // The return type is spelled auto& so that the created list is passed on by reference; plain
    // deduction would give a copy.
    r->setEventSnippetID(writeAttached(
        b, w, [&](std::int32_t n) -> auto& { return r->createSnippets(n); }, attached, false));
    return base::Value(base::ObjectRef(r));
}

// ---- backgrounds, tilesets ---------------------------------------------------

base::Value backgroundRecord(Build& b, const Writer& w, std::int32_t id, const std::string& name, Fields& f) {
    int kinds = int(f.has("image")) + int(f.has("frames"));
    if (kinds != 1) f.node().fail("needs either \"image\" or \"frames\" (one file per frame)");
    // A single image is treated as a list of one, so the steps below need no special case.
    std::vector<Node> frameNodes = f.has("image") ? std::vector<Node>{f.req("image")} : f.req("frames").items();
    if (frameNodes.empty()) f.node().fail("needs at least one frame");
    std::vector<std::shared_ptr<const Art>> frames;
    for (auto& n : frameNodes) frames.push_back(b.art(n));
    // The record has one width and height for all frames, so a frame of another size cannot be
    // described.
    for (auto& fr : frames)
        if (fr->width() != frames[0]->width() || fr->height() != frames[0]->height())
            f.node().fail("every frame must have the size of the first; " + fr->shownName() + " differs");
    auto times = durations(f, std::int32_t(frames.size()));
    // Unlike a sprite's frames, which share a strip, each frame here is a file of its own:
    // background 7 with two frames gives background-7-0.png and background-7-1.png at each scale.
    for (const Scale& s : b.scales)
        for (std::size_t i = 0; i < frames.size(); ++i)
            b.putImage(
                Build::graphics(s) + "background-" + std::to_string(id) + "-" + std::to_string(i) + ".png",
                [art = frames[i], s, at = frameNodes[i]] { return art->sheet(s, 1, 1, at); }, frameNodes[i]);
    auto r = std::make_shared<rq::QelBackground>(w);
    r->allocateNew();
    setResource(*r, b, id, name, f);
    r->setReadableImages(f.boolean("readableImages", false));
    writeIntList(r->createDurations(std::int32_t(times.size())), times);
    r->setWidth(frames[0]->width());
    r->setHeight(frames[0]->height());
    r->setNumFrames(std::int32_t(frames.size()));
    r->setRepeats(f.boolean("repeats", false));
    r->setResized(f.boolean("resized", false));
    // Used when the source leaves them out: a factor of 1 and no velocity on both axes.
    auto parallax = std::make_pair(1.0, 1.0), velocity = std::make_pair(0.0, 0.0);
    if (auto p = f.opt("parallax")) parallax = p->asPair();
    if (auto v = f.opt("velocity")) velocity = v->asPair();
    r->setXParallaxFactor(parallax.first);
    r->setYParallaxFactor(parallax.second);
    r->setXVelocity(velocity.first);
    r->setYVelocity(velocity.second);
    return base::Value(base::ObjectRef(r));
}

// A tile as collected from the source, complete before any record is written, because merges and
// the number of tiles are known only at the end.
struct TileOut {
    TileOut() = default;
    TileOut(std::int32_t id, std::int32_t frame) : id(id), frame(frame) {}
    // -1 in collision and autotile means there is none. In frame it means that no cell is known
    // yet, which tilesetRecord rejects for a described tile.
    std::int32_t id = 0, frame = 0, collision = -1, autotile = -1;
    std::string metadata;
    // The single 0 makes a plain tile count as one frame, hence not animated.
    std::vector<std::int32_t> durations{0}, merge;
};

// Collects all tiles in a map first and writes the records from it afterwards. On the way it notes
// in the build which tiles exist and which have a collision shape.
base::Value tilesetRecord(Build& b, const Writer& w, std::int32_t id, const std::string& name, Fields& f) {
    // Sides of at least 1 keep the divisions below from dividing by zero.
    auto [tw, th] = f.req("tileSize").asIntPair(1, kMaxImageSide);
    Node imageNode = f.req("image");
    auto sheet = b.art(imageNode);
    if (sheet->width() % tw != 0 || sheet->height() % th != 0)
        imageNode.fail(sheet->shownName() + " is " + std::to_string(sheet->width()) + " by " +
                       std::to_string(sheet->height()) + ", which is not whole tiles of " + std::to_string(tw) +
                       " by " + std::to_string(th));
    // A sheet of 128 by 64 with tiles of 32 by 32 gives 4 across, 2 down and 8 cells, which become
    // tiles 0 to 7.
    std::int32_t across = sheet->width() / tw, down = sheet->height() / th, cells = across * down;
    if (cells > kMaxCells)
        imageNode.fail("holds " + std::to_string(cells) + " tiles; a tileset has at most " + std::to_string(kMaxCells));
    for (const Scale& s : b.scales)
        b.putImage(
            Build::graphics(s) + "tileset-" + std::to_string(id) + ".png",
            [sheet, s, across, down, imageNode] { return sheet->sheet(s, across, down, imageNode); }, imageNode);

    // One tile per cell of the sheet, then the tiles the source describes.
    std::map<std::int32_t, TileOut> tiles;
    for (std::int32_t i = 0; i < cells; ++i) tiles[i] = TileOut(i, i);
    // The map already holds a tile for every cell, so it cannot tell whether the source describes
    // one twice; this set can.
    std::set<std::int32_t> described;
    // Put aside until every tile is known, since a merge may name a tile that is described further
    // down.
    std::vector<std::pair<std::int32_t, Node>> merges;
    for (auto& t : f.list("tiles")) {
        Fields tf(t);
        std::int32_t tileID = tf.reqInteger("id", 0, 32767);
        if (!described.insert(tileID).second) t.fail("the tile " + std::to_string(tileID) + " is described twice");
        // With 8 cells, tile 5 shows cell 5 by default, while tile 10 has no cell and starts at -1
        // until "frame" names one from 0 to 7.
        TileOut out(tileID, tileID < cells ? tileID : -1);
        if (auto fr = tf.opt("frame")) out.frame = fr->asInt(0, cells - 1);
        if (out.frame < 0) t.fail("a tile past the sheet's " + std::to_string(cells) + " cells needs a \"frame\"");
        if (auto c = tf.opt("collision")) out.collision = b.tileShapes.resolve(*c);
        out.metadata = tf.text("metadata");
        if (auto a = tf.opt("autotile")) out.autotile = b.autotileFormats.resolve(*a);
        auto times = tf.opt("durations");
        if (times) {
            // The default 0 has to go first, or it would count as an extra frame.
            out.durations.clear();
            for (auto& d : times->items()) out.durations.push_back(d.asInt(0));
            if (out.durations.empty()) times->fail("needs at least one duration");
        }
        if (auto m = tf.opt("merge")) merges.emplace_back(tileID, *m);
        // The number of durations is the number of frames; there is no separate count in the
        // source.
        std::int32_t frames = std::int32_t(out.durations.size());
        bool animated = frames > 1, autotile = out.autotile >= 0;
        if (auto image = tf.opt("image")) {
            if (!animated && !autotile) image->fail("only an animated tile or an autotile has an image of its own");
            auto art = b.art(*image);
            // For an autotile each frame is a block of tiles whose size comes from its format;
            // otherwise the block is one tile.
            auto block = autotile ? b.autotileBlocks.at(out.autotile) : std::make_pair(1, 1);
            // Frames lie side by side. With tiles of 16 by 16, 3 frames and a block of 2 by 3, the
            // image must be 96 by 48.
            int wantW = tw * frames * block.first, wantH = th * block.second;
            if (art->width() != wantW || art->height() != wantH)
                image->fail(art->shownName() + " must be " + std::to_string(wantW) + " by " + std::to_string(wantH) +
                            " (" + std::to_string(frames) + " frames of " + std::to_string(block.first) + " by " +
                            std::to_string(block.second) + " tiles)");
            for (const Scale& s : b.scales)
                b.putImage(
                    Build::graphics(s) + "tileset-" + std::to_string(id) + "-" + std::to_string(tileID) + ".png",
                    [art, s, across = frames * block.first, down = block.second, at = *image] {
                        return art->sheet(s, across, down, at);
                    },
                    *image);
        } else if (animated || autotile) {
            t.fail(std::string(animated ? "an animated tile" : "an autotile") +
                   " needs an \"image\" with its frames side by side");
        }
        tf.finish();
        // Replaces the whole default tile of that cell, or adds a tile past the sheet.
        tiles[tileID] = std::move(out);
    }
    for (auto& [tileID, m] : merges)
        for (auto& other : m.items()) {
            std::int32_t k = other.asInt(0);
            // Tested before the tile is used, because indexing the map with an unknown id would
            // create that tile.
            if (!tiles.count(k)) other.fail("the tileset has no tile " + std::to_string(k));
            tiles[tileID].merge.push_back(k);
        }
    auto& known = b.tilesetTiles[id];
    // The map goes through the tiles by ascending id, so the records come out in that order
    // however the source lists them.
    for (auto& [tileID, t] : tiles) {
        known.insert(tileID);
        if (t.collision >= 0) b.solidTiles[id].insert(tileID);
    }

    auto r = std::make_shared<rq::scene::QelTileset>(w);
    r->allocateNew();
    setResource(*r, b, id, name, f);
    r->setAcross(across);
    r->setDown(down);
    r->setReadableImages(f.boolean("readableImages", false));
    r->setTileWidth(tw);
    r->setTileHeight(th);
    auto& list = r->createTiles(std::int32_t(tiles.size()));
    for (auto& [tileID, t] : tiles) {
        auto& e = list.getNextObject();
        e.setCollision(t.collision);
        e.setMetadata(t.metadata);
        writeIntList(e.createDurations(std::int32_t(t.durations.size())), t.durations);
        e.setFrames(t.frame);
        e.setId(t.id);
        e.setOrder(t.id);
        e.setAutotile(t.autotile);
        writeIntList(e.createAutotileMerge(std::int32_t(t.merge.size())), t.merge);
    }
    return base::Value(base::ObjectRef(r));
}

// ---- fonts, sounds -----------------------------------------------------------

// `later` gets what fills in the record once its glyphs are drawn.
base::Value fontRecord(Build& b, const Writer& w, std::int32_t id, const std::string& name, Fields& f,
                       std::vector<std::function<void()>>& later) {
    // Each output is a path without an ending, paired with the factor of its scale.
    std::vector<std::pair<std::string, double>> outputs;
    for (const Scale& s : b.scales) outputs.emplace_back(Build::graphics(s) + "font-" + std::to_string(id), s.factor);
    std::string alphabet;
    // The alphabet is filled in by this call and used just below. The line height comes back as a
    // function, to be called only when the glyphs are done.
    auto lineHeight = writeFontFiles(b, f, outputs, &alphabet);
    auto r = std::make_shared<rq::QelFont>(w);
    r->allocateNew();
    setResource(*r, b, id, name, f);
    writeVerbatim(w, [&] { r->setAlphabet(alphabet); });
    // Shares the record by pointer, so the heights reach the same object that has meanwhile been
    // put into the resource list.
    later.push_back([r, lineHeight] {
        const int height = lineHeight();
        r->setHeight(height);
        r->setRowHeight(height);
    });
    r->setPrerendered(true);
    r->setReadableImages(f.boolean("readableImages", false));
    return base::Value(base::ObjectRef(r));
}

// The sound comes from a recipe or from a file. Both ways lead to the same output path, and the
// record does not say which it was.
base::Value soundRecord(Build& b, const Writer& w, std::int32_t id, const std::string& name, Fields& f, bool music) {
    // Equal answers mean that both are given or neither is, and both cases fail.
    if (f.has("file") == f.has("synth"))
        f.node().fail("needs either \"file\" (an OGG Vorbis file) or \"synth\" (a recipe to render)");
    const std::string out =
        std::string(music ? "assets/music/" : "assets/sfx/") + "sound-" + std::to_string(id) + ".ogg";
    if (auto synth = f.opt("synth")) {
        synthesizeSound(b, *synth, f.opt("voices"), id, music, out);
    } else {
        if (auto v = f.opt("voices")) v->fail("only a sound made from a \"synth\" recipe has voices");
        Node file = f.req("file");
        auto path = resolveSourcePath(file, b.sourceDir);
        std::string shown = shownPath(path, b.sourceDir);
        // Sounds that name one file share it, and its check.
        FileBytes bytes = b.sharedSource(path, shown, file);
        // The key includes music because the check differs: music is not decoded, a sound effect
        // is. A file used as both is therefore checked twice, and one used by several sounds of
        // the same sort once.
        auto& checked = b.checkedSounds[{path, music}];
        // checked refers to the entry in the map, so the check assigned here is what the next
        // sound with this file finds.
        if (!checked)
            checked = b.check(shown, [bytes, music, shown, file] {
                try {
                    checkVorbis(bytes, music);
                } catch (const CompileError& e) {
                    // The error caught holds only words that follow a file name, so the name is
                    // put in front and the failure is moved to the place in the source that names
                    // the file.
                    file.fail(shown + " " + e.what());
                }
            });
        b.put(out, bytes, &file);
    }
    auto r = std::make_shared<rq::QelMusic>(w);
    r->allocateNew();
    setResource(*r, b, id, name, f);
    // Music loops unless told otherwise, a sound effect does not.
    r->setLoop(f.boolean("loop", music));
    r->setPan(f.integer("pan", 0, -100, 100));
    r->setStream(music);
    r->setType("ogg");
    r->setVolume(f.integer("volume", 100, 0, 100));
    return base::Value(base::ObjectRef(r));
}

}  // namespace

namespace {
// Every resource of a file in list order, a sprite defined in an actor type
// right after it: its kind's key (or "sprite"), node, id and name (a sprite's
// name defaults to its actor type's).
template <class Visit>
void eachResource(Fields& file, Visit visit) {
    // Declaring and writing both go through this walk, so they agree on what counts as a resource
    // and on the name each one gets.
    for (const Kind& k : kKinds)
        for (auto& entry : file.list(k.key)) {
            Fields e(entry);
            std::int32_t id = e.reqInteger("id", 0);
            std::string name = e.reqName("name");
            visit(k, entry, id, name, "");
            // Only a sprite defined in place is visited. A number or a text refers to a sprite
            // that has its own definition and would otherwise be counted again.
            if (auto s = e.opt("sprite"); s && s->isObject()) {
                Fields sf(*s);
                visit(Kind{"sprite", &Build::sprites}, *s, sf.reqInteger("id", 0), sf.text("name", name), name);
            }
        }
}
}  // namespace

// Enters the ids, names and actor type groups of one file. References are resolved against these
// tables, so every file has to be declared before writeResources runs, and the groups before this.
void declareResources(Build& b, const Node& file) {
    Fields f(file);
    eachResource(f,
                 [&](const Kind& k, const Node& entry, std::int32_t id, const std::string& name, const std::string&) {
                     (b.*k.names).add(id, name, entry);
                     // Compared as a string because the key is a plain character pointer, where ==
                     // would compare addresses.
                     if (std::string(k.key) != "actorTypes") return;
                     // The group an actor type gets when its source names none.
                     std::int32_t group = 3;
                     if (auto g = Fields(entry).opt("group")) group = b.groups.resolve(*g);
                     b.actorTypeGroups[id] = group;
                 });
    f.finish();
}

// Gathers the resources of all files into one list, sorts it, and builds a record for each. The
// file itself is put together in a last step, because font records are not complete before then.
void writeResources(Build& b, const std::vector<Node>& files) {
    std::vector<Entry> entries;
    for (auto& file : files) {
        Fields f(file);
        eachResource(f, [&](const Kind& k, const Node& entry, std::int32_t id, const std::string& name,
                            const std::string& owner) {
            entries.push_back({id, k.key, entry, name, owner});
        });
    }
    // Sorting by id makes the order of the records independent of how resources are spread over
    // files and arrays.
    std::sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) { return x.id < y.id; });

    b.readArtAhead(files);
    Writer w = newWriter("assets/data/resources.qel");
    std::vector<std::function<void()>> later;
    auto list = std::make_shared<qio::QelDynamicList>(w);
    list->allocateNew(std::int32_t(entries.size()));
    for (auto& e : entries) {
        Fields f(e.node);
        // The id and name are already in the entry, so the values are dropped. The calls only let
        // f see both fields before its finish() below.
        f.opt("id");
        f.opt("name");
        std::int32_t id = e.id;
        const std::string& name = e.name;
        base::Value record;
        if (e.kind == "sprite") {
            auto r = std::make_shared<rq::actortype::QelSprite>(w);
            r->allocateNew();
            // Also sets an atlas from the sprite's own id, so the owner's atlas has to be set
            // after this call.
            setResource(*r, b, id, name, f);
            // A sprite loads and unloads with its actor type's atlas.
            r->setAtlasID(b.atlasIdOf(b.actorTypes.idOf(e.owner).value_or(-1)));
            writeSprite(b, w, *r, id, f);
            record = base::Value(base::ObjectRef(r));
        } else if (e.kind == "actorTypes") {
            record = actorTypeRecord(b, w, id, name, f);
        } else if (e.kind == "backgrounds") {
            record = backgroundRecord(b, w, id, name, f);
        } else if (e.kind == "tilesets") {
            record = tilesetRecord(b, w, id, name, f);
        } else if (e.kind == "fonts") {
            // Only fonts add to later; the other records are complete when their function returns.
            record = fontRecord(b, w, id, name, f, later);
        } else {
            // Takes sounds and music alike, which differ only in the flag.
            record = soundRecord(b, w, id, name, f, e.kind == "music");
        }
        f.finish();
        list->writeObject(record);
    }
    b.forgetArtAhead();
    // The fonts' records need their glyphs drawn: the build goes on meanwhile.
    b.writeLast([&b, w, list, later = std::move(later)] {
        building("assets/data/resources.qel");
        // Has to run before finish, which turns the list into the bytes of the file; a height set
        // afterwards would not be in them.
        for (auto& fill : later) fill();
        b.put("assets/data/resources.qel", finish(w, base::Value(base::ObjectRef(list))));
    });
}

}  // namespace compiler
