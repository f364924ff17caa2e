// The interior search: one loop over a Searcher's stack, and the body of every thread slot.
#pragma once

#include "board/searcher.h"

// Searches the slot's Searcher from its current node (prepared by the caller) until that
// node is finished, or waits idle when the slot has none. Returns when the caller's run is
// over or the slot is told to stop.
void search(int slot);

// Where a run starts: at node entry of the prepared node, or in the move loop of a node
// whose state is already set up (a helper at its split node).
enum class RunStart { node_entry, move_loop };

// One run on s: returns when the node at s.stop_ply is finished, or at the next return after
// a stop or abort.
void search_run(Searcher& s, int slot, RunStart start);
