// Static exchange evaluation of a move's target square.
#pragma once

#include "core/move.h"
#include "core/searcher.h"

// Material outcome, for the side making the move, of the exchange that the move starts on
// its target square; the board is not changed. The move need not be legal. While the
// attackers are collected, a cheap enough answer of the other side ends the evaluation
// early with an upper bound.
[[nodiscard]] int see(const Searcher& s, Move m);
// As see, for the move just made (its man on the target, its square empty). The exchange reads
// the same from that board: the attackers behind the vacated square are found through it.
[[nodiscard]] inline int see_of_made_move(const Searcher& s, Move m) {
    return see(s, m);
}
