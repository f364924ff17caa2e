#include "search/root_search.h"

#include "board/make_move.h"
#include "control/chess_clock.h"
#include "control/search_control.h"
#include "control/thinking_output.h"
#include "search/search.h"
#include "search/search_stack.h"
#include "search/selectivity.h"
#include "search/transposition.h"

std::uint64_t root_node_counts[MAX_MOVES];

namespace {

[[nodiscard]] inline bool aborted() {
    return search_control.abort_search.load(std::memory_order_relaxed);
}

void init_root(StackEntry& r) {
    r.best_score = NO_SCORE;
    r.best_move = NO_MOVE;
    r.bound = UPPER;
    r.hash_move = NO_MOVE;
    r.mate_threat = 0;
    r.legal_moves = 0;
    r.node_type = PV_NODE;
    r.next_node_type = PV_NODE;
    r.eval_flags = 1;
    r.extension = 0;
    r.reduction = 0;
    r.current_index = 0;
    // The root makes no null move: a null move at ply 1 is never the second in a row.
    r.search_state = MOVES;
}

void search_child(Searcher& s, int alpha, int beta, int node_type) {
    StackEntry& c = *s.current_entry;
    c.alpha = alpha;
    c.beta = beta;
    c.node_type = node_type;
    c.search_state = NULL_MOVE;
    search(0);
}

// Searches root move i (made on the board); false on abort, with the board left as it is.
bool search_root_move(Searcher& s, int i, int& v) {
    const StackEntry& r = s.stack[0];
    StackEntry& c = *s.current_entry;
    const Move m = r.moves[i];
    c.extension = 0;
    c.reduction = 0;
    c.depth = r.depth - 8;
    // Later quiet moves go one ply shallower for good.
    if (i > 0 && !s.in_check() && move_captured(m) == 0 && !pawn_push_test(s, m)) c.depth -= 8;
    if (i == 0) {
        search_child(s, -r.beta, -r.alpha, PV_NODE);
        if (aborted()) return false;
        v = -c.best_score;
        return true;
    }
    search_child(s, -r.alpha - 1, -r.alpha, CUT_NODE);
    if (aborted()) return false;
    v = -c.best_score;
    if (r.alpha < v && v < r.beta) {
        search_child(s, -r.beta, -r.alpha, PV_NODE);
        if (aborted()) return false;
        v = -c.best_score;
    }
    return true;
}

// A new best root move; true when the iteration ends with it.
bool take_new_best(Searcher& s, StackEntry& r, Move m, int v) {
    r.best_score = v;
    r.best_move = m;
    if (v < r.beta) {
        update_pv(s, m);
    } else {
        r.pv[0] = m;
        r.pv_length = 1;
        r.bound = LOWER;
    }
    print_pv(s, v);
    if (!chess_clock.infinite && !chess_clock.ponder_phase) {
        search_control.last_root_score = v;
        if (v <= r.alpha) {
            search_control.fail_low_count = 2;
            return true;
        }
    }
    if (v >= r.beta) {
        r.bound = LOWER;
        return true;
    }
    // In analysis a failing-low first move leaves alpha where it was.
    if (v > r.alpha) {
        r.alpha = v;
        r.bound = EXACT;
    }
    return false;
}

}  // namespace

void search_root(Searcher& s) {
    StackEntry& r = s.stack[0];
    init_root(r);
    bool ended = false;
    for (int i = 0; i < r.count && !ended; ++i) {
        const Move m = r.moves[i];
        r.current_index = i;
        r.current_move = m;
        r.legal_moves += 1;
        const std::uint64_t before = s.nodes;
        do_move(s, m);
        int v = 0;
        if (!search_root_move(s, i, v)) return;
        undo_move(s);
        root_node_counts[i] = s.nodes - before;
        if (i > 0 && v <= r.alpha) continue;
        ended = take_new_best(s, r, m, v);
    }
    if (!ended) print_pv(s, r.best_score);
    tt_store(s.player, s.hash_key, r.depth / 8, 0, r.bound, r.best_score, r.best_move, 0);
}
