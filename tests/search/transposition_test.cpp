// The transposition table: mate scores by ply, probe outcomes and cutoffs, the store's
// in-place rule, seeding, sizes.
#include "search/transposition.h"

#include <gtest/gtest.h>

#include "board/make_move.h"
#include "search/search_fixture.h"
#include "search/search_positions.h"

namespace {

using search_test::fresh_root;
using search_test::named;

// The table, tt_mask and tt_age are reached without a Searcher, so the tests here share that
// state. Each test that stores an entry therefore calls fresh_root first and puts in its own
// entries before it reads anything back.
constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Scores up to 3000 in size pass unchanged; beyond that the table form lies further from zero by
// 40 * (ply + 1). At ply 5 the shift is 240, so 3001 becomes 3241, and at ply 2 it is 120, so
// -19880 becomes -20000.
TEST(TableScores, MateScoresAreStoredRelativeToTheNode) {
    EXPECT_EQ(score_to_table(3000, 5), 3000);
    EXPECT_EQ(score_to_table(-3000, 5), -3000);
    EXPECT_EQ(score_to_table(3001, 5), 3241);
    // The range check applies to the stored value, not to the result: 3241 counts as a mate score
    // and loses 320 at ply 7, although 2921 is then below the limit.
    EXPECT_EQ(score_from_table(3241, 7), 2921);
    EXPECT_EQ(score_to_table(-19880, 2), -20000);
    EXPECT_EQ(score_from_table(score_to_table(19920, 9), 9), 19920);
}

// tt_lookup returns the score in its table form: 3001 stored at ply 5 comes back as 3241, so a
// caller has to convert it for its own ply.
TEST(TableScores, AMateStoredAtOnePlyReadsAtAnother) {
    Searcher& s = fresh_root(START);
    tt_store(WHITE, 0x1234, 4, 5, EXACT, 3001, NO_MOVE, 0);
    HashContents c{};
    ASSERT_TRUE(tt_lookup(WHITE, 0x1234, c));
    EXPECT_EQ(c.score, 3241);
    EXPECT_FALSE(tt_lookup(BLACK, 0x1234, c)) << "the side to move selects the table";
    (void)s;
}

// The probe at the root position of the start, with the node's window and depth set.
struct ProbeCase {
    const char* name;
    int stored_bound;
    // Stored depths count whole plies while the node's depth counts eighths, so a stored 5 is just
    // enough for a node depth of 40.
    int stored_depth;  // plies
    int stored_score;
    int node_type;
    int depth;  // eighths
    int alpha, beta;
    // Checked apart from the cutoff, because a probe can report EXACT and still let the search go
    // on, as at a PV node.
    int outcome;
    bool cutoff;
};

class Probe : public ::testing::TestWithParam<ProbeCase> {};

TEST_P(Probe, OutcomeAndCutoff) {
    const ProbeCase& p = GetParam();
    Searcher& s = fresh_root(START);
    const Move m = named(s, "e2e4");
    // Stored at ply 0 with scores far below the mate range, so the score read back equals the one
    // stored.
    tt_store(s.player, s.hash_key, p.stored_depth, 0, p.stored_bound, p.stored_score, m, 0);
    StackEntry& e = *s.current_entry;
    e.depth = p.depth;
    e.alpha = p.alpha;
    e.beta = p.beta;
    e.node_type = p.node_type;
    e.mate_threat = 0;
    // Cleared so that a length of 1 after a cutoff can only come from the probe.
    e.pv_length = 0;
    EXPECT_EQ(tt_probe(s), p.cutoff);
    EXPECT_EQ(e.hash_flags, p.outcome);
    // The move is handed over for ordering even when the entry gives no cutoff.
    EXPECT_EQ(e.hash_move, m);
    if (p.cutoff) {
        EXPECT_EQ(e.best_score, p.stored_score);
        EXPECT_EQ(e.best_move, m);
        EXPECT_EQ(e.pv_length, 1);
        EXPECT_EQ(e.pv[0], m);
    }
}

// Depth 40 is 5 plies and 80 is 10. An upper bound that is deep enough but above alpha, 11 against
// 10, cannot cut, yet it lies below beta 12 and so advises against the null move. That advice
// survives a shortfall of four plies (6 against 10) but not of five. A move-only entry never gives
// it, even one ply short with a score below beta.
INSTANTIATE_TEST_SUITE_P(
    Cases, Probe,
    ::testing::Values(
        ProbeCase{"upper_at_alpha_cuts", UPPER, 5, 10, CUT_NODE, 40, 10, 11, UPPER, true},
        ProbeCase{"upper_above_alpha", UPPER, 5, 11, CUT_NODE, 40, 10, 12, AVOID_NULL, false},
        ProbeCase{"lower_at_beta_cuts", LOWER, 5, 20, ALL_NODE, 40, 19, 20, LOWER, true},
        ProbeCase{"exact_cuts", EXACT, 5, 7, CUT_NODE, 40, 100, 101, EXACT, true},
        ProbeCase{"exact_never_at_pv", EXACT, 30, 7, PV_NODE, 40, -50, 50, EXACT, false},
        ProbeCase{"four_plies_short_avoids_null", UPPER, 6, 0, CUT_NODE, 80, 50, 51, AVOID_NULL,
                  false},
        ProbeCase{"five_plies_short_is_a_hit", UPPER, 5, 0, CUT_NODE, 80, 50, 51, HASH_HIT, false},
        ProbeCase{"shallow_lower_is_a_hit", LOWER, 1, 500, CUT_NODE, 80, 50, 51, HASH_HIT, false},
        ProbeCase{"move_only_is_a_hit", MOVE_ONLY, 0, 0, CUT_NODE, 8, 50, 51, HASH_HIT, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProbeMove, AnUnplayableMoveIsDroppedButTheScoreStillCuts) {
    Searcher& s = fresh_root(START);
    const Move bogus = make_move(E2, E5, WPAWN);  // no pawn goes three squares
    // Ten plies against the node's two, and a lower bound of 300 against beta 1: the score is
    // enough to cut without any move.
    tt_store(s.player, s.hash_key, 10, 0, LOWER, 300, bogus, 0);
    StackEntry& e = *s.current_entry;
    e.depth = 16;
    e.alpha = 0;
    e.beta = 1;
    e.node_type = CUT_NODE;
    EXPECT_TRUE(tt_probe(s));
    EXPECT_EQ(e.hash_move, NO_MOVE);
    EXPECT_EQ(e.best_move, NO_MOVE);
    EXPECT_EQ(e.best_score, 300);
}

TEST(ProbeMove, TheMateThreatBitReachesTheNode) {
    Searcher& s = fresh_root(START);
    // One ply against the node's ten is too shallow to cut, so the test shows that the threat bit
    // is passed on regardless of depth.
    tt_store(s.player, s.hash_key, 1, 0, UPPER, -50, NO_MOVE, 1);
    StackEntry& e = *s.current_entry;
    e.depth = 80;
    e.alpha = 0;
    e.beta = 1;
    e.node_type = CUT_NODE;
    e.mate_threat = 0;
    (void)tt_probe(s);
    EXPECT_EQ(e.mate_threat, 1);
}

// Storing again under the same key replaces depth, score and bound, here even an exact score by an
// upper bound; only the move survives when the new result has none.
TEST(Store, AResultWithoutAMoveKeepsTheOldMove) {
    Searcher& s = fresh_root(START);
    const Move m = named(s, "d2d4");
    tt_store(s.player, s.hash_key, 3, 0, EXACT, 15, m, 0);
    tt_store(s.player, s.hash_key, 5, 0, UPPER, -20, NO_MOVE, 0);
    HashContents c{};
    ASSERT_TRUE(tt_lookup(s.player, s.hash_key, c));
    EXPECT_EQ(c.move, m);
    EXPECT_EQ(c.depth, 5);
    EXPECT_EQ(c.score, -20);
    EXPECT_EQ(entry_bound(c.flags), UPPER);
}

// A move-only store must not cost a searched result its depth and bound when the move agrees. With
// a different move it overwrites the entry, and the 7-ply lower bound is gone.
TEST(Store, SeedingTheSameMoveLeavesTheEntryAlone) {
    Searcher& s = fresh_root(START);
    const Move m = named(s, "g1f3");
    tt_store(s.player, s.hash_key, 7, 0, LOWER, 44, m, 0);
    tt_store(s.player, s.hash_key, 0, 0, MOVE_ONLY, 0, m, 0);
    HashContents c{};
    ASSERT_TRUE(tt_lookup(s.player, s.hash_key, c));
    EXPECT_EQ(c.depth, 7);
    EXPECT_EQ(c.score, 44);
    EXPECT_EQ(entry_bound(c.flags), LOWER);

    const Move other = named(s, "c2c4");
    tt_store(s.player, s.hash_key, 0, 0, MOVE_ONLY, 0, other, 0);
    ASSERT_TRUE(tt_lookup(s.player, s.hash_key, c));
    EXPECT_EQ(c.move, other);
    EXPECT_EQ(c.depth, 0);
    EXPECT_EQ(c.score, 0);
    EXPECT_EQ(entry_bound(c.flags), MOVE_ONLY);
}

TEST(Store, AFullBucketKeepsTheFourEntriesAndFindsEachAgain) {
    (void)fresh_root(START);
    // Keys that differ by a multiple of tt_mask + 1 agree in their low bits and so share a bucket;
    // with a mask of 4095 they are 5, 4101, 8197 and so on. Widening before the addition keeps a
    // full 32-bit mask from wrapping to 0.
    const std::uint64_t stride = static_cast<std::uint64_t>(tt_mask) + 1;
    for (int i = 0; i < 4; ++i) tt_store(WHITE, 5 + i * stride, 3 + i, 0, EXACT, i, NO_MOVE, 0);
    HashContents c{};
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(tt_lookup(WHITE, 5 + i * stride, c)) << i;
        EXPECT_EQ(c.score, i);
    }
    // A fifth position of the bucket replaces the shallowest entry of the current search.
    tt_store(WHITE, 5 + 4 * stride, 9, 0, EXACT, 4, NO_MOVE, 0);
    // Key 5 was stored with depth 3, the least of 3, 4, 5 and 6.
    EXPECT_FALSE(tt_lookup(WHITE, 5, c));
    for (int i = 1; i <= 4; ++i) EXPECT_TRUE(tt_lookup(WHITE, 5 + i * stride, c)) << i;
}

TEST(Store, EntriesOfAnEarlierSearchGoFirst) {
    (void)fresh_root(START);
    const std::uint64_t stride = static_cast<std::uint64_t>(tt_mask) + 1;
    tt_age = 3;
    tt_store(WHITE, 7, 20, 0, EXACT, 1, NO_MOVE, 0);  // deep, but old by the next search
    tt_age = 4;
    // Three entries of the new age fill the bucket beside the old one. Age outranks depth: the
    // 20-ply entry gives way, not one of the 2-ply ones, and the newcomer gets in with a depth of
    // just 1.
    for (int i = 1; i < 4; ++i) tt_store(WHITE, 7 + i * stride, 2, 0, EXACT, 1, NO_MOVE, 0);
    tt_store(WHITE, 7 + 4 * stride, 1, 0, EXACT, 1, NO_MOVE, 0);
    HashContents c{};
    EXPECT_FALSE(tt_lookup(WHITE, 7, c));
    EXPECT_TRUE(tt_lookup(WHITE, 7 + 4 * stride, c));
}

TEST(Seed, ThePrincipalVariationBecomesMoveOnlyEntries) {
    Searcher& s = fresh_root(START);
    StackEntry& r = s.stack[0];
    const char* line[] = {"e2e4", "e7e5", "g1f3"};
    Move moves[3];
    for (int i = 0; i < 3; ++i) {
        moves[i] = named(s, line[i]);
        r.pv[i] = moves[i];
        // Each move has to be played before the next is looked up, since named resolves the text
        // in the current position.
        do_move(s, moves[i]);
    }
    // Seeding starts from the root, so the line is taken back first.
    for (int i = 0; i < 3; ++i) undo_move(s);
    r.pv_length = 3;
    const std::uint64_t key = s.hash_key;
    tt_seed_pv(s);
    // tt_seed_pv walks down the line to reach each key and must leave the searcher where it found
    // it.
    EXPECT_EQ(s.hash_key, key);
    EXPECT_EQ(s.ply, 0);
    HashContents c{};
    for (int i = 0; i < 3; ++i) {
        // Both the key and the side change with each move played, so the entries alternate between
        // the two colours' tables.
        ASSERT_TRUE(tt_lookup(s.player, s.hash_key, c)) << i;
        EXPECT_EQ(c.move, moves[i]);
        EXPECT_EQ(entry_bound(c.flags), MOVE_ONLY);
        do_move(s, moves[i]);
    }
    for (int i = 0; i < 3; ++i) undo_move(s);
}

TEST(Size, ResizingEmptiesTheTable) {
    Searcher& s = fresh_root(START);
    tt_store(s.player, s.hash_key, 3, 0, EXACT, 1, NO_MOVE, 0);
    // Size 0 is accepted, and a lookup afterwards must still work and simply miss.
    ASSERT_TRUE(tt_set_size(0));
    HashContents c{};
    EXPECT_FALSE(tt_lookup(s.player, s.hash_key, c));
    ASSERT_TRUE(tt_set_size(1024));
    EXPECT_EQ(tt_mask, 1023u);
    // 4096 gives the mask of 4095 that the next test expects.
    ASSERT_TRUE(tt_set_size(4096));
}

TEST(Size, AnImpossibleSizeKeepsTheOldTable) {
    Searcher& s = fresh_root(START);
    tt_store(s.player, s.hash_key, 3, 0, EXACT, 1, NO_MOVE, 0);
    // A refused size must leave both the mask and the stored entries as they were.
    EXPECT_FALSE(tt_set_size(0x80000000u));  // 128 GB per table
    EXPECT_EQ(tt_mask, 4095u);
    HashContents c{};
    EXPECT_TRUE(tt_lookup(s.player, s.hash_key, c));
}

}  // namespace
