/*
 * Checks the bookkeeping that carries a search from node to node. Descending makes the move and
 * fills the child's stack entry, start_node resets that entry's scalars, and ascending takes the
 * move back and returns the child's score negated. The tests share the one static Searcher of
 * board(), so each sets up the start position first.
 */
#include "search/search_stack.h"

#include "search_positions.h"
#include "support/board_fixture.h"

namespace {

using search_test::named;

TEST(SearchStack, DescendAndAscendWalkTheStack) {
    Searcher& s = search_test::board();
    set_start_position(s);
    const Move m = named(s, "e2e4");
    // The fields run alpha, beta, depth, node type, extension, reduction, search state; a depth of
    // 24 eighths is three plies.
    StackEntry& child = descend(s, m, {-50, 70, 24, CUT_NODE, 1, 2, NULL_MOVE});
    EXPECT_EQ(s.ply, 1);
    EXPECT_EQ(&child, &s.stack[1]);
    EXPECT_EQ(s.current_entry, &s.stack[1]);
    EXPECT_EQ(s.stack[0].current_move, m);
    EXPECT_EQ(child.alpha, -50);
    EXPECT_EQ(child.beta, 70);
    EXPECT_EQ(child.depth, 24);
    EXPECT_EQ(child.node_type, CUT_NODE);
    EXPECT_EQ(child.extension, 1);
    EXPECT_EQ(child.reduction, 2);
    EXPECT_EQ(child.search_state, NULL_MOVE);
    child.best_score = 35;
    EXPECT_EQ(ascend(s), -35);
    EXPECT_EQ(s.ply, 0);
    EXPECT_EQ(s.current_entry, &s.stack[0]);
    EXPECT_EQ(s.hply, 0);

    // A null move changes the side to move but moves no man, and ascend_null must pair with it.
    descend_null(s, {-70, 50, 8, ALL_NODE, 0, 0, MOVES});
    EXPECT_EQ(s.player, BLACK);
    s.current_entry->best_score = -12;
    EXPECT_EQ(ascend_null(s), 12);
    EXPECT_EQ(s.player, WHITE);
    EXPECT_EQ(s.ply, 0);

    StackEntry& quiet = descend_quiescent(s, m, {-40, 60, -8, 8});
    EXPECT_EQ(&quiet, &s.stack[1]);
    EXPECT_EQ(s.stack[0].current_move, m);
    EXPECT_EQ(quiet.alpha, -40);
    EXPECT_EQ(quiet.beta, 60);
    EXPECT_EQ(quiet.depth, -8);
    EXPECT_EQ(quiet.qcheck_depth, 8);
    quiet.best_score = 5;
    EXPECT_EQ(ascend(s), -5);
    EXPECT_EQ(s.ply, 0);
}

TEST(SearchStack, NodeStartInitialisesTheScalars) {
    Searcher& s = search_test::board();
    set_start_position(s);
    StackEntry& e = *s.current_entry;
    // Stale values go in first, so that a field start_node forgot would show.
    e.node_type = ALL_NODE;
    e.gen_stage = 5;
    e.best_score = 99;
    e.hash_move = named(s, "e2e4");
    e.killers[0] = named(s, "d2d4");
    s.nodes = 10;
    start_node(s);
    EXPECT_EQ(s.nodes, 11u);
    EXPECT_EQ(e.gen_stage, 0);
    EXPECT_EQ(e.bound, UPPER);
    EXPECT_EQ(e.pv_length, 0);
    EXPECT_EQ(e.legal_moves, 0);
    EXPECT_EQ(e.hash_move, NO_MOVE);
    EXPECT_EQ(e.best_score, NO_SCORE);
    EXPECT_EQ(e.best_move, NO_MOVE);
    EXPECT_EQ(e.mate_threat, 0);
    EXPECT_EQ(e.eval_flags, 1);
    EXPECT_EQ(e.next_node_type, CUT_NODE);
    EXPECT_EQ(e.killers[0], named(s, "d2d4"));  // killers outlive the node
    EXPECT_EQ(next_node_type_of(PV_NODE), PV_NODE);
    EXPECT_EQ(next_node_type_of(CUT_NODE), ALL_NODE);
}

// The pv array is indexed by ply, and pv_length is the index after the last move, not a count. The
// child at ply 4 with length 7 holds moves at 4, 5 and 6; the parent puts 10 at index 3 and copies
// those three behind it, overwriting the planted 99.
TEST(SearchStack, VariationIsTheMoveThenTheChildsLine) {
    Searcher& s = search_test::board();
    set_start_position(s);
    s.ply = 3;
    s.current_entry = &s.stack[3];
    StackEntry& child = s.stack[4];
    child.pv[4] = 11;
    child.pv[5] = 12;
    child.pv[6] = 13;
    child.pv_length = 7;
    s.stack[3].pv[6] = 99;
    s.stack[3].pv[7] = 98;
    update_pv(s, 10);
    EXPECT_EQ(s.stack[3].pv_length, 7);
    EXPECT_EQ(s.stack[3].pv[3], 10u);
    EXPECT_EQ(s.stack[3].pv[4], 11u);
    EXPECT_EQ(s.stack[3].pv[5], 12u);
    EXPECT_EQ(s.stack[3].pv[6], 13u);
    // A child without a line of its own leaves just the move.
    child.pv_length = 4;
    update_pv(s, 20);
    EXPECT_EQ(s.stack[3].pv_length, 4);
    EXPECT_EQ(s.stack[3].pv[3], 20u);
    // The Searcher outlives the test, so the hand-set ply is put back.
    s.ply = 0;
    s.current_entry = &s.stack[0];
}

}  // namespace
