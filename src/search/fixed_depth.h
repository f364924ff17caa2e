// Searching a position to a fixed depth with the search alone, without clock, book or driver:
// for the tests of the search and the parallel and bitbase benchmarks. (Games, and the search
// benchmark, go through find_best_move.)
#pragma once

#include <cstdint>

#include "core/move.h"
#include "core/searcher.h"

struct FixedDepthResult {
    Move best_move;
    int score;
    std::uint64_t nodes;
    int depth;  // last iteration completed
};

// Iterative deepening with the full window from depth 1 to `depth` plies on s (the root
// Searcher, sitting in slot 0), with silent hooks: nothing is polled or printed, only
// abort_search stops it. The history table is cleared first, so a search depends only on the
// position and the transposition table.
FixedDepthResult search_to_depth(Searcher& s, int depth);
