#pragma once

#include "trelvox/models/actor/Group.h"

namespace trelvox::engine {

// The scene's run-time groups are the model's: regions and terrain pieces,
// which are no actors here, join them too.
using Group = models::actor::Group;

}  // namespace trelvox::engine
