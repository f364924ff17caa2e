// Attack, line, pin and legality tests on the mailbox board.
#pragma once

#include "core/move.h"
#include "core/searcher.h"

// 1 if a man of colour col attacks sq (0 for any other colour value).
[[nodiscard]] int is_attacked(const Searcher& s, int col, int sq);
// 0 if a and b share a line and every square strictly between is empty, else 1.
[[nodiscard]] int is_blocked(const Searcher& s, int a, int b);
// Step from col's king towards sq when the man on sq is pinned to it, else 0.
[[nodiscard]] int pin_direction(const Searcher& s, int sq, int col);
// 1 if the move would leave the mover's king attacked; only when not in check.
[[nodiscard]] int exposes_king(const Searcher& s, Move m);
