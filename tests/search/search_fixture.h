// A root Searcher in slot 0 with evaluation tables, ready to be searched, and ways to run the
// interior search on one prepared node.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "board/fen.h"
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

}  // namespace search_test
