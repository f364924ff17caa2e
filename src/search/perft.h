// Leaf counts of the legal move tree, walked like the search walks it.
#pragma once

#include <cstdint>

#include "core/searcher.h"

// Deepest count the walk gives exactly from ply 0; deeper walks would be cut off at the
// search stack's last ply.
inline constexpr int MAX_PERFT_DEPTH = 68;

// True when perft(s, depth) can run from the current position: 0 <= depth, the walk fits
// in the search stack and in the history records.
[[nodiscard]] bool perft_depth_ok(const Searcher& s, int depth);

// Leaf nodes of the legal move tree of the given depth in whole plies (0 counts like 1),
// printing one "." per root move whose subtree goes below the first ply. Position,
// history, hply, ply and key are the same afterwards. Returns 0 for a depth that
// perft_depth_ok refuses, without touching anything.
std::uint64_t perft(Searcher& s, int depth);

// The "perft" command: times perft on processor time and prints the count and the time,
// or an error line for a depth it cannot count.
void perft_command(Searcher& game, int depth);
