// A root Searcher in slot 0 with evaluation tables, ready to be searched, and ways to run the
// interior search on one prepared node.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "board/fen.h"
#include "board/legal_moves.h"
#include "board/make_move.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "eval/eval_tables.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "search/fixed_depth.h"
#include "search/root_search.h"
#include "search/search.h"
#include "search/search_hooks.h"
#include "search/transposition.h"
#include "support/board_fixture.h"

namespace search_test {

inline bool slot_ready() {
    static const bool ready = [] {
        search_settings.pv_style = 1;
        return init_slots() && tt_set_size(4096);
    }();
    return ready;
}

// The root Searcher at the position, every table empty, ready for a search.
inline Searcher& fresh_root(const char* fen) {
    EXPECT_TRUE(slot_ready());
    Searcher& s = root_searcher();
    EXPECT_EQ(set_position(s, fen), SetupResult::ok) << fen;
    tt_clear();
    reset_for_search(s);
    // Nothing polled: no clock or input may stop a node searched on its own.
    install_silent_hooks();
    return s;
}

// Runs the interior search on the current node of s with the given window, depth (eighths)
// and type, as the root search does for a root move; returns the node's score.
inline int search_node(Searcher& s, int alpha, int beta, int depth, int node_type) {
    StackEntry& e = *s.current_entry;
    e.alpha = alpha;
    e.beta = beta;
    e.depth = depth;
    e.node_type = node_type;
    e.extension = 0;
    e.reduction = 0;
    e.search_state = NULL_MOVE;
    s.stop_ply = s.ply;
    search_run(s, 0, RunStart::node_entry);
    return e.best_score;
}

// Makes each legal quiet move (no capture, no promotion) of the current node of s in turn, its
// child one ply nearer the horizon and not yet extended or reduced, calls f(m) there and takes
// the move back.
template <class F>
void for_each_quiet_child(Searcher& s, F f) {
    const int depth = s.current_entry->depth;
    for (const Move m : test_oracle::pseudo_legal(s)) {
        if (move_captured(m) != 0 || move_promote(m) != 0 || !test_oracle::legal_by_making(s, m))
            continue;
        do_move(s, m);
        StackEntry& child = *s.current_entry;
        child.depth = depth - 8;
        child.extension = 0;
        child.reduction = 0;
        f(m);
        undo_move(s);
    }
}

}  // namespace search_test
