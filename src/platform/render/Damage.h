#pragma once

#include <cstdint>
#include <vector>

#include "platform/render/DrawList.h"

namespace platform::render {

// One thing a draw list draws (a quad, a path, a group's start or end),
// reduced to a number that changes with anything that changes its pixels,
// and the device pixels it can touch. Most pieces touch each pixel of their
// box on their own; others are drawn the same only when all of `whole` is
// drawn at once: cairo samples images and rasterises outlines relative to
// the area it is asked to fill and to the layer it fills (so `whole` is then
// the box of the group it is drawn in, or its own box outside groups), and
// the alpha blend mode keeps what lies below within the ink of the whole
// group.
struct Piece {
    std::uint64_t key = 0;
    PixelBox box;
    // Empty for a piece that can be drawn in parts.
    PixelBox whole;
    bool operator==(const Piece&) const = default;
};

// The list's pieces in drawing order. `direct` holds, per quad, whether it
// goes straight to pixman (none: every quad goes through cairo).
void listPieces(const DrawList& list, const std::vector<std::uint8_t>& direct, std::vector<Piece>& out);

// A few boxes of device pixels; boxes that overlap, or that lie so close
// that one box costs little more to draw than two, are merged, and so are
// the closest ones when there are too many.
class Region {
public:
    static constexpr std::size_t kMostBoxes = 16;

    void clear() { boxes_.clear(); }
    void add(const PixelBox& box);
    bool empty() const { return boxes_.empty(); }
    bool touches(const PixelBox& box) const;
    // Whether the box lies inside one of the region's boxes.
    bool holds(const PixelBox& box) const;
    long long area() const;
    const std::vector<PixelBox>& boxes() const { return boxes_; }

private:
    void mergeAt(std::size_t i);
    std::vector<PixelBox> boxes_;
};

// The pixels whose drawing differs between two lists of pieces of the same
// frame: the boxes of the pieces of each that the other does not draw in the
// same order. Outside them every pixel sees the same pieces in the same
// order, so it comes out as it did. Then grown until every whole piece of
// `now` that it touches lies inside it.
void damageBetween(const std::vector<Piece>& before, const std::vector<Piece>& now, const PixelBox& frame, Region& out);

}  // namespace platform::render
