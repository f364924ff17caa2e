// Turning a request for a move into iterative deepening within the time allotted.
#pragma once

#include "core/move.h"
#include "core/searcher.h"
#include "core/stack_entry.h"

// Among entries start .. end - 1 of e's moves and scores, exchanges the highest score (the
// earliest of equals) with the entry at start.
void select_best(StackEntry& e, int start, int end);

// Sorts e's moves by score, highest first, equal scores in list order.
void sort_by_score(StackEntry& e);

// The move to play in s's position (s is the root Searcher, holding the position): the only
// move, a book move, or the best of an iterative deepening that ends at the depth limit, when
// too little time is left for another iteration, or on abort_search. 0 when there is no legal
// move. What infinite and ponder_phase are during the call is the caller's choice.
[[nodiscard]] Move find_best_move(Searcher& s);
