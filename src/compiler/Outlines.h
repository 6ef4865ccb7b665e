#pragma once

#include <cstdint>
#include <utility>
#include <vector>

namespace compiler {

// A closed outline through cell corners: (column, row) of each corner where
// it turns, in order; the last corner joins the first.
using Outline = std::vector<std::pair<std::int32_t, std::int32_t>>;

// The outlines of the solid cells of a grid (`solid` holds one byte per
// cell, row by row): one outline per piece of cells that touch by a side.
// Every outline goes round its piece the same way, with the solid on one
// side, so that the engine, which turns one-sided terrain edges to face out
// of an outline, faces every edge away from the solid. A piece with holes
// in it has its holes joined to its outside by a cut of no width through
// the solid, for the same reason: a hole as an outline of its own would face
// into the solid around it.
std::vector<Outline> solidOutlines(const std::vector<std::uint8_t>& solid, std::int32_t columns, std::int32_t rows);

}  // namespace compiler
