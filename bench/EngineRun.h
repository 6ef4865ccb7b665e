/*
 * Start-up runs through process-wide state: the constructor sets the asset source, Config and
 * engineServices, then has Universal start the game, and engine() hands out what it started. The
 * destructor clears those same statics, so two runs must not overlap: the first to end would empty
 * what the other still uses. The stage and clock are borrowed and must outlive the run.
 */
#pragma once

// An engine on a stage, running a compiled game held in memory, with traces
// off; the stage and the process's statics are left as they were found. A
// benchmark that runs the game's scripts registers them first.

#include <memory>

#include "compiler/Compiler.h"
#include "platform/assets/AssetSource.h"
#include "platform/display/Stage.h"
#include "platform/system/Clock.h"
#include "platform/system/Random.h"
#include "trelvox/base/Trace.h"
#include "trelvox/engine/BehaviorPort.h"
#include "trelvox/engine/Config.h"
#include "trelvox/engine/Engine.h"
#include "trelvox/engine/Universal.h"
#include "trelvox/data/Data.h"
#include "trelvox/models/GameAssets.h"

namespace bench {

class EngineRun {
public:
    EngineRun(platform::display::Stage& stage, const platform::system::Clock& clock, const compiler::GameFiles& files) {
        using trelvox::engine::Config;
        using trelvox::engine::Universal;
        trelvox::base::setTraceEnabled(false);
        auto assets = std::make_shared<platform::assets::MemoryAssetSource>();
        for (const auto& [path, bytes] : files) assets->put(path, bytes);
        trelvox::models::GameAssets::setSource(assets);
        Config::reset();
        // Matches the benchmarks' compiled games, which are 640 x 480 and hold 1x images only.
        Config::loadFromString(R"({"stageWidth":640,"stageHeight":480,"gameScale":1,"scales":["1x"]})");
        universal_ = std::make_shared<Universal>();
        stage.addChild(universal_);
        Universal::engineServices = {&clock, &random_, "opengl", true};
        universal_->preloaderComplete();
    }
    ~EngineRun() {
        using trelvox::engine::Engine;
        trelvox::engine::ScriptState::forgetLastCreated();
        Engine::resetStatics();
        // Drops the pointers to the caller's clock and to random_, which dies with this object.
        trelvox::engine::Universal::engineServices = {};
        // universal_ still owns the object here, so it outlives its removal from the stage.
        if (universal_->parent()) universal_->parent()->removeChild(universal_.get());
        universal_.reset();
        trelvox::data::resetGameData();
        trelvox::models::GameAssets::setSource(nullptr);
        trelvox::engine::Config::reset();
        // A later run that needs scripts must have its factory installed again first.
        Engine::behaviorFactory = nullptr;
        trelvox::base::setTraceEnabled(true);
    }
    // engineServices holds the address of random_, which a copy would not share.
    EngineRun(const EngineRun&) = delete;
    EngineRun& operator=(const EngineRun&) = delete;

    trelvox::engine::Engine& engine() { return *universal_->engine(); }

private:
    platform::system::Random random_{3};
    std::shared_ptr<trelvox::engine::Universal> universal_;
};

}  // namespace bench
