// Oracles on a Searcher's board: what fuzzed input may never break.
#pragma once

#include "core/searcher.h"

namespace fuzz {

// The incrementally kept state (lists, counts, bitboards, keys, piece-square sums) equals a
// rebuild from the bare placement, and every list node stands on a square holding its piece.
// Calls fail() otherwise.
void check_consistent(const Searcher& s);

// Same placement, side, rights, counters, plies and derived state.
[[nodiscard]] bool same_position(const Searcher& a, const Searcher& b);

}  // namespace fuzz
