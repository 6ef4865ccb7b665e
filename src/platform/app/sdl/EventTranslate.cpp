/*
 * Turns one SDL event into the platform's own event, or into nothing when the loop has no use for
 * it. It keeps no state: whatever the SDL event lacks, such as the window size for touches or the
 * pointer position for the wheel, is passed in by the caller. Each case fills only the fields its
 * event type uses and leaves the others at their defaults.
 */
#include "platform/app/sdl/EventTranslate.h"

#include <algorithm>

#include "platform/app/KeyCodes.h"

namespace platform::app::sdl {

namespace {

MouseButton buttonFrom(Uint8 b) {
    switch (b) {
        case SDL_BUTTON_LEFT:
            return MouseButton::Left;
        case SDL_BUTTON_MIDDLE:
            return MouseButton::Middle;
        case SDL_BUTTON_RIGHT:
            return MouseButton::Right;
        // Extra buttons, such as the side ones, still produce Down and Up events, but marked None.
        default:
            return MouseButton::None;
    }
}

}  // namespace

// The window size is used only for touches, and the pointer state only for the wheel and for
// buttons other than the left. An empty result means the event is to be ignored.
std::optional<PlatformEvent> translateEvent(const SDL_Event& e, int windowWidth, int windowHeight,
                                            const PointerState& pointer) {
    switch (e.type) {
        // SDL sends SDL_QUIT as well as a window close event when the last window is closed, and
        // both become Close here, so a listener may get Close twice for one click.
        case SDL_QUIT:
            return WindowEvent{WindowEvent::Type::Close, 0, 0};
        case SDL_WINDOWEVENT: {
            WindowEvent w;
            switch (e.window.event) {
                // SDL sends this for every size change, whether made by the user or by the
                // program. SDL_WINDOWEVENT_RESIZED, which comes along with it for outside changes,
                // falls to the default, so one change gives one Resize.
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    w.type = WindowEvent::Type::Resize;
                    w.width = e.window.data1;
                    w.height = e.window.data2;
                    break;
                case SDL_WINDOWEVENT_FOCUS_GAINED:
                    w.type = WindowEvent::Type::FocusIn;
                    break;
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    w.type = WindowEvent::Type::FocusOut;
                    break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    w.type = WindowEvent::Type::Minimize;
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                    w.type = WindowEvent::Type::Restore;
                    break;
                case SDL_WINDOWEVENT_MAXIMIZED:
                    w.type = WindowEvent::Type::Maximize;
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    w.type = WindowEvent::Type::Close;
                    break;
                default:
                    return std::nullopt;
            }
            return w;
        }
        case SDL_MOUSEMOTION: {
            MouseEvent m;
            m.type = MouseEvent::Type::Move;
            m.x = e.motion.x;
            m.y = e.motion.y;
            // A motion event carries its own button state, so this is right for the moment of the
            // move even if the button has changed since.
            m.leftDown = (e.motion.state & SDL_BUTTON_LMASK) != 0;
            return m;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            MouseEvent m;
            m.type = e.type == SDL_MOUSEBUTTONDOWN ? MouseEvent::Type::Down : MouseEvent::Type::Up;
            m.x = e.button.x;
            m.y = e.button.y;
            m.button = buttonFrom(e.button.button);
            m.clickCount = e.button.clicks;
            // The pointer state is read after the queue was drained; for the
            // left button the event itself says what the state became.
            m.leftDown = m.button == MouseButton::Left ? m.type == MouseEvent::Type::Down
                                                       : (pointer.buttons & SDL_BUTTON_LMASK) != 0;
            return m;
        }
        case SDL_MOUSEWHEEL: {
            MouseEvent m;
            m.type = MouseEvent::Type::Wheel;
            // The x and y of a wheel event are scroll amounts, not a position, so the position has
            // to come from the pointer state.
            m.x = pointer.x;
            m.y = pointer.y;
            // With reversed ("natural") scrolling SDL reports the amounts with the opposite sign
            // and sets this flag. Undoing it keeps the sign rule of MouseEvent: a flipped y of -1
            // becomes 1, away from the user.
            double flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0 : 1.0;
            m.deltaX = e.wheel.x * flip;
            m.deltaY = e.wheel.y * flip;
            m.leftDown = (pointer.buttons & SDL_BUTTON_LMASK) != 0;
            return m;
        }
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
            KeyEvent k;
            k.type = e.type == SDL_KEYDOWN ? KeyEvent::Type::Down : KeyEvent::Type::Up;
            // The symbol is kept beside the code because keyCodeFromSdl gives 0 for keys outside
            // the table; those can then still be told apart.
            k.nativeKey = e.key.keysym.sym;
            k.keyCode = keyCodeFromSdl(e.key.keysym.sym);
            // Each KMOD mask used here covers the left and the right key, so either one sets the
            // flag.
            k.shift = (e.key.keysym.mod & KMOD_SHIFT) != 0;
            k.control = (e.key.keysym.mod & KMOD_CTRL) != 0;
            k.alt = (e.key.keysym.mod & KMOD_ALT) != 0;
            k.command = (e.key.keysym.mod & KMOD_GUI) != 0;
            k.repeat = e.key.repeat != 0;
            return k;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            TouchEvent t;
            t.type = e.type == SDL_FINGERDOWN ? TouchEvent::Type::Begin
                     : e.type == SDL_FINGERUP ? TouchEvent::Type::End
                                              : TouchEvent::Type::Move;
            t.id = static_cast<std::int64_t>(e.tfinger.fingerId);
            // SDL gives finger positions as fractions of the window, normally 0 to 1, while
            // TouchEvent wants pixels: 0.5 in a window 640 wide becomes 320.
            t.x = e.tfinger.x * windowWidth;
            t.y = e.tfinger.y * windowHeight;
            t.pressure = e.tfinger.pressure;
            return t;
        }
        case SDL_JOYAXISMOTION: {
            GamepadEvent g;
            g.type = GamepadEvent::Type::AxisMove;
            // In joystick events SDL's which is an instance id, not a device index, so it does not
            // shift when another pad is plugged in or removed.
            g.pad = e.jaxis.which;
            g.index = e.jaxis.axis;
            // The raw range is -32768 to 32767, so dividing by 32767 puts the lowest value just
            // below -1 and the clamp brings it back to -1. A raw 16384 gives about 0.5.
            g.value = std::clamp(e.jaxis.value / 32767.0, -1.0, 1.0);
            return g;
        }
        case SDL_JOYBUTTONDOWN:
        case SDL_JOYBUTTONUP: {
            GamepadEvent g;
            g.type = e.type == SDL_JOYBUTTONDOWN ? GamepadEvent::Type::ButtonDown : GamepadEvent::Type::ButtonUp;
            g.pad = e.jbutton.which;
            g.index = e.jbutton.button;
            return g;
        }
        case SDL_JOYHATMOTION: {
            GamepadEvent g;
            g.type = GamepadEvent::Type::HatMove;
            g.pad = e.jhat.which;
            g.index = e.jhat.hat;
            // SDL's hat bits are the same as ours.
            g.hat = e.jhat.value & 0x0F;
            return g;
        }
        case SDL_JOYBALLMOTION: {
            GamepadEvent g;
            g.type = GamepadEvent::Type::BallMove;
            g.pad = e.jball.which;
            g.index = e.jball.ball;
            // Ball values are movement since the last event, not a position.
            g.dx = e.jball.xrel;
            g.dy = e.jball.yrel;
            return g;
        }
        // Covers device connection events too, so Connected and Disconnected are never produced by
        // this function.
        default:
            return std::nullopt;
    }
}

}  // namespace platform::app::sdl
