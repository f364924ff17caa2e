// The seam between the search loops and their selectivity rules: the fixed points at which the
// interior, quiescence and root searches ask the rules what to do. Each set of rules is a type
// with these static functions; the loops are templates over it, instantiated once per set, and
// the set is chosen once per run from the rules the search was started with.
#pragma once

#include <concepts>

#include "core/move.h"
#include "core/searcher.h"
#include "search/search_hooks.h"
#include "search/search_rules.h"

// What a node does at its first dispatch, before its moves.
enum class NodeStep {
    descend,   // the null move is made and its child prepared
    moves,     // on to the move loop (the node is in IID_PENDING)
    finished,  // decided without moves: best_score and bound are set, nothing is stored
};

template <class R>
concept RuleSet = requires(Searcher& s, StackEntry& e, const Searcher& cs, Move m, int v) {
    // Interior node, at dispatch of NULL_MOVE: static pruning and the null move.
    { R::before_moves(s) } -> std::same_as<NodeStep>;
    // The null move's child returned v (taken back): true when the node fails high.
    { R::null_move_fails_high(s, v) } -> std::same_as<bool>;
    // At dispatch of IID_PENDING: an internal search, or on to the moves (IID_DONE).
    { R::before_move_loop(s) } -> std::same_as<void>;
    // Before the move m of node e is made: true when it is skipped unsearched.
    { R::skip_move(cs, e, m) } -> std::same_as<bool>;
    // After m is made, the child at its plain depth: extensions, pruning and reductions; false
    // when the move is pruned (the caller takes it back).
    { R::set_up_child(s, m) } -> std::same_as<bool>;
    // A move child returned v (not taken back): true when it is searched again.
    { R::research_child(s, v) } -> std::same_as<bool>;
    // A quiet move m of node e failed high (taken back): history and killers.
    { R::quiet_cut(s, e, m) } -> std::same_as<void>;
    // The quiescence search: checks generated within this depth of its entry node of a type.
    { R::qcheck_depth(v) } -> std::same_as<int>;
    // A quiescence node has started (counted, nothing tested yet).
    { R::quiet_start(s, e) } -> std::same_as<void>;
    // At a quiescence node before its stand pat: true when the table finishes it.
    { R::quiet_probe(s, e) } -> std::same_as<bool>;
    // A quiescence node has finished, by its moves, its stand pat or any test of its start.
    { R::quiet_done(s, e) } -> std::same_as<void>;
    // The root: the depth of a later root move's child (m made) from its plain depth v.
    { R::root_child_depth(cs, v, m) } -> std::same_as<int>;
};

// The rules the running search was started with; read once per run, never per node.
[[nodiscard]] inline bool modern_rules_bound() {
    return search_signals.rules.load(std::memory_order_relaxed) == SearchRules::modern;
}
