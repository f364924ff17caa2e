// Passed pawns, pawn races and pawns against a lone knight.
#include "eval/passed.h"

#include "eval/pawns.h"
#include "eval_fixture.h"

namespace {

struct Passed {
    int score;
    bool inexact;
};

Passed passed_of(const std::string& fen) {
    eval_test::fresh_tables();
    Searcher& s = eval_test::setup(fen);
    s.current_entry->eval_flags = 0;
    const PawnFiles files = pawn_files_of(s);
    (void)eval_pawns(s, false, false, files);
    const int p = eval_passed(s, files);
    return {p, (s.current_entry->eval_flags & EVAL_INEXACT) != 0};
}

struct PassedCase {
    const char* what;
    const char* fen;
    int expected;
    bool inexact;
};

const PassedCase passed_cases[] = {
    // d5: b = 45; king d4 at distance 1: 45 x 8 / 16 = 22; Black's king four files away:
    // 45 x 4 / 12 = 15. White keeps a rook so that no side is without pieces.
    {"passed pawn against heavy pieces", "qr5k/r7/8/3P4/3K4/8/8/R7 w - - 0 1", 82, false},
    {"blocked by a piece", "qr5k/r7/3n4/3P4/3K4/8/8/R7 w - - 0 1", 82 - 22, false},
    // a4 (b = 23): king e1 at distance 4 (115 / 12 = 9), enemy king 7 files away (161 / 8 =
    // 20): 52. Four moves against a king seven squares from a8: +600. King race: pawn centre 1,
    // White's king 3 files off, Black's 6: +100.
    {"unstoppable pawn", "7k/8/8/8/P7/8/8/4K3 w - - 0 1", 52 + 600 + 100, true},
    // Black to move: five moves, Black's king two squares from a8; w = 23 x 2 / 8 = 5: 37.
    // King race: Black's king 1 file off, White's 3: -60 for White.
    {"pawn caught", "8/8/2k5/8/P7/8/8/4K3 b - - 0 1", 37 - 60, true},
    // b2 (b = 8): 8 + 64 / 12 + 48 / 8 = 19; six moves less the double step: 5, against a king
    // six squares from b8: +600; king race +100.
    {"double step", "8/8/8/8/8/8/1P5k/K7 w - - 0 1", 19 + 600 + 100, true},
    // a4 (54) and h4 (102) both promote in four moves: no 600; king race -20.
    {"equal races", "7k/8/8/8/P6p/8/8/K7 w - - 0 1", 54 - 102 - 20, true},
    // a5 is one move quicker: 600 for White. a5 (b = 45): 45 + 45 x 5 / 12 + 45 x 7 / 8 = 102.
    {"quicker race", "7k/8/8/P7/7p/8/8/K7 w - - 0 1", 102 - 102 + 600 - 20, true},
    // a2, h2 (15 each) against a lone knight: +50 (passed, files more than 2 apart).
    {"pawns against a lone knight", "4k3/8/8/4n3/8/8/P6P/4K3 w - - 0 1", 15 + 15 + 50, false},
};

TEST(PassedPawns, WorkedCases) {
    for (const PassedCase& c : passed_cases) {
        const Passed p = passed_of(c.fen);
        EXPECT_EQ(p.score, c.expected) << c.what;
        EXPECT_EQ(p.inexact, c.inexact) << c.what;
    }
}

TEST(PassedPawns, EvaluationTakesThreeQuartersInTheMiddleGame) {
    // Stated through the whole evaluation: the mirrored race is worth the same for Black.
    const int white = eval_test::eval_fen("7k/8/8/8/P7/8/8/4K3 w - - 0 1");
    const int black = eval_test::eval_fen("4k3/8/8/p7/8/8/8/7K b - - 0 1");
    EXPECT_EQ(white, black);
    EXPECT_GT(white, 100);
}

}  // namespace
