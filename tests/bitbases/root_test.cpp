#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "bitbases/bitbase_loader.h"
#include "bitbases/bitbase_probe.h"
#include "bitbases/bitbase_root.h"
#include "board/fen.h"
#include "board/legal_moves.h"
#include "support/board_fixture.h"

namespace {

struct Root {
    std::unique_ptr<Searcher> s = std::make_unique<Searcher>();
    std::int32_t value = 0;

    explicit Root(const char* fen) {
        EXPECT_EQ(set_position(*s, fen), SetupResult::ok) << fen;
        s->current_entry = &s->stack[0];
        s->ply = 0;
        const std::vector<Move> legal = test_oracle::legal_moves(*s);
        StackEntry& e = s->stack[0];
        e.count = 0;
        for (Move m : legal) e.moves[e.count++] = m;
        (void)probe_bitbase(*s, value);
    }
    StackEntry& entry() const { return s->stack[0]; }
};

void load_test_tables() {
    testing::internal::CaptureStdout();
    egbb_loaded = open_bitbase_library(EGBB_TEST_DIR "/", 1 << 20, 1);
    (void)testing::internal::GetCapturedStdout();
    ASSERT_TRUE(egbb_loaded);
}

TEST(BitbaseRoot, WinningMovesFirstSlowOnesDropped) {
    load_test_tables();
    // King and rook against king, White to move: every legal move is scored, the best first
    // with the root's own value; none of those kept is more than 1000 below it.
    Root r("8/8/8/3k4/R7/8/8/4K3 w - - 0 1");
    const int legal = r.entry().count;
    ASSERT_GT(r.value, 1000);
    ASSERT_TRUE(bitbase_root_moves(*r.s));
    const StackEntry& e = r.entry();
    ASSERT_GT(e.count, 0);
    EXPECT_LT(e.count, legal);  // the rook moves that let it be taken are gone
    // The best move's score is the root's, a ply nearer the mate.
    EXPECT_EQ(e.scores[0], r.value + 40);
    for (int i = 1; i < e.count; ++i) {
        EXPECT_LE(e.scores[i], e.scores[i - 1]);
        EXPECT_GE(e.scores[i], r.value - 1000);
    }
}

TEST(BitbaseRoot, NoWinLeavesTheFirstMoveOnly) {
    load_test_tables();
    // Black to move takes the rook: drawn, and the best move is that capture.
    Root drawn("8/8/8/8/8/8/3kR3/7K b - - 0 1");
    ASSERT_TRUE(bitbase_root_moves(*drawn.s));
    ASSERT_EQ(drawn.entry().count, 1);
    EXPECT_EQ(drawn.entry().scores[0], 0);
    EXPECT_EQ(move_to(drawn.entry().moves[0]), E2);
    // Lost for the side to move: its longest resistance is kept.
    Root lost("8/8/8/3k4/8/8/8/R3K3 b - - 0 1");
    ASSERT_TRUE(bitbase_root_moves(*lost.s));
    ASSERT_EQ(lost.entry().count, 1);
    EXPECT_EQ(lost.entry().scores[0], lost.value - 40);
}

TEST(BitbaseRoot, CastlingRightsTurnTheBitbaseRootOff) {
    load_test_tables();
    Root r("4k3/8/8/8/8/8/8/4K2R w K - 0 1");
    const int legal = r.entry().count;
    EXPECT_FALSE(bitbase_root_moves(*r.s));
    ASSERT_EQ(r.entry().count, legal);
    for (int i = 0; i < legal; ++i) EXPECT_EQ(r.entry().scores[i], 0);
}

// A pawn's moves lead into other tables (e8=Q into KQK, under-promotions into KRK, KBK, KNK),
// all of which answer: the list is scored in full.
TEST(BitbaseRoot, PromotionsAreScoredThroughTheirTables) {
    load_test_tables();
    Root r("8/4P3/8/8/8/1k6/8/K7 w - - 0 1");
    const int legal = r.entry().count;
    ASSERT_GT(r.value, 0);
    ASSERT_TRUE(bitbase_root_moves(*r.s));
    EXPECT_LE(r.entry().count, legal);
    EXPECT_EQ(r.entry().scores[0], r.value + 40);
}

}  // namespace
