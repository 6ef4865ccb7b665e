/*
 * Collects native events by family and hands them to listeners on the main loop. post only appends
 * to a locked inbox; deliver moves the inbox into eventTable, lets the listeners scan their
 * family's list and empties the lists. eventTable has no lock of its own, so other threads must go
 * through post.
 */
#include "trelvox/engine/event/EventMaster.h"

#include "trelvox/engine/event/NativeListener.h"

namespace trelvox::engine::event {

EventMaster::EventMaster() {
    for (int32_t family : {TYPE_ADS, TYPE_GAMECENTER, TYPE_KEYBOARD}) eventTable[family];
}

void EventMaster::clear() {
    for (auto& [family, list] : eventTable) list.clear();
}

void EventMaster::reset() {
    clear();
    std::lock_guard<std::mutex> hold(inboxLock_);
    inbox_.clear();
}

void EventMaster::post(int32_t family, TrelvoxEvent e) {
    std::lock_guard<std::mutex> hold(inboxLock_);
    inbox_.emplace_back(family, std::move(e));
}

bool EventMaster::deliver(const std::vector<std::shared_ptr<NativeListener>>& listeners) {
    std::vector<std::pair<int32_t, TrelvoxEvent>> posted;
    {
        std::lock_guard<std::mutex> hold(inboxLock_);
        // The swap keeps the lock short and releases it before any callable runs, so a callable
        // may itself call post; that event waits for the next delivery.
        posted.swap(inbox_);
    }
    bool any = false;
    for (auto& [family, e] : posted) eventTable[family].push_back(std::move(e));
    for (auto& [family, list] : eventTable) any = any || !list.empty();
    if (!any) return false;
    // A copy: a callable may register or drop listeners.
    const auto walk = listeners;
    for (const auto& l : walk)
        if (l) l->checkEvents(*this);
    clear();
    return true;
}

void NativeListener::checkEvents(EventMaster& events) const {
    auto it = events.eventTable.find(metaType);
    if (it == events.eventTable.end() || !fn) return;
    // An index stays usable when fn appends to this list and the vector reallocates, where an
    // iterator would not.
    for (std::size_t i = 0; i < it->second.size(); ++i) {
        if (it->second[i].type != type) continue;
        if (metaType == EventMaster::TYPE_ADS)
            fn({});
        else
            fn({base::Value(std::string(it->second[i].data1))});
    }
}

}  // namespace trelvox::engine::event
