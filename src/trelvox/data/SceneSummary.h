#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "trelvox/data/Scene.h"

namespace trelvox::data {

// Loads scene `sceneID` of the game folder through the data registry and the
// scene model and describes it (layers, tile layers, actors with their types
// and behaviours, regions, joints, terrain). Errors of the data are thrown
// as they come. Replaces the registry's asset source and drops any registry
// and game model built before.
std::string loadSceneSummary(const std::filesystem::path& gameFolder, int32_t sceneID);
// The same with the asset source already installed.
std::string loadSceneSummary(int32_t sceneID);
// The text form of a loaded scene, one item a line.
std::string describeScene(const Scene& scene);

}  // namespace trelvox::data
