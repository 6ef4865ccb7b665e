#pragma once

#include "trelvox/models/GameAssets.h"

namespace trelvox::testing {

// Changes the settings loading reads: `edit` changes a copy of the current ones.
template <class F>
void editLoadSettings(F&& edit) {
    models::LoadSettings s = models::LoadSettings::current();
    edit(s);
    models::LoadSettings::use(s);
}

// Back to the defaults.
inline void resetLoadSettings() { models::LoadSettings::use({}); }

}  // namespace trelvox::testing
