// Walking the per-ply stack: entering a child, starting a node, returning, the variation.
#pragma once

#include "board/make_move.h"
#include "core/searcher.h"

// What a parent writes into a child it searches by a real move.
struct ChildSetup {
    int alpha;
    int beta;
    int depth;
    int node_type;
    int extension;
    int reduction;
    int search_state;
};

[[nodiscard]] constexpr int next_node_type_of(int node_type) {
    return node_type == PV_NODE ? PV_NODE : (node_type == CUT_NODE ? ALL_NODE : CUT_NODE);
}

inline StackEntry& write_child(StackEntry& e, const ChildSetup& c) {
    e.alpha = c.alpha;
    e.beta = c.beta;
    e.depth = c.depth;
    e.node_type = c.node_type;
    e.extension = c.extension;
    e.reduction = c.reduction;
    e.search_state = c.search_state;
    return e;
}

// Makes the move and writes the child's window, depth, node type, extension, reduction and
// resume point; the caller continues at node entry.
inline StackEntry& descend(Searcher& s, Move m, const ChildSetup& c) {
    s.current_entry->current_move = m;
    do_move(s, m);
    return write_child(*s.current_entry, c);
}

// As descend, for the null move (current_move is left alone).
inline StackEntry& descend_null(Searcher& s, const ChildSetup& c) {
    do_null_move(s);
    return write_child(*s.current_entry, c);
}

// What a quiescence node writes into its child: the window, the depth and the plies of checks.
struct QuiescentChild {
    int alpha;
    int beta;
    int depth;
    int qcheck_depth;
};

// As descend, into a quiescence child.
inline StackEntry& descend_quiescent(Searcher& s, Move m, const QuiescentChild& c) {
    s.current_entry->current_move = m;
    do_move(s, m);
    StackEntry& e = *s.current_entry;
    e.alpha = c.alpha;
    e.beta = c.beta;
    e.depth = c.depth;
    e.qcheck_depth = c.qcheck_depth;
    return e;
}

// Takes the move back and gives the child's result from the parent's point of view.
[[nodiscard]] inline int ascend(Searcher& s) {
    const int value = -s.current_entry->best_score;
    undo_move(s);
    return value;
}

[[nodiscard]] inline int ascend_null(Searcher& s) {
    const int value = -s.current_entry->best_score;
    undo_null_move(s);
    return value;
}

// The scalar part of an interior node's start; the move arrays and the variation are
// left as they are.
inline void start_node(Searcher& s) {
    StackEntry& e = *s.current_entry;
    s.nodes += 1;
    e.gen_stage = 0;
    e.bound = UPPER;
    e.pv_length = s.ply;
    e.legal_moves = 0;
    e.hash_move = NO_MOVE;
    e.best_score = NO_SCORE;
    e.best_move = NO_MOVE;
    e.mate_threat = 0;
    e.eval_flags = 1;
    e.next_node_type = next_node_type_of(e.node_type);
}

// After a child returned a score inside the window: this node's line becomes the move
// followed by the child's line.
inline void update_pv(Searcher& s, Move m) {
    StackEntry& e = *s.current_entry;
    const StackEntry& child = s.current_entry[1];
    const int ply = s.ply;
    e.pv[ply] = m;
    int end = child.pv_length;
    if (end > MAX_PLY) end = MAX_PLY;
    for (int p = ply + 1; p < end; ++p) e.pv[p] = child.pv[p];
    e.pv_length = end > ply + 1 ? end : ply + 1;
}

// Takes back every move and null move above the root, as after a run stopped at any ply.
inline void unwind_to_root(Searcher& s) {
    while (s.ply > 0) {
        if (s.hist[s.hply - 1].move == NO_MOVE)
            undo_null_move(s);
        else
            undo_move(s);
    }
}
