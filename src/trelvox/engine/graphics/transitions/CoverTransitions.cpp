/*
 * Draws a centred window and a row of slats, each sized by a linear tween. The constructors turn
 * the direction into begin and end sizes from the screen of that moment; start() reads the screen
 * again for drawing, puts the shape on the layer and starts the tween, whose completion calls
 * stop(). After that draw() clears the shape and rebuilds it from the tween's current values, so
 * no drawing carries over between frames.
 */
#include "trelvox/engine/graphics/transitions/CoverTransitions.h"

#include "trelvox/base/Trace.h"

namespace trelvox::engine::graphics::transitions {

using utils::motion::Easing;
using utils::motion::TweenFloat;

namespace {

bool validDirection(const std::string& d) { return d == Transition::IN || d == Transition::OUT; }

}  // namespace

RectangleTransition::RectangleTransition(const std::string& dir, double d, std::uint32_t c) : Transition(d), color(c) {
    direction = dir;
    const Screen s = screen();
    const int w = s.drawable ? s.pixelWidth : 0, h = s.drawable ? s.pixelHeight : 0;
    if (dir == IN) {
        endWidth = w;
        endHeight = h;
    } else if (dir == OUT) {
        beginWidth = w;
        beginHeight = h;
    } else {
        TRACE("Invalid transition direction: " + dir);
        // Already complete before any start(), with the begin and end sizes all left at 0.
        complete = true;
    }
}

void RectangleTransition::start() {
    active = true;
    screen_ = screen();
    size = std::make_unique<utils::motion::TweenFloat2>();
    rectangleImg = newPicture(screen_);
    rect = std::make_shared<platform::display::Shape>();
    // Hides the scene from the moment the shape is on the layer, until draw() first opens the
    // window.
    if (direction == IN && screen_.drawable) cover(rect->graphics(), color, screen_.width, screen_.height);
    if (auto* l = layer()) l->addChild(rect);
    size->doOnComplete([this] { stop(); });
    size->tween(beginWidth, endWidth, beginHeight, endHeight, &Easing::linear, tweenMs());
}

void RectangleTransition::draw() {
    if (!rect) return;
    auto& g = rect->graphics();
    g.clear();
    if (!screen_.drawable) return;
    const double W = screen_.width, H = screen_.height;
    cover(g, color, W, H);
    pictureScene(*rectangleImg);
    const double w = size ? size->value1 : 0, h = size ? size->value2 : 0;
    // A window without area leaves the cover whole, which is how "in" begins and "out" ends.
    if (w <= 0 || h <= 0) return;
    g.beginBitmapFill(rectangleImg, {}, true, false);
    // Half of what is left over goes on each side: a window 320 wide on a screen of 640 starts at
    // 160.
    g.drawRect((W - w) / 2, (H - h) / 2, w, h);
    g.endFill();
}

void RectangleTransition::cleanup() { takeOff(rect); }

BlindsTransition::BlindsTransition(const std::string& dir, double d, int n, std::uint32_t c)
    : Transition(d), color(c), numBlinds(n) {
    direction = dir;
    const Screen s = screen();
    // One slat's full width, such as 64 for 10 blinds on a screen of 640. The count is tested
    // first, so zero or fewer blinds give 0 rather than a division by zero.
    const double slot = s.drawable && numBlinds > 0 ? s.width / numBlinds : 0;
    if (dir == IN) {
        beginBlindWidth = slot;
    } else if (dir == OUT) {
        endBlindWidth = slot;
    } else {
        TRACE("Invalid transition direction: " + dir);
        complete = true;
    }
}

void BlindsTransition::start() {
    active = true;
    screen_ = screen();
    // Only x and width change from here on; y and the height keep these values for every slat.
    blindRect = {0, 0, beginBlindWidth, screen_.drawable ? screen_.height : 0};
    blindWidth = std::make_unique<TweenFloat>();
    rect = std::make_shared<platform::display::Shape>();
    if (direction == IN && screen_.drawable) cover(rect->graphics(), color, screen_.width, screen_.height);
    if (auto* l = layer()) l->addChild(rect);
    blindWidth->doOnComplete([this] { stop(); });
    blindWidth->tween(beginBlindWidth, endBlindWidth, &Easing::linear, tweenMs());
}

void BlindsTransition::draw() {
    if (!rect) return;
    auto& g = rect->graphics();
    g.clear();
    // These tests must precede the division by the blind count below.
    if (!screen_.drawable || numBlinds <= 0 || !validDirection(direction)) return;
    const double slot = screen_.width / numBlinds;
    blindRect.x = 0;
    blindRect.width = blindWidth ? blindWidth->value : 0;
    if (blindRect.width <= 0) return;
    // Going in, slats shrink towards the right edge of their slots: with a slot of 64 and a width
    // of 16 the first spans 48 to 64, the next 112 to 128. Going out they grow from the left edge.
    if (direction == IN) blindRect.x = slot - blindRect.width;
    g.beginFill(rgb(color), 1);
    for (int i = 0; i < numBlinds; ++i) {
        g.drawRect(blindRect.x, blindRect.y, blindRect.width, blindRect.height);
        blindRect.x += slot;
    }
    g.endFill();
}

void BlindsTransition::cleanup() { takeOff(rect); }

}  // namespace trelvox::engine::graphics::transitions
