#pragma once

#include <cstdint>

#include "trelvox/base/Value.h"
#include "trelvox/engine/event/EventMaster.h"

namespace trelvox::engine::event {

// A callable tied to one family and one kind of native event.
class NativeListener {
public:
    NativeListener(int32_t metaType, int32_t type, base::Function fn)
        : metaType(metaType), type(type), fn(std::move(fn)) {}

    int32_t metaType;
    int32_t type;
    base::Function fn;

    // Calls fn for every event of its family and kind (an ad event with no
    // argument, the others with the event's text). The length is read at
    // every step: an event added by fn is reached in the same pass.
    void checkEvents(EventMaster& events) const;
};

}  // namespace trelvox::engine::event
