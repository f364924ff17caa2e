// The root move loop: one iteration of the search at the driver's depth and window.
#pragma once

#include <cstdint>

#include "core/searcher.h"
#include "core/types.h"

// Nodes the root Searcher spent on each root move in the latest iteration, by list index.
extern std::uint64_t root_node_counts[MAX_MOVES];

// Searches stack[0]'s moves from index first on, in list order, with the root's depth and
// window; the result is left in stack[0] (best_score, best_move, bound, pv). Returns at once on
// abort_search. Without report (one line of several) it tells the hooks nothing, so no thinking
// lines and no change of the last root score or the fail-low count; a search from first > 0
// (the moves before it being the better lines) leaves the root's table entry alone too.
void search_root(Searcher& s, int first = 0, bool report = true);

// Prepares s as every search starts: ply 0, counters and stop flag cleared, killers and
// remembered moves of every ply emptied, table age from hply.
void reset_for_search(Searcher& s);

// Puts the legal moves of the root position into stack[0] (list order of the generator),
// with scores 0.
void generate_root_moves(Searcher& s);
