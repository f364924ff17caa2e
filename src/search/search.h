// The interior search: one loop over a Searcher's stack, and the body of every thread slot.
#pragma once

#include "core/searcher.h"

// Searches the slot's Searcher from its current node (prepared by the caller) until that
// node is finished, or waits idle when the slot has none. Returns when the caller's run is
// over or the slot is told to stop.
void search(int slot);

// Where a run starts: at node entry of the prepared node, in the move loop of a node whose
// state is already set up (a helper at its split node), or at the end of a split node whose
// last helper has just merged (the master carried on by that helper's thread).
enum class RunStart { node_entry, move_loop, split_node_end };
// How it ended: its node finished (or it was stopped), or the node was split and the thread
// goes on with its slot's new Searcher.
enum class RunEnd { finished, split };

// One run on s: returns when the node at s.stop_ply is finished, or at the next return after
// a stop or abort.
RunEnd search_run(Searcher& s, int slot, RunStart start);
