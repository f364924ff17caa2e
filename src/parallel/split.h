// Split points: handing the rest of a node's moves to idle threads.
#pragma once

#include "board/move.h"
#include "board/searcher.h"

// After a move result at a node deeper than two plies: may attach idle helpers to the node.
void split_decision(Searcher& s, int slot);
// The next move of a split node for helper h, taken from its master under the master's lock;
// 0 when none is left.
[[nodiscard]] Move take_split_move(Searcher& h);
// Tells every helper of s, and theirs, to end its run.
void stop_helpers(Searcher& s);
// The end of helper h's run on slot `slot`: merge into the master, hand over, go idle.
void end_helper_run(Searcher& h, int slot);
// Where a thread waits while its slot has nothing to search; returns when search must return.
void idle_wait(int slot);
// A helper failed high at its split node: the master's other helpers stop.
void split_fail_high(Searcher& h);
// The root's run ended on slot `slot` (not 0): the root Searcher goes back to slot 0.
void hand_back_root(Searcher& s, int slot);
