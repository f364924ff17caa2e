// The selectivity rules: null move depths, IID depths, futility margins, reductions, the pawn
// push test and the extensions a made move earns.
#include "search/selectivity.h"

#include <gtest/gtest.h>

#include "board/legal_moves.h"
#include "board/make_move.h"
#include "eval/evaluate.h"
#include "search/move_picker.h"
#include "search/search_fixture.h"
#include "search/search_positions.h"

namespace {

using search_test::fresh_root;
using search_test::named;

// Depths are in eighths of a ply. The expected values fit a cut of 24, or 32 at depth 48, plus 4
// for each full 32 points over beta: 48 with 40 over gives 48 - 32 - 4 = 12, and 48 with 96 over
// gives 48 - 32 - 12 = 4. A margin of 31 adds nothing, and the result may go below zero.
TEST(NullMove, DepthShrinksWithDepthAndTheMarginOverBeta) {
    EXPECT_EQ(null_child_depth(40, 0), 16);
    EXPECT_EQ(null_child_depth(40, 100), 4);
    EXPECT_EQ(null_child_depth(48, 40), 12);
    EXPECT_EQ(null_child_depth(48, 96), 4);
    EXPECT_EQ(null_child_depth(16, 31), -8);
}

// Each refusal differs from an accepted case in one respect or so: node type, depth, too little
// material, or check. A refused try must still move search_state on to IID_PENDING, the step that
// follows.
TEST(NullMove, IsNotTriedAtPvNodesInCheckOrWithoutPieces) {
    struct Case {
        const char* fen;
        int node_type;
        int depth;
        bool tried;
    };
    const Case cases[] = {
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", CUT_NODE, 24, true},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", PV_NODE, 24, false},
        {"r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", CUT_NODE, 8, false},
        {"4k3/8/8/8/8/8/3PPP2/4K3 w - - 0 1", CUT_NODE, 24, false},  // king and pawns
        {"4k3/8/8/8/8/8/4P3/3QK3 w - - 0 1", CUT_NODE, 24, false},   // five men
        {"4k3/8/8/8/8/8/3PPP2/3QK3 w - - 0 1", CUT_NODE, 24, true},
        {"4k3/4r3/8/8/8/8/3P1P2/3QK3 w - - 0 1", CUT_NODE, 24, false},  // in check
    };
    for (const Case& c : cases) {
        Searcher& s = fresh_root(c.fen);
        StackEntry& e = *s.current_entry;
        e.node_type = c.node_type;
        e.next_node_type = c.node_type == CUT_NODE ? ALL_NODE : PV_NODE;
        e.depth = c.depth;
        // UNKNOWN keeps the table from having a say; the AVOID_NULL test below covers that.
        e.hash_flags = UNKNOWN;
        e.alpha = -10001;
        e.beta = -10000;  // every evaluation is above it
        e.search_state = NULL_MOVE;
        const bool tried = try_null_move(s);
        EXPECT_EQ(tried, c.tried) << c.fen;
        if (tried) {
            EXPECT_EQ(s.ply, 1);
            // The child's window is the parent's negated and swapped: (-10001, -10000) becomes
            // (10000, 10001).
            EXPECT_EQ(s.current_entry->alpha, 10000);
            EXPECT_EQ(s.current_entry->beta, 10001);
            // A successful try leaves the null move made and the Searcher at ply 1, so the caller
            // has to take it back.
            undo_null_move(s);
        } else {
            EXPECT_EQ(e.search_state, IID_PENDING);
        }
    }
}

// The same position, node type and depth are accepted in the cases above, so the refusal comes
// from the hash flag alone.
TEST(NullMove, TableSaysAvoidNull) {
    Searcher& s = fresh_root("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    StackEntry& e = *s.current_entry;
    e.node_type = CUT_NODE;
    e.depth = 24;
    e.hash_flags = AVOID_NULL;
    e.beta = -10000;
    EXPECT_FALSE(try_null_move(s));
}

TEST(NullMove, AMateThreatIsRemembered) {
    Searcher& s = fresh_root("4k3/8/8/8/8/8/3PPP2/3QK3 w - - 0 1");
    s.ply = 4;
    s.current_entry = s.stack + 4;
    StackEntry& e = *s.current_entry;
    e.beta = 50;
    e.mate_threat = 0;
    // The score is 160 - 19880 = -19720, which is -(19960 - 40 * 6): mated at ply 6. From ply 4
    // that means passing lets the opponent mate with its next move.
    EXPECT_FALSE(null_move_fails_high(s, 40 * 4 - 19880));
    EXPECT_EQ(e.mate_threat, 1);
    EXPECT_EQ(e.search_state, IID_PENDING);
    // A score equal to beta is enough to fail high. The entry then has a lower bound but no best
    // move, since passing is not a move that could be stored.
    EXPECT_TRUE(null_move_fails_high(s, 50));
    EXPECT_EQ(e.bound, LOWER);
    EXPECT_EQ(e.best_move, NO_MOVE);
    s.ply = 0;
    s.current_entry = s.stack;
}

// Away from the PV the depth is halved and an odd eighth is dropped: 67 gives 33.
TEST(Iid, DepthsAtPvAndOtherNodes) {
    EXPECT_EQ(iid_depth(32, true), 16);
    EXPECT_EQ(iid_depth(64, false), 32);
    EXPECT_EQ(iid_depth(67, false), 33);
}

TEST(Futility, MarginsByDistanceFromTheHorizon) {
    struct Case {
        int plies, legal_moves;
        bool pawn;
        int margin;
    };
    // The margin shrinks towards the horizon, from 800 at seven plies to 150 at two. A pawn flag
    // brings it down to 50 at three plies or fewer here, and so does a late move at five plies:
    // move 15 has 50 there but still 400 at six.
    const Case cases[] = {{7, 8, false, 800}, {6, 15, false, 400}, {5, 3, false, 400},
                          {4, 3, false, 300}, {3, 3, false, 300},  {3, 3, true, 50},
                          {2, 3, false, 150}, {2, 3, true, 50},    {5, 15, false, 50}};
    for (const Case& c : cases)
        EXPECT_EQ(futility_margin(c.plies, c.legal_moves, c.pawn), c.margin)
            << c.plies << " plies, move " << c.legal_moves;
}

// A node three plies from the horizon, its window far above the quiet moves: each one pruned
// must leave the node's best score (its stored upper bound) at or above what the move is
// worth, here its full evaluation; an estimate alone can be below it.
TEST(Futility, ThePrunedMovesBoundIsNotBelowTheirValue) {
    const char* fens[] = {
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
        "r2q1rk1/pp2bppp/2n1bn2/3p4/3P4/2NBBN2/PP3PPP/R2Q1RK1 w - - 0 10",
        "r1bq1rk1/ppp2ppp/2np1n2/2b1p3/2B1P3/2NP1N2/PPP2PPP/R1BQ1RK1 b - - 0 7",
    };
    for (const char* fen : fens) {
        Searcher& s = fresh_root(fen);
        StackEntry& parent = *s.current_entry;
        const int static_score = evaluate(s, EvalMode::full);
        parent.eval_flags = 0;
        parent.node_type = CUT_NODE;
        parent.depth = 24;
        parent.gen_stage = STAGE_QUIETS;
        parent.legal_moves = 3;
        parent.mate_threat = 0;
        // 400 above the evaluation is more than the 300 or 150 that the margin table gives at
        // three and two plies for move 3, so quiet moves are expected to be pruned.
        parent.alpha = static_score + 400;
        parent.beta = parent.alpha + 1;
        parent.best_score = NO_SCORE;
        parent.best_move = NO_MOVE;
        int pruned = 0;
        int highest = NO_SCORE;
        search_test::for_each_quiet_child(s, [&](Move m) {
            // A false return means the move was pruned; set_up_child has then already raised the
            // parent's best_score to the bound it vouches for.
            if (!set_up_child(s, m)) {
                ++pruned;
                // The evaluation is from the side to move, here the opponent, so it is negated. It
                // has to be taken before the helper undoes the move.
                highest = std::max(highest, -evaluate(s, EvalMode::full));
            }
        });
        // Without a minimum count the bound checks would pass even if nothing had been pruned.
        EXPECT_GT(pruned, 10) << fen;
        EXPECT_GE(parent.best_score, highest) << fen;
        EXPECT_LT(parent.best_score, parent.alpha) << fen;  // still a fail low
    }
}

// Each ply taken costs 8 eighths: 56 at move 25 loses 24 and leaves 32, with a reduction of 3. At
// 64 and move 37 the depth loses 32, but the recorded reduction stays at 3.
TEST(Reductions, ByMoveNumberAndDepth) {
    struct Case {
        int depth, legal_moves;
        bool pv;
        int child_depth, reduction;
    };
    const Case cases[] = {
        {40, 11, true, 32, 1},   // PV: one ply only
        {40, 5, false, 32, 1},   // early moves: one ply
        {48, 8, false, 32, 2},   // deep enough for a second
        {56, 25, false, 32, 3},  // a third after move 24
        {64, 37, false, 32, 3},  // a fourth after move 36, not given back
        {24, 19, false, 8, 2},   // shallow: a second ply only after move 18
        {24, 18, false, 16, 1},
    };
    for (const Case& c : cases) {
        const Reduction r = late_move_reduction(c.depth, c.legal_moves, c.pv);
        EXPECT_EQ(r.depth, c.child_depth) << c.depth << " " << c.legal_moves;
        EXPECT_EQ(r.reduction, c.reduction) << c.depth << " " << c.legal_moves;
    }
}

// A free path means no enemy pawn ahead on the neighbouring files either: d7 spoils e4e5, while
// d5, already level with the pawn, does not. Ranks count from the mover's side, so Black's fifth
// is rank 4.
TEST(PawnPush, SeventhRankOrAFreePathFromTheFifth) {
    struct Case {
        const char* fen;
        const char* move;
        bool passes;
    };
    const Case cases[] = {
        {"7k/8/4P3/8/8/8/8/K7 w - - 0 1", "e6e7", true},
        {"7k/8/8/8/4P3/8/8/K7 w - - 0 1", "e4e5", true},
        {"7k/3p4/8/8/4P3/8/8/K7 w - - 0 1", "e4e5", false},
        {"7k/8/8/3p4/4P3/8/8/K7 w - - 0 1", "e4e5", true},  // beside it, not ahead
        {"7k/8/8/8/8/8/4P3/K7 w - - 0 1", "e2e4", false},
        {"k7/8/8/8/8/4p3/8/K7 b - - 0 1", "e3e2", true},
        {"k7/8/8/4p3/8/8/5P2/K7 b - - 0 1", "e5e4", false},
        {"k7/8/8/4p3/8/8/8/K7 b - - 0 1", "e5e4", true},
        {"k7/8/8/8/8/8/8/K2N4 w - - 0 1", "d1e3", false},
    };
    for (const Case& c : cases) {
        Searcher& s = fresh_root(c.fen);
        const Move m = named(s, c.move);
        do_move(s, m);
        // The test reads the board with the pawn already on its new square, so the move is made
        // first.
        EXPECT_EQ(pawn_push_test(s, m), c.passes) << c.fen << " " << c.move;
        undo_move(s);
    }
}

// The child's depth after the move is made, with the parent at the node type and depth given.
struct ExtensionCase {
    const char* name;
    const char* fen;
    const char* move;
    int node_type;
    // In eighths, from a parent depth of 40: 32 is no extension, 36 half a ply and 40 a full ply.
    int child_depth;
    // Is 1 for a half ply as well as for a full one.
    int extension;
};

class Extensions : public ::testing::TestWithParam<ExtensionCase> {};

TEST_P(Extensions, ChildDepth) {
    const ExtensionCase& c = GetParam();
    Searcher& s = fresh_root(c.fen);
    StackEntry& parent = *s.current_entry;
    parent.node_type = c.node_type;
    parent.depth = 40;
    parent.count = 20;
    parent.current_index = 1;
    parent.scores[0] = 0;
    parent.gen_stage = STAGE_CAPTURES;
    parent.legal_moves = 1;
    // With alpha this low no estimate falls short of it, so the move isn't pruned and set_up_child
    // returns true.
    parent.alpha = -30000;
    parent.best_score = NO_SCORE;
    const Move m = named(s, c.move);
    do_move(s, m);
    StackEntry& child = *s.current_entry;
    // The child starts one ply down, at 32, and set_up_child adds what the move earns.
    child.depth = parent.depth - 8;
    child.extension = 0;
    child.reduction = 0;
    EXPECT_TRUE(set_up_child(s, m));
    EXPECT_EQ(child.depth, c.child_depth);
    EXPECT_EQ(child.extension, c.extension);
    undo_move(s);
}

// The check by e6e7 is also a push to the seventh rank, yet the child gets 40 and not 48, as the
// extensions together are held to one ply. Capturing the rook on d3 leaves only kings and a pawn
// and earns a full ply even at a CUT_NODE; capturing the last pawn leaves a rook and earns
// nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, Extensions,
    ::testing::Values(
        ExtensionCase{"check_at_pv", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", PV_NODE, 40, 1},
        ExtensionCase{"check_elsewhere", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a8", CUT_NODE, 36, 1},
        ExtensionCase{"check_and_push_one_ply", "3k4/8/4P3/8/8/8/8/4K3 w - - 0 1", "e6e7", PV_NODE,
                      40, 1},
        ExtensionCase{"into_a_pawn_ending", "4k3/8/8/8/8/3r4/4P3/4K3 w - - 0 1", "e2d3", CUT_NODE,
                      40, 1},
        ExtensionCase{"last_pawn_is_no_pawn_ending", "4k3/8/8/8/8/8/3p4/3RK3 w - - 0 1", "d1d2",
                      CUT_NODE, 32, 0},
        ExtensionCase{"quiet_move", "4k3/8/8/8/8/8/8/R3K3 w - - 0 1", "a1a2", PV_NODE, 32, 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
