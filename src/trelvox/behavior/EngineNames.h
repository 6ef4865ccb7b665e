#pragma once

namespace trelvox::engine {
class Engine;
}

namespace trelvox::behavior {

// Inside a script class the static `engine` hides the engine's namespace:
// the behaviour library names it by this alias.
namespace eng = ::trelvox::engine;
using eng::Engine;

}  // namespace trelvox::behavior
