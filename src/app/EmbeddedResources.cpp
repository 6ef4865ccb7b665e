#include "app/EmbeddedResources.h"

namespace app {

// One function per embedded file, generated at build time by EmbedText.cmake.
void embedGameConfig();

void registerEmbeddedResources() { embedGameConfig(); }

}  // namespace app
