/*
 * Checks two aids to move ordering: a history table scored per side and pair of squares, and the
 * two killer moves of a stack entry. The table is global, so the tests that read scores clear it
 * first. Depths are passed in eighths of a ply.
 */
#include "search/history.h"

#include "support/board_fixture.h"

namespace {

TEST(History, GrowsBySquareOfWholePlies) {
    history_clear();
    const Move m = make_move(G1, F3, WKNIGHT);
    // The division drops the spare eighths: 47 / 8 is 5, which adds 25. Two more plies add 4,
    // giving 29.
    history_update(WHITE, m, 8 * 5 + 7);  // 5 whole plies
    EXPECT_EQ(history_value(WHITE, m), 25u);
    history_update(WHITE, m, 8 * 2);
    EXPECT_EQ(history_value(WHITE, m), 29u);
    EXPECT_EQ(history_value(BLACK, m), 0u);
    EXPECT_EQ(history_table[WHITE][sq64(G1) + 64 * sq64(F3)].load(), 29u);
}

TEST(History, IndexOfAMoveIsThatOfItsSquares) {
    for (int from = A1; from <= H8; ++from) {
        if (!on_board(from)) continue;
        for (int to = A1; to <= H8; ++to) {
            if (!on_board(to)) continue;
            // Pieces and both flags are filled in so that their bits would show if they leaked
            // into the index.
            const Move m = make_move(from, to, BQUEEN, WROOK, 0, EP_FLAG | CASTLE_FLAG);
            ASSERT_EQ(history_index(m), history_index(from, to)) << from << " " << to;
        }
    }
}

TEST(History, ReachingTheLimitHalvesBothSides) {
    history_clear();
    const Move white = make_move(E2, E4, WPAWN), black = make_move(E7, E5, BPAWN);
    const Move other = make_move(B1, C3, WKNIGHT);
    history_table[WHITE][history_index(E2, E4)].store(HISTORY_LIMIT - 100);
    history_table[BLACK][history_index(E7, E5)].store(7);
    history_table[WHITE][history_index(B1, C3)].store(1001);
    history_update(WHITE, white, 8 * 9);  // 81: still below the limit
    EXPECT_EQ(history_value(WHITE, white), HISTORY_LIMIT - 19);
    EXPECT_EQ(history_value(BLACK, black), 7u);
    // LIMIT - 19 + 25 is LIMIT + 6, halved after the addition. Entries not updated are halved too,
    // rounding down.
    history_update(WHITE, white, 8 * 5);  // 25: reaches it
    EXPECT_EQ(history_value(WHITE, white), (HISTORY_LIMIT + 6) / 2);
    EXPECT_EQ(history_value(BLACK, black), 3u);
    EXPECT_EQ(history_value(WHITE, other), 500u);
}

TEST(Killers, NewestFirstAndDistinct) {
    StackEntry e{};
    const Move a = make_move(G1, F3, WKNIGHT), b = make_move(B1, C3, WKNIGHT);
    killer_update(e, a);
    EXPECT_EQ(e.killers[0], a);
    EXPECT_EQ(e.killers[1], NO_MOVE);
    killer_update(e, b);
    EXPECT_EQ(e.killers[0], b);
    EXPECT_EQ(e.killers[1], a);
    // Storing the newest killer again must not shift it into both slots and push a out.
    killer_update(e, b);
    EXPECT_EQ(e.killers[0], b);
    EXPECT_EQ(e.killers[1], a);
    killer_update(e, a);
    EXPECT_EQ(e.killers[0], a);
    EXPECT_EQ(e.killers[1], b);
}

}  // namespace
