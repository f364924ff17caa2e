// The root move list of a search: the legal moves, scored by the bitbases or by a quiescence
// search, in the order the first iteration tries them.
#pragma once

#include <cstdint>

#include "core/move.h"
#include "core/searcher.h"
#include "core/types.h"

// The moves a front end restricted the next searches to ("go searchmoves"); count 0: all.
struct RootMoveFilter {
    int count = 0;
    Move moves[MAX_MOVES];
};

extern RootMoveFilter root_move_filter;

// Moves a front end took out of the analysis of one position (xboard's "exclude"): they count
// only in an analysis whose root is that position.
struct RootMoveExclusions {
    std::uint64_t key = 0;
    int count = 0;
    Move moves[MAX_MOVES];
};

extern RootMoveExclusions root_move_exclusions;

// Lists the legal moves of s's position in stack[0] (generation order; only those of
// root_move_filter when it holds any, none excluded from an analysis of the position) and sets
// egbb_root.
// With the bitbases scoring the root (at most five men), the moves carry their bitbase scores,
// moves that throw away more than 1000 are left out, the list is sorted, and it is cut to its
// best move when that one does not win.
void list_root_moves(Searcher& s);

// Scores every root move by a quiescence search of the position after it and sorts the list.
void order_by_quiescence(Searcher& s);
