// The outlines of solid tile cells: one per piece, round its solid the same
// way, holes joined to their outside.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "compiler/Outlines.h"

namespace compiler::testing {
namespace {

struct Grid {
    std::int32_t columns = 0, rows = 0;
    std::vector<std::uint8_t> solid;
    bool at(std::int32_t x, std::int32_t y) const {
        return x >= 0 && y >= 0 && x < columns && y < rows && solid[std::size_t(y * columns + x)];
    }
};

Grid gridOf(const std::vector<std::string>& lines) {
    Grid g{std::int32_t(lines[0].size()), std::int32_t(lines.size()), {}};
    for (auto& l : lines)
        for (char c : l) g.solid.push_back(c == '#');
    return g;
}

// How many times the outlines go round the centre of a cell (counting the
// way they go round solid as one).
int winding(const std::vector<Outline>& outlines, std::int32_t cx, std::int32_t cy) {
    int w = 0;
    for (const Outline& o : outlines)
        for (std::size_t i = 0; i < o.size(); ++i) {
            auto [x0, y0] = o[i];
            auto [x1, y1] = o[(i + 1) % o.size()];
            if (x0 != x1 || x0 <= cx) continue;  // vertical sides right of the centre
            if (std::min(y0, y1) <= cy && cy < std::max(y0, y1)) w += y1 < y0 ? 1 : -1;
        }
    return w;
}

// Pieces of cells that touch by a side.
int pieces(const Grid& g) {
    std::vector<int> seen(g.solid.size(), 0);
    int n = 0;
    for (std::int32_t y = 0; y < g.rows; ++y)
        for (std::int32_t x = 0; x < g.columns; ++x) {
            if (!g.at(x, y) || seen[std::size_t(y * g.columns + x)]) continue;
            ++n;
            std::vector<std::pair<int, int>> todo{{x, y}};
            seen[std::size_t(y * g.columns + x)] = 1;
            while (!todo.empty()) {
                auto [px, py] = todo.back();
                todo.pop_back();
                for (auto [dx, dy] : {std::pair{1, 0}, {-1, 0}, {0, 1}, {0, -1}})
                    if (g.at(px + dx, py + dy) && !seen[std::size_t((py + dy) * g.columns + px + dx)]) {
                        seen[std::size_t((py + dy) * g.columns + px + dx)] = 1;
                        todo.emplace_back(px + dx, py + dy);
                    }
            }
        }
    return n;
}

// What every outline set must be: solid cells inside once, the others not
// at all, and one outline per piece.
void expectOutlinesOf(const Grid& g, const std::string& name) {
    auto outlines = solidOutlines(g.solid, g.columns, g.rows);
    EXPECT_EQ(int(outlines.size()), pieces(g)) << name;
    for (std::int32_t y = 0; y < g.rows; ++y)
        for (std::int32_t x = 0; x < g.columns; ++x)
            ASSERT_EQ(winding(outlines, x, y), g.at(x, y) ? 1 : 0) << name << " cell " << x << ", " << y;
}

TEST(Outlines, ShapesOfCells) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<Outline> outlines;  // none: checked by the rules alone
    } cases[] = {
        {"one cell", {"...", ".#.", "..."}, {{{1, 1}, {1, 2}, {2, 2}, {2, 1}}}},
        {"a wall", {"#..", "#..", "#.."}, {{{0, 0}, {0, 3}, {1, 3}, {1, 0}}}},
        {"a floor and a step", {"...", "..#", "###"}, {{{2, 1}, {2, 2}, {0, 2}, {0, 3}, {3, 3}, {3, 1}}}},
        {"two cells corner to corner", {"#.", ".#"}, {}},
        // The room inside the frame is cut to the outside through the top wall.
        {"a frame round a room", {"#####", "#...#", "#...#", "#####"}, {}},
        {"a frame of frames", {"#######", "#.....#", "#.###.#", "#.#.#.#", "#.###.#", "#.....#", "#######"}, {}},
        {"holes that meet at a corner", {"####", "#.##", "##.#", "####"}, {}},
        {"a hole reaching the top", {"#.#", "#.#", "###"}, {}},
        {"nothing solid", {"...", "..."}, {}},
        {"everything solid", {"###", "###"}, {{{0, 0}, {0, 2}, {3, 2}, {3, 0}}}},
    };
    for (const Case& c : cases) {
        Grid g = gridOf(c.rows);
        expectOutlinesOf(g, c.name);
        if (!c.outlines.empty()) {
            auto got = solidOutlines(g.solid, g.columns, g.rows);
            // The first corner is where the walk began: the highest, leftmost corner.
            EXPECT_EQ(got, c.outlines) << c.name;
        }
    }
    Grid frame = gridOf({"#####", "#...#", "#...#", "#####"});
    EXPECT_EQ(solidOutlines(frame.solid, frame.columns, frame.rows).size(), 1u);
}

TEST(Outlines, RandomGridsKeepTheRules) {
    std::mt19937 random(7);
    for (int round = 0; round < 300; ++round) {
        Grid g{1 + int(random() % 30), 1 + int(random() % 20), {}};
        int percent = 20 + int(random() % 70);
        for (int i = 0; i < g.columns * g.rows; ++i) g.solid.push_back(int(random() % 100) < percent);
        expectOutlinesOf(g, "round " + std::to_string(round));
        if (::testing::Test::HasFailure()) return;
    }
}

}  // namespace
}  // namespace compiler::testing
