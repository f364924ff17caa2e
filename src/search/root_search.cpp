#include "search/root_search.h"

#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "parallel/split_stats.h"
#include "search/classic_rules.h"
#include "search/modern_rules.h"
#include "search/rule_set.h"
#include "search/search.h"
#include "search/search_hooks.h"
#include "search/search_stack.h"
#include "search/selectivity.h"
#include "search/transposition.h"

std::uint64_t root_node_counts[MAX_MOVES];

namespace {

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

// Searches root move i, the first of the search at index first; false on abort, with the board
// left as it is, else the move taken back and its value in v.
template <RuleSet R>
bool search_root_move(Searcher& s, int i, int first, int& v) {
    const StackEntry& r = s.stack[0];
    const Move m = r.moves[i];
    const bool first_move = i == first;
    StackEntry& c = descend(s, m,
                            {first_move ? -r.beta : -r.alpha - 1, -r.alpha, r.depth - 8,
                             first_move ? PV_NODE : CUT_NODE, 0, 0, NULL_MOVE});
    if (!first_move) c.depth = R::root_child_depth(s, c.depth, m);
    search(0);
    if (aborted()) return false;
    v = -c.best_score;
    if (!first_move && r.alpha < v && v < r.beta) {
        // A later move inside the window is searched again with the full one.
        c.alpha = -r.beta;
        c.beta = -r.alpha;
        c.node_type = PV_NODE;
        c.search_state = NULL_MOVE;
        search(0);
        if (aborted()) return false;
        v = -c.best_score;
    }
    undo_move(s);
    return true;
}

// A new best root move; true when the iteration ends with it.
bool take_new_best(Searcher& s, StackEntry& r, Move m, int v, bool report) {
    r.best_score = v;
    r.best_move = m;
    if (v < r.beta) {
        update_pv(s, m);
    } else {
        r.pv[0] = m;
        r.pv_length = 1;
        r.bound = LOWER;
    }
    if (report && search_hooks.new_best_line(s, v)) return true;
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

template <RuleSet R>
void search_root_by(Searcher& s, int first, bool report) {
    StackEntry& r = s.stack[0];
    init_root(r);
    bool ended = false;
    for (int i = first; i < r.count && !ended; ++i) {
        const Move m = r.moves[i];
        r.current_index = i;
        r.legal_moves += 1;
        const std::uint64_t before = s.nodes;
        SPLIT_STAT(note_root_move(r.depth / 8, i); const std::uint64_t move_start = stats_now_ns();)
        int v = 0;
        if (!search_root_move<R>(s, i, first, v)) return;
        root_node_counts[i] = s.nodes - before;
        SPLIT_STAT(note_root_move_done(i, stats_now_ns() - move_start);)
        if (i > first && v <= r.alpha) continue;
        ended = take_new_best(s, r, m, v, report);
    }
    if (report && !ended) search_hooks.iteration_done(s, r.best_score);
    if (first != 0) return;
    tt_store(s.player, s.hash_key, r.depth / 8, 0, r.bound, r.best_score, r.best_move, 0);
}

}  // namespace

void search_root(Searcher& s, int first, bool report) {
    if (modern_rules_bound())
        search_root_by<ModernRules>(s, first, report);
    else
        search_root_by<ClassicRules>(s, first, report);
}

void reset_for_search(Searcher& s) {
    s.current_entry = s.stack;
    s.ply = 0;
    clear_counters(s);
    s.poll_mark = 0;
    s.stop_requested.store(0, std::memory_order_relaxed);
    search_signals.abort_search.clear();
    poll_interval = 5000;
    search_signals.rules.store(rules_setting, std::memory_order_relaxed);
    tt_age = s.hply & 31;
    for (StackEntry& e : s.stack) {
        e.killers[0] = e.killers[1] = NO_MOVE;
        e.best_move = NO_MOVE;
        e.hash_move = NO_MOVE;
    }
}

void generate_root_moves(Searcher& s) {
    StackEntry& r = s.stack[0];
    r.count = 0;
    gen_all(s);
    int kept = 0;
    for (int i = 0; i < r.count; ++i) {
        const Move m = r.moves[i];
        do_move(s, m);
        // After the move the mover is the opponent.
        const bool legal = is_attacked(s, s.player, s.king_square(s.opponent)) == 0;
        undo_move(s);
        if (!legal) continue;
        r.moves[kept] = m;
        r.scores[kept] = 0;
        ++kept;
    }
    r.count = kept;
}
