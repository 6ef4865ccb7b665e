#pragma once

#include <memory>
#include <vector>

#include "platform/display/BlendMode.h"
#include "platform/display/ColorTransform.h"
#include "platform/display/DisplayObject.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"
#include "platform/render/Damage.h"
#include "platform/render/DrawList.h"
#include "platform/render/Surface.h"

namespace platform::display {
class BitmapData;
}

namespace platform::render {

// How the drawn subtree as a whole meets the target.
struct RenderOptions {
    const display::ColorTransform* colorTransform = nullptr;
    display::BlendMode blendMode = display::BlendMode::NORMAL;
    // In target pixels; nullptr draws everywhere.
    const geom::Rectangle* clipRect = nullptr;
    // Smooths every bitmap, whatever its own setting.
    bool smoothing = false;
};

// Draws a display subtree into a surface. The root is placed by `matrix`
// alone: its own position, scale, rotation, alpha, colour transform, blend
// mode and visibility are not used (its filters are); everything below it is
// drawn with its own. Implementations consume the tree's draw list
// (DrawList.h): the software renderer here, a GPU one later.
class Renderer {
public:
    virtual ~Renderer() = default;
    virtual void render(const display::DisplayObject& root, Surface& target, const geom::Matrix& matrix) = 0;
};

struct SoftwareSettings {
    // Image quads go straight to pixman where it can place them; false draws
    // every quad through cairo as vector paths are.
    bool directCompositing = true;
    // Horizontal bands a frame is drawn in, side by side on the threads: 0
    // decides by the work in the frame, 1 never splits it. Bands give the
    // same pixels as one pass.
    int bands = 0;
    // Threads drawing bands, the caller's included: 0 takes one per core, up to 8.
    int threads = 0;
    // A repaint that would draw more than this share of the frame again
    // draws all of it, in bands; 1 draws only what changed whenever it can.
    double repaintShare = 0.5;
};

// What a target holds of the last repaint into it: the pieces its list drew,
// so that the next repaint draws only what changed. A new one (or one
// forgotten) makes the next repaint draw everything.
class PaintedFrame {
public:
    void forget() { valid_ = false; }

private:
    friend class SoftwareRenderer;
    std::vector<Piece> pieces_;
    const Surface* target_ = nullptr;
    int width_ = 0, height_ = 0;
    std::uint32_t background_ = 0;
    bool valid_ = false;
    // A large list whose frames keep changing nearly all over is drawn whole
    // without comparing it for this many frames, and more after each miss.
    int wait_ = 0, backOff_ = 0;
};

// Draws with pixman and cairo. It keeps, from frame to frame, the draw
// list's storage, pixman views of the images it drew and its threads.
class SoftwareRenderer : public Renderer {
public:
    explicit SoftwareRenderer(const SoftwareSettings& settings = {});
    ~SoftwareRenderer() override;
    SoftwareRenderer(const SoftwareRenderer&) = delete;
    SoftwareRenderer& operator=(const SoftwareRenderer&) = delete;

    void render(const display::DisplayObject& root, Surface& target, const geom::Matrix& matrix) override {
        render(root, target, matrix, RenderOptions{});
    }
    void render(const display::DisplayObject& root, Surface& target, const geom::Matrix& matrix,
                const RenderOptions& options);
    // A bare image as the root, with the image's own pixels and no smoothing unless asked.
    void render(const display::BitmapData& image, Surface& target, const geom::Matrix& matrix,
                const RenderOptions& options);

    // Draws the tree as render(root, target, identity) over `target` cleared to
    // the straight ARGB `background`, given that the target holds what the
    // last repaint with `painted` drew and nothing since: only the pixels
    // whose drawing changed are cleared and drawn again, with the same result.
    void repaint(const display::DisplayObject& root, Surface& target, std::uint32_t background, PaintedFrame& painted);
    // The boxes the last repaint drew; the whole frame when it drew everything.
    const std::vector<PixelBox>& lastRepainted() const;

    // The list the last render drew.
    const DrawList& lastList() const;
    // The bands the last render was drawn in (1 when it was not split).
    int lastBands() const;

private:
    struct State;
    void execute(Surface& target);
    // One pass over the quads before drawing; gives the pixels they can touch.
    long long prepare();
    void drawAll(Surface& target, long long quadWork);
    std::unique_ptr<State> state_;
};

}  // namespace platform::render
