/*
 * Compares the attack, pin and king-exposure functions with slow brute-force answers along random
 * games, then pins down edge cases on hand-made positions. All tests work on one shared board:
 * at() sets it up anew and returns the same object each time. A reference from an earlier at()
 * therefore shows the newest position, and the checks of one position must come before the next is
 * set up.
 */
#include "board/attacks.h"

#include <vector>

#include "board/fen.h"
#include "board/position.h"
#include "board/tables.h"
#include "legal_moves.h"
#include "position_snapshot.h"
#include "random_games.h"
#include "support/board_fixture.h"

namespace {

Searcher& board() {
    static Searcher s;
    return s;
}

Searcher& at(const char* fen) {
    Searcher& s = board();
    EXPECT_EQ(set_position(s, fen), SetupResult::ok) << fen;
    return s;
}

// Pin by brute force: lifting the man off sq lets an enemy slider behind it reach col's
// king along the king's line through sq.
int brute_pin(const Searcher& s, int sq, int col) {
    // Works on a copy, so the position under test stays as it was while the man is lifted.
    static Searcher lifted;
    copy_position(lifted, s);
    // The man must go from the board and the bitboards alike, or the attack search could still see
    // it. Clearing both colours spares a look at whose man it is.
    lifted.board[sq] = EMPTY;
    lifted.piece_bits[0] &= ~square_bit[sq];
    lifted.piece_bits[1] &= ~square_bit[sq];
    lifted.pawn_bits[0] &= ~square_bit[sq];
    lifted.pawn_bits[1] &= ~square_bit[sq];
    const int k = s.king_square(col);
    const int step = diff_table(sq - k).step;
    // The square shares no line with the king, so nothing on it can be pinned.
    if (step == 0) return 0;
    for (int x : test_oracle::attackers(lifted, 1 - col, k)) {
        const int t = piece_type[s.board[x]];
        // Knights, pawns and kings do not attack through a square, so lifting a man cannot uncover
        // them. With the king on e1, a man on e2 and a rook on e8, the differences 112 from the
        // king and 96 from the man both give step 16, which is returned.
        const bool slider = t == QUEEN || t == ROOK || t == BISHOP;
        // Beyond sq on the same ray from the king.
        if (slider && diff_table(x - k).step == step && diff_table(x - sq).step == step)
            return step;
    }
    return 0;
}

TEST(AttackTests, AgreeWithBruteForceAlongRandomGames) {
    Searcher& s = board();
    long positions = 0, pins = 0, exposing = 0;
    test_oracle::play_random_games(s, 77, 60, 100, [&](Searcher& pos) {
        ++positions;
        for (int sq = 0; sq < 128; ++sq) {
            if (!on_board(sq)) continue;
            for (int col : {WHITE, BLACK}) {
                ASSERT_EQ(is_attacked(pos, col, sq) != 0,
                          !test_oracle::attackers(pos, col, sq).empty())
                    << last_fen() << " sq " << sq << " col " << col;
                const int c = pos.board[sq];
                if (c == EMPTY || piece_type[c] == KING) continue;
                // Asked for both kings whatever the man's colour, so a man that shields the enemy
                // king counts as well.
                const int pin = pin_direction(pos, sq, col);
                ASSERT_EQ(pin, brute_pin(pos, sq, col)) << last_fen() << " sq " << sq;
                pins += pin != 0;
            }
        }
        // In check, a move can be illegal merely because it leaves the check standing, so legality
        // would no longer equal not exposing the king. The attack and pin comparisons above have
        // already run for this position.
        if (pos.in_check()) return;
        for (Move m : test_oracle::pseudo_legal(pos)) {
            const int exposes = exposes_king(pos, m);
            ASSERT_EQ(exposes != 0, !test_oracle::legal_by_making(pos, m))
                << last_fen() << std::hex << " move " << m;
            exposing += exposes;
        }
    });
    // Lower bounds on the totals keep the test from passing on games that hardly contain pins or
    // exposing moves.
    EXPECT_GT(positions, 2000);
    EXPECT_GT(pins, 300);
    EXPECT_GT(exposing, 1000);
}

TEST(AttackTests, EdgeCases) {
    Searcher& s = at("4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(is_attacked(s, WHITE, A8), 1);
    EXPECT_EQ(is_attacked(s, WHITE, C8), 1);
    EXPECT_EQ(is_attacked(s, WHITE, B8), 0);
    // The white king on e1 does attack d2, so the 0 comes from the colour being neither 0 nor 1.
    EXPECT_EQ(is_attacked(s, 2, D2), 0);
    EXPECT_EQ(is_attacked(s, -1, D2), 0);
    Searcher& a7 = at("4k3/P7/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(is_attacked(a7, WHITE, A8), 0);
    EXPECT_EQ(is_attacked(a7, WHITE, B8), 1);
    // Pawns on the edge files attack nothing across the board's edge.
    Searcher& edge = at("4k3/8/8/8/8/8/7P/4K3 w - - 0 1");
    EXPECT_EQ(is_attacked(edge, WHITE, G3), 1);
    // On a board numbered 0 to 63, h2 is 15 and a capture to the right would add 9, giving 24,
    // which is a4.
    EXPECT_EQ(is_attacked(edge, WHITE, A4), 0);

    Searcher& empty = at("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    EXPECT_EQ(is_blocked(empty, A1, H8), 0);
    // Squares that share no line count as blocked, even on an empty board.
    EXPECT_EQ(is_blocked(empty, A1, B3), 1);
    EXPECT_EQ(is_blocked(empty, A1, B2), 0);  // neighbours: nothing between
    EXPECT_EQ(is_blocked(empty, A4, H4), 0);
    Searcher& kings = at("4k3/8/8/8/8/8/8/4K3 w - - 0 1");
    // Only squares strictly between the two ends matter, so the kings standing on the ends do not
    // block.
    EXPECT_EQ(is_blocked(kings, E1, E8), 0);
    EXPECT_EQ(is_blocked(kings, D1, F1), 1);

    // The result is the step from the king towards the pinned man: 16 is one rank up, and 15 below
    // is one rank up and one file left. The e8 bishop cannot move along the file, and in the last
    // case the knight on e4 still shields the king.
    EXPECT_EQ(pin_direction(at("4r1k1/8/8/8/8/8/4N3/4K3 w - - 0 1"), E2, WHITE), 16);
    EXPECT_EQ(pin_direction(at("4b1k1/8/8/8/8/8/4N3/4K3 w - - 0 1"), E2, WHITE), 0);
    EXPECT_EQ(pin_direction(at("6k1/8/8/8/8/2b5/3N4/4K3 w - - 0 1"), D2, WHITE), 15);
    EXPECT_EQ(pin_direction(at("4r1k1/8/8/8/4N3/4N3/8/4K3 w - - 0 1"), E3, WHITE), 0);
}

TEST(AttackTests, ExposesKing) {
    struct Case {
        const char* fen;
        Move move;
        int exposes;
    };
    const Case cases[] = {
        // A rook pinned on the e-file may move along it, not off it.
        {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", make_move(E2, E5, WROOK), 0},
        {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", make_move(E2, E8, WROOK, BROOK), 0},
        {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", make_move(E2, D2, WROOK), 1},
        {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", make_move(E1, D1, WKING), 0},
        {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", make_move(E1, F2, WKING), 0},
        {"4r1k1/8/8/8/8/8/8/4K3 w - - 0 1", make_move(E1, E2, WKING), 1},
        // Both pawns leaving the king's rank, the nearer one either the mover or not.
        {"8/8/8/KPp4r/8/8/8/4k3 w - c6 0 1", make_move(B5, C6, WPAWN, BPAWN, 0, EP_FLAG), 1},
        {"8/8/8/K1Pp3r/8/8/8/4k3 w - d6 0 1", make_move(C5, D6, WPAWN, BPAWN, 0, EP_FLAG), 1},
        {"8/8/8/K1pP3r/8/8/8/4k3 w - c6 0 1", make_move(D5, C6, WPAWN, BPAWN, 0, EP_FLAG), 1},
        {"8/8/8/KPp2N1r/8/8/8/4k3 w - c6 0 1", make_move(B5, C6, WPAWN, BPAWN, 0, EP_FLAG), 0},
        // The captured pawn itself shields the king on a diagonal.
        {"7k/6b1/8/4pP2/3K4/8/8/8 w - e6 0 1", make_move(F5, E6, WPAWN, BPAWN, 0, EP_FLAG), 1},
        {"7k/8/8/4pP2/3K4/8/8/8 w - e6 0 1", make_move(F5, E6, WPAWN, BPAWN, 0, EP_FLAG), 0},
    };
    for (const Case& c : cases) {
        Searcher& s = at(c.fen);
        EXPECT_EQ(exposes_king(s, c.move), c.exposes) << c.fen << std::hex << " " << c.move;
        // Checks the table itself against making the move, so a wrong expected value is not blamed
        // on exposes_king.
        EXPECT_EQ(c.exposes, test_oracle::legal_by_making(s, c.move) ? 0 : 1) << c.fen;
    }
}

}  // namespace
