/*
 * Turns sizes in scene units into screen pixels, computed anew on each call: at scale 1.5 a width
 * of 321 gives 481.5 and is returned as 481.
 */
#include "trelvox/models/ViewSettings.h"

#include "trelvox/base/Value.h"

namespace trelvox::models {

int32_t ViewSettings::scaledScreenWidth() const { return base::truncateToInt(screenWidth * scale); }
int32_t ViewSettings::scaledScreenHeight() const { return base::truncateToInt(screenHeight * scale); }
int32_t ViewSettings::scaledSceneWidth() const { return base::truncateToInt(sceneWidth * scale); }
int32_t ViewSettings::scaledSceneHeight() const { return base::truncateToInt(sceneHeight * scale); }

}  // namespace trelvox::models
