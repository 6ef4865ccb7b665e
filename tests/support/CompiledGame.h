#pragma once

// The game folder the build writes (build/<build>/game), as the engine reads
// it, for the lints of the game's data and for whole plays of its scenes:
//
//   CompiledGame game;                        // installed as the assets, at 1x
//   auto scene = game.scene(80);              // loaded
//   Value title = game.value(scene->behaviorValues, "Board_LevelManager", "Titre_EN");
//   auto font = game.font(439);               // its glyphs
//   EXPECT_TRUE(font->containsCharacter(U'\u00e9'));
//
//   GameRun run(80, /*seed*/ 7);              // an engine with the game's scripts on scene 80
//   run.clickAt(597, 237);
//   run.wait(500);                            // in 10 ms steps
//
// A GameRun installs the folder itself; do not hold a CompiledGame beside one.

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "game/Scripts.h"
#include "platform/assets/AssetSource.h"
#include "platform/display/BitmapData.h"
#include "platform/display/InputEvents.h"
#include "platform/storage/SaveStore.h"
#include "support/EngineHarness.h"
#include "support/TempFolder.h"
#include "trelvox/behavior/BehaviorFactory.h"
#include "trelvox/behavior/ClassRegistry.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/graphics/fonts/BitmapFont.h"
#include "trelvox/data/Data.h"
#include "trelvox/data/GameModel.h"
#include "trelvox/data/Scene.h"
#include "trelvox/models/BehaviorDefs.h"
#include "trelvox/models/GameAssets.h"
#include "trelvox/models/Font.h"
#include "trelvox/utils/SharedObject.h"
#include "trelvox/utils/Utils.h"

namespace game::testing {

#ifdef TRELVOX_GAME_FOLDER
inline const char* kGameFolder = TRELVOX_GAME_FOLDER;
#endif

class CompiledGame {
public:
    explicit CompiledGame(std::filesystem::path folder = kGameFolder) : folder_(std::move(folder)) {
        trelvox::models::LoadSettings settings;
        settings.imgBase = "1x";
        trelvox::models::LoadSettings::use(settings);
        trelvox::models::GameAssets::setSource(std::make_shared<platform::assets::FileAssetSource>(folder_));
        trelvox::data::GameModel::get().loadScenes();
    }
    ~CompiledGame() {
        trelvox::data::resetGameData();
        trelvox::models::GameAssets::setSource(nullptr);
        trelvox::models::LoadSettings::use({});
    }
    CompiledGame(const CompiledGame&) = delete;
    CompiledGame& operator=(const CompiledGame&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    trelvox::data::Data& data() const { return trelvox::data::Data::get(); }
    trelvox::data::GameModel& model() const { return trelvox::data::GameModel::get(); }

    // The scene of that id, loaded; none when the game has none.
    std::shared_ptr<trelvox::data::Scene> scene(int id) const {
        auto it = model().scenes.find(id);
        if (it == model().scenes.end()) return nullptr;
        if (!it->second->isLoaded()) it->second->load();
        return it->second;
    }

    // The behaviour definition of that name; none when the game has none.
    std::shared_ptr<trelvox::models::BehaviorTemplate> behavior(const std::string& name) const {
        for (const auto& [id, address] : data().behaviorLookup)
            if (auto def = data().behaviors.get(id); def && def->name == name) return def;
        return nullptr;
    }
    // Whether the behaviours of a scene, actor type or placement hold the
    // named one.
    bool has(const trelvox::models::BehaviorMapRef& values, const std::string& name) const {
        auto def = behavior(name);
        return def && values && values->find(std::to_string(def->ID));
    }
    // The value they give the named attribute of the named behaviour: none
    // when they give it none (the definition's default then holds).
    trelvox::base::Value value(const trelvox::models::BehaviorMapRef& values, const std::string& name,
                               const std::string& attribute) const {
        auto def = behavior(name);
        if (!def || !values) return {};
        auto instance = values->find(std::to_string(def->ID));
        if (!instance) return {};
        for (const auto& [key, a] : def->attributes)
            if (a->fullName == attribute || a->fieldName == attribute) {
                return (*instance)->values->get(std::to_string(a->ID));
            }
        return {};
    }
    // The value in force: the one given, else the definition's default.
    trelvox::base::Value valueOrDefault(const trelvox::models::BehaviorMapRef& values, const std::string& name,
                                        const std::string& attribute) const {
        trelvox::base::Value v = value(values, name, attribute);
        if (!v.isNull()) return v;
        if (auto def = behavior(name))
            for (const auto& [key, a] : def->attributes)
                if (a->fullName == attribute || a->fieldName == attribute) return a->value;
        return {};
    }

    // A bitmap font of the game at 1x, read from its descriptor and page;
    // none when the game has no such font.
    std::shared_ptr<trelvox::engine::graphics::fonts::BitmapFont> font(int id) const {
        const std::string base = "assets/graphics/1x/font-" + std::to_string(id);
        auto fnt = bytes(base + ".fnt");
        auto png = bytes(base + ".png");
        if (fnt.empty() || png.empty()) return nullptr;
        pugi::xml_document doc;
        if (!doc.load_buffer(fnt.data(), fnt.size())) return nullptr;
        auto page = platform::display::BitmapData::decodePng(png, base + ".png");
        if (!page) return nullptr;
        auto f = std::make_shared<trelvox::engine::graphics::fonts::BitmapFont>();
        f->loadAngelCode(page, doc);
        return f;
    }

    // The characters of a text as the game stores it ("~x" escapes read as
    // their characters).
    static std::u32string characters(const std::string& stored) {
        std::u32string out;
        for (std::size_t i = 0; i < stored.size();) out += trelvox::engine::graphics::fonts::nextCharacter(stored, i);
        return out;
    }

private:
    std::vector<std::uint8_t> bytes(const std::string& path) const {
        std::ifstream in(folder_ / path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    std::filesystem::path folder_;
};

// An engine with the game's scripts, started on one scene of the compiled
// game with its own configuration, and driven in frames of one 10 ms step.
class GameRun {
public:
    GameRun(int sceneID, std::uint64_t seed, std::filesystem::path folder = kGameFolder)
        : harness(config(folder, sceneID), 640, 480) {
        game::registerScripts(trelvox::behavior::ClassRegistry::scripts());
        trelvox::behavior::install();
        trelvox::models::LoadSettings settings;
        settings.imgBase = "1x";
        trelvox::models::LoadSettings::use(settings);
        trelvox::models::GameAssets::setSource(std::make_shared<platform::assets::FileAssetSource>(folder));
        // The game saves its progress at the end of a board: into a folder of the run's.
        trelvox::utils::Utils::setSharedObjectStore(
            std::make_shared<trelvox::utils::SharedObjectStore>(platform::storage::SaveStore(saves.path())));
        harness.random.seed(seed);
        engine = &harness.start();
        tick(0);
    }
    ~GameRun() {
        harness.stop();
        trelvox::utils::Utils::setSharedObjectStore(nullptr);
        trelvox::engine::Engine::behaviorFactory = nullptr;
        trelvox::data::resetGameData();
        trelvox::models::GameAssets::setSource(nullptr);
        trelvox::models::LoadSettings::use({});
    }
    GameRun(const GameRun&) = delete;
    GameRun& operator=(const GameRun&) = delete;

    // Frames of one step each.
    void wait(int millis) {
        for (int t = 0; t < millis; t += 10) tick(10);
    }
    // The pointer moves there, then a press and a release, a frame each.
    void clickAt(double x, double y) {
        mouse("mouseMove", x, y, false);
        wait(10);
        mouse("mouseDown", x, y, true);
        wait(10);
        mouse("mouseUp", x, y, false);
        wait(10);
    }

    trelvox::testing::TempFolder saves{"trelvox-saves"};
    trelvox::testing::EngineHarness harness;
    trelvox::engine::Engine* engine = nullptr;

private:
    static std::string config(const std::filesystem::path& folder, int sceneID) {
        std::ifstream in(folder / "config" / "game-config.json");
        nlohmann::json c = nlohmann::json::parse(in);
        c["initSceneID"] = sceneID;
        return c.dump();
    }
    void tick(double millis) {
        // One step a frame: a little over 10 ms, as the engine needs more than a step.
        harness.frame(first_ ? millis + 1 : millis);
        first_ = false;
    }
    void mouse(const std::string& type, double x, double y, bool down) { harness.mouse(type, x, y, down); }
    bool first_ = true;
};

}  // namespace game::testing
