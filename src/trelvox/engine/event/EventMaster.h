#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "trelvox/engine/event/TrelvoxEvent.h"

namespace trelvox::engine::event {

class NativeListener;

// The pending native events, one list per listener family. A platform
// service may post from any thread; its events reach the listeners only on
// the main loop, in `deliver`.
class EventMaster {
public:
    static constexpr int32_t TYPE_ADS = 1;
    static constexpr int32_t TYPE_GAMECENTER = 3;
    static constexpr int32_t TYPE_KEYBOARD = 4;

    EventMaster();

    std::map<int32_t, std::vector<TrelvoxEvent>> eventTable;

    void addAdEvent(TrelvoxEvent e) { eventTable[TYPE_ADS].push_back(std::move(e)); }
    void addGameCenterEvent(TrelvoxEvent e) { eventTable[TYPE_GAMECENTER].push_back(std::move(e)); }
    void addKeyboardEvent(TrelvoxEvent e) { eventTable[TYPE_KEYBOARD].push_back(std::move(e)); }
    // Empties every family's list; the lists stay.
    void clear();
    // Also drops what was posted and not yet delivered.
    void reset();

    // Safe from any thread: the event waits for the next delivery.
    void post(int32_t family, TrelvoxEvent e);
    // On the main loop: the posted events join their lists, every listener
    // checks them, and the lists are emptied. False when nothing was pending.
    bool deliver(const std::vector<std::shared_ptr<NativeListener>>& listeners);

private:
    std::mutex inboxLock_;
    std::vector<std::pair<int32_t, TrelvoxEvent>> inbox_;
};

}  // namespace trelvox::engine::event
