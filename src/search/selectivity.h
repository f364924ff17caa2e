// Where the search departs from full width: null move, internal iterative deepening,
// extensions, futility pruning, late move reductions and the re-searches they call for.
#pragma once

#include "core/move.h"
#include "core/searcher.h"

// The rules' arithmetic, in eighths of a ply.
// Depth of the null move's child; margin is the evaluation's excess over beta (>= 0).
[[nodiscard]] int null_child_depth(int depth, int margin);
// Depth of the internal iterative deepening search.
[[nodiscard]] int iid_depth(int depth, bool pv);
// How far below alpha a quiet move's estimate must stay to be pruned, plies from the horizon
// 2 to 7.
[[nodiscard]] int futility_margin(int plies, int legal_moves, bool pawn_move);
struct Reduction {
    int depth;      // the child's depth after the reduction
    int reduction;  // plies a fail high gives back
};
// The reduction of a late quiet move with the child's plain depth and the move's number.
[[nodiscard]] Reduction late_move_reduction(int depth, int legal_moves, bool pv);

// The pawn push that deserves a closer look: to the seventh rank, or a passer to the fifth
// or sixth. The move has been made; its mover is the side not to move now.
[[nodiscard]] bool pawn_push_test(const Searcher& s, Move m);

// At a node in state NULL_MOVE: true when the null move was made and its child prepared, at the
// depth the rule given makes of the node's (null_child_depth for the classic rules); otherwise
// the node is set to IID_PENDING.
using NullChildDepth = int (*)(int depth, int margin);
[[nodiscard]] bool try_null_move(Searcher& s, NullChildDepth child_depth = null_child_depth);
// After the null move child returned v (the move already taken back): true when the node
// fails high and ends; otherwise it goes on to IID_PENDING.
[[nodiscard]] bool null_move_fails_high(Searcher& s, int v);

// At a node in state IID_PENDING: starts the reduced search (IID_MOVES) or skips it (IID_DONE).
void iid_decision(Searcher& s);
// After the reduced search's node end: its result becomes the hash move and the node starts
// its main move loop with its real window and depth.
void iid_completion(StackEntry& e, int ply);

// Non-pawn material of both sides in units (queen 9, rook 5, minor 3).
[[nodiscard]] inline int material_on_board(const Searcher& s) {
    return s.piece_material[0] + s.piece_material[1];
}
// The steps of set_up_child, for rules that replace some of them: the extensions of the move
// into the child (its depth and extension flag; extend_check: the move checks and is extended
// as a check, which the classic rules do for every check), the futility test (true: pruned)
// and the late move reductions.
void extend_child(Searcher& s, Move m, int total_material, bool extend_check);
[[nodiscard]] bool futility_prunes(Searcher& s, Move m, int total_material);
void reduce_late_quiet(Searcher& s);

// After the move into the current node (the child) was made and its depth, extension and
// reduction set to the plain values: applies extensions, then futility pruning, then late move
// reductions. False when the move is pruned (it is still made; the caller takes it back).
[[nodiscard]] bool set_up_child(Searcher& s, Move m);

// A move child returned v (not yet taken back): true when it is to be searched again, its
// window, depth and type already rewritten.
[[nodiscard]] bool research_child(Searcher& s, int v);
