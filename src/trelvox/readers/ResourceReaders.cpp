/*
 * Builds models from the records of actor types, sounds, tilesets, fonts and backgrounds. A reader
 * is first asked by type name through accepts, then read casts the record to its class and gives
 * null if the cast fails. Sounds and fonts are plain field copies, while actor types add
 * behaviours, tilesets build their tiles one by one, and backgrounds choose between two model
 * classes. Lists are walked by a cursor that moves with each read, so an entry is read once and
 * kept in a local.
 */
#include "trelvox/readers/ResourceReaders.h"

#include <cmath>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/readers/AttributeValues.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/models/background/Backgrounds.h"

namespace trelvox::readers {

namespace rq = ::trelvox::records;

int32_t roundDuration(int32_t d) {
    // Integer division drops the fraction toward zero, so a negative value with a remainder needs
    // one more step down: 37 gives 3 and then 30, -5 gives 0, then -1 and -10, while -20 has no
    // remainder and stays. Durations from 0 to 9 become 0.
    int64_t q = int64_t(d) / 10;
    if (int64_t(d) % 10 < 0) --q;  // floor toward minus infinity
    return int32_t(q * 10);
}

template <class R>
static R* as(::trelvox::qel::core::QelObject& record) {
    // The pointer form of the cast gives null on a mismatch instead of throwing, which the read
    // methods turn into a null result.
    return dynamic_cast<R*>(&record);
}

// ---- actor types -------------------------------------------------------------

bool ActorTypeReader::accepts(const std::string& typeName) const {
    // The names must be equal, so a record type derived from this one is not accepted here,
    // although the cast in read would take it.
    return typeName == typeNameOf<rq::actortype::QelActorType>();
}

std::shared_ptr<models::Resource> ActorTypeReader::read(::trelvox::qel::core::QelObject& record) const {
    auto* r = as<rq::actortype::QelActorType>(record);
    if (!r) return nullptr;
    int32_t ID = r->getId(), atlasID = r->getAtlasID();
    std::string name = r->getName();
    models::physics::B2BodyDef def;
    def.fixedRotation = r->getFixedRotation();
    int32_t bodyType = r->getBodyType();
    // 0 is static and 1 is kinematic; any other number, such as 2 or -1, gives a dynamic body.
    def.type = bodyType == 0 ? b2_staticBody : bodyType == 1 ? b2_kinematicBody : b2_dynamicBody;
    def.linearDamping = float(r->getLinearDamping());
    def.angularDamping = float(r->getAngularDamping());
    def.friction = r->getFriction();
    def.bounciness = r->getRestitution();
    def.mass = r->getMass();
    def.aMass = r->getInertia();
    // These three do not come from the record. In Box2D a body that may not sleep goes on being
    // simulated while it rests.
    def.active = true;
    def.allowSleep = false;
    def.awake = true;
    def.ignoreGravity = r->getIgnoreGravity();
    def.bullet = r->getContinuous();
    int32_t sprite = r->getSprite(), groupID = r->getGroupID(), physicsMode = r->getPhysicsMode();
    bool autoScale = r->getAutoScale(), pausable = r->getPausable();
    // Wider than the flag in def: a static body whose record has the flag off keeps it off in def,
    // but the actor type is told that it ignores gravity.
    bool ignoreGravity = def.ignoreGravity || def.type == b2_staticBody || def.type == b2_kinematicBody;
    auto behaviors = AttributeValues::readBehaviors(r->getSnippets());
    int32_t eventID = r->getEventSnippetID();
    // A negative id means there is no event snippet. Otherwise it is added after the attached
    // snippets, with an empty property map, so it replaces an attached snippet of the same id. It
    // is added even if the snippet list is empty.
    if (eventID >= 0)
        behaviors->set(std::to_string(eventID),
                       std::make_shared<models::BehaviorInstance>(eventID, std::make_shared<base::ValueMap>()));
    return std::make_shared<models::actor::ActorType>(ID, atlasID, name, groupID, sprite, behaviors, def, physicsMode,
                                                      autoScale, pausable, ignoreGravity);
}

// ---- sounds ------------------------------------------------------------------

bool SoundReader::accepts(const std::string& typeName) const { return typeName == typeNameOf<rq::QelMusic>(); }

std::shared_ptr<models::Resource> SoundReader::read(::trelvox::qel::core::QelObject& record) const {
    auto* r = as<rq::QelMusic>(record);
    if (!r) return nullptr;
    return std::make_shared<models::Sound>(r->getId(), r->getName(), r->getStream(), r->getLoop(), double(r->getPan()),
                                           double(r->getVolume()), r->getType(), r->getAtlasID());
}

// ---- tilesets ----------------------------------------------------------------

bool TilesetReader::accepts(const std::string& typeName) const {
    return typeName == typeNameOf<rq::scene::QelTileset>();
}

std::shared_ptr<models::Resource> TilesetReader::read(::trelvox::qel::core::QelObject& record) const {
    auto* r = as<rq::scene::QelTileset>(record);
    if (!r) return nullptr;
    // Made with no tiles first, because readTile needs the pointer to its tileset.
    auto tileset = std::make_shared<models::scene::Tileset>(
        r->getId(), r->getAtlasID(), r->getName(), r->getAcross(), r->getDown(), r->getTileWidth(), r->getTileHeight(),
        r->getReadableImages(), std::vector<std::shared_ptr<models::scene::Tile>>{});
    auto& tiles = r->getTiles();
    int32_t n = tiles.length();
    for (int32_t i = 0; i < n; ++i) {
        auto& t = tiles.getNextObject();
        int32_t id = t.getId();
        // The id becomes a vector index below, so a negative one is passed over and the rest of
        // the list is still read.
        if (id < 0) continue;
        // Checked before the tile is built and the vector grows, so a wild id cannot claim memory.
        // The limit itself passes: id 65536 gives 65537 slots. A larger one ends the read of the
        // whole tileset.
        if (id > kMaxTileID)
            throw base::ScriptText("Tileset " + tileset->sID + ": tile id " + std::to_string(id) + " out of range.");
        auto tile = readTile(t, tileset.get());
        // Tiles are stored at their id and the gaps stay null: ids 0 and 5 alone give six slots,
        // with 1 to 4 null. A repeated id replaces the earlier tile.
        if (std::size_t(id) >= tileset->tiles.size()) tileset->tiles.resize(std::size_t(id) + 1);
        tileset->tiles[std::size_t(id)] = tile;
    }
    // Comes after the loop so that the tiles are in place when the graphics load.
    if (tileset->isAtlasActive()) tileset->loadGraphics();
    return tileset;
}

std::shared_ptr<models::scene::Tile> TilesetReader::readTile(rq::scene::QelTile& record,
                                                             models::scene::Tileset* parent) const {
    int32_t tileID = record.getId(), collisionID = record.getCollision(), frameIndex = record.getFrames();
    std::string metadata = record.getMetadata();
    auto durations = std::make_shared<std::vector<int32_t>>();
    auto& list = record.getDurations();
    int32_t n = list.length();
    for (int32_t i = 0; i < n; ++i) durations->push_back(roundDuration(list.readInt()));
    std::shared_ptr<models::scene::AutotileFormat> format;
    int32_t autotile = record.getAutotile();
    // -1 marks a tile without autotile. The second test is needed because calling an empty
    // std::function throws.
    if (autotile != -1 && formats_) format = formats_(autotile);
    // Stays null when the merge list is empty, so null stands for no merges.
    std::shared_ptr<std::map<int32_t, int32_t>> merge;
    auto& mergeList = record.getAutotileMerge();
    if (mergeList.length() > 0) {
        // Used as a set, with each id mapped to itself: 3, 5, 3 gives the two entries 3 and 5.
        merge = std::make_shared<std::map<int32_t, int32_t>>();
        int32_t m = mergeList.length();
        for (int32_t i = 0; i < m; ++i) {
            int32_t id = mergeList.readInt();
            (*merge)[id] = id;
        }
    }
    return std::make_shared<models::scene::Tile>(tileID, collisionID, metadata, frameIndex, durations, format, merge,
                                                 parent);
}

// ---- fonts -------------------------------------------------------------------

bool FontReader::accepts(const std::string& typeName) const { return typeName == typeNameOf<rq::QelFont>(); }

std::shared_ptr<models::Resource> FontReader::read(::trelvox::qel::core::QelObject& record) const {
    auto* r = as<rq::QelFont>(record);
    if (!r) return nullptr;
    return std::make_shared<models::Font>(r->getId(), r->getAtlasID(), r->getName(), false);
}

// ---- backgrounds -------------------------------------------------------------

bool BackgroundReader::accepts(const std::string& typeName) const {
    return typeName == typeNameOf<rq::QelBackground>();
}

std::shared_ptr<models::Resource> BackgroundReader::read(::trelvox::qel::core::QelObject& record) const {
    auto* r = as<rq::QelBackground>(record);
    if (!r) return nullptr;
    int32_t ID = r->getId(), atlasID = r->getAtlasID();
    std::string name = r->getName();
    double xVelocity = r->getXVelocity(), yVelocity = r->getYVelocity();
    double parallaxX = r->getXParallaxFactor(), parallaxY = r->getYParallaxFactor();
    int32_t numFrames = r->getNumFrames();
    std::vector<int32_t> durations;
    // Without frames the durations stay empty even if the record lists some. With frames, the
    // list's own length decides how many are read, not numFrames, and the values are not rounded
    // as tile durations are.
    if (numFrames > 0) {
        auto& list = r->getDurations();
        int32_t n = list.length();
        for (int32_t i = 0; i < n; ++i) durations.push_back(list.readInt());
    }
    bool repeats = r->getRepeats();
    // One moving axis is enough: velocities 0 and -2.5 give a scrolling background. An image
    // background is not given the velocities, which are both zero there.
    if (xVelocity != 0 || yVelocity != 0)  // NaN counts as not 0
        return std::make_shared<models::background::ScrollingBackground>(ID, atlasID, name, durations, parallaxX,
                                                                         parallaxY, repeats, xVelocity, yVelocity);
    return std::make_shared<models::background::ImageBackground>(ID, atlasID, name, durations, parallaxX, parallaxY,
                                                                 repeats);
}

}  // namespace trelvox::readers
