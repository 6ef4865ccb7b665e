#pragma once

#include <SDL.h>

#include <cstdint>
#include <optional>

#include "platform/app/Events.h"

namespace platform::app::sdl {

// What the pointer is doing at the time of an event, for the event kinds
// that do not carry it themselves (button presses, wheel).
struct PointerState {
    int x = 0;
    int y = 0;
    std::uint32_t buttons = 0;  // SDL button mask
};

// Our event for one SDL event, or nothing for events we do not forward.
// Pads being added and removed need the device and are handled by the
// backend, not here.
std::optional<PlatformEvent> translateEvent(const SDL_Event& e, int windowWidth, int windowHeight,
                                            const PointerState& pointer);

}  // namespace platform::app::sdl
