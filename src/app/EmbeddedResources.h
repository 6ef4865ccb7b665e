#pragma once

namespace app {

// Registers the texts built into the executable (the game configuration) so
// that Utils::getConfigText finds them by path. Called once, before start-up.
void registerEmbeddedResources();

}  // namespace app
