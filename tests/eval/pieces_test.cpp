// Piece activity and the king attack.
#include "eval/pieces.h"

#include "eval/pawns.h"
#include "eval_fixture.h"

namespace {

// The piece terms alone, on zero pairs, with the pawn facts the pawn stage leaves.
EvalState pieces_of(const std::string& fen) {
    eval_test::fresh_tables();
    Searcher& s = eval_test::setup(fen);
    EvalState st{};
    st.attack[WHITE] = king_attack_evaluated(s, WHITE);
    st.attack[BLACK] = king_attack_evaluated(s, BLACK);
    const PawnFiles files = pawn_files_of(s);
    (void)eval_pawns(s, st.attack[WHITE], st.attack[BLACK], files);
    eval_pieces(s, st, files);
    return st;
}

struct PieceCase {
    const char* what;
    const char* fen;
    ScorePair white;  // White's pair after the piece terms
};

// A knight on e5 with all eight squares free has mobility 4 x 8 - 16 = 16.
const PieceCase piece_cases[] = {
    {"knight outpost, two supporters", "7k/8/8/4N3/3P1P2/8/8/K7 w - - 0 1", {16 + 48, 16 + 24}},
    {"outpost with a pawn ahead on the file",
     "7k/4p3/8/4N3/3P1P2/8/8/K7 w - - 0 1",
     {16 + 32, 16 + 16}},
    {"no outpost against a pawn on d6", "7k/8/3p4/4N3/3P1P2/8/8/K7 w - - 0 1", {16, 16}},
    {"outpost with one supporter", "7k/8/8/4N3/3P4/8/8/K7 w - - 0 1", {16 + 32, 16 + 16}},
    // a7 rook: a8, a6..a2 (6) -> -3; b7 rook: c7..h7, b8, b6..b1 (13) -> 18. Seventh-rank count
    // 4 (80) and open-file count 4 (50).
    {"two rooks on the seventh", "6k1/RR6/8/8/8/8/8/K7 w - - 0 1", {15 + 130, 15 + 130}},
    // c1: a1, b1, d1, c2..c8 (10) -> 9; e1: d1, f1, g1, e2..e8 (10) -> 9; open-file count 4.
    {"two rooks on open files", "k7/8/8/8/8/8/8/2R1R2K w - - 0 1", {18 + 50, 18 + 50}},
    // Half-open file (count 1: 10); e1 rook: d1..a1 (4), f1, g1 (2), e2..e5, e6 black pawn (5)
    // = 11 -> 12.
    {"rook on a half-open file", "k7/8/4p3/8/8/8/8/4R2K w - - 0 1", {12 + 10, 12 + 10}},
};

TEST(PieceActivity, WorkedCases) {
    for (const PieceCase& c : piece_cases) {
        const EvalState st = pieces_of(c.fen);
        EXPECT_EQ(st.pair[WHITE], c.white) << c.what;
    }
}

TEST(PieceActivity, RookBehindPassedPawns) {
    // Rook a1 behind its own passed a4: a2, a3 and b1..g1 (8) -> 3, then (m + 10, m + 20).
    EXPECT_EQ(pieces_of("k7/8/8/8/P7/8/8/R6K w - - 0 1").pair[WHITE], (ScorePair{13, 23}));
    // Rook a8 behind Black's passed a4 as Black sees it: b8..h8 and a7..a4 (11) -> 12, the file
    // half-open (10), and (10, 20) for the enemy passed pawn.
    EXPECT_EQ(pieces_of("R7/7k/8/8/p7/8/8/7K w - - 0 1").pair[WHITE], (ScorePair{32, 42}));
}

struct AttackCase {
    int attackers, proximity, units, expected;
};

TEST(KingAttack, ScoreByAttackers) {
    const AttackCase cases[] = {
        {0, 50, 5, 0},   {1, 15, 2, 8},   {2, 15, 2, 16},
        {3, 10, 10, 75}, {4, 10, 10, 87}, {5, 100, 0, 93},
    };
    for (const AttackCase& c : cases)
        EXPECT_EQ(king_attack_score(c.attackers, c.proximity, c.units), c.expected)
            << c.attackers << " " << c.proximity << " " << c.units;
}

TEST(KingAttack, NeedsAQueenAndMoreThanNineUnits) {
    Searcher& s = eval_test::setup("6k1/5ppp/8/8/8/8/8/3QK3 w - - 0 1");
    EXPECT_FALSE(king_attack_evaluated(s, WHITE));  // queen alone: 9 units
    eval_test::setup("6k1/5ppp/8/8/8/8/8/2RRK3 w - - 0 1");
    EXPECT_FALSE(king_attack_evaluated(eval_test::searcher(), WHITE));  // no queen
    eval_test::setup("6k1/5ppp/8/8/8/8/8/3QKN2 w - - 0 1");
    EXPECT_TRUE(king_attack_evaluated(eval_test::searcher(), WHITE));
    EXPECT_FALSE(king_attack_evaluated(eval_test::searcher(), BLACK));
}

TEST(KingAttack, SumOfProximityZoneHitsAndExposure) {
    // Queen d3 and knight g5 against the king on g8 behind f7 g7 h7; its zone is f8 h8 f7 g7 h7
    // and f6 g6 h6. Knight: distance 3 (10), hits f7 and h7 (2 units). Queen: distance 5 (5),
    // hits g6 and h7 (4 x 2 units). Exposure 0 (back rank, g-file, full shelter). Two attackers:
    // (15 + 9 x 10) / 2 = 52, middle game only; no other term differs between the halves.
    const EvalState st = pieces_of("6k1/5ppp/8/6N1/8/3Q4/8/6K1 w - - 0 1");
    EXPECT_TRUE(st.attack[WHITE]);
    EXPECT_EQ(st.pair[WHITE].mid - st.pair[WHITE].end, 52);
    EXPECT_EQ(st.pair[BLACK].mid - st.pair[BLACK].end, 0);
}

}  // namespace
