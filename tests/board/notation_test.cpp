/*
 * Covers the text forms of moves and squares, the parser that reads coordinates back, the debug
 * printers, and the colour flip of a whole position. The text tests are tables of move words and
 * strings run through parameterised fixtures, and the printer tests capture standard output and
 * compare it to the byte. The mirror tests use a second Searcher, set up from a hand-flipped FEN,
 * as the expected result, then mirror again and expect the original back.
 */
#include "board/notation.h"

#include <string>

#include "board/board_print.h"
#include "board/fen.h"
#include "board/mirror.h"
#include "board/movegen.h"
#include "board/position.h"
#include "support/board_fixture.h"

namespace {

Searcher& board() {
    static Searcher s;
    return s;
}

// Everything the mirror must carry over, compared field by field.
void expect_same_position(const Searcher& a, const Searcher& b) {
    // The index range has gaps: only half of the 128 values are real squares, and the others are
    // skipped.
    for (int sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) continue;
        EXPECT_EQ(a.board[sq], b.board[sq]) << sq;
    }
    EXPECT_EQ(a.player, b.player);
    EXPECT_EQ(a.opponent, b.opponent);
    EXPECT_EQ(a.castle, b.castle);
    EXPECT_EQ(a.ep_square, b.ep_square);
    EXPECT_EQ(a.fifty, b.fifty);
    EXPECT_EQ(a.hply, b.hply);
    EXPECT_EQ(a.hash_key, b.hash_key);
    EXPECT_EQ(a.pawn_hash_key, b.pawn_hash_key);
    EXPECT_EQ(a.in_check(), b.in_check());
}

TEST(SquareText, CornersAndCentre) {
    EXPECT_STREQ(square_to_str(A1).c_str(), "a1");
    EXPECT_STREQ(square_to_str(H8).c_str(), "h8");
    EXPECT_STREQ(square_to_str(E4).c_str(), "e4");
}

// One move with its two spellings. The coordinate form carries no capture sign, while the long
// form adds the piece letter, "-" or "x", and "=" before a promotion piece.
struct TextCase {
    Move move;
    const char* coord;
    const char* long_text;
};

class MoveTexts : public ::testing::TestWithParam<TextCase> {};

TEST_P(MoveTexts, CoordinateAndLong) {
    const TextCase& c = GetParam();
    // STREQ on c_str() compares the characters; the table holds plain C strings.
    EXPECT_STREQ(move_to_coord(c.move).c_str(), c.coord);
    EXPECT_STREQ(move_to_long(c.move).c_str(), c.long_text);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveTexts,
    ::testing::Values(TextCase{make_move(G1, F3, WKNIGHT), "g1f3", "Ng1-f3"},
                      TextCase{make_move(E2, E4, WPAWN), "e2e4", "e2-e4"},
                      TextCase{0x10C65344u, "e5d6", "e5xd6"},     // en passant
                      TextCase{0x20010604u, "e1g1", "Ke1-g1"},    // castling
                      TextCase{0x20010204u, "e1c1", "Ke1-c1"},    // queen side
                      TextCase{0x02067464u, "e7e8Q", "e7-e8=Q"},  // promotion
                      TextCase{make_move(B2, A1, BPAWN, WROOK, BKNIGHT), "b2a1N", "b2xa1=N"},
                      TextCase{make_move(D8, D1, BQUEEN, WQUEEN), "d8d1", "Qd8xd1"}));

// An expected value of 0 means that the text is refused.
struct ParseCase {
    const char* text;
    Move expected;
};

class ParseCoord : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseCoord, ReadsWithoutLookingPastTheText) {
    const ParseCase& c = GetParam();
    EXPECT_EQ(parse_coord_move(c.text), c.expected) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseCoord,
    ::testing::Values(ParseCase{"e2e4", make_move(E2, E4, 0)},
                      ParseCase{"E2E4", make_move(E2, E4, 0)}, ParseCase{"e2e4x", 0},
                      ParseCase{"e2e4e5", 0}, ParseCase{"e7e8qq", 0},
                      ParseCase{"e7e8Q", make_move(E7, E8, 0, 0, WQUEEN)},
                      ParseCase{"e7e8q", make_move(E7, E8, 0, 0, WQUEEN)},
                      ParseCase{"a7a8r", make_move(A7, A8, 0, 0, WROOK)},
                      ParseCase{"h2h1B", make_move(H2, H1, 0, 0, WBISHOP)},
                      ParseCase{"b7b8n", make_move(B7, B8, 0, 0, WKNIGHT)},
                      ParseCase{"a1h8qextra", 0}, ParseCase{"e2e", 0}, ParseCase{"", 0},
                      ParseCase{"e9e4", 0}, ParseCase{"i2e4", 0}, ParseCase{"e2e0", 0},
                      ParseCase{"ping", 0}, ParseCase{"5", 0}, ParseCase{"2e4e", 0}));

TEST(ParseCoord, StopsAtTheEndOfAShortView) {
    // Only the first four characters belong to the text: the fifth must not be read.
    const std::string backing = "e7e8q";
    // The view ends before the "q", so the result has no promotion. A parser that relied on a
    // terminating zero would read the fifth character and return a queen promotion.
    EXPECT_EQ(parse_coord_move(std::string_view(backing.data(), 4)), make_move(E7, E8, 0));
}

TEST(PrintMoveDebug, FieldsOfAPawnPush) {
    ::testing::internal::CaptureStdout();
    // The printer writes no line break, so the three outputs join directly in the expected text.
    // Flags appear as their masked decimal value: 268435456 is 0x10000000 and 536870912 is
    // 0x20000000.
    print_move_debug(make_move(E2, E4, WPAWN));
    print_move_debug(0x10C65344u);
    print_move_debug(0x20077674u);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "e2 e4 P _ _ ep = 0 cst=0"
              "e5 d6 P p _ ep = 268435456 cst=0"
              "e8 g8 k _ _ ep = 0 cst=536870912");
}

TEST(PrintBoard, StartPosition) {
    Searcher& s = board();
    set_start_position(s);
    ::testing::internal::CaptureStdout();
    print_board(s);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "\n\trnbqkbnr\n\tpppppppp\n\t________\n\t________\n\t________\n\t________"
              "\n\tPPPPPPPP\n\tRNBQKBNR\n");
}

TEST(Mirror, StartPositionGivesItWithBlackToMove) {
    Searcher& s = board();
    set_start_position(s);
    // Taken before the flip. The flipped start position has the same men on the same squares with
    // the other side to move, so the equal key shows that the side to move is not part of
    // hash_key.
    const std::uint64_t key = s.hash_key;
    mirror_board(s);
    EXPECT_EQ(s.player, BLACK);
    EXPECT_EQ(s.castle, 15);
    EXPECT_EQ(s.hash_key, key);
    EXPECT_EQ(s.board[E1], WKING);
    EXPECT_EQ(s.board[D8], BQUEEN);
}

struct MirrorCase {
    const char* fen;
    // Ranks swap top to bottom and colours change, but files stay: castling "Kq" becomes "Qk" and
    // the square d6 becomes d3.
    const char* mirrored;  // the same position written out colour-flipped
};

class MirrorPositions : public ::testing::TestWithParam<MirrorCase> {};

// Oracle: the flipped FEN set up from scratch.
TEST_P(MirrorPositions, MatchesTheFlippedSetUp) {
    const MirrorCase& c = GetParam();
    static Searcher expected;
    // Accepts any set-up result except illegal, so the cases are not limited to positions reported
    // as ok.
    ASSERT_NE(set_position(expected, c.mirrored), SetupResult::illegal);
    Searcher& s = board();
    ASSERT_NE(set_position(s, c.fen), SetupResult::illegal);
    mirror_board(s);
    // The check status and the last history entry are compared here, before lines below copy s's
    // entry into expected; after that copy these comparisons could not fail.
    const bool expected_check = expected.in_check();
    EXPECT_EQ(s.in_check(), expected_check);
    EXPECT_EQ(s.hist[s.hply - 1].checks, expected.hist[expected.hply - 1].checks);
    EXPECT_EQ(s.hist[s.hply - 1].check_sq, expected.hist[expected.hply - 1].check_sq);
    expected.hply = s.hply;  // the move counter is kept, not flipped
    expected.hist[expected.hply - 1] = s.hist[s.hply - 1];
    expect_same_position(s, expected);
    // Flipping twice has to give back the starting position, including the keys and the check
    // status.
    mirror_board(s);
    static Searcher original;
    ASSERT_NE(set_position(original, c.fen), SetupResult::illegal);
    expect_same_position(s, original);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MirrorPositions,
    ::testing::Values(
        MirrorCase{"r3k2r/pppq1ppp/2n5/3pP3/8/5N2/PPP2PPP/R3K2R w Kq d6 4 12",
                   "r3k2r/ppp2ppp/5n2/8/3Pp3/2N5/PPPQ1PPP/R3K2R b Qk d3 4 12"},
        // Black to move and in check from a bishop: the check status must follow the flip.
        MirrorCase{"4k3/8/8/1B6/8/8/8/4K3 b - - 0 1", "4k3/8/8/8/1b6/8/8/4K3 w - - 0 1"}));

}  // namespace
