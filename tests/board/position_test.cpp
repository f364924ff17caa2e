/*
 * Checks the state a set-up computes, a few entries of the lookup and key tables, and
 * incremental_state_matches, the check that compares a position's running totals with its board.
 * That check is tested from both sides: it has to accept each position of a series of random games
 * and reject a start position with one value spoiled. The tests share one Searcher, so each that
 * uses it sets its position first.
 */
#include "board/position.h"

#include "board/fen.h"
#include "board/keys.h"
#include "board/random_games.h"
#include "board/tables.h"
#include "support/board_fixture.h"

namespace {

Searcher& fresh() {
    static Searcher s;
    return s;
}

TEST(StartPosition, CountersAndLists) {
    Searcher& s = fresh();
    set_start_position(s);
    // Pawns are not included: 9 + 2 * 5 + 4 * 3 = 31 for the queen, rooks and minor pieces.
    EXPECT_EQ(s.piece_material[0], 31);
    EXPECT_EQ(s.piece_material[1], 31);
    EXPECT_EQ(s.pawn_count[0], 8);
    EXPECT_EQ(s.total_men, 32);
    EXPECT_EQ(s.piece_count[WKNIGHT], 2);
    // List order matters, because quiet moves are generated in it: g1 comes before b1, and the
    // pawns start at h2.
    EXPECT_EQ(s.piece_list[WKNIGHT]->sq, G1);
    EXPECT_EQ(s.piece_list[WKNIGHT]->next->sq, B1);
    EXPECT_EQ(s.piece_list[WPAWN]->sq, H2);
    EXPECT_EQ(s.castle, 15);
    EXPECT_EQ(s.hply, 0);
    EXPECT_EQ(s.pst_score[0], (ScorePair{3991, 3995}));
    EXPECT_EQ(s.pst_score[1], (ScorePair{3991, 3995}));
    EXPECT_FALSE(s.in_check());
}

TEST(Tables, DiffTableExamples) {
    struct Case {
        int d, step, mask;
    };
    // d is the difference between two square indexes. 30 is two steps of 15, so its step is 15; 33
    // is a knight's jump (2 * 16 + 1) and 49 lies on no line, so both have step 0.
    const Case cases[] = {{1, 1, 7},    {5, 1, 6},   {16, 16, 7}, {15, 15, 43},  {-17, -17, 75},
                          {30, 15, 10}, {33, 0, 16}, {49, 0, 0},  {-15, -15, 75}};
    for (const Case& c : cases) {
        EXPECT_EQ(diff_table(c.d).step, c.step) << c.d;
        EXPECT_EQ(diff_table(c.d).mask, c.mask) << c.d;
    }
}

TEST(Tables, GivenKeys) {
    EXPECT_EQ(piece_key[WKING][sq64(A1)], 0x1bcb6fd7b25a7984ull);
    EXPECT_EQ(piece_key[WPAWN][sq64(E2)], 0xfb37f150d6c74716ull);
    EXPECT_EQ(piece_key[BPAWN][sq64(E7)], 0xed1cb179c1ef93eeull);
    EXPECT_EQ(ep_key[0], 0x691ff0fe173166d1ull);
    EXPECT_EQ(castle_key[0], 0x1acfc1c33a776c55ull);
    EXPECT_EQ(castle_key[15], 0x3036c8524b6c27c2ull);
}

}  // namespace

namespace {

// The check behind the debug builds' make/unmake assertions holds along random games and sees
// each kind of drift of the incremental state.
TEST(IncrementalState, MatchesTheBoardAlongRandomGames) {
    Searcher& s = fresh();
    int visited = 0;
    test_oracle::play_random_games(s, 19, 12, 60, [&visited](Searcher& t) {
        ++visited;
        ASSERT_TRUE(incremental_state_matches(t)) << visited;
    });
    // Makes sure the visitor really ran on a useful number of positions.
    EXPECT_GT(visited, 100);
}

TEST(IncrementalState, SeesEveryKindOfDrift) {
    // Each entry changes one item and leaves the rest alone, so a check that skipped that item
    // would let it pass.
    const std::function<void(Searcher&)> drifts[] = {
        [](Searcher& s) { s.hash_key ^= 1; },
        [](Searcher& s) { s.pawn_hash_key ^= 1; },
        [](Searcher& s) { s.piece_material[BLACK] += 1; },
        [](Searcher& s) { s.pawn_count[WHITE] -= 1; },
        [](Searcher& s) { s.piece_bits[WHITE] ^= 1; },
        [](Searcher& s) { s.pawn_bits[BLACK] ^= 1u << 20; },
        [](Searcher& s) { s.pst_score[WHITE].add_end(1); },
        [](Searcher& s) { s.piece_count[WQUEEN] += 1; },
        [](Searcher& s) { s.total_men += 1; },
        [](Searcher& s) { s.piece_list[WKNIGHT] = s.piece_list[WKNIGHT]->next; },
        [](Searcher& s) { s.board[E4] = WQUEEN; },
    };
    Searcher& s = fresh();
    for (std::size_t i = 0; i < std::size(drifts); ++i) {
        // Resets the damage of the previous round; the assertion after it proves that a later
        // mismatch comes from this drift alone.
        set_start_position(s);
        ASSERT_TRUE(incremental_state_matches(s));
        drifts[i](s);
        EXPECT_FALSE(incremental_state_matches(s)) << "drift " << i;
    }
}

}  // namespace
