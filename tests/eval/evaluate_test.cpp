// The evaluation as a whole: endgame knowledge, draw scales, lazy modes and the eval hash.
#include "eval/evaluate.h"

#include <vector>

#include "board/legal_moves.h"
#include "eval/material.h"
#include "eval_fixture.h"

namespace {

using eval_test::eval_fen;
using eval_test::setup;

// The cheap terms on top of the piece-square sums.
EvalState material_of(const std::string& fen) {
    Searcher& s = setup(fen);
    EvalState st{};
    st.pair[WHITE] = s.pst_score[WHITE];
    st.pair[BLACK] = s.pst_score[BLACK];
    st.scale[WHITE] = st.scale[BLACK] = 8;
    st.phase = s.piece_material[WHITE] + s.piece_material[BLACK];
    material_terms(s, st);
    return st;
}

ScorePair gain(const std::string& fen, int col) {
    const EvalState st = material_of(fen);
    ScorePair d = st.pair[col];
    d.sub(eval_test::searcher().pst_score[col]);
    return d;
}

TEST(Evaluate, StartPositionIsSmallAndEqualForBothSides) {
    eval_test::fresh_tables();
    const int white = eval_fen(START_FEN);
    const int black = eval_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR b KQkq - 0 1");
    EXPECT_LT(white < 0 ? -white : white, 50);
    EXPECT_EQ(white, black);  // each is the other's colour mirror
}

TEST(Evaluate, TwoKnightsCannotWin) {
    eval_test::fresh_tables();
    EXPECT_EQ(eval_fen("8/8/8/4k3/8/8/8/KNN5 w - - 0 1"), 0);
    EXPECT_EQ(eval_fen("8/8/8/4k3/8/8/8/KNN5 b - - 0 1"), 0);
    EXPECT_EQ(eval_fen("knn5/8/8/8/3K4/8/8/8 w - - 0 1"), 0);
}

TEST(Evaluate, RookMatesTheBareKingBetterAsTheKingsApproach) {
    int previous = 0;
    for (int k = 7; k >= 2; --k) {
        // White king a1 and rook h1; Black's king k ranks up the a-file.
        std::string fen;
        for (int r = 7; r >= 1; --r) fen += std::string(r == k ? "k7" : "8") + "/";
        fen += "K6R b - - 0 1";
        const ScorePair bonus{200, static_cast<std::int16_t>(200 + 500 - 10 * k)};
        EXPECT_EQ(gain(fen, WHITE), bonus) << fen;
        eval_test::fresh_tables();
        const int white_view = -eval_fen(fen);
        EXPECT_GT(white_view, 900) << fen;
        if (k < 7) {
            EXPECT_GT(white_view, previous) << fen;
        }
        previous = white_view;
    }
}

TEST(Evaluate, PawnEndingGivesTheExtraPawnAHundredInTheEndGame) {
    EXPECT_EQ(gain("4k3/pp6/8/8/8/8/PPP5/4K3 w - - 0 1", WHITE), (ScorePair{0, 100}));
    EXPECT_EQ(gain("4k3/pp6/8/8/8/8/PPP5/4K3 w - - 0 1", BLACK), (ScorePair{0, 0}));
    EXPECT_EQ(gain("4k3/pp6/8/8/8/8/PP6/4K3 w - - 0 1", WHITE), (ScorePair{0, 0}));
}

TEST(Evaluate, MaterialBalanceAndBishopPair) {
    struct Case {
        const char* fen;
        ScorePair white, black;
    };
    const Case cases[] = {
        // A rook up (d = 5): 200 both halves.
        {"4k3/pppp4/8/8/8/8/PPPP4/R3K3 w - - 0 1", {200, 200}, {0, 0}},
        // A knight up (d = 3): (100, 75).
        {"4k3/pppp4/8/8/8/8/PPPP4/1N2K3 w - - 0 1", {100, 75}, {0, 0}},
        // Two minors for a rook (d = 1, m = 2): 50 for the minors.
        {"r3k3/pppp4/8/8/8/8/PPPP4/1NB1K3 w - - 0 1", {50, 50}, {0, 0}},
        // Bishop pair against a side without minors: (53, 80); the queen is 3 units up.
        {"3qk3/pppp4/8/8/8/8/PPPP4/1BB1K3 w - - 0 1", {53, 80}, {100, 75}},
        // Bishop pair against a bishop: (33, 50); d = 3 gives (100, 75).
        {"2b1k3/pppp4/8/8/8/8/PPPP4/1BB1K3 w - - 0 1", {33 + 100, 50 + 75}, {0, 0}},
        // Against a knight: (46, 70).
        {"1n2k3/pppp4/8/8/8/8/PPPP4/1BB1K3 w - - 0 1", {46 + 100, 70 + 75}, {0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(gain(c.fen, WHITE), c.white) << c.fen;
        EXPECT_EQ(gain(c.fen, BLACK), c.black) << c.fen;
    }
}

struct ScaleCase {
    const char* what;
    const char* fen;
    int white, black;
};

const ScaleCase scale_cases[] = {
    {"two knights", "8/8/8/4k3/8/8/8/KNN5 w - - 0 1", 0, 0},
    {"rook pawn, dark bishop, king in the corner", "1k6/8/8/8/P7/8/4K3/2B5 w - - 0 1", 0, 0},
    {"rook pawn, light bishop", "1k6/8/8/8/P7/8/4K3/3B4 w - - 0 1", 8, 0},
    {"rook pawn, dark bishop, king far", "8/8/8/7k/P7/8/4K3/2B5 w - - 0 1", 8, 0},
    {"rook pawn, king on the b-file ahead", "8/8/1k6/8/P7/8/4K3/2B5 w - - 0 1", 0, 0},
    {"rook pawn, king on the b-file behind", "8/8/8/8/P7/1k6/4K3/2B5 w - - 0 1", 8, 0},
    {"rook pawn, black pawn on the b-file", "1k6/8/1p6/8/P7/8/4K3/2B5 w - - 0 1", 8, 1},
    {"bare rook pawn", "1k6/8/8/8/P7/8/4K3/8 w - - 0 1", 0, 0},
    {"h-pawn, light bishop", "6k1/8/8/8/7P/8/4K3/3B4 w - - 0 1", 0, 0},
    {"black h-pawn, dark bishop", "8/4k3/3b4/8/7p/8/8/6K1 b - - 0 1", 0, 0},
    {"black h-pawn, light bishop", "8/4k3/4b3/8/7p/8/8/6K1 b - - 0 1", 0, 8},
    {"black h-pawn, white pawn on g3", "8/4k3/3b4/8/7p/6P1/8/6K1 b - - 0 1", 1, 8},
    {"black h-pawn, white pawn on g5 behind", "8/4k3/3b4/6P1/7p/8/8/6K1 b - - 0 1", 1, 0},
    // No pawns: a rook against a bishop (d = 2): 8 >> 3; two bishops against a knight: 8 >> 1.
    {"rook against bishop", "4k3/8/8/3b4/8/8/8/R3K3 w - - 0 1", 1, 0},
    {"two bishops against a knight", "4k3/8/8/3n4/8/8/8/1BB1K3 w - - 0 1", 4, 0},
    // Only a side at least level in piece units is scaled for having no pawns.
    {"rook against queen", "4k3/8/8/3q4/8/8/8/R3K3 w - - 0 1", 8, 8},
    {"rook against rook", "4k3/8/8/3r4/8/8/8/R3K3 w - - 0 1", 1, 1},
    // One pawn and no more piece units than the other side.
    {"rook and pawn against rook", "4k3/8/8/3r4/8/8/3P4/R3K3 w - - 0 1", 2, 1},
    {"knight and pawn against rook", "4k3/8/8/3r4/8/8/3P4/1N2K3 w - - 0 1", 1, 1},
    // Opposite-coloured bishops: bishops only (phase 6) halves, otherwise three quarters.
    {"opposite bishops, equal pawns", "4k3/pp1b4/8/8/8/8/PP6/2B1K3 w - - 0 1", 4, 4},
    // Black, one pawn and a bishop against a bishop, already has 8 >> 3.
    {"opposite bishops, White a pawn up", "4k3/p2b4/8/8/8/8/PP6/2B1K3 w - - 0 1", 4, 1},
    {"opposite bishops with knights", "4k3/pp1b1n2/8/8/8/8/PP3N2/2B1K3 w - - 0 1", 6, 6},
    {"same-coloured bishops", "4k3/pp2b3/8/8/8/8/PP6/2B1K3 w - - 0 1", 8, 8},
};

TEST(Evaluate, DrawScales) {
    for (const ScaleCase& c : scale_cases) {
        const EvalState st = material_of(c.fen);
        EXPECT_EQ(st.scale[WHITE], c.white) << c.what;
        EXPECT_EQ(st.scale[BLACK], c.black) << c.what;
    }
}

TEST(Evaluate, BishopAndRookPawnDraws) {
    eval_test::fresh_tables();
    EXPECT_EQ(eval_fen("1k6/8/8/8/P7/8/4K3/2B5 w - - 0 1"), 0);
    EXPECT_GT(eval_fen("1k6/8/8/8/P7/8/4K3/3B4 w - - 0 1"), 100);
    EXPECT_GT(eval_fen("8/8/8/7k/P7/8/4K3/2B5 w - - 0 1"), 100);
    EXPECT_GT(eval_fen("8/8/8/7k/P7/8/4K3/3B4 w - - 0 1"), 100);
    EXPECT_EQ(eval_fen("8/4k3/3b4/8/7p/8/8/6K1 b - - 0 1"), 0);
    EXPECT_GT(eval_fen("8/4k3/3b4/8/7p/6P1/8/6K1 b - - 0 1"), 100);
}

TEST(Evaluate, TrappedPieces) {
    auto trapped = [](const std::string& fen) {
        Searcher& s = setup(fen);
        EvalState st{};
        trapped_pieces(s, st);
        return st;
    };
    EXPECT_EQ(trapped("4k3/B7/1p6/8/8/8/8/4K3 w - - 0 1").pair[WHITE], (ScorePair{-80, -80}));
    EXPECT_EQ(trapped("4k3/B1p5/1p6/8/8/8/8/4K3 w - - 0 1").pair[WHITE], (ScorePair{-120, -120}));
    EXPECT_EQ(trapped("1B2k3/2p5/1p6/8/8/8/8/4K3 w - - 0 1").pair[WHITE], (ScorePair{-120, -120}));
    EXPECT_EQ(trapped("1B2k3/8/1p6/8/8/8/8/4K3 w - - 0 1").pair[WHITE], (ScorePair{0, 0}));
    EXPECT_EQ(trapped("4k3/8/8/8/6P1/7b/8/4K3 w - - 0 1").pair[BLACK], (ScorePair{-50, -50}));
    EXPECT_EQ(trapped("4k3/1p6/p1n5/8/8/8/8/4K3 w - - 0 1").pair[WHITE], (ScorePair{0, 0}));
    EXPECT_EQ(trapped("4k3/Np6/p7/8/8/8/8/4K3 w - - 0 1").pair[WHITE], (ScorePair{-50, -50}));
    EXPECT_EQ(trapped("4k3/8/8/8/8/8/6PP/n3K3 w - - 0 1").pair[BLACK], (ScorePair{0, 0}));
    EXPECT_EQ(trapped("4k3/8/8/8/8/8/P7/n3K3 w - - 0 1").pair[BLACK], (ScorePair{-50, -50}));
    EXPECT_EQ(trapped("4k3/8/8/8/8/8/8/5KR1 w - - 0 1").pair[WHITE], (ScorePair{-90, 0}));
    EXPECT_EQ(trapped("1k6/r7/8/8/8/8/8/4K3 w - - 0 1").pair[BLACK], (ScorePair{-90, 0}));
}

// Lazy modes work against the node's window and the parent's record.
class LazyEval : public ::testing::Test {
   protected:
    void SetUp() override {
        eval_test::fresh_tables();
        s_ = &setup("4k3/8/8/3q4/8/4N3/8/4K3 w - - 0 1");
    }
    // Makes the move to `to` as a search move (ply 1) and gives the parent a trusted score.
    void descend(int to) {
        for (Move m : test_oracle::legal_moves(*s_)) {
            if (move_to(m) != to) continue;
            do_move(*s_, m);
            StackEntry& parent = s_->stack[0];
            parent.eval_flags = 0;
            parent.lazy_score = parent.eval_score = 0;
            return;
        }
        FAIL() << "no move to " << to;
    }
    void window(int alpha, int beta) {
        s_->current_entry->alpha = alpha;
        s_->current_entry->beta = beta;
    }
    bool eval_hash_empty() const {
        for (std::uint32_t i = 0; i <= eval_hash_mask; ++i)
            if (main_thread_tables.eval_hash[i].key != 0) return false;
        return true;
    }
    Searcher* s_ = nullptr;
};

TEST_F(LazyEval, EstimateNeverTouchesTheEvalHashAndCountsAsLazy) {
    descend(D1);
    window(-30000, 30000);
    s_->stack[0].lazy_score = 40;  // the parent's positional part seen from here: +40
    s_->stack[0].eval_score = 0;
    s_->eval_count = s_->lazy_eval_count = 0;
    const int e = evaluate(*s_, EvalMode::estimate);
    EXPECT_EQ(e, s_->current_entry->lazy_score + 40);
    EXPECT_EQ(s_->current_entry->eval_score, e);
    EXPECT_EQ(s_->lazy_eval_count, 1);
    EXPECT_EQ(s_->eval_count, 0);
    EXPECT_NE(s_->current_entry->eval_flags & EVAL_INEXACT, 0);
    EXPECT_TRUE(eval_hash_empty());

    // An untrusted parent gives no estimate: the lazy score itself.
    s_->stack[0].eval_flags = EVAL_INEXACT;
    EXPECT_EQ(evaluate(*s_, EvalMode::estimate), s_->current_entry->lazy_score);
    EXPECT_TRUE(eval_hash_empty());
}

TEST_F(LazyEval, EstimateStaysInsideTheMateThreshold) {
    descend(D1);
    window(-30000, 30000);
    for (int correction : {5800, -5800}) {
        s_->stack[0].eval_flags = 0;
        s_->stack[0].lazy_score = correction / 2;
        s_->stack[0].eval_score = -correction / 2;
        const int e = evaluate(*s_, EvalMode::estimate);
        EXPECT_EQ(e, correction > 0 ? MATE_THRESHOLD : -MATE_THRESHOLD);
    }
}

TEST_F(LazyEval, AtTheRootThereIsNoParentEstimate) {
    window(-30000, 30000);
    const int e = evaluate(*s_, EvalMode::estimate);
    EXPECT_EQ(e, s_->current_entry->lazy_score);
    EXPECT_TRUE(eval_hash_empty());
}

TEST_F(LazyEval, LazyModeStopsOnlyOutsideTheWindow) {
    descend(D1);
    window(-30000, 30000);
    s_->eval_count = s_->lazy_eval_count = 0;
    const int full = evaluate(*s_, EvalMode::lazy);
    EXPECT_EQ(s_->eval_count, 1);
    EXPECT_EQ(s_->lazy_eval_count, 0);
    EXPECT_FALSE(eval_hash_empty());
    eval_test::clear_eval_hash();
    EXPECT_EQ(evaluate(*s_, EvalMode::full), full);

    eval_test::clear_eval_hash();
    const int lazy = s_->current_entry->lazy_score;
    window(-30000, lazy - 301);  // clearly above beta
    EXPECT_EQ(evaluate(*s_, EvalMode::lazy), lazy);
    EXPECT_EQ(s_->lazy_eval_count, 1);
    EXPECT_TRUE(eval_hash_empty());
}

// After a pawnless move the second lazy test sees the same lazy score as the first; with beta
// 200 below it, only the narrow margin of 150 stops, and that margin is used unless the move
// captured a queen.
TEST_F(LazyEval, SecondTestIsWiderAfterAQueenCapture) {
    for (int to : {D1, D5}) {
        SetUp();
        descend(to);
        eval_test::clear_eval_hash();
        const int full = evaluate(*s_, EvalMode::full);
        const int lazy = s_->current_entry->lazy_score;
        eval_test::clear_eval_hash();
        window(-30000, lazy - 200);
        s_->eval_count = s_->lazy_eval_count = 0;
        const int got = evaluate(*s_, EvalMode::lazy);
        if (to == D1) {
            EXPECT_EQ(got, lazy);
            EXPECT_EQ(s_->lazy_eval_count, 1);
        } else {
            EXPECT_EQ(got, full);
            EXPECT_EQ(s_->eval_count, 1);
        }
    }
}

// Beyond the threshold the table would take a score for a mate and shift it by the distance.
TEST(Evaluate, StaticScoresStayInsideTheMateThreshold) {
    const char* fens[] = {
        "3k4/8/8/8/8/8/QQQ5/QQQ1K3 w - - 0 1",  // six queens, bare king
        "3k4/8/8/8/8/8/QQQ5/QQQ1K3 b - - 0 1",
        "qqq1k3/qqq5/8/8/8/8/8/3K4 w - - 0 1",
        "rnbqkbnr/pppppppp/8/8/8/8/QQQQQQQQ/QNBQKBNQ w - - 0 1",  // two extra queens and more
        "qnbqkbnq/qqqqqqqq/8/8/8/8/PPPPPPPP/RNBQKBNR b - - 0 1",
    };
    for (const char* fen : fens) {
        eval_test::fresh_tables();
        const int v = eval_fen(fen);
        EXPECT_LE(v, MATE_THRESHOLD) << fen;
        EXPECT_GE(v, -MATE_THRESHOLD) << fen;
        EXPECT_GE(v < 0 ? -v : v, 2000) << fen;  // still clearly decided
        EXPECT_EQ(eval_fen(fen), v) << fen;      // the eval hash's answer
    }
}

TEST(EvalHash, HitWithBlackToMoveReturnsTheStoredScoreNegated) {
    eval_test::fresh_tables();
    Searcher& s = setup("4k3/8/8/3q4/8/4N3/8/4K3 b - - 0 1");
    const std::uint64_t key = eval_hash_key(s.hash_key, BLACK);
    EvalHashEntry& h = main_thread_tables.eval_hash[key & eval_hash_mask];
    h.key = key;
    h.score = 1234;
    h.lazy_score = 1000;
    h.flags = EVAL_INEXACT;
    s.eval_count = 0;
    EXPECT_EQ(evaluate(s, EvalMode::full), -1234);
    EXPECT_EQ(s.current_entry->lazy_score, -1000);
    EXPECT_EQ(s.current_entry->eval_flags, EVAL_INEXACT);
    EXPECT_EQ(s.eval_count, 1);
}

TEST(EvalHash, StoresWhitesViewOfAFullEvaluation) {
    eval_test::fresh_tables();
    Searcher& s = setup("4k3/8/8/3q4/8/4N3/8/4K3 b - - 0 1");
    const int score = evaluate(s, EvalMode::full);
    const std::uint64_t key = eval_hash_key(s.hash_key, BLACK);
    const EvalHashEntry& h = main_thread_tables.eval_hash[key & eval_hash_mask];
    EXPECT_EQ(h.key, key);
    EXPECT_EQ(h.score, -score);
    EXPECT_EQ(h.lazy_score, -s.current_entry->lazy_score);
}

// The same placement with the other side to move is another position: after one side's
// evaluation is stored, the other side's is what a fresh evaluation gives. In the races the
// pawn is unstoppable only when its side moves first.
TEST(EvalHash, NeverAnswersForTheOtherSideToMove) {
    const char* placements[] = {
        "8/8/8/2k3P1/8/8/8/7K",                                 // race: White's tempo
        "7k/8/8/8/1p3K2/8/8/8",                                 // race: Black's tempo
        "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R",  // middlegame
        "8/5k2/8/3K4/8/8/4P3/8",                                // pawn ending, no race
    };
    for (const char* placement : placements) {
        for (const char* first : {" w", " b"}) {
            const char* second = first[1] == 'w' ? " b" : " w";
            const std::string later = std::string(placement) + second + " - - 0 1";
            eval_test::fresh_tables();
            const int fresh = eval_fen(later);
            eval_test::fresh_tables();
            (void)eval_fen(std::string(placement) + first + " - - 0 1");
            EXPECT_EQ(eval_fen(later), fresh) << later << " after" << first;
        }
    }
}

}  // namespace
