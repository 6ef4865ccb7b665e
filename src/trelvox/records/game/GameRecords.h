#pragma once

// The game-wide records: the root of game.qel, atlases and collision settings.
// Generated from RecordTable.h; see RecordMacros.h for the members of each class.

#include "trelvox/records/RecordTable.h"

namespace trelvox::records::game {
TRELVOX_QEL_RECORDS_GAME(TRELVOX_QEL_DECLARE_RECORD)
}  // namespace trelvox::records::game
