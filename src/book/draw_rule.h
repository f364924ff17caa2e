// Positions the book must not steer into: drawn by rule however well they scored.
#pragma once

#include "core/searcher.h"

// The fifty-move rule has struck, or the position repeats one since the last capture or
// pawn move.
[[nodiscard]] bool is_draw_by_rule(const Searcher& s);
