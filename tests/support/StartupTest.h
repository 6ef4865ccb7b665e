#pragma once

// Tests of the process start-up, each run on a game folder of its own (dir_,
// with an empty "config" folder) under the build's configuration flags; what
// a run leaves behind (the application, the configuration, tracing) is put
// back after each.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "trelvox/base/Trace.h"
#include "trelvox/engine/ApplicationMain.h"
#include "trelvox/engine/Config.h"

namespace trelvox::testing {

class StartupTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = engine::Config::defines;
        engine::Config::defines = engine::Config::buildDefines();
        engine::Config::reset();
        dir_ = std::filesystem::temp_directory_path() /
               ("trelvox-start-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_ / "config");
    }
    void TearDown() override {
        engine::ApplicationMain::shutdown();
        engine::Config::textSource = nullptr;
        engine::Config::defines = saved_;
        engine::Config::reset();
        base::setTraceEnabled(true);
        std::filesystem::remove_all(dir_);
    }
    void writeConfig(const std::string& text) { std::ofstream(dir_ / "config" / "game-config.json") << text; }

    std::map<std::string, std::string> saved_;
    std::filesystem::path dir_;
};

}  // namespace trelvox::testing
