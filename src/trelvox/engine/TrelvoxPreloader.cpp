#include "trelvox/engine/TrelvoxPreloader.h"

namespace trelvox::engine {

std::shared_ptr<TrelvoxPreloader> TrelvoxPreloader::create(platform::display::DisplayObjectContainer& rootDisplay) {
    auto p = std::make_shared<TrelvoxPreloader>();
    p->rootDisplay_ = &rootDisplay;
    rootDisplay.addChild(p);
    return p;
}

void TrelvoxPreloader::onUpdate(int loaded, int total) {
    bytesLoaded = loaded;
    bytesTotal = total;
    dispatchEvent("progress");
}

void TrelvoxPreloader::onLoaded() {
    dispatchEvent("complete");
    ready = true;
    if (!adPlaying) unload();
}

void TrelvoxPreloader::adFinished() {
    adPlaying = false;
    if (ready) unload();
}

void TrelvoxPreloader::unload() {
    // A second adFinished() after completion would otherwise build a second Engine.
    if (unloaded_) return;
    unloaded_ = true;
    auto keep = shared_from_this();  // a listener may drop the last reference
    if (rootDisplay_ && parent() == rootDisplay_) rootDisplay_->removeChild(this);
    // Keyboard focus is the input area's; nothing holds it yet.
    auto listeners = onComplete;
    for (auto& f : listeners)
        if (f) f();
}

}  // namespace trelvox::engine
