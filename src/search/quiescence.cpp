#include "search/quiescence.h"

#include "bitbases/bitbase_probe.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/classic_rules.h"
#include "search/history.h"
#include "search/modern_rules.h"
#include "search/move_picker.h"
#include "search/node_rules.h"
#include "search/piece_values.h"
#include "search/rule_set.h"
#include "search/search_hooks.h"
#include "search/search_stack.h"
#include "search/see.h"

namespace {

void score_evasions(const Searcher& s, StackEntry& e) {
    for (int i = 0; i < e.count; ++i) {
        const Move m = e.moves[i];
        if (move_captured(m) != 0 || move_promote(m) != 0) {
            const int v = see(s, m);
            e.scores[i] = v < 0 ? v - LOSING_OFFSET : v;
        } else {
            e.scores[i] = static_cast<int>(history_value(s.player, m)) - LOSING_OFFSET;
        }
    }
}

void score_captures(StackEntry& e) {
    for (int i = 0; i < e.count; ++i) {
        const Move m = e.moves[i];
        e.scores[i] = see_value[move_promote(m)] * 32 + see_value[move_captured(m)] * 16 -
                      see_value[move_piece(m)];
    }
}

// The next batch once the list is used up; false when the node has no batch left.
[[gnu::noinline]] bool next_batch(Searcher& s, StackEntry& e) {
    if (e.gen_stage == STAGE_START) {
        e.current_index = 0;
        e.count = 0;
        e.gen_stage = 2;
    }
    while (e.current_index >= e.count) {
        switch (e.gen_stage) {
            case 2:
                if (s.in_check()) {
                    gen_evasions(s);
                    e.sort_mode = 1;
                    score_evasions(s, e);
                    e.gen_stage = STAGE_EVASIONS;
                } else {
                    gen_captures(s);
                    e.sort_mode = 1;
                    score_captures(e);
                    e.gen_stage = STAGE_CAPTURES;
                }
                continue;
            case STAGE_CAPTURES:
                if (e.qcheck_depth > 0) {
                    gen_checks(s);
                    e.sort_mode = 0;
                }
                e.gen_stage = 4;
                continue;
            default:
                return false;
        }
    }
    return true;
}

inline void pick_best(StackEntry& e) {
    const int i = e.current_index;
    int best = i;
    for (int j = i + 1; j < e.count; ++j)
        if (e.scores[j] > e.scores[best]) best = j;
    if (best == i) return;
    const Move m = e.moves[best];
    const int v = e.scores[best];
    e.moves[best] = e.moves[i];
    e.scores[best] = e.scores[i];
    e.moves[i] = m;
    e.scores[i] = v;
}

// Only moves that keep the king safe and do not lose material by exchange are searched.
inline bool worth_searching(const Searcher& s, const StackEntry& e, Move m) {
    if (e.gen_stage == STAGE_EVASIONS) return true;
    if (exposes_king(s, m)) return false;
    if (e.gen_stage == STAGE_CAPTURES && see_value[move_captured(m)] >= see_value[move_piece(m)])
        return true;
    return see(s, m) >= 0;
}

[[nodiscard]] Move next_quiet_move(Searcher& s, StackEntry& e) {
    for (;;) {
        if ((e.gen_stage == STAGE_START || e.current_index >= e.count) && !next_batch(s, e))
            return NO_MOVE;
        if (e.sort_mode != 0) pick_best(e);
        const Move m = e.moves[e.current_index++];
        if (worth_searching(s, e, m)) return m;
    }
}

// Node start up to the stand pat; true when the node is already finished.
template <RuleSet R>
bool start_quiet_node(Searcher& s, StackEntry& e) {
    s.nodes += 1;
    s.qnodes += 1;
    e.gen_stage = STAGE_START;
    e.pv_length = s.ply;
    e.best_score = NO_SCORE;
    e.best_move = NO_MOVE;
    e.legal_moves = 0;
    e.eval_flags = 1;
    R::quiet_start(s, e);
    if (finished_by_rule(s, e)) return true;
    if (bitbase_cutoff(s)) return true;
    if (R::quiet_probe(s, e)) return true;
    if (s.in_check()) return false;
    const int stand_pat = evaluate(s, e.alpha + 1 == e.beta ? EvalMode::lazy : EvalMode::full);
    e.best_score = stand_pat;
    if (stand_pat >= e.beta) return true;
    if (stand_pat > e.alpha) e.alpha = stand_pat;
    return false;
}

// Takes the next move and descends; false when the node has none left.
bool descend_next(Searcher& s, StackEntry& e) {
    const Move m = next_quiet_move(s, e);
    if (m == NO_MOVE) {
        if (e.legal_moves == 0 && s.in_check()) e.best_score = mated_score(s.ply);
        return false;
    }
    e.legal_moves += 1;
    descend_quiescent(s, m, {-e.beta, -e.alpha, e.depth - 8, e.qcheck_depth - 8});
    return true;
}

// A child's value at its parent; true when the parent is finished by it (fail high).
bool take_result(Searcher& s, StackEntry& e, int v) {
    if (v > e.best_score) {
        e.best_score = v;
        e.best_move = e.current_move;
    }
    if (v <= e.alpha) return false;
    if (v >= e.beta) return true;
    e.alpha = v;
    update_pv(s, e.current_move);
    return false;
}

// Where many pieces can take each other (a board of queens) the captures alone make a tree
// too large to finish, so these nodes poll like interior ones: the clock and the front end
// can still stop the search, and a stopped search or split leaves at once.
[[nodiscard]] bool quiet_search_stopped(Searcher& s) {
    (void)poll_says_stop(s);
    return aborted() || s.stop_requested.load(std::memory_order_relaxed) != 0;
}

// Back at q0 after a stop. Its result is the worst its window allows for the side that moved
// into it, so that a caller ordering moves by it puts the move last; the search itself
// discards it.
void leave_stopped(Searcher& s, int q0) {
    while (s.ply > q0) undo_move(s);
    s.current_entry->best_score = s.current_entry->beta;
}

}  // namespace

template <class R>
void quiesce_by(Searcher& s) {
    const int q0 = s.ply;
    for (;;) {
        if (quiet_search_stopped(s)) {
            leave_stopped(s, q0);
            return;
        }
        // Enter the current node: start it, and go down while it has a move to try.
        if (!start_quiet_node<R>(s, *s.current_entry) && descend_next(s, *s.current_entry))
            continue;
        // Finished nodes hand their results up until a parent goes down again or q0 is done.
        for (;;) {
            R::quiet_done(s, *s.current_entry);
            if (s.ply == q0) return;
            const int v = ascend(s);
            StackEntry& parent = *s.current_entry;
            if (!take_result(s, parent, v) && descend_next(s, parent)) break;
        }
    }
}

template void quiesce_by<ClassicRules>(Searcher& s);
template void quiesce_by<ModernRules>(Searcher& s);

void quiesce(Searcher& s) {
    if (modern_rules_bound())
        quiesce_by<ModernRules>(s);
    else
        quiesce_by<ClassicRules>(s);
}
