// The engine's browser and web requests, made when first asked for.
#include "trelvox/engine/Engine.h"

namespace trelvox::engine {

platform::system::UrlOpener& Engine::urlOpener() {
    // Only the application hands links to the system; an engine given no
    // opener (a test's, a benchmark's) keeps them.
    if (!services_.urlOpener) services_.urlOpener = std::make_shared<platform::system::RecordingUrlOpener>();
    return *services_.urlOpener;
}

platform::net::HttpClient& Engine::http() {
    if (!services_.http) services_.http = std::make_shared<platform::net::HttpClient>();
    return *services_.http;
}

}  // namespace trelvox::engine
