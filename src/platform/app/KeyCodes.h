#pragma once

#include <cstdint>

namespace platform::app {

// The KeyEvent code of an SDL key symbol; 0 when it has none.
int keyCodeFromSdl(std::int32_t sdlKey);

}  // namespace platform::app
