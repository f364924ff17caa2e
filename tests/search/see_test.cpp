#include "search/see.h"

#include <string>
#include <vector>

#include "board/legal_moves.h"
#include "board/make_move.h"
#include "board/position.h"
#include "search_positions.h"
#include "support/board_fixture.h"

namespace {

using search_test::at;
using search_test::named;

struct SeeCase {
    const char* fen;
    const char* move;
    int value;
    const char* why;
};

const SeeCase cases[] = {
    {"4k3/8/8/3r4/8/8/3Q4/4K3 w - - 0 1", "d2d5", 500, "undefended rook"},
    {"4k3/8/4p3/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", -700, "pawn-defended pawn, early"},
    {"4k3/8/4p3/3n4/4P3/8/8/4K3 w - - 0 1", "e4d5", 200, "knight defended by a pawn"},
    {"3r2k1/8/8/3r4/8/8/3R4/3RK3 w - - 0 1", "d2d5", 500, "second rook behind the first"},
    {"3r2k1/8/8/3r4/8/8/3R4/4K3 w - - 0 1", "d2d5", 0, "rook for rook"},
    {"4k3/8/8/4p3/8/1N6/8/4K3 w - - 0 1", "b3d4", -200, "knight onto a pawn-guarded square"},
    {"3rk3/8/8/3p4/8/8/3Q4/4K3 w - - 0 1", "d2d5", -300, "rook answer, early bound"},
    {"8/8/4k3/4n3/8/8/7Q/6K1 w - - 0 1", "h2e5", -600, "king recaptures"},
    {"8/8/4k3/4n3/8/8/7Q/4R1K1 w - - 0 1", "h2e5", 300, "king cannot recapture"},
    {"4k3/8/8/8/3q4/8/1B6/Q3K3 w - - 0 1", "b2d4", 900, "queen behind bishop, no answer"},
    {"4k3/6b1/8/8/3q4/8/1B6/Q3K3 w - - 0 1", "b2d4", 900, "bishop answer met by the queen"},
    {"1k6/8/8/3p4/4P3/8/8/K7 w - d6 0 1", "e4d5", 100, "pawn for pawn"},
    {"4k3/8/8/8/4p3/3P4/8/4K3 w - - 0 1", "d3e4", 100, "undefended pawn"},
};

class SeeExamples : public ::testing::TestWithParam<SeeCase> {};

TEST_P(SeeExamples, Value) {
    const SeeCase& c = GetParam();
    Searcher& s = at(c.fen);
    EXPECT_EQ(see(s, named(s, c.move)), c.value) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Positions, SeeExamples, ::testing::ValuesIn(cases), [](const auto& info) {
    return std::to_string(info.index) + "_" + info.param.move;
});

// Judged after it is made, a move's exchange is the one judged before: for every legal move of
// the table's positions and of a few with checks, x-rays and pins.
TEST(See, MadeMoveReadsAsBefore) {
    std::vector<const char*> fens = {
        "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4",
        "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
        "4k3/8/2n5/1B1r4/8/5N2/3R4/3QK3 w - - 0 1",
        "r2q1rk1/pb1nbppp/1p2pn2/2pp4/2PP4/1PN1PN2/PB2BPPP/R2Q1RK1 b - - 0 10",
    };
    for (const SeeCase& c : cases) fens.push_back(c.fen);
    for (const char* fen : fens) {
        Searcher& s = at(fen);
        for (const Move m : test_oracle::legal_moves(s)) {
            const int before = see(s, m);
            do_move(s, m);
            EXPECT_EQ(see_of_made_move(s, m), before) << fen << " " << move_to_coord(m).c_str();
            undo_move(s);
        }
    }
}

// The line behind the moving piece counts only for a move of the side to move.
TEST(See, LineBehindTheMoverOnlyForTheSideToMove) {
    Searcher& s = at("3r2k1/8/8/3r4/8/8/3R4/3RK3 b - - 0 1");
    const Move m = make_move(D2, D5, WROOK, BROOK);
    EXPECT_EQ(see(s, m), 0);
    s.player = WHITE;
    s.opponent = BLACK;
    EXPECT_EQ(see(s, m), 500);
}

// Places men straight onto an empty board; no legality is asked of the result.
void place(Searcher& s, std::initializer_list<std::pair<int, int>> men) {
    for (int sq = 0; sq < 128; ++sq)
        if (on_board(sq)) s.board[sq] = EMPTY;
    for (auto [sq, code] : men) s.board[sq] = code;
    s.player = WHITE;
    s.opponent = BLACK;
    s.castle = 0;
    s.ep_square = 0;
    init_position(s);
}

// 22 white and 12 black attackers of one square: more than any legal position has, and
// the exchange still comes out right (Black would only lose by recapturing).
TEST(See, CrowdedSquareDoesNotOverflow) {
    Searcher& s = search_test::board();
    place(s, {{H3, WKING}, {A2, BKING}, {D4, BQUEEN}});
    for (int sq : {C2, E2, B3, F3, B5, F5, C6, E6}) s.board[sq] = WKNIGHT;
    for (int sq : {D5, D6, D7, D8, E4, F4, G4, H4, E5, F6, G7, H8, C5, B6, A7})
        s.board[sq] = WQUEEN;
    for (int sq : {D3, D2, D1, C4, B4, A4, E3, F2, G1, C3, B2, A1}) s.board[sq] = BQUEEN;
    init_position(s);
    EXPECT_EQ(see(s, make_move(C2, D4, WKNIGHT, BQUEEN)), 900);
    // The other way round a white knight answers at once: the early bound.
    s.board[D4] = WKNIGHT;
    s.board[C2] = EMPTY;
    s.player = BLACK;
    s.opponent = WHITE;
    init_position(s);
    EXPECT_EQ(see(s, make_move(D3, D4, BQUEEN, WKNIGHT)), -300);
}

}  // namespace
