/*
 * Decides how deep moves are searched: null moves, internal iterative deepening, extensions,
 * futility pruning, late move reductions and the re-searches that correct them. Depths are in
 * eighths of a ply. The null move and deepening functions work for the node itself and choose its
 * next step through search_state. The child functions need the move already made, with the child
 * as current_entry and its parent one entry below; extension comes first because pruning and
 * reduction both look at its flag.
 */
#include "search/selectivity.h"

#include <algorithm>

#include "board/make_move.h"
#include "core/stack_entry.h"
#include "core/types.h"
#include "eval/evaluate.h"
#include "search/move_picker.h"
#include "search/node_rules.h"
#include "search/search_stack.h"
#include "search/search_stats.h"

namespace {

[[nodiscard]] bool null_move_allowed(const Searcher& s, const StackEntry& e) {
    return !s.in_check() && e.hash_flags != AVOID_NULL && e.depth >= 16 && e.node_type != PV_NODE &&
           s.piece_material[s.player] != 0 && s.total_men > 5;
}

// No enemy pawn on the file or the files beside it, on the ranks from `from` to `to`.
[[nodiscard]] bool no_pawns_ahead(const Searcher& s, int file, int from, int to, int enemy_pawn) {
    const int step = from <= to ? 1 : -1;
    for (int rank = from;; rank += step) {
        for (int f = std::max(file - 1, 0); f <= std::min(file + 1, 7); ++f)
            if (s.board[rank * 16 + f] == enemy_pawn) return false;
        if (rank == to) return true;
    }
}

// With the move made, hist[hply - 1] is m and hist[hply - 2] the move it answers. current_index
// has already moved past m, hence the - 1.
[[nodiscard]] bool is_recapture(const Searcher& s, const StackEntry& parent, Move m) {
    const Move last = s.hist[s.hply - 2].move;
    return move_captured(m) != 0 && move_captured(last) != 0 && move_to(last) == move_to(m) &&
           piece_units[move_captured(m)] == piece_units[move_captured(last)] &&
           parent.scores[parent.current_index - 1] > 0;
}

// Extensions of the move into the child; sets the child's extension flag, returns eighths.
// gives_check: the move checks and the rules extend it as a check.
[[nodiscard]] int extension_of(const Searcher& s, const StackEntry& parent, StackEntry& child,
                               Move m, int total_material, bool gives_check) {
    const bool pawn_ending =
        move_captured(m) != 0 && piece_type[move_captured(m)] != PAWN && total_material == 0;
    int e = 0;
    if (parent.node_type == PV_NODE) {
        if (gives_check) e = 8;
        if (parent.count == 1 && s.hist[s.hply - 2].checks != 0) e += 8;
        if (pawn_push_test(s, m)) e += 8;
        if (is_recapture(s, parent, m)) e += 8;
        if (pawn_ending) e += 8;
        if (gives_check || e != 0) child.extension = 1;
    } else {
        if (gives_check) {
            child.extension = 1;
            e = 4;
        }
        // Away from PV nodes a far pawn push gains no depth; the flag alone spares the child from
        // pruning and reduction.
        if ((parent.depth >> 3) >= 6 && pawn_push_test(s, m)) child.extension = 1;
        if (pawn_ending) {
            child.extension = 1;
            e += 8;
        }
    }
    // Reasons can add up, a checking recapture at a PV node to 16, but a move gains one ply at
    // most.
    return std::min(e, 8);
}

// True when the quiet move cannot raise alpha by the margin: it is pruned, and its estimate
// plus the margin (all the pruning assumes it can reach) may still become the parent's best
// score, so that the upper bound stored for the node is not below what the move might be worth.
[[nodiscard]] bool futile(Searcher& s, StackEntry& parent, Move m) {
    const int plies = parent.depth >> 3;
    int score;
    int margin;
    if (plies >= 6) {
        if (parent.legal_moves <= 7 || parent.mate_threat != 0) return false;
        score = -evaluate(s, EvalMode::full);
        margin = futility_margin(plies, parent.legal_moves, false);
    } else {
        score = -evaluate(s, EvalMode::estimate);
        margin = futility_margin(plies, parent.legal_moves, piece_type[move_piece(m)] == PAWN);
    }
    if (score + margin >= parent.alpha) return false;
    // Not past the mate threshold: the bound of a static estimate is no mate score.
    const int bound = std::min(score + margin, MATE_THRESHOLD);
    // With alpha 100, a score of -100 and a margin of 150, a best_score of 20 rises to 50, still
    // below alpha.
    if (bound > parent.best_score) {
        parent.best_score = bound;
        parent.best_move = m;
    }
    return true;
}

[[nodiscard]] bool may_prune(const Searcher& s, const StackEntry& parent, const StackEntry& child,
                             int total_material) {
    const int plies = parent.depth >> 3;
    return plies >= 2 && plies <= 7 && child.extension == 0 && parent.gen_stage == STAGE_QUIETS &&
           total_material > 6 && parent.node_type != PV_NODE && s.total_men > 5;
}

void reduce(const Searcher& s, const StackEntry& parent, StackEntry& child) {
    if (child.depth <= 8 || child.extension != 0 || parent.gen_stage != STAGE_QUIETS ||
        parent.legal_moves <= (parent.node_type == PV_NODE ? 10 : 1) || s.total_men <= 5)
        return;
    const Reduction r =
        late_move_reduction(child.depth, parent.legal_moves, parent.node_type == PV_NODE);
    child.depth = r.depth;
    child.reduction = r.reduction;
}

// Leaves the depth to the caller. The child starts over at its null move step, with the parent's
// whole window turned round.
void restart_child(StackEntry& child, const StackEntry& parent) {
    child.alpha = -parent.beta;
    child.beta = -parent.alpha;
    child.node_type = parent.next_node_type;
    child.search_state = NULL_MOVE;
}

}  // namespace

// The further the evaluation is above beta, the shallower the null search: 4 for each full 32 of
// margin, up to 12. Depth 48 with margin 70 gives 48 - 32 - 8 = 8; depth 16 already gives -8 with
// no margin.
int null_child_depth(int depth, int margin) {
    const int d = depth <= 40 ? depth - 24 : depth - 32;
    return d - (margin > 96 ? 12 : 4 * (margin / 32));
}

int iid_depth(int depth, bool pv) {
    return pv ? depth - 16 : depth / 2;
}

// The move count is tested before the plies, so at five plies the margin drops from 400 to 50 once
// legal_moves reaches 15. The default case serves two plies, the fewest may_prune lets through.
int futility_margin(int plies, int legal_moves, bool pawn_move) {
    if (plies >= 6) return legal_moves > 14 ? 400 : 800;
    if (legal_moves > 14) return 50;
    switch (plies) {
        case 5:
            return 400;
        case 4:
            return 300;
        case 3:
            return pawn_move ? 50 : 300;
        default:
            return pawn_move ? 50 : 150;
    }
}

// The later tests read r.depth with the earlier cuts already taken off. Depth 56 with legal_moves
// 40 goes 48, 40, 32, 24 with reduction 3, so a re-search restores 48, not 56.
Reduction late_move_reduction(int depth, int legal_moves, bool pv) {
    Reduction r{depth - 8, 1};
    if (pv || legal_moves <= 7) return r;
    if (r.depth >= 32) {
        r.depth -= 8;
        r.reduction = 2;
        if (legal_moves > 24 && r.depth >= 32) {
            r.depth -= 8;
            r.reduction = 3;
        }
        // The fourth ply is not recorded, so a re-search never gives it back.
        if (legal_moves > 36 && r.depth >= 32) r.depth -= 8;
    } else if (legal_moves > 18 && r.depth > 8) {
        r.depth -= 8;
        r.reduction = 2;
    }
    return r;
}

// Ranks count from 0, and a move to the last rank does not qualify. Only squares beyond the target
// are read, so the answer is the same before and after the move is made.
bool pawn_push_test(const Searcher& s, Move m) {
    const int p = move_piece(m);
    if (piece_type[p] != PAWN) return false;
    const int t = move_to(m);
    const int rank = rank_of(t), file = file_of(t);
    if (colour_of(p) == WHITE) {
        if (rank == 6) return true;
        if (rank != 4 && rank != 5) return false;
        return no_pawns_ahead(s, file, rank + 1, 6, BPAWN);
    }
    if (rank == 1) return true;
    if (rank != 3 && rank != 2) return false;
    return no_pawns_ahead(s, file, rank - 1, 1, WPAWN);
}

// True leaves the null child as current_entry, with a null window at beta. This node's
// search_state is then left as it was, because a child trying its own null move reads it through
// current_entry[-1].
bool try_null_move(Searcher& s, NullChildDepth child_depth) {
    StackEntry& e = *s.current_entry;
    int eval = 0;
    if (!null_move_allowed(s, e) || (eval = evaluate(s, EvalMode::full)) < e.beta) {
        e.search_state = IID_PENDING;
        return false;
    }
    count_stat(SearchStat::null_tried);
    // A side with little material may answer a null move with one, but never a third in a row:
    // the child's side is the one not to move here, and its grandparent is this node's parent.
    const bool second_in_row = s.ply >= 1 && s.current_entry[-1].search_state == NULL_MOVE;
    const int child_state = s.piece_material[s.opponent] > 9 || second_in_row ? MOVES : NULL_MOVE;
    descend_null(s, {-e.beta, -e.beta + 1, child_depth(e.depth, eval - e.beta), e.next_node_type, 0,
                     0, child_state});
    return true;
}

bool null_move_fails_high(Searcher& s, int v) {
    StackEntry& e = *s.current_entry;
    if (v >= e.beta) {
        count_stat(SearchStat::null_cutoffs);
        e.best_score = v;
        e.best_move = NO_MOVE;
        e.bound = LOWER;
        return true;
    }
    // Passing here gets this side mated at once; the flag keeps futile from pruning at six plies
    // or more.
    if (v == mated_score(s.ply + 2)) e.mate_threat = 1;
    e.search_state = IID_PENDING;
    return false;
}

void iid_decision(Searcher& s) {
    StackEntry& e = *s.current_entry;
    const bool pv = e.node_type == PV_NODE;
    if (e.hash_move != NO_MOVE || e.depth < (pv ? 32 : 64)) {
        e.search_state = IID_DONE;
        return;
    }
    // The shallow search runs in this same stack entry, so the window and depth are saved for
    // iid_completion to put back.
    e.saved_alpha = e.alpha;
    e.saved_beta = e.beta;
    e.saved_depth = e.depth;
    e.depth = iid_depth(e.depth, pv);
    e.search_state = IID_MOVES;
    count_stat(SearchStat::iid_searches);
}

// The order matters: hash_depth must take the shallow depth before e.depth is restored, and
// best_move is copied before it is cleared. A cut node of depth 64 ends with hash_depth 32 and
// depth 64 again.
void iid_completion(StackEntry& e, int ply) {
    e.hash_move = e.best_move;
    e.hash_score = e.best_score;
    e.hash_flags = e.bound;
    e.hash_depth = e.depth;
    e.search_state = IID_DONE;
    e.alpha = e.saved_alpha;
    e.beta = e.saved_beta;
    e.depth = e.saved_depth;
    e.gen_stage = STAGE_START;
    e.bound = UPPER;
    e.legal_moves = 0;
    e.best_score = NO_SCORE;
    e.best_move = NO_MOVE;
    e.pv_length = ply;
}

void extend_child(Searcher& s, Move m, int total_material, bool extend_check) {
    StackEntry& child = *s.current_entry;
    const StackEntry& parent = s.current_entry[-1];
    child.depth += extension_of(s, parent, child, m, total_material, extend_check);
    if (child.depth > parent.depth - 8) count_stat(SearchStat::extensions);
}

// True leaves the move on the board for the caller to take back, and may have raised the parent's
// best_score.
bool futility_prunes(Searcher& s, Move m, int total_material) {
    StackEntry& parent = s.current_entry[-1];
    if (!may_prune(s, parent, *s.current_entry, total_material) || !futile(s, parent, m))
        return false;
    count_stat(SearchStat::futility_pruned);
    return true;
}

void reduce_late_quiet(Searcher& s) {
    StackEntry& child = *s.current_entry;
    const StackEntry& parent = s.current_entry[-1];
    reduce(s, parent, child);
    if (child.depth < parent.depth - 8) count_stat(SearchStat::reductions);
}

// As the move is already made, in_check tells whether it gives check. False means pruned, with the
// child still current.
bool set_up_child(Searcher& s, Move m) {
    const int total_material = material_on_board(s);
    extend_child(s, m, total_material, s.in_check());
    if (futility_prunes(s, m, total_material)) return false;
    reduce_late_quiet(s);
    return true;
}

// Call it before the child is taken back, with v from the parent's view. Each branch removes its
// own condition, so the re-searches end. A reduced move at a PV node may use both: first the open
// window at the reduced depth, then the full depth if v reaches beta.
bool research_child(Searcher& s, int v) {
    StackEntry& child = *s.current_entry;
    const StackEntry& parent = s.current_entry[-1];
    if (parent.node_type == PV_NODE && child.node_type == CUT_NODE && parent.alpha < v &&
        v < parent.beta) {
        restart_child(child, parent);
        return true;
    }
    if (child.reduction != 0 && v >= parent.beta) {
        child.depth += 8 * child.reduction;
        child.reduction = 0;
        restart_child(child, parent);
        return true;
    }
    return false;
}
