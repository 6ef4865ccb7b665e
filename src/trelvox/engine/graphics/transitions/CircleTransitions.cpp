/*
 * Draws two transitions made of circles whose radius a linear tween carries. start() takes the
 * screen, makes the shape and the picture, puts the shape on the layer and sets the tween going;
 * draw() then rebuilds the shape from the tween's current radius, and the tween's completion calls
 * stop(). Where the scene shows through circles, it is pictured afresh on each draw and used as
 * their fill over the cover. On a screen that is not drawable the tween still runs, so the
 * transition ends on time with nothing drawn.
 */
#include "trelvox/engine/graphics/transitions/CircleTransitions.h"

#include <cmath>

namespace trelvox::engine::graphics::transitions {

using engine::Engine;
using utils::motion::Easing;
using utils::motion::TweenFloat;

CircleTransition::CircleTransition(const std::string& dir, double d, std::uint32_t c) : Transition(d), color(c) {
    direction = dir;
    const double cx = Engine::screenWidthHalf * Engine::SCALE, cy = Engine::screenHeightHalf * Engine::SCALE;
    // The distance from the centre to a corner, rounded up, so the full circle reaches the whole
    // screen: for half sizes 640 and 360 it is 734.3, giving 735.
    const double half = std::ceil(std::sqrt(cx * cx + cy * cy));
    // Held to the int range: a NaN or huge screen gives no circle rather than undefined behaviour.
    const int d0 = half >= 0 && half < 1e9 ? int(half) : 0;
    // Any other direction leaves both radii at 0, so draw() shows the plain cover throughout.
    if (direction == IN) {
        endRadius = d0;
    } else if (direction == OUT) {
        beginRadius = d0;
    }
}

void CircleTransition::start() {
    active = true;
    screen_ = screen();
    s = std::make_shared<platform::display::Shape>();
    circleImg = newPicture(screen_);
    radius = std::make_unique<TweenFloat>();
    // Going in, the cover is laid before the shape joins the layer, so the scene is hidden even
    // before the first draw().
    if (direction == IN && screen_.drawable) cover(s->graphics(), color, screen_.width, screen_.height);
    if (auto* l = layer()) l->addChild(s);
    radius->doOnComplete([this] { stop(); });
    radius->tween(beginRadius, endRadius, &Easing::linear, tweenMs());
}

void CircleTransition::draw() {
    if (!s) return;
    auto& g = s->graphics();
    g.clear();
    if (!screen_.drawable) return;
    cover(g, color, screen_.width, screen_.height);
    pictureScene(*circleImg);
    const double r = radius ? radius->value : 0;
    if (r > 0) {
        g.beginBitmapFill(circleImg, {}, true, false);
        g.drawCircle(Engine::screenWidthHalf * Engine::SCALE, Engine::screenHeightHalf * Engine::SCALE, r);
        g.endFill();
    }
}

void CircleTransition::cleanup() { takeOff(s); }

// One generator serves every bubbles transition, so seeding it or drawing from it moves the
// sequence for all of them.
platform::system::Random& BubblesTransition::random() {
    static platform::system::Random source;
    return source;
}

BubblesTransition::BubblesTransition(const std::string& dir, double d, int n, std::uint32_t c)
    : Transition(d), color(c), numBubbles(n) {
    direction = dir;
}

void BubblesTransition::start() {
    active = true;
    screen_ = screen();
    rect = std::make_shared<platform::display::Shape>();
    screenWidth = screen_.drawable ? screen_.pixelWidth : 0;
    screenHeight = screen_.drawable ? screen_.pixelHeight : 0;
    if (direction == IN && screen_.drawable) cover(rect->graphics(), color, screenWidth, screenHeight);
    drawBitmap = newPicture(screen_);
    bubblePositions.clear();
    // Both radii stay 0 when no grid can be made; the tween then runs from 0 to 0 and still
    // completes.
    beginRadius = endRadius = 0;
    if (screen_.drawable && numBubbles > 0) {
        const double aspect = double(screenWidth) / screenHeight;
        // Square cells are fitted to the screen's shape, rounding down. For 50 bubbles on 1280x720
        // the aspect is 1.78, giving 5 rows, 8 columns and 40 bubbles of cell size 144.
        const int rows = int(std::sqrt(numBubbles / aspect));
        const int cols = int(aspect * rows);
        // Fewer bubbles than the aspect ratio make no row: no grid at all.
        if (rows > 0 && cols > 0) {
            const double size = double(screenHeight) / rows;
            // Negative when the columns fall short of the width: 8 * 144 - 1280 = -128, so the
            // first corner is at 64 and the grid stays centred.
            const int xOverflow = int(cols * size - screenWidth);
            const int yOverflow = int(rows * size - screenHeight);
            double cornerX = -xOverflow * 0.5, cornerY = -yOverflow * 0.5;
            platform::system::Random& r = random();
            bubblePositions.reserve(std::size_t(rows) * std::size_t(cols));
            for (int row = 0; row < rows; ++row) {
                for (int col = 0; col < cols; ++col) {
                    const double x = cornerX + std::floor(r.next() * (size + 1));
                    const double y = cornerY + std::floor(r.next() * (size + 1));
                    bubblePositions.push_back({x, y});
                    cornerX += size;
                }
                cornerX = -xOverflow * 0.5;
                cornerY += size;
            }
            // The cell's diagonal, so a circle centred anywhere in its cell covers that cell at
            // the end: 204 for a size of 144.
            endRadius = std::ceil(std::sqrt(size * size + size * size));
        }
    }
    radius = std::make_unique<TweenFloat>();
    if (auto* l = layer()) l->addChild(rect);
    radius->doOnComplete([this] { stop(); });
    radius->tween(beginRadius, endRadius, &Easing::linear, tweenMs());
}

void BubblesTransition::draw() {
    if (!rect) return;
    auto& g = rect->graphics();
    g.clear();
    if (!screen_.drawable) return;
    const double r = radius ? radius->value : 0;
    if (direction == IN) {
        pictureScene(*drawBitmap);
        cover(g, color, screenWidth, screenHeight);
        // At radius 0 the cover stays whole when going in, whereas going out leaves the scene
        // bare.
        if (r <= 0) return;
        for (const auto& p : bubblePositions) {
            g.beginBitmapFill(drawBitmap, {}, true, false);
            g.drawCircle(p.x, p.y, r);
            g.endFill();
        }
    } else if (direction == OUT) {
        if (r <= 0) return;
        for (const auto& p : bubblePositions) {
            g.beginFill(rgb(color), 1);
            g.drawCircle(p.x, p.y, r);
            g.endFill();
        }
    }
}

void BubblesTransition::cleanup() { takeOff(rect); }

}  // namespace trelvox::engine::graphics::transitions
