/*
 * Checks the finished piece-square table in three ways: chosen entries against fixed numbers,
 * Black's rows against White's, and the whole table against a rebuilt one.
 */
#include "eval/pst.h"

#include "core/types.h"
#include "support/board_fixture.h"

namespace {

TEST(PieceSquareTable, DocumentedEntries) {
    EXPECT_EQ(pst[WKNIGHT][G1], 295);
    EXPECT_EQ(pst[WKNIGHT][G1 + 8], 295);
    EXPECT_EQ(pst[BKNIGHT][G8], 295);
    EXPECT_EQ(pst[BKNIGHT][G8 + 8], 295);
    EXPECT_EQ(pst[WPAWN][E4], 135);
    EXPECT_EQ(pst[WPAWN][E4 + 8], 100);
    // Rank 3 of the pawn table is not left-right symmetric.
    EXPECT_EQ(pst[WPAWN][F3], 107);
    EXPECT_EQ(pst[WPAWN][C3], 114);
    EXPECT_EQ(pst[WKING][G1], 0);
    EXPECT_EQ(pst[WKING][E4 + 8], 30);
    EXPECT_EQ(pst[WQUEEN][D1], 995);
    EXPECT_EQ(pst[WROOK][D5], 505);
    EXPECT_EQ(pst[WROOK][D5 + 8], 500);
}

// Black's rows are White's mirrored top to bottom; rows 0 and 13 stay empty.
TEST(PieceSquareTable, ColourMirrorAndEmptyRows) {
    // XOR with 0x70 turns the rank over and keeps the low four bits, so file and table half stay:
    // 0x06 (g1) pairs with 0x76 (g8), and 0x0E with 0x7E.
    for (int cell = 0; cell < 128; ++cell) {
        for (int t = KING; t <= PAWN; ++t)
            ASSERT_EQ(pst[t + 6][cell], pst[t][cell ^ 0x70]) << t << " " << cell;
        ASSERT_EQ(pst[EMPTY][cell], 0);
        ASSERT_EQ(pst[OFFBOARD][cell], 0);
    }
}

TEST(PieceSquareTable, RebuildGivesTheSameTable) {
    // The copy is taken before the rebuild; an init_pst that added to old values instead of
    // replacing them would fail here.
    std::int32_t copy[14][128];
    for (int c = 0; c < 14; ++c)
        for (int i = 0; i < 128; ++i) copy[c][i] = pst[c][i];
    init_pst();
    for (int c = 0; c < 14; ++c)
        for (int i = 0; i < 128; ++i) ASSERT_EQ(pst[c][i], copy[c][i]);
}

}  // namespace
