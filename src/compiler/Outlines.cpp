#include "compiler/Outlines.h"

#include <cstddef>

namespace compiler {

namespace {

// Steps between corners, clockwise on screen (y grows downwards).
enum Step : std::uint8_t { kRight = 0, kDown = 1, kLeft = 2, kUp = 3 };
constexpr std::int32_t kDx[] = {1, 0, -1, 0};
constexpr std::int32_t kDy[] = {0, 1, 0, -1};

// The corners of a grid with the unit steps that leave each of them. A step
// has solid on its left and none on its right: a side of the solid.
class Steps {
public:
    Steps(const std::vector<std::uint8_t>& solid, std::int32_t columns, std::int32_t rows)
        : solid_(solid), columns_(columns), rows_(rows), out_(corners(), 0) {
        for (std::int32_t y = 0; y < rows; ++y)
            for (std::int32_t x = 0; x < columns; ++x) {
                if (!solidAt(x, y)) continue;
                if (!solidAt(x, y - 1)) add(x + 1, y, kLeft);
                if (!solidAt(x, y + 1)) add(x, y + 1, kRight);
                if (!solidAt(x - 1, y)) add(x, y, kDown);
                if (!solidAt(x + 1, y)) add(x + 1, y + 1, kUp);
            }
    }

    bool solidAt(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < columns_ && y < rows_ &&
               solid_[std::size_t(y) * std::size_t(columns_) + std::size_t(x)] != 0;
    }
    std::size_t corners() const { return std::size_t(columns_ + 1) * std::size_t(rows_ + 1); }
    std::size_t at(std::int32_t x, std::int32_t y) const {
        return std::size_t(y) * std::size_t(columns_ + 1) + std::size_t(x);
    }
    void add(std::int32_t x, std::int32_t y, Step s) { out_[at(x, y)] |= std::uint8_t(1u << s); }
    bool has(std::size_t corner, int s) const { return (out_[corner] >> s) & 1u; }
    std::int32_t columns() const { return columns_; }

private:
    const std::vector<std::uint8_t>& solid_;
    std::int32_t columns_, rows_;
    std::vector<std::uint8_t> out_;
};

// One closed walk: its first corner and its unit steps.
struct Walk {
    std::int32_t x, y;
    std::vector<std::uint8_t> steps;
    // Twice the area it goes round; the solid gives a negative area here.
    std::int64_t area2 = 0;
};

// Walks every step once. From each corner the walk turns left where it can,
// then goes straight, then right: so it keeps to one piece of solid where
// two pieces meet at a corner, and goes down a cut and back up it.
std::vector<Walk> walkAll(const Steps& steps) {
    std::vector<std::uint8_t> used(steps.corners(), 0);
    std::vector<Walk> walks;
    const std::int32_t width = steps.columns() + 1;
    for (std::size_t corner = 0; corner < used.size(); ++corner)
        for (int first = 0; first < 4; ++first) {
            if (!steps.has(corner, first) || ((used[corner] >> first) & 1u)) continue;
            Walk w{std::int32_t(corner % std::size_t(width)), std::int32_t(corner / std::size_t(width)), {}, 0};
            std::int32_t x = w.x, y = w.y;
            int s = first;
            for (;;) {
                used[steps.at(x, y)] |= std::uint8_t(1u << s);
                w.steps.push_back(std::uint8_t(s));
                std::int32_t nx = x + kDx[s], ny = y + kDy[s];
                w.area2 += std::int64_t(x) * ny - std::int64_t(nx) * y;
                x = nx;
                y = ny;
                const std::size_t here = steps.at(x, y);
                int next = -1;
                for (int turn : {3, 0, 1, 2})
                    if (steps.has(here, (s + turn) % 4)) {
                        next = (s + turn) % 4;
                        break;
                    }
                if (next < 0 || ((used[here] >> next) & 1u)) break;  // back at the first step
                s = next;
            }
            walks.push_back(std::move(w));
        }
    return walks;
}

// The corners of a walk where it turns.
Outline cornersOf(const Walk& w) {
    Outline out;
    const std::size_t n = w.steps.size();
    std::int32_t x = w.x, y = w.y;
    for (std::size_t i = 0; i < n; ++i) {
        if (w.steps[i] != w.steps[(i + n - 1) % n]) out.emplace_back(x, y);
        x += kDx[w.steps[i]];
        y += kDy[w.steps[i]];
    }
    return out;
}

}  // namespace

std::vector<Outline> solidOutlines(const std::vector<std::uint8_t>& solid, std::int32_t columns, std::int32_t rows) {
    if (columns <= 0 || rows <= 0 || solid.size() < std::size_t(columns) * std::size_t(rows)) return {};
    Steps steps(solid, columns, rows);
    std::vector<Walk> walks = walkAll(steps);
    // A walk round a hole goes the other way. A cut joins it to the walk
    // above it: from its top left corner straight up between solid cells
    // to the first corner on a side of the solid. Each cut goes from a hole
    // to something higher up, so the cuts join every hole to the outside of
    // its piece and never make a ring.
    bool cut = false;
    for (const Walk& w : walks) {
        if (w.area2 <= 0) continue;
        std::int32_t x = w.x, y = w.y, tx = w.x, ty = w.y;
        for (std::uint8_t s : w.steps) {
            x += kDx[s];
            y += kDy[s];
            if (y < ty || (y == ty && x < tx)) tx = x, ty = y;
        }
        for (std::int32_t row = ty; row > 0 && steps.solidAt(tx - 1, row - 1) && steps.solidAt(tx, row - 1); --row) {
            steps.add(tx, row, kUp);
            steps.add(tx, row - 1, kDown);
            cut = true;
        }
    }
    if (cut) walks = walkAll(steps);
    std::vector<Outline> out;
    out.reserve(walks.size());
    for (const Walk& w : walks) out.push_back(cornersOf(w));
    return out;
}

}  // namespace compiler
