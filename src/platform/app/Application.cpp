/*
 * Drives the program frame by frame: step gathers events, delivers them, advances the sound,
 * broadcasts "enterFrame", then draws and presents the stage. Input goes through deliver, which
 * updates window and gamepad state before listeners hear of it. Drawing goes into a kept surface;
 * when passes have a boundary on the stage, what lies from the boundary on goes into a second
 * surface, and the backend combines the two. Flags set by drawFrame tell presentFrame and
 * lastFrame which path the frame took, so drawing must come before presenting.
 */
#include "platform/app/Application.h"

#include <algorithm>
#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/InputEvents.h"

namespace platform::app {

// The stage takes its size from the backend's window, so backend_ must stay declared before
// stage_. A frame rate of zero or less becomes 65.
Application::Application(std::unique_ptr<Backend> backend, const WindowConfig& config)
    : backend_(std::move(backend)),
      stage_(std::make_shared<display::Stage>(backend_->window().width(), backend_->window().height())),
      frameRate_(config.frameRate > 0 ? config.frameRate : 65) {
    stage_->setFrameRate(frameRate_);
    stage_->setColor(config.background);
}

Application::~Application() {
    // Listeners may hold sounds; stop them before the mixer goes.
    backend_->mixer().stopAll();
}

void Application::quit(int status) {
    // The first request fixes the status: after quit(3), a window close calling quit(0) still
    // exits with 3.
    if (!quit_) status_ = status;
    quit_ = true;
}

void Application::inject(const PlatformEvent& event) { pending_.push_back(event); }

// Events for the same frame keep the order in which they were scheduled, as a multimap inserts
// equal keys at the end of their range.
void Application::injectAt(std::int64_t frame, const PlatformEvent& event) { scheduled_.emplace(frame, event); }

void Application::deliver(const PlatformEvent& event) {
    if (const auto* w = std::get_if<WindowEvent>(&event)) {
        switch (w->type) {
            case WindowEvent::Type::Resize:
                stage_->setStageSize(std::max(0, w->width), std::max(0, w->height));
                break;
            case WindowEvent::Type::FocusIn:
                // focused_ starts true and filters repeats, so a FocusIn at startup dispatches
                // nothing and two FocusOut in a row give one "deactivate".
                if (!focused_) {
                    focused_ = true;
                    stage_->dispatchEvent("activate");
                }
                break;
            case WindowEvent::Type::FocusOut:
                if (focused_) {
                    focused_ = false;
                    stage_->dispatchEvent("deactivate");
                }
                break;
            case WindowEvent::Type::Close:
                quit(0);
                break;
            default:
                break;
        }
    }
    // The map changes before any signal goes out: a listener for Connected finds the pad in
    // gamepads(), and one for Disconnected no longer does.
    if (const auto* g = std::get_if<GamepadEvent>(&event)) {
        if (g->type == GamepadEvent::Type::Connected)
            gamepads_[g->pad] = {g->name, g->axisCount};
        else if (g->type == GamepadEvent::Type::Disconnected)
            gamepads_.erase(g->pad);
    }
    // Stage listeners hear the event first, then onEvent, then the signal of its own type.
    dispatchOnStage(event);
    onEvent.emit(event);
    std::visit(
        [this](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, MouseEvent>)
                onMouse.emit(e);
            else if constexpr (std::is_same_v<T, KeyEvent>)
                onKey.emit(e);
            else if constexpr (std::is_same_v<T, TouchEvent>)
                onTouch.emit(e);
            else if constexpr (std::is_same_v<T, GamepadEvent>)
                onGamepad.emit(e);
            else
                onWindow.emit(e);
        },
        event);
}

namespace {

// Moves and wheel turns are named whatever the button; a button other than left, right or middle
// gives nullptr, which the caller takes as nothing to dispatch.
const char* mouseType(const MouseEvent& m) {
    const bool down = m.type == MouseEvent::Type::Down;
    switch (m.type) {
        case MouseEvent::Type::Move:
            return "mouseMove";
        case MouseEvent::Type::Wheel:
            return "mouseWheel";
        default:
            break;
    }
    switch (m.button) {
        case MouseButton::Left:
            return down ? "mouseDown" : "mouseUp";
        case MouseButton::Right:
            return down ? "rightMouseDown" : "rightMouseUp";
        case MouseButton::Middle:
            return down ? "middleMouseDown" : "middleMouseUp";
        default:
            return nullptr;
    }
}

// The topmost mouse-enabled child of the stage whose drawn extent holds the point.
display::DisplayObjectPtr pointerTarget(display::Stage& stage, double x, double y) {
    // Later children are painted on top, so the search runs backwards. The box is half open: with
    // x 10 and width 20 it holds 10 but not 30, so two boxes side by side never both claim their
    // shared edge.
    const auto& children = stage.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        const display::DisplayObjectPtr& c = *it;
        if (!c->mouseEnabled() || !c->visible()) continue;
        geom::Rectangle b = c->getBounds(&stage);
        if (x >= b.x && y >= b.y && x < b.x + b.width && y < b.y + b.height) return c;
    }
    return nullptr;
}

}  // namespace

void Application::dispatchOnStage(const PlatformEvent& event) {
    if (const auto* m = std::get_if<MouseEvent>(&event)) {
        // The pointer position is updated even for a button that has no display event.
        stage_->setPointer(m->x, m->y);
        const char* type = mouseType(*m);
        if (!type) return;
        display::MouseEvent e(type);
        e.stageX = m->x;
        e.stageY = m->y;
        e.buttonDown = m->leftDown;
        // The wheel amount is rounded to a whole number, halves away from zero: 0.4 becomes 0 and
        // -1.5 becomes -2.
        e.delta = m->type == MouseEvent::Type::Wheel ? int(std::lround(m->deltaY)) : 0;
        // Held: a listener may take it off the stage.
        if (display::DisplayObjectPtr target = pointerTarget(*stage_, m->x, m->y)) {
            geom::Point local = target->globalToLocal({m->x, m->y});
            e.localX = local.x;
            e.localY = local.y;
            target->dispatchEvent(e);
        }
        // The stage receives the same event after the child, or alone when no child was hit. Its
        // local coordinates are the stage ones, so the child's must be overwritten first.
        e.localX = m->x;
        e.localY = m->y;
        stage_->dispatchEvent(e);
    } else if (const auto* k = std::get_if<KeyEvent>(&event)) {
        display::KeyboardEvent e(k->type == KeyEvent::Type::Down ? "keyDown" : "keyUp");
        e.keyCode = k->keyCode;
        e.nativeKey = k->nativeKey;
        e.shiftKey = k->shift;
        e.ctrlKey = k->control;
        e.altKey = k->alt;
        e.commandKey = k->command;
        e.repeat = k->repeat;
        stage_->dispatchEvent(e);
    } else if (const auto* t = std::get_if<TouchEvent>(&event)) {
        display::TouchEvent e(t->type == TouchEvent::Type::Begin ? "touchBegin"
                              : t->type == TouchEvent::Type::End ? "touchEnd"
                                                                 : "touchMove");
        e.touchPointID = t->id;
        e.stageX = e.localX = t->x;
        e.stageY = e.localY = t->y;
        e.pressure = t->pressure;
        stage_->dispatchEvent(e);
    }
}

bool Application::step() {
    if (quit_) return false;
    onFrameStart.emit(frame_);
    display::releaseSparePixelBytes(kSparePixelBytesPerFrame);

    // Events are copied into a local list, since a listener that injects one would otherwise grow
    // the vector being walked. The order is the backend's events, then injected ones, then
    // scheduled ones.
    std::vector<PlatformEvent> events;
    backend_->pollEvents(events);
    events.insert(events.end(), pending_.begin(), pending_.end());
    pending_.clear();
    // Scheduled for this frame, or for a frame already passed.
    auto end = scheduled_.upper_bound(frame_);
    // At frame 5, events set for 3 and 5 are taken and one set for 6 stays.
    for (auto it = scheduled_.begin(); it != end; ++it) events.push_back(it->second);
    scheduled_.erase(scheduled_.begin(), end);
    // Events injected while these run wait for the next frame.
    for (const auto& e : events) deliver(e);

    double now = backend_->clock().nowMsExact();
    // The first frame has no earlier time to measure from, so it counts as 0 ms.
    double elapsed = frame_ == 0 ? 0.0 : now - lastFrameTime_;
    lastFrameTime_ = now;
    // The sound moves on before completions are dispatched, so sounds that ended in the elapsed
    // time are reported before "enterFrame".
    backend_->audioOutput().advance(elapsed);
    backend_->mixer().dispatchCompletions();

    {
        // What the frame starts, it starts at one sample; released even when
        // a listener throws.
        struct Held {
            audio::Mixer& m;
            explicit Held(audio::Mixer& mixer) : m(mixer) { m.holdStarts(); }
            ~Held() { m.releaseStarts(); }
        } held(backend_->mixer());
        stage_->broadcast("enterFrame");
    }

    if (backend_->wantsFrames()) {
        drawFrame();
        presentFrame();
    }
    // The backend gets the length of a frame in milliseconds: at 65 frames a second, about 15.38.
    backend_->endFrame(1000.0 / frameRate_);
    ++frame_;
    // A quit asked for during the frame does not cut it short; it is still drawn and counted, and
    // only the result turns false.
    return !quit_;
}

int Application::run(std::optional<std::int64_t> frames) {
    std::int64_t ran = 0;
    // With a limit of 0, or after an earlier quit, no frame runs and the current status is
    // returned.
    while (!quit_ && (!frames || ran < *frames)) {
        step();
        ++ran;
    }
    return status_;
}

namespace {

// Hides, on the path from `boundary` up to the root, the siblings painted
// after it (keepBefore) or before it, and the boundary itself when painting
// what comes before it. Remembers what it changed.
void hideAround(const display::DisplayObject& boundary, bool keepBefore,
                std::vector<std::pair<display::DisplayObject*, bool>>& changed) {
    // The old visibility is stored before hiding, so an object that was already hidden stays
    // hidden after restore.
    auto hide = [&changed](display::DisplayObject* o) {
        changed.emplace_back(o, o->visible());
        o->setVisible(false);
    };
    if (keepBefore) hide(const_cast<display::DisplayObject*>(&boundary));
    const display::DisplayObject* node = &boundary;
    while (display::DisplayObjectContainer* parent = node->parent()) {
        // With children A, B, C and B on the path, keepBefore hides C and the other mode hides A.
        // B itself is hidden only when it is the boundary, since hiding a parent would take the
        // boundary's earlier siblings with it.
        const int at = parent->getChildIndex(node);
        const auto& children = parent->children();
        for (int i = 0; i < int(children.size()); ++i)
            if (keepBefore ? i > at : i < at) hide(children[std::size_t(i)].get());
        node = parent;
    }
}

void restore(std::vector<std::pair<display::DisplayObject*, bool>>& changed) {
    // Changes are undone in reverse, and the emptied list can then serve the second painting.
    for (auto it = changed.rbegin(); it != changed.rend(); ++it) it->first->setVisible(it->second);
    changed.clear();
}

}  // namespace

const display::DisplayObject* Application::passBoundary() const {
    if (!passes_ || !backend_->hasGl()) return nullptr;
    const display::DisplayObject* boundary = passes_->boundary();
    // A boundary that is off this stage would give no path to the root to split, so the frame is
    // then drawn whole.
    return boundary && boundary->stage() == stage_.get() ? boundary : nullptr;
}

void Application::drawFrame() {
    int w = stage_->stageWidth();
    int h = stage_->stageHeight();
    // A minimised window may report no size; keep the last frame's.
    if (w <= 0 || h <= 0) {
        // Returning here leaves the flags and the drawing count alone, so the kept frame still
        // counts as the latest. Without one, each missing dimension becomes 1.
        if (target_) return;
        w = std::max(w, 1);
        h = std::max(h, 1);
    }
    if (!target_ || target_->width() != w || target_->height() != h) {
        target_ = std::make_unique<render::Surface>(w, h);
        // A new surface holds nothing of the last frame; without forgetting, the renderer would
        // skip areas it believes are already painted.
        painted_.forget();
    }
    // The kept frame holds the last one: only what changed since is drawn again.
    auto paint = [this](render::Surface& target, std::uint32_t background, render::PaintedFrame& painted) {
        // Forgetting before each painting is what makes the renderer draw the whole frame.
        if (!repaintChanges_) painted.forget();
        renderer_.repaint(*stage_, target, background, painted);
    };
    // The added top byte makes the background opaque: colour 0x102030 becomes 0xFF102030. The
    // overlay is painted on 0 instead, which is transparent, so the result of the passes shows
    // through it.
    const std::uint32_t background = 0xFF000000u | stage_->color();
    const display::DisplayObject* boundary = passBoundary();
    throughPasses_ = boundary != nullptr;
    if (!boundary) {
        paint(*target_, background, painted_);
    } else {
        std::vector<std::pair<display::DisplayObject*, bool>> changed;
        hideAround(*boundary, true, changed);
        paint(*target_, background, painted_);
        // Visibility must be back before the second hiding, or that one would record the temporary
        // state as the original.
        restore(changed);
        if (!overlay_ || overlay_->width() != w || overlay_->height() != h) {
            overlay_ = std::make_unique<render::Surface>(w, h);
            paintedOverlay_.forget();
        }
        hideAround(*boundary, false, changed);
        paint(*overlay_, 0, paintedOverlay_);
        restore(changed);
    }
    hasFrame_ = true;
    // A fresh drawing has not been shown yet, so lastFrame reads the surface until presentFrame
    // sets this again.
    shownThroughPasses_ = false;
    ++framesDrawn_;
}

void Application::presentFrame() {
    // The passes are tested again because setFramePasses may have cleared them since the drawing.
    shownThroughPasses_ = throughPasses_ && passes_;
    if (shownThroughPasses_)
        backend_->presentThrough(*target_, *overlay_, *passes_);
    else
        backend_->present(*target_);
}

const display::BitmapData& Application::renderFrame() {
    drawFrame();
    // Passes change what is shown: a screenshot must see their result.
    if (throughPasses_) presentFrame();
    return *lastFrame();
}

const display::BitmapData* Application::lastFrame() const {
    if (!hasFrame_) return nullptr;
    // A frame shown through passes is read back from the backend; if it has none to give, the kept
    // surface is converted instead.
    if (shownThroughPasses_)
        if (const display::BitmapData* shown = backend_->shownFrame()) return shown;
    // The image is made at most once per drawing: a second call with the same count returns it as
    // it is, and its memory is reused until the size changes.
    if (!image_ || imageOf_ != framesDrawn_) {
        if (!image_ || image_->width() != target_->width() || image_->height() != target_->height())
            image_ = std::make_unique<display::BitmapData>(target_->width(), target_->height(), false, 0xFF000000u);
        image_->setFromPremultiplied(target_->data(), target_->strideBytes());
        imageOf_ = framesDrawn_;
    }
    return image_.get();
}

}  // namespace platform::app
