#include "search/search.h"

#include <cassert>

#include "bitbases/bitbase_probe.h"
#include "eval/evaluate.h"
#include "parallel/idle_wait.h"
#include "parallel/processor.h"
#include "parallel/split.h"
#include "search/classic_rules.h"
#include "search/modern_rules.h"
#include "search/move_picker.h"
#include "search/node_rules.h"
#include "search/quiescence.h"
#include "search/rule_set.h"
#include "search/search_hooks.h"
#include "search/search_stack.h"
#include "search/search_stats.h"
#include "search/selectivity.h"
#include "search/transposition.h"

namespace {

enum class Step { enter, dispatch, node_end, fail_high_end, split_end, leave, split };

// The tests at the start of an interior node; true when one of them finishes it.
bool node_start_finishes(Searcher& s, StackEntry& e) {
    if (finished_by_rule(s, e)) return true;
    if (poll_says_stop(s)) return true;
    count_stat(SearchStat::interior_nodes);
    if (tt_probe(s)) {
        count_stat(SearchStat::tt_cutoffs);
        return true;
    }
    return bitbase_cutoff(s);
}

// Node entry; the step that follows.
template <RuleSet R>
Step enter_node(Searcher& s) {
    StackEntry& e = *s.current_entry;
    if (e.depth <= 0) {
        e.qcheck_depth = R::qcheck_depth(e.node_type);
        quiesce_by<R>(s);
        return Step::leave;
    }
    start_node(s);
    return node_start_finishes(s, e) ? Step::leave : Step::dispatch;
}

[[nodiscard]] inline bool at_split_node(const Searcher& s) {
    return s.master != nullptr && s.ply == s.stop_ply;
}

// One step of the move loop: descends into the next move's child, or ends the node.
template <RuleSet R>
Step move_loop_step(Searcher& s, StackEntry& e) {
    for (;;) {
        Move m;
        if (at_split_node(s)) {
            m = take_split_move(s);
        } else {
            m = next_move(s);
            if (m != NO_MOVE) e.legal_moves += 1;
        }
        // A helper's split node ends with the master's moves; the master stores the result.
        if (m == NO_MOVE) return at_split_node(s) ? Step::leave : Step::node_end;
        if (R::skip_move(s, e, m)) continue;
        const bool null_window = e.node_type == PV_NODE && e.legal_moves > 1;
        const int type = null_window ? CUT_NODE : e.next_node_type;
        const int depth = e.depth;
        descend(s, m,
                {null_window ? -e.alpha - 1 : -e.beta, -e.alpha, depth - 8, type, 0, 0, NULL_MOVE});
        // Children with depth left probe the table at their start.
        if (depth > 8) tt_prefetch(s.player, s.hash_key);
        // Extensions and reductions change the child's depth; a futile move is taken back.
        if (R::set_up_child(s, m)) return Step::enter;
        undo_move(s);
    }
}

template <RuleSet R>
Step dispatch(Searcher& s) {
    StackEntry& e = *s.current_entry;
    for (;;) {
        switch (e.search_state) {
            case IID_PENDING:
                R::before_move_loop(s);
                continue;
            case IID_DONE:
                e.search_state = MOVES;
                continue;
            case NULL_MOVE:
                switch (R::before_moves(s)) {
                    case NodeStep::descend:
                        return Step::enter;
                    case NodeStep::finished:
                        return Step::leave;
                    case NodeStep::moves:
                        continue;
                }
                continue;
            default:
                return move_loop_step<R>(s, e);
        }
    }
}

// A move child's value has reached its parent (the move taken back).
template <RuleSet R>
Step move_result(Searcher& s, int slot, int v) {
    StackEntry& e = *s.current_entry;
    const Move m = e.current_move;
    if (v > e.best_score) {
        e.best_score = v;
        e.best_move = m;
    }
    if (v > e.alpha) {
        if (v < e.beta) {
            e.alpha = v;
            e.bound = EXACT;
            update_pv(s, m);
        } else {
            e.bound = LOWER;
            count_stat(SearchStat::fail_highs);
            if (e.legal_moves == 1) count_stat(SearchStat::first_move_cuts);
            if (move_captured(m) == 0 && move_promote(m) == 0) R::quiet_cut(s, e, m);
            if (at_split_node(s)) split_fail_high(s);
            return Step::fail_high_end;
        }
    }
    if (e.depth > SPLIT_MIN_DEPTH && split_decision(s, slot)) return Step::split;
    return Step::dispatch;
}

// A finished child hands its result up; the step of the parent that follows.
template <RuleSet R>
Step return_to_parent(Searcher& s, int slot) {
    const StackEntry& parent = s.current_entry[-1];
    if ((parent.search_state & 3) == NULL_MOVE) {
        const int v = ascend_null(s);
        return R::null_move_fails_high(s, v) ? Step::fail_high_end : Step::dispatch;
    }
    const int v = -s.current_entry->best_score;
    const bool reduced = s.current_entry->reduction != 0;
    if (R::research_child(s, v)) {
        count_stat(reduced && s.current_entry->reduction == 0 ? SearchStat::reduction_researches
                                                              : SearchStat::pv_researches);
        return Step::enter;
    }
    undo_move(s);
    return move_result<R>(s, slot, v);
}

// Node end from the store on; Step::leave when the node is finished.
Step store_node(Searcher& s) {
    StackEntry& e = *s.current_entry;
    tt_store(s.player, s.hash_key, e.depth / 8, s.ply, e.bound, e.best_score, e.best_move,
             e.mate_threat);
    // A helper that failed high at its split node ends there; its master goes on.
    if ((e.search_state & ~3) != 0 && !at_split_node(s)) {
        iid_completion(e, s.ply);
        return Step::dispatch;
    }
    return Step::leave;
}

Step end_node(Searcher& s, bool fail_high) {
    StackEntry& e = *s.current_entry;
    if (!fail_high && e.bound == UPPER) count_stat(SearchStat::all_nodes);
    if (!fail_high && e.legal_moves == 0) {
        e.best_score = s.in_check() ? mated_score(s.ply) : 0;
        e.bound = EXACT;
    }
    return store_node(s);
}

// The last helper of a split node carries its master on. A master that was stopped or
// aborted itself holds the result of only some of its moves, which is not stored.
Step end_split_node(Searcher& s) {
    if (s.stop_requested.load(std::memory_order_relaxed) != 0 || aborted()) return Step::leave;
    return store_node(s);
}

// The stack as every step finds it: the current entry at the ply, the ply inside the stack and
// not above the node this run started at, the history inside its capacity, the node's state
// one the loop knows. A step that breaks this would walk other plies' records unnoticed.
[[maybe_unused]] bool stack_in_bounds(const Searcher& s) {
    if (s.ply < 0 || s.ply >= MAX_PLY || s.ply < s.stop_ply) return false;
    if (s.current_entry != s.stack + s.ply || s.hply < 0 || s.hply >= MAX_HISTORY) return false;
    const int state = s.current_entry->search_state;
    return state == NULL_MOVE || state == MOVES || state == IID_PENDING || state == IID_MOVES ||
           state == IID_DONE;
}

[[nodiscard]] inline bool run_ends(const Searcher& s) {
    return s.ply == s.stop_ply || s.stop_requested.load(std::memory_order_relaxed) != 0 ||
           aborted();
}

template <RuleSet R>
RunEnd run_by(Searcher& s, int slot, RunStart start) {
    Step step = start == RunStart::node_entry  ? Step::enter
                : start == RunStart::move_loop ? Step::dispatch
                                               : Step::split_end;
    for (;;) {
        assert(stack_in_bounds(s));
        switch (step) {
            case Step::enter:
                step = enter_node<R>(s);
                break;
            case Step::dispatch:
                step = dispatch<R>(s);
                break;
            case Step::node_end:
                step = end_node(s, false);
                break;
            case Step::fail_high_end:
                step = end_node(s, true);
                break;
            case Step::split_end:
                step = end_split_node(s);
                break;
            case Step::leave:
                if (run_ends(s)) return RunEnd::finished;
                step = return_to_parent<R>(s, slot);
                break;
            case Step::split:
                return RunEnd::split;
        }
    }
}

}  // namespace

RunEnd search_run(Searcher& s, int slot, RunStart start) {
    return modern_rules_bound() ? run_by<ModernRules>(s, slot, start)
                                : run_by<ClassicRules>(s, slot, start);
}

void search(int slot) {
    Processor& p = processors[slot];
    Searcher* s = p.searcher;
    RunStart start = RunStart::node_entry;
    if (s != nullptr) {
        s->stop_ply = s->ply;
    } else {
        if (!wait_for_work(slot)) return;
        s = p.searcher;
        join_split(*s);
        start = RunStart::move_loop;
    }
    for (;;) {
        const RunEnd end = search_run(*s, slot, start);
        if (end == RunEnd::split) {
            // The slot now works on its own copy at the split node.
            s = p.searcher;
            join_split(*s);
            start = RunStart::move_loop;
            continue;
        }
        if (s->master != nullptr) {
            if (end_helper_run(*s, slot)) {
                s = p.searcher;
                start = RunStart::split_node_end;
                continue;
            }
        } else if (slot == 0) {
            return;
        } else {
            hand_back_root(*s, slot);
        }
        if (!wait_for_work(slot)) return;
        s = p.searcher;
        join_split(*s);
        start = RunStart::move_loop;
    }
}
