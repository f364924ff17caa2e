// Searching a position to a fixed depth, without clock or book: for the tests and the
// benchmark, and a check of the search that needs nothing of the play driver.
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

// Prepares s as the driver does before a search: ply 0, counters and stop flag cleared,
// killers and remembered moves of every ply emptied, table age from hply.
void reset_for_search(Searcher& s);

// Puts the legal moves of the root position into stack[0] (list order of the generator).
void generate_root_moves(Searcher& s);

// Iterative deepening with the full window from depth 1 to `depth` plies on s (the root
// Searcher, sitting in slot 0). The history table is cleared first, so a search depends only
// on the position and the transposition table.
FixedDepthResult search_to_depth(Searcher& s, int depth);
