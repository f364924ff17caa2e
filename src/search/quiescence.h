// The quiescence search: captures, near the horizon checks, and every evasion when in check.
#pragma once

#include "core/searcher.h"

// Searches the current node (window, depth and qcheck_depth written by the caller) and its
// subtree; returns with the node finished, its result in best_score and pv. By the rules of
// the running search.
void quiesce(Searcher& s);
// The same by the rules R (classic_rules.h, modern_rules.h), as the interior search calls it.
template <class R>
void quiesce_by(Searcher& s);
