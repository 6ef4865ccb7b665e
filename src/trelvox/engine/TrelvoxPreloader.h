#pragma once

#include <functional>
#include <vector>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Sprite.h"

namespace trelvox::engine {

// Stands between the platform's asset loading and the root sprite: passes the
// progress on and, once loading is done and no advertisement holds it back,
// leaves the display list and fires onComplete. Draws nothing of its own.
class TrelvoxPreloader : public platform::display::Sprite {
public:
    // Fired once when the preloader is done.
    std::vector<std::function<void()>> onComplete;
    bool adPlaying = false;
    bool ready = false;
    // The last progress the platform reported.
    int bytesLoaded = 0;
    int bytesTotal = 0;

    // Adds itself as a child of the root display object.
    static std::shared_ptr<TrelvoxPreloader> create(platform::display::DisplayObjectContainer& rootDisplay);

    void onUpdate(int loaded, int total);
    void onLoaded();
    void adFinished();
    void unload();

private:
    platform::display::DisplayObjectContainer* rootDisplay_ = nullptr;
    bool unloaded_ = false;
};

}  // namespace trelvox::engine
