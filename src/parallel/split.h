// Split points: handing the rest of a node's moves to idle threads.
#pragma once

#include <cstdint>

#include "core/move.h"
#include "core/searcher.h"

// Nodes with more depth left than this may split (eighths of a ply): at one ply or less the
// helpers' runs would cost less than the split itself, while more idle time than splitting
// costs is lost when only nodes with three plies left may split.
inline constexpr int SPLIT_MIN_DEPTH = 8;

// After a move result at a node deeper than one ply: may attach idle slots, and the slot
// itself, as helpers of the node. True when it did: s is now a master nobody searches, and
// the thread goes on with its slot's new Searcher in the split node's move loop.
[[nodiscard]] bool split_decision(Searcher& s, int slot);
// A helper given to a slot by a split takes its copy of the master's position, the node
// fields up to the split node and the killers from there on: its thread does this before
// the helper's first move.
void join_split(Searcher& h);
// The next move of a split node for helper h, taken from its master under the master's lock,
// with the bounds exchanged; 0 when none is left (h's run then ends without storing).
[[nodiscard]] Move take_split_move(Searcher& h);
// A helper failed high at its split node: every helper of its master stops.
void split_fail_high(Searcher& h);
// Tells every helper of s, and theirs, to end its run. Under pool_lock.
void stop_helpers(Searcher& s);
// The end of helper h's run on the slot: its result and counters go into the master and h
// returns to the pool. True when h was the last: the slot now holds the master, to be
// continued at the end of its split node. False: the slot has nothing to search.
[[nodiscard]] bool end_helper_run(Searcher& h, int slot);
// The root Searcher's run ended on a slot other than 0: it goes back to slot 0.
void hand_back_root(Searcher& s, int slot);
// The root Searcher's node count while a search runs, for the thread that polls the input,
// whichever thread carries the root on meanwhile (the count is read whole, never torn).
[[nodiscard]] std::uint64_t root_node_count();
