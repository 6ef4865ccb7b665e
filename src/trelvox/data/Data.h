#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "trelvox/records/QelRecords.h"
#include "trelvox/readers/AbstractReader.h"
#include "trelvox/models/BehaviorDefs.h"
#include "trelvox/models/Resource.h"
#include "trelvox/models/ResourceRegistry.h"
#include "trelvox/models/actor/ActorType.h"
#include "trelvox/qel/io/QelReader.h"
#include "trelvox/utils/LazyMap.h"

namespace trelvox::data {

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
    std::shared_ptr<::trelvox::records::snippet::QelSnippetDef> behaviorReader;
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

    // What the frames of scenes hold: the pixels of sprites and backgrounds
    // that no scene asked for lately are let go, and read again (by
    // resource()) when one does. A background stays while the scene that
    // asked for it is shown (the next scene's are decoded while it leaves);
    // a sprite, whose actors scripts make as they go, and often the same
    // ones again a few scenes on, while one of the last four asked for it.
    // A sprite of kLargeSpriteBytes or more (a panel, a page of help: shown
    // by one scene, and on its list of images to decode ahead) is kept as a
    // background is, so that a few of them do not outweigh the scene shown.
    static constexpr std::uint64_t kBackgroundScenes = 1, kSpriteScenes = 4;
    static constexpr std::uint64_t kLargeSpriteBytes = std::uint64_t(1) << 20;
    //
    // A scene starts to load; `shows`, the resources its start is known to
    // show (SceneImages::shows), count as asked for by it already, so that a
    // release before its load keeps them.
    void beginScene(const std::vector<int32_t>& shows = {});
    // The scene has loaded: the images of sprites and backgrounds that no
    // scene asked for lately, and that nothing but the registry holds, are
    // let go. Gives how many resources let go. `sceneBoundOnly`: only the
    // backgrounds and large sprites, as a scene starts; small sprites, which
    // its load may still ask for, wait for the release after it.
    int releaseUnusedGraphics(bool sceneBoundOnly = false);
    // Whether the resource's graphics were let go, to be read on its next request.
    bool isReleased(int32_t id) const { return released_.count(id) != 0; }
    // The images a scene shows, as far as its data tells, in the paths
    // GameAssets reads, leaving out those of resources whose graphics are
    // loaded. `first`, what its start shows: the frames of its backgrounds,
    // the animations of the actors placed in it, and the images of the actor
    // types and fonts that its behaviours and its actors' behaviours name
    // (and the sounds they name).
    // `later`, what its scripts may bring up as it runs: the resources their
    // classes ask for by number (`uses`, by the class's full name), and the
    // images of what the behaviours of every actor type met name and use, as
    // far as that reaches. Read from the data alone: no resource is made.
    // Empty for a scene the game lacks.
    // `streams`: the streamed sounds among all of those.
    // `large`, those of `first` that go with their scene when it is left
    // (backgrounds, sprites of kLargeSpriteBytes or more), with the bytes of
    // their pixels. `shows`: the backgrounds and sprites of `first`, loaded
    // or not.
    struct SceneImages {
        std::vector<std::string> first, later;
        std::vector<std::pair<std::string, std::uint64_t>> large;
        std::vector<int32_t> streams, shows;
    };
    using ClassUses = std::function<std::vector<int>(const std::string& classname)>;
    SceneImages sceneImages(int32_t sceneID, const ClassUses& uses = {});
    // The bytes of the loaded backgrounds and large sprites that a scene
    // showing `shows` does not show: what its start lets go.
    std::uint64_t bytesLetGoFor(const std::vector<int32_t>& shows);

private:
    // Reads the file unless its bytes are given.
    std::shared_ptr<::trelvox::qel::io::QelReader> open(const char* path, bool initStringList,
                                                        std::optional<std::vector<std::uint8_t>> bytes = std::nullopt);
    void store(const std::shared_ptr<models::Resource>& resource);

    // The game file as the construction read it, until loadAll takes it.
    std::optional<std::vector<std::uint8_t>> gameBytes_;
    // The record of a resource, or null when the data holds none of that id.
    std::shared_ptr<::trelvox::qel::core::QelObject> recordOf(int32_t id);
    // The image paths of a resource that shows images, from its record.
    // For what a scene may show (`mayShow`), held for it until it ends
    // whether it shows them or not: no fonts, which are kept once made, and
    // no sprite with an image heavier than kMayShowImageBytes.
    // Its large images go to `large` when that is given, and the background
    // or sprite it comes to, to `shows`.
    void imagesOfRecord(int32_t id, std::vector<std::string>& out, bool mayShow = false,
                        std::vector<std::pair<std::string, std::uint64_t>>* large = nullptr,
                        std::vector<int32_t>* shows = nullptr);
    // Whether a resource's graphics go with the scene that last showed them.
    static bool goesWithItsScene(const models::Resource& r);
    static constexpr std::uint64_t kMayShowImageBytes = 512 << 10;
    // Scene loads so far, and the one in which each resource was last asked for.
    std::uint64_t scene_ = 0;
    std::unordered_map<int32_t, std::uint64_t> lastAsked_;
    std::set<int32_t> released_;
    static inline std::unique_ptr<Data> instance_;
};

// Drops the registry and the game model, and puts the statics of the models
// made from them (the default font, the shared animation timers) back to their
// start, in the order a whole-game reload resets them: the default font, the
// game model, the animation timers, the registry. The next Data::get() reads
// the data files again.
void resetGameData();

}  // namespace trelvox::data
