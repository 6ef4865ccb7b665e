#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "trelvox/io/qel/QelRecords.h"
#include "trelvox/io/readers/AbstractReader.h"
#include "trelvox/models/BehaviorDefs.h"
#include "trelvox/models/Resource.h"
#include "trelvox/models/ResourceRegistry.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/qel/io/QelReader.h"
#include "trelvox/utils/LazyMap.h"

namespace trelvox::io::data {

// The registry of the game's data files: resources and behaviour definitions
// by id and by name, each built into its model on first request and held.
// Files are read through models::GameAssets. The registry that get() builds
// is the models' way to the resources (models::ResourceRegistry).
class Data final : public models::ResourceRegistry {
public:
    static constexpr const char* GAME_FILE = "assets/data/game.qel";
    static constexpr const char* SCENES_FILE = "assets/data/scenes.qel";
    static constexpr const char* RESOURCES_FILE = "assets/data/resources.qel";
    static constexpr const char* BEHAVIORS_FILE = "assets/data/behaviors.qel";

    // The registry; the first call builds it. A failed build throws and
    // leaves no registry, so the next call tries again.
    static Data& get();
    static bool exists() { return instance_ != nullptr; }
    static void resetStatics();

    std::vector<std::unique_ptr<readers::AbstractReader>> readers;
    std::shared_ptr<::trelvox::qel::io::QelReader> gameQel;
    std::shared_ptr<::trelvox::qel::io::QelReader> resourceListQel;
    std::shared_ptr<::trelvox::qel::io::QelReader> sceneListQel;
    std::shared_ptr<::trelvox::qel::io::QelReader> behaviorListQel;
    utils::LazyIntMap<std::shared_ptr<models::Resource>> resources;
    utils::LazyStringMap<std::shared_ptr<models::Resource>> resourceMap;
    utils::LazyIntMap<std::shared_ptr<models::BehaviorTemplate>> behaviors;
    std::map<int32_t, int32_t> resourceLookup;
    std::unordered_map<std::string, int32_t> resourceNameLookup;
    std::map<int32_t, int32_t> behaviorLookup;
    std::shared_ptr<::trelvox::io::qel::snippet::QelSnippetDef> behaviorReader;
    ::trelvox::qel::io::QelObjectPool resourceReaderPool;
    bool actorTypesLoaded = false;

    // Throws when game.qel cannot be had.
    Data();
    ~Data() override;
    Data(const Data&) = delete;
    Data& operator=(const Data&) = delete;

    // models::ResourceRegistry: resources.get(id), and the game model's atlas.
    std::shared_ptr<models::Resource> resource(int32_t id) override;
    bool isAtlasActive(int32_t atlasID) const override;

    void loadAll();
    void loadReaders();
    void scanBehaviorQel();
    void scanResourceQel();
    std::shared_ptr<models::Resource> loadResourceFromQelByName(const std::string& name);
    std::shared_ptr<models::Resource> loadResourceFromQel(int32_t id);
    void loadAllResourcesOfType(const ::trelvox::qel::core::QelType* type);
    std::shared_ptr<models::BehaviorTemplate> loadBehaviorFromQel(int32_t id);
    std::shared_ptr<models::Resource> readResource(const std::string& typeName,
                                                   ::trelvox::qel::core::QelObject& record);
    std::vector<std::shared_ptr<models::actor::ActorType>> getAllActorTypes();
    void loadAtlas(int32_t id);
    void unloadAtlas(int32_t id);
    void reloadScaledResources();

private:
    // Reads the file unless its bytes are given.
    std::shared_ptr<::trelvox::qel::io::QelReader> open(const char* path, bool initStringList,
                                                        std::optional<std::vector<std::uint8_t>> bytes = std::nullopt);
    void store(const std::shared_ptr<models::Resource>& resource);

    // The game file as the construction read it, until loadAll takes it.
    std::optional<std::vector<std::uint8_t>> gameBytes_;
    static inline std::unique_ptr<Data> instance_;
};

// Drops the registry and the game model, and puts the statics of the models
// made from them (the default font, the shared animation timers) back to their
// start, in the order a whole-game reload resets them: the default font, the
// game model, the animation timers, the registry. The next Data::get() reads
// the data files again.
void resetGameData();

}  // namespace trelvox::io::data
