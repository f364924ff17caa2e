// The search as a whole: mates found and scored by distance, draws, the ply limit, the stack
// given back exactly, and the same tree on every run.
#include "search/search.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "board/make_move.h"
#include "board/notation.h"
#include "eval/evaluate.h"
#include "parallel/processor.h"
#include "search/root_search.h"
#include "search/search_fixture.h"
#include "search/search_hooks.h"
#include "search/search_positions.h"
#include "search/search_stack.h"
#include "support/board_fixture.h"

namespace {

using search_test::fresh_root;
using search_test::named;
using search_test::search_node;

struct MateCase {
    const char* name;
    const char* fen;
    int depth;         // plies searched
    int score;         // root score: the winner mates at ply 2n - 1
    const char* move;  // the only mating first move, where there is one
};

class Mates : public ::testing::TestWithParam<MateCase> {};

// A side mated at ply p scores -(19960 - 40p), and the sign flips at each ply on the way up. In a
// mate in 2 the loser is mated at ply 3, so the root gets 19960 - 120 = 19840; a quicker mate
// scores higher.
TEST_P(Mates, AreFoundAndScoredByDistance) {
    const MateCase& c = GetParam();
    Searcher& s = fresh_root(c.fen);
    const FixedDepthResult r = search_to_depth(s, c.depth);
    EXPECT_EQ(r.score, c.score);
    if (c.move != nullptr) {
        EXPECT_STREQ(move_to_coord(r.best_move).c_str(), c.move);
    }
}

// Each mate in n is searched to 2n + 1 plies, two beyond the mating move. The name generator feeds
// gtest test names, so the names keep to letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, Mates,
    ::testing::Values(
        MateCase{"back_rank_in_1", "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 3, 19920, "a1a8"},
        MateCase{"black_back_rank_in_1", "r5k1/5ppp/8/8/8/8/5PPP/6K1 b - - 0 1", 3, 19920, "a8a1"},
        MateCase{"knight_and_bishops_in_2",
                 "r2qkb1r/pp2nppp/3p4/2pNN1B1/2BnP3/3P4/PPP2PPP/R2bK2R w KQkq - 1 0", 5, 19840,
                 nullptr},
        MateCase{"queen_sac_in_3", "r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 7, 19760, "f6a6"},
        MateCase{"queen_to_the_corner_in_3",
                 "r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 0", 7, 19760, nullptr},
        MateCase{"king_and_queen_in_5", "8/8/8/8/8/4k3/Q7/4K3 w - - 0 1", 11, 19600, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

struct MatedCase {
    const char* fen;
    int score;
};

class MatedSide : public ::testing::TestWithParam<MatedCase> {};

// Six plies cover both cases: mate at ply 2 gives -(19960 - 80) = -19880, and at ply 4 it gives
// -(19960 - 160) = -19800.
TEST_P(MatedSide, SeesTheNegativeScore) {
    Searcher& s = fresh_root(GetParam().fen);
    EXPECT_EQ(search_to_depth(s, 6).score, GetParam().score);
}

// White is mated after its only move; Black is mated after two moves of its own.
INSTANTIATE_TEST_SUITE_P(Cases, MatedSide,
                         ::testing::Values(MatedCase{"6k1/8/8/8/8/1r6/r7/7K w - - 0 1", -19880},
                                           MatedCase{"6k1/8/6K1/8/8/8/8/7R b - - 0 1", -19800}));

// With no legal move and no check the score is 0, strictly inside the window of -100 to 100, hence
// the exact bound. The lookup can use s.hash_key because the search leaves the root position in
// place.
TEST(NodeEnd, StalemateScoresZeroAndIsStoredExact) {
    Searcher& s = fresh_root("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
    EXPECT_EQ(search_node(s, -100, 100, 24, ALL_NODE), 0);
    HashContents c{};
    ASSERT_TRUE(tt_lookup(s.player, s.hash_key, c));
    EXPECT_EQ(entry_bound(c.flags), EXACT);
    EXPECT_EQ(c.score, 0);
}

TEST(NodeEnd, CheckmateAtPlyThreeScoresByThePly) {
    Searcher& s = fresh_root("7k/6Q1/6K1/8/8/8/8/8 b - - 0 1");
    // The node is placed at ply 3 by hand; search_node takes stop_ply from s.ply, so the search
    // ends here and does not climb to ply 0. The expected score is -(19960 - 40 * 3) = -19840.
    s.ply = 3;
    s.current_entry = s.stack + 3;
    const int v = search_node(s, -30000, 30000, 16, PV_NODE);
    s.ply = 0;
    s.current_entry = s.stack;
    EXPECT_EQ(v, -19840);
}

TEST(Draws, OneEarlierOccurrenceIsADraw) {
    Searcher& s = fresh_root("4k3/8/8/8/8/8/4P3/R3K3 w - - 0 1");
    // Rook and king go out and back, so the same position with the same side to move stands for
    // the second time. White is a rook up, so a 0 can only come from the repetition.
    for (const char* m : {"a1a2", "e8d8", "a2a1", "d8e8"}) do_game_move(s, named(s, m));
    EXPECT_EQ(search_node(s, -1000, 1000, 24, PV_NODE), 0);
}

struct FiftyCase {
    const char* fen;
    int expected;
};

class Fifty : public ::testing::TestWithParam<FiftyCase> {};

// A rook up, or mated on the hundredth half-move: the rule draws unless the side is in check
// at exactly 100.
TEST_P(Fifty, DrawsAtOneHundredUnlessInCheck) {
    Searcher& s = fresh_root(GetParam().fen);
    EXPECT_EQ(search_node(s, -30000, 30000, 16, PV_NODE), GetParam().expected);
}

// The mated king at a count of 100 gets -19960, the mate score for ply 0. At 101 the same position
// is a draw, check or not.
INSTANTIATE_TEST_SUITE_P(Cases, Fifty,
                         ::testing::Values(FiftyCase{"4k3/8/8/8/8/8/8/R3K3 w - - 100 80", 0},
                                           FiftyCase{"4k3/8/8/8/8/8/8/R3K3 w - - 101 80", 0},
                                           FiftyCase{"1k5R/8/1K6/8/8/8/8/8 b - - 100 80", -19960},
                                           FiftyCase{"1k5R/8/1K6/8/8/8/8/8 b - - 101 80", 0}));

TEST(PlyLimit, ANodeAtPlySixtyNineReturnsTheEvaluation) {
    Searcher& s = fresh_root("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
    s.ply = MAX_PLY - 1;
    s.current_entry = s.stack + s.ply;
    // Depth 80 asks for ten plies, yet the node count of 1 below shows that no child was entered.
    const int v = search_node(s, -30000, 30000, 80, PV_NODE);
    const int eval = evaluate(s, EvalMode::full);
    s.ply = 0;
    s.current_entry = s.stack;
    EXPECT_EQ(v, eval);
    EXPECT_EQ(s.nodes, 1u);
}

// The board, key and search position of a Searcher, to compare before and after.
struct Snapshot {
    std::uint64_t key, pawn_key;
    int hply, ply, player, castle, ep, fifty;
    int board[128];
    explicit Snapshot(const Searcher& s)
        : key(s.hash_key),
          pawn_key(s.pawn_hash_key),
          hply(s.hply),
          ply(s.ply),
          player(s.player),
          castle(s.castle),
          ep(s.ep_square),
          fifty(s.fifty) {
        // All 128 board entries are copied, those off the playing board included, so a stray write
        // there is noticed too.
        for (int i = 0; i < 128; ++i) board[i] = s.board[i];
    }
    bool operator==(const Snapshot& o) const {
        if (key != o.key || pawn_key != o.pawn_key || hply != o.hply || ply != o.ply ||
            player != o.player || castle != o.castle || ep != o.ep || fifty != o.fifty)
            return false;
        for (int i = 0; i < 128; ++i)
            if (board[i] != o.board[i]) return false;
        return true;
    }
};

constexpr const char* MIDDLEGAME =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

TEST(Stack, ASearchGivesThePositionBackExactly) {
    Searcher& s = fresh_root(MIDDLEGAME);
    const Snapshot before(s);
    (void)search_to_depth(s, 6);
    EXPECT_TRUE(Snapshot(s) == before);
    // Snapshot holds the ply but not the entry pointer, so that is checked separately.
    EXPECT_EQ(s.current_entry, s.stack);
}

TEST(Stack, AnAbortAtAnyNodeUnwindsToTheRoot) {
    // The delays spread the abort from before the search has started to well inside it, so that it
    // lands at different depths of the stack.
    for (int delay_us : {0, 50, 200, 1000, 3000, 10000}) {
        Searcher& s = fresh_root(MIDDLEGAME);
        const Snapshot before(s);
        std::atomic<bool> done{false};
        // The search clears the flag when it starts, so it is raised until the search is over.
        std::thread stopper([&done, delay_us] {
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
            while (!done) {
                // Raised again every 500 microseconds, since a single early raise would be wiped
                // by the search's own start and depth 30 would then run on.
                search_signals.abort_search.raise();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        (void)search_to_depth(s, 30);
        done = true;
        // Joined before the flag is cleared; a stopper still running could raise it again and
        // abort the next search.
        stopper.join();
        EXPECT_TRUE(Snapshot(s) == before) << delay_us;
        search_signals.abort_search.clear();
    }
}

TEST(Determinism, OneThreadSearchesTheSameTreeEveryTime) {
    if (n_processors > 1) GTEST_SKIP() << "several threads share their work differently each time";
    Searcher& s = fresh_root(MIDDLEGAME);
    const FixedDepthResult a = search_to_depth(s, 7);
    // fresh_root also clears the transposition table, whose entries from the first run could
    // otherwise change the second tree.
    Searcher& t = fresh_root(MIDDLEGAME);
    const FixedDepthResult b = search_to_depth(t, 7);
    EXPECT_EQ(a.nodes, b.nodes);
    EXPECT_EQ(a.best_move, b.best_move);
    EXPECT_EQ(a.score, b.score);
}

TEST(RootSearch, CountsTheNodesOfEveryRootMove) {
    Searcher& s = fresh_root(MIDDLEGAME);
    (void)search_to_depth(s, 4);
    std::uint64_t sum = 0;
    for (int i = 0; i < s.stack[0].count; ++i) {
        EXPECT_GT(root_node_counts[i], 0u) << i;
        sum += root_node_counts[i];
    }
    // The sum may fall short of the total, as nodes need not all belong to a root move, but it
    // can't exceed it.
    EXPECT_LE(sum, s.nodes);
}

}  // namespace
