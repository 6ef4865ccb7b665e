#pragma once

#include <cstdint>

// What the engine takes of a game's data beyond what the file formats bound
// themselves. Its readers refuse more, and the compiler refuses to write more,
// so that a game it builds loads.
namespace trelvox::base::limits {

// Cells of one tile layer: its collision grid holds one byte per cell.
inline constexpr std::int64_t kTileLayerCells = std::int64_t(1) << 22;
// Cells of all the tile layers of one scene together.
inline constexpr std::int64_t kSceneTileCells = std::int64_t(1) << 23;
// Blocks of a scene's tile file: each costs a layer and a grid.
inline constexpr std::int32_t kSceneTileBlocks = 1 << 16;
// Group ids: the collision table is square in them.
inline constexpr std::int32_t kMaxGroupID = 4095;

}  // namespace trelvox::base::limits
