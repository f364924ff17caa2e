// The test that a move remembered from elsewhere fits the current position.
#pragma once

#include "core/move.h"
#include "core/searcher.h"

// Whether a move from the transposition table or the killers can be played here by the
// side to move: its man stands on its square, the target and the path are as the move
// says, castling is allowed. Whether it leaves the own king in check is not tested.
[[nodiscard]] bool is_playable(const Searcher& s, Move m);
