// The classic rules at the search's fixed points: the engine's own null move, internal
// iterative deepening, extensions, futility pruning and reductions (selectivity.h), a
// quiescence search of captures and early checks without the table, and history counters
// raised by the square of the depth.
#pragma once

#include "search/history.h"
#include "search/rule_set.h"
#include "search/selectivity.h"

struct ClassicRules {
    static NodeStep before_moves(Searcher& s) {
        return try_null_move(s) ? NodeStep::descend : NodeStep::moves;
    }
    static bool null_move_fails_high(Searcher& s, int v) { return ::null_move_fails_high(s, v); }
    static void before_move_loop(Searcher& s) { iid_decision(s); }
    static bool skip_move(const Searcher&, const StackEntry&, Move) { return false; }
    static bool set_up_child(Searcher& s, Move m) { return ::set_up_child(s, m); }
    static bool research_child(Searcher& s, int v) { return ::research_child(s, v); }
    static void quiet_cut(Searcher& s, StackEntry& e, Move m) {
        history_update(s.player, m, e.depth);
        killer_update(e, m);
    }
    static int qcheck_depth(int node_type) { return node_type == PV_NODE ? 16 : 8; }
    static void quiet_start(Searcher&, StackEntry&) {}
    static bool quiet_probe(Searcher&, StackEntry&) { return false; }
    static void quiet_done(Searcher&, StackEntry&) {}
    // Later quiet moves go one ply shallower for good.
    static int root_child_depth(const Searcher& s, int depth, Move m) {
        const bool quiet = !s.in_check() && move_captured(m) == 0 && !pawn_push_test(s, m);
        return quiet ? depth - 8 : depth;
    }
};
static_assert(RuleSet<ClassicRules>);
