/*
 * Indexes the game's resource and behaviour lists by ID at start, then builds a resource or
 * behaviour when it is first asked for. The tables call back into the load functions here, and a
 * loaded resource is stored under both its ID and its name. Scenes are counted, and resources are
 * stamped with the scene that last asked for them, so that graphics unused for long enough can be
 * let go and loaded again on demand. A scene's record can also be read ahead to list the images
 * and streamed sounds it will need.
 */
#include "trelvox/data/Data.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "trelvox/base/ScriptText.h"
#include "trelvox/base/Trace.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/readers/BehaviorReader.h"
#include "trelvox/readers/ResourceReaders.h"
#include "trelvox/readers/SpriteReader.h"
#include "trelvox/models/Font.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/Sound.h"
#include "trelvox/models/actor/Animation.h"
#include "trelvox/models/actor/Sprite.h"
#include "trelvox/models/background/Backgrounds.h"

namespace trelvox::data {

namespace rq = ::trelvox::records;
namespace qio = ::trelvox::qel::io;
using models::GameAssets;
using models::Resource;

namespace {

// The images' folder ("1x" to "4x") holds them at that many pixels a scene unit.
double folderScale() { return std::max(1.0, std::atof(models::LoadSettings::current().imgBase.c_str())); }

}  // namespace

// The instance is published after loadAll succeeds, so a load that throws leaves none behind and
// the next call starts over. Code run by loadAll must not call this: instance_ is still null then,
// and a second load would begin inside the first.
Data& Data::get() {
    if (!instance_) {
        auto data = std::make_unique<Data>();
        data->loadAll();
        instance_ = std::move(data);
        models::ResourceRegistry::install(instance_.get());
    }
    return *instance_;
}

// Destroys the instance, so references obtained from get before this are dead.
void Data::resetStatics() { instance_ = nullptr; }

// Clears the registry if it still points here; another registry installed since then stays in
// place.
Data::~Data() {
    if (models::ResourceRegistry::installed() == this) models::ResourceRegistry::install(nullptr);
}

// The way to ask for a resource so that its use is counted. It stamps the resource with the
// current scene and reloads graphics that releaseUnusedGraphics let go. The released mark is
// dropped even if the atlas is inactive, since loadAtlas then loads the graphics.
std::shared_ptr<Resource> Data::resource(int32_t id) {
    std::shared_ptr<Resource> r = resources.get(id);
    if (!r) return r;
    lastAsked_[id] = scene_;
    if (released_.erase(id) && r->isAtlasActive()) r->loadGraphics();
    return r;
}

// The counter moves first, so the listed resources carry the new scene's number and count as just
// used.
void Data::beginScene(const std::vector<int32_t>& shows) {
    ++scene_;
    for (int32_t id : shows) lastAsked_[id] = scene_;
}

// Lets go of the graphics of sprites and image backgrounds that have gone unasked for long enough
// and that nothing outside the tables holds. The resource objects stay in the tables; released_
// tells resource to load their graphics again. Returns how many were let go in this call.
int Data::releaseUnusedGraphics(bool sceneBoundOnly) {
    int released = 0;
    for (const int& id : resources.keys()) {
        if (released_.count(id)) continue;
        std::shared_ptr<Resource> r = resources.get(id);
        auto* sprite = dynamic_cast<models::actor::Sprite*>(r.get());
        if (!sprite && !dynamic_cast<models::background::ImageBackground*>(r.get())) continue;
        const bool sceneBound = goesWithItsScene(*r);
        if (sceneBoundOnly && !sceneBound) continue;
        const std::uint64_t keep = sceneBound ? kBackgroundScenes : kSpriteScenes;
        auto asked = lastAsked_.find(id);
        // With a keep of 2, a resource stamped in scene 5 is kept in scenes 5 and 6 and may go
        // from scene 7 on. One that was never stamped has no such grace.
        if (asked != lastAsked_.end() && asked->second + keep > scene_) continue;
        // Held by the two tables and here, and by nothing else.
        const std::string key = sprite ? "Sprite_" + r->name : r->name;
        // The name table is tested with exists first, because get would load a missing entry. A
        // resource under both keys gives 2 here, so with the local r a use count of 3 means that
        // nobody else holds it, and 4 means that something does.
        const long tables = 1 + (resourceMap.exists(key) && resourceMap.get(key) == r ? 1 : 0);
        if (r.use_count() > tables + 1) continue;
        // Marked as released only if the resource says it let something go, so resource doesn't
        // reload graphics that never left.
        if (r->releaseGraphics()) {
            released_.insert(id);
            ++released;
        }
    }
    return released;
}

// Image backgrounds and sprites of at least kLargeSpriteBytes are kept for kBackgroundScenes;
// smaller sprites are kept for kSpriteScenes.
bool Data::goesWithItsScene(const models::Resource& r) {
    if (dynamic_cast<const models::background::ImageBackground*>(&r)) return true;
    auto* sprite = dynamic_cast<const models::actor::Sprite*>(&r);
    return sprite && sprite->graphicsBytes() >= kLargeSpriteBytes;
}

// An estimate from size and kind alone: it checks neither the scene stamps nor who still holds a
// resource, so releaseUnusedGraphics may free less than this.
std::uint64_t Data::bytesLetGoFor(const std::vector<int32_t>& shows) {
    std::uint64_t bytes = 0;
    for (const int& id : resources.keys()) {
        if (released_.count(id) || std::find(shows.begin(), shows.end(), id) != shows.end()) continue;
        std::shared_ptr<Resource> r = resources.get(id);
        if (r && goesWithItsScene(*r)) bytes += r->graphicsBytes();
    }
    return bytes;
}

// Reads the raw record without building a resource or touching the tables, so looking ahead
// doesn't load graphics. Null for an unknown ID.
std::shared_ptr<::trelvox::qel::core::QelObject> Data::recordOf(int32_t id) {
    auto it = resourceLookup.find(id);
    if (it == resourceLookup.end()) return nullptr;
    base::Value v = qio::QelDynamicHelper::readDynamicUsingPool(resourceListQel, it->second, resourceReaderPool);
    return v.as<::trelvox::qel::core::QelObject>();
}

// Appends the image paths behind one resource, following an actor type to its sprite. With mayShow
// set, the scene may never need the images, so fonts and sprites with an oversized image are left
// out. The lists large and shows are optional and may be null.
void Data::imagesOfRecord(int32_t id, std::vector<std::string>& out, bool mayShow,
                          std::vector<std::pair<std::string, std::uint64_t>>* large, std::vector<int32_t>* shows) {
    // A resource whose graphics are loaded needs nothing decoded.
    const bool loaded = resources.exists(id) && !released_.count(id);
    auto record = recordOf(id);
    if (auto* bg = dynamic_cast<rq::QelBackground*>(record.get())) {
        // Listed before the loaded test, so that shows also names resources already in memory.
        if (shows) shows->push_back(id);
        if (loaded) return;
        // A background with no frame count has one image. Otherwise there is one for each
        // duration, and at least one if the durations are empty.
        const int32_t frames = bg->getNumFrames() > 0 ? std::max(bg->getDurations().length(), 1) : 1;
        const double scale = folderScale();
        // Decoded size at four bytes a pixel, with the scale applied to both sides: 640 by 480
        // from the "2x" folder is 640 * 480 * 2 * 2 * 4 = 4,915,200 bytes.
        const auto bytes =
            std::uint64_t(double(std::max(bg->getWidth(), 1)) * std::max(bg->getHeight(), 1) * scale * scale * 4);
        for (int32_t f = 0; f < frames; ++f) {
            out.push_back(models::background::ImageBackground::framePathOf(id, f));
            if (large) large->emplace_back(out.back(), bytes);
        }
    } else if (auto* sprite = dynamic_cast<rq::actortype::QelSprite*>(record.get())) {
        if (shows) shows->push_back(id);
        if (loaded) return;
        const double scale = folderScale();
        auto& list = sprite->getAnimations();
        const int32_t n = list.length();
        // Collected apart from out, so that a sprite given up halfway leaves no paths behind.
        std::vector<std::string> paths;
        std::vector<std::uint64_t> bytes;
        double total = 0;
        for (int32_t i = 0; i < n; ++i) {
            auto& animation = list.getNextObject();
            // An animation's image holds its frames across and down.
            const double size = double(std::max(animation.getWidth(), 1)) * std::max(animation.getHeight(), 1) *
                                std::max(animation.getAcross(), 1) * std::max(animation.getDown(), 1) * scale * scale *
                                4;
            // One image over the limit drops the whole sprite, not just that animation.
            if (mayShow && size > double(kMayShowImageBytes)) return;
            paths.push_back(models::actor::Animation::imagePathOf(id, animation.getId()));
            bytes.push_back(std::uint64_t(size));
            total += size;
        }
        out.insert(out.end(), paths.begin(), paths.end());
        // The sprite's total decides, not the single image: two animations of just over half the
        // limit are both listed as large.
        if (large && total >= double(kLargeSpriteBytes))
            for (std::size_t i = 0; i < paths.size(); ++i) large->emplace_back(paths[i], bytes[i]);
    } else if (auto* type = dynamic_cast<rq::actortype::QelActorType*>(record.get())) {
        const int32_t spriteID = type->getSprite();
        // The sprite ID is copied out and the record let go before the next one is read through
        // the same pool.
        record.reset();
        imagesOfRecord(spriteID, out, mayShow, large, shows);
    } else if (dynamic_cast<rq::QelFont*>(record.get())) {
        // A font is kept once made: decoded ahead only for a scene that shows it.
        if (!loaded && !mayShow) out.push_back(models::Font::imagePathOf(id));
    }
}

// Reads the scene's record without loading the scene. What it shows from the start goes to first,
// what its scripts may bring up goes to later, and streamed sounds go to streams. An unknown scene
// or one whose file can't be read gives an empty result.
Data::SceneImages Data::sceneImages(int32_t sceneID, const ClassUses& uses) {
    SceneImages out;
    auto& scenes = GameModel::get().scenes;
    auto scene = scenes.find(sceneID);
    if (scene == scenes.end() || !scene->second) return out;
    auto bytes = GameAssets::bytes(scene->second->recordPath());
    if (!bytes) return out;
    // What the scene shows from its start, and what its scripts may make later.
    std::vector<int32_t> ids, maybe;
    // The actor types, fonts and sounds behaviours name in their attributes
    // (into `to`), and the resources their classes ask for by number (into `used`).
    auto named = [&](qio::QelTypedList<rq::snippet::QelSnippet>& snippets, std::vector<int32_t>& to,
                     std::vector<int32_t>& used) {
        for (int32_t i = 0, n = snippets.length(); i < n; ++i) {
            auto& snippet = snippets.getNextObject();
            // A disabled behaviour adds neither its attributes nor its class's resources.
            if (!snippet.getEnabled()) continue;
            auto& attributes = snippet.getProperties();
            for (int32_t k = 0, m = attributes.length(); k < m; ++k) {
                auto& a = attributes.getNextObject();
                if (a.getType() != "actortype" && a.getType() != "font" && a.getType() != "sound") continue;
                const base::Value v = a.getValue();
                // Attributes hold the resource's ID as a number; an unset or non-numeric one is
                // passed over.
                if (v.isNumber()) to.push_back(base::truncateToInt(v.asNumber()));
            }
            if (!uses) continue;
            // The table loads the behaviour definition if this is its first use, since its class
            // name is needed to ask uses.
            if (auto def = behaviors.get(snippet.getId()))
                for (int id : uses(def->classname)) used.push_back(id);
        }
    };
    try {
        auto reader = std::make_shared<qio::QelReader>(rq::Typedefs::get(), false, true);
        reader->readData(std::move(*bytes), scene->second->recordPath());
        auto record = reader->getRoot().as<rq::scene::QelScene>();
        if (!record) return out;
        auto& layers = record->getLayers();
        for (int32_t i = 0, n = layers.length(); i < n; ++i)
            if (auto bg = layers.readObject().as<rq::scene::layers::QelImageBackground>())
                ids.push_back(bg->getResourceID());
        auto& actors = record->getActorInstances();
        for (int32_t i = 0, n = actors.length(); i < n; ++i) {
            auto& a = actors.getNextObject();
            ids.push_back(a.getId());
            named(a.getSnippets(), ids, maybe);
        }
        named(record->getSnippets(), ids, maybe);
    } catch (const std::exception&) {
        // A damaged scene is the scene load's to report.
        return out;
    }
    // Shared by both passes, so an ID the scene shows from the start isn't handled again as one
    // that may come later.
    std::set<int32_t> shown;
    for (int32_t id : ids)
        if (shown.insert(id).second) imagesOfRecord(id, out.first, false, &out.large, &out.shows);
    // Then what the scene's scripts may bring up as it runs: what the
    // classes of its behaviours use, and what the behaviours of the actor
    // types it shows name and use. One step only: going on would reach most
    // of the game. Only small images: a large one held for a scene that may
    // never show it would cost more memory than its decoding costs a frame.
    std::vector<int32_t> reach = std::move(maybe), typesUse;
    // A set, so an actor type placed many times has its behaviours read once. IDs of backgrounds,
    // fonts and sounds are in it too and fall out at the cast.
    std::set<int32_t> types(ids.begin(), ids.end());
    for (int32_t id : types) {
        auto type = std::dynamic_pointer_cast<rq::actortype::QelActorType>(recordOf(id));
        if (!type) continue;
        try {
            named(type->getSnippets(), reach, typesUse);
        } catch (const std::exception&) {
            // A damaged actor type is its load's to report.
        }
    }
    // Joined after the loop, so what the types' classes use comes after what their behaviours
    // name.
    reach.insert(reach.end(), typesUse.begin(), typesUse.end());
    for (int32_t id : reach)
        if (shown.insert(id).second) imagesOfRecord(id, out.later, true);
    // The streamed sounds among them all.
    std::set<int32_t> sounds;
    // Needs a set of its own: shown already holds these IDs, and testing it would skip them all.
    for (const auto* list : {&ids, &reach})
        for (int32_t id : *list) {
            if (!sounds.insert(id).second) continue;
            auto music = std::dynamic_pointer_cast<rq::QelMusic>(recordOf(id));
            if (music && music->getStream()) out.streams.push_back(id);
        }
    return out;
}

bool Data::isAtlasActive(int32_t atlasID) const { return GameModel::isAtlasActive(atlasID); }

// Reads the game file at once, so a missing one throws before loadAll opens anything. The bytes
// wait in gameBytes_ for loadAll.
Data::Data() : gameBytes_(GameAssets::bytes(GAME_FILE)) {
    if (!gameBytes_) throw base::ScriptText("Data - Could not load game. Check your logs for a possible cause.");
}

// Uses the bytes passed in, or reads the file at path if there are none. It throws when neither
// gives any, so callers never receive a null reader.
std::shared_ptr<qio::QelReader> Data::open(const char* path, bool initStringList,
                                           std::optional<std::vector<std::uint8_t>> bytes) {
    if (!bytes) bytes = GameAssets::bytes(path);
    if (!bytes) throw base::ScriptText(std::string("Data - Could not load ") + path + ".");
    auto reader = std::make_shared<qio::QelReader>(rq::Typedefs::get(), false, initStringList);
    reader->readData(std::move(*bytes), path);
    return reader;
}

void Data::loadAll() {
    // The construction read the game file already: it is not read twice.
    gameQel = open(GAME_FILE, true, std::exchange(gameBytes_, std::nullopt));
    sceneListQel = open(SCENES_FILE, true);
    resourceListQel = open(RESOURCES_FILE, false);
    behaviorListQel = open(BEHAVIORS_FILE, false);
    // These run when a table is asked for a key it doesn't hold, and they need the lookups that
    // the scans below fill. They capture this, so the tables mustn't outlive the Data object.
    behaviors.initializer = [this](const int& id) { return loadBehaviorFromQel(id); };
    resources.initializer = [this](const int& id) { return loadResourceFromQel(id); };
    resourceMap.initializer = [this](const std::string& name) { return loadResourceFromQelByName(name); };
    loadReaders();
    scanBehaviorQel();
    scanResourceQel();
}

void Data::loadReaders() {
    readers.clear();
    readers.push_back(std::make_unique<readers::BackgroundReader>());
    readers.push_back(std::make_unique<readers::SoundReader>());
    // The format is looked up when a tileset is read, not here, so GameModel isn't needed yet. An
    // unknown ID gives null.
    readers.push_back(std::make_unique<readers::TilesetReader>([](int32_t id) {
        auto& formats = GameModel::get().autotileFormats;
        auto it = formats.find(id);
        return it != formats.end() ? it->second : nullptr;
    }));
    readers.push_back(std::make_unique<readers::ActorTypeReader>());
    readers.push_back(std::make_unique<readers::SpriteReader>());
    readers.push_back(std::make_unique<readers::FontReader>());
}

// Builds the map from ID to address that loadBehaviorFromQel uses. If two definitions share an ID,
// the later one wins.
void Data::scanBehaviorQel() {
    behaviorLookup.clear();
    behaviorReader = std::make_shared<rq::snippet::QelSnippetDef>(behaviorListQel);
    auto list = behaviorListQel->getRoot().as<qio::QelList>();
    if (!list) return;
    // The static_cast in the loop relies on this test.
    if (list->getType() != rq::snippet::QelSnippetDef::staticType())
        behaviorListQel->malformed(list->getAddress(), "the root is not a list of behaviour definitions");
    int32_t n = list->length();
    for (int32_t i = 0; i < n; ++i) {
        // Taken before getNextObject, which moves the list on to the next element.
        int32_t address = list->getElementAddress();
        auto& def = static_cast<rq::snippet::QelSnippetDef&>(list->getNextObject());
        behaviorLookup[def.getId()] = address;
    }
}

// Indexes resources by ID and by name without building any. What is stored is the element's
// address in the list, because readDynamicUsingPool needs the type code there as well as the
// record.
void Data::scanResourceQel() {
    resourceLookup.clear();
    resourceNameLookup.clear();
    resourceReaderPool = qio::QelDynamicHelper::createObjectPool();
    auto list = resourceListQel->getRoot().as<qio::QelDynamicList>();
    if (!list) return;
    rq::QelResource cursor(resourceListQel);
    rq::QelResource::initializeType();
    const auto* spriteType = rq::actortype::QelSprite::staticType();
    int32_t n = list->length();
    int32_t element = list->getElementAddress();
    for (int32_t i = 0; i < n; ++i, element += list->getElementSize()) {
        const auto* type = resourceListQel->readTypecode(element);
        // The cursor reads ID and name as a QelResource, so a record of any other type has to be
        // caught before it is used.
        auto* composed = dynamic_cast<const ::trelvox::qel::core::ComposedType*>(type);
        if (!composed || !composed->isA(rq::QelResource::staticType()))
            resourceListQel->malformed(element, "element " + std::to_string(i) + " is not a resource record");
        // An element starts with its type code; the record's address follows at offset 4.
        int32_t record = resourceListQel->readInt(element + 4);
        resourceListQel->checkRecord(record, type);
        cursor.setAddress(record);
        int32_t id = cursor.getId();
        std::string name = cursor.getName();
        resourceLookup[id] = element;
        // The prefix keeps a sprite and an actor type of the same name apart: two records named
        // "Hero" are found as "Sprite_Hero" and "Hero".
        resourceNameLookup[type == spriteType ? "Sprite_" + name : name] = id;
    }
}

// Loads by ID, and store then fills both tables, so a later request by either key finds the same
// object.
std::shared_ptr<Resource> Data::loadResourceFromQelByName(const std::string& name) {
    auto it = resourceNameLookup.find(name);
    if (it == resourceNameLookup.end()) {
        TRACE("Resource with name " + name + " doesn't exist.");
        return nullptr;
    }
    return loadResourceFromQel(it->second);
}

// The name key must be formed as in scanResourceQel and releaseUnusedGraphics, or the name
// wouldn't be found and the holders would be miscounted.
void Data::store(const std::shared_ptr<Resource>& resource) {
    resources.set(resource->ID, resource);
    bool sprite = dynamic_cast<models::actor::Sprite*>(resource.get()) != nullptr;
    resourceMap.set(sprite ? "Sprite_" + resource->name : resource->name, resource);
}

// Builds the resource from its record and stores it. Null for an unknown ID or a type that no
// reader accepts; nothing is stored then.
std::shared_ptr<Resource> Data::loadResourceFromQel(int32_t id) {
    auto it = resourceLookup.find(id);
    if (it == resourceLookup.end()) {
        TRACE("Error: resource with id " + std::to_string(id) + " doesn't exist.");
        return nullptr;
    }
    base::Value v = qio::QelDynamicHelper::readDynamicUsingPool(resourceListQel, it->second, resourceReaderPool);
    auto record = v.as<::trelvox::qel::core::QelObject>();
    if (!record) return nullptr;
    auto resource = readResource(record->getQelType()->getName(), *record);
    if (resource) store(resource);
    return resource;
}

// The first reader that accepts the type name is used, so the order in loadReaders matters if two
// accept the same one.
std::shared_ptr<Resource> Data::readResource(const std::string& typeName, ::trelvox::qel::core::QelObject& record) {
    for (auto& reader : readers)
        if (reader->accepts(typeName)) return reader->read(record);
    return nullptr;
}

void Data::loadAllResourcesOfType(const ::trelvox::qel::core::QelType* type) {
    auto list = resourceListQel->getRoot().as<qio::QelDynamicList>();
    if (!list) return;
    rq::QelResource cursor(resourceListQel);
    int32_t n = list->length();
    int32_t element = list->getElementAddress();
    for (int32_t i = 0; i < n; ++i, element += list->getElementSize()) {
        // Compares the exact type, so records of a derived type are passed over.
        if (resourceListQel->readTypecode(element) != type) continue;
        cursor.setAddress(resourceListQel->readInt(element + 4));
        loadResourceFromQel(cursor.getId());
    }
}

std::shared_ptr<models::BehaviorTemplate> Data::loadBehaviorFromQel(int32_t id) {
    auto it = behaviorLookup.find(id);
    if (it == behaviorLookup.end()) return nullptr;
    // One reader object serves all behaviours and is moved to the record wanted, so its contents
    // hold only until the next load.
    behaviorReader->setAddress(it->second);
    return readers::BehaviorReader::readBehavior(*behaviorReader);
}

// The first call loads the actor types from the whole list; later calls just gather them from the
// table.
std::vector<std::shared_ptr<models::actor::ActorType>> Data::getAllActorTypes() {
    if (!actorTypesLoaded) {
        loadAllResourcesOfType(rq::actortype::QelActorType::staticType());
        actorTypesLoaded = true;
    }
    std::vector<std::shared_ptr<models::actor::ActorType>> out;
    for (auto& r : resources.values())
        if (auto t = std::dynamic_pointer_cast<models::actor::ActorType>(r)) out.push_back(t);
    return out;
}

void Data::loadAtlas(int32_t id) {
    TRACE("Load Atlas: " + std::to_string(id));
    auto& atlases = GameModel::get().atlases;
    auto it = atlases.find(id);
    if (it == atlases.end() || it->second->active) return;
    // Set before the loop, so that isAtlasActive already answers true while the members load.
    it->second->active = true;
    // Walks a copy, so a change to the member list during loading can't break the loop.
    for (int32_t member : std::vector<int32_t>(it->second->members)) {
        // The graphics are loaded right here; a mark left behind would make resource load them a
        // second time.
        released_.erase(member);
        if (auto r = resources.get(member)) r->loadGraphics();
    }
}

void Data::unloadAtlas(int32_t id) {
    TRACE("Unload Atlas: " + std::to_string(id));
    auto& atlases = GameModel::get().atlases;
    auto it = atlases.find(id);
    if (it == atlases.end() || !it->second->active) return;
    it->second->active = false;
    for (int32_t member : std::vector<int32_t>(it->second->members)) {
        // The mark stands for graphics let go under an active atlas. From here on loadAtlas brings
        // them back.
        released_.erase(member);
        if (auto r = resources.get(member)) r->unloadGraphics();
    }
}

// Sounds and actor types are skipped, as are members of inactive atlases, whose graphics loadAtlas
// loads when it turns them on.
void Data::reloadScaledResources() {
    for (auto& r : resources.values()) {
        if (!r || dynamic_cast<models::Sound*>(r.get()) || dynamic_cast<models::actor::ActorType*>(r.get())) continue;
        if (r->isAtlasActive()) {
            // The reload also brings back graphics that had been let go, so they no longer count
            // as released.
            released_.erase(r->ID);
            r->reloadGraphics(-1);
        }
    }
}

// After this the next Data::get reads the game files afresh.
void resetGameData() {
    models::Font::resetStatics();
    GameModel::resetStatics();
    models::actor::Animation::resetStatics();
    Data::resetStatics();
}

}  // namespace trelvox::data
