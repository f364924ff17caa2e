/*
 * Plays short games from a table and checks the verdict adjudicate gives on the final position. A
 * case sets up its FEN on one shared Searcher, plays its moves through match_move and
 * do_game_move, then asks for the verdict twice, first silent and then printing. Both calls must
 * return the same code and leave the hash key as it was.
 */
#include "driver/adjudicate.h"

#include <sstream>
#include <string>

#include "board/fen.h"
#include "board/make_move.h"
#include "board/notation.h"
#include "support/board_fixture.h"

namespace {

// The Searcher outlives a case, so its state carries over until set_position replaces it; that is
// why the set-up comes first in the test.
Searcher& board() {
    static Searcher s;
    return s;
}

struct Case {
    const char* fen;
    const char* moves;  // coordinate moves played from the set-up
    // 0 is no result, 1 a White win, 2 a Black win and 3 a draw.
    int code;
    const char* message;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.fen << " + " << c.moves;
}

class Adjudicate : public ::testing::TestWithParam<Case> {};

TEST_P(Adjudicate, GivesTheResultAndItsLine) {
    const Case& c = GetParam();
    Searcher& s = board();
    ASSERT_NE(set_position(s, c.fen), SetupResult::illegal);
    std::istringstream words(c.moves);
    for (std::string w; words >> w;) {
        Move m = parse_coord_move(w);
        ASSERT_TRUE(match_move(s, m)) << w;
        do_game_move(s, m);
    }
    const std::uint64_t key = s.hash_key;
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(adjudicate(s, false), c.code);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    ::testing::internal::CaptureStdout();
    EXPECT_EQ(adjudicate(s, true), c.code);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), c.message);
    EXPECT_EQ(s.hash_key, key);
}

constexpr const char* START = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* SHUFFLE = "g1f3 g8f6 f3g1 f6g8 ";

// Several cases sit on either side of a limit. SHUFFLE brings the start position back once, its
// second occurrence, and the game goes on; eight half-moves make the third occurrence and a draw.
// A halfmove clock of 99 becomes 100 after a1a2 and draws, while 98 becomes 99 and does not.
INSTANTIATE_TEST_SUITE_P(
    Cases, Adjudicate,
    ::testing::Values(
        Case{START, "", 0, ""}, Case{START, "f2f3 e7e5 g2g4 d8h4", 2, "0-1 {Black mates}\n"},
        Case{"6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1", "a1a8", 1, "1-0 {White mates}\n"},
        // Mated right after a set-up: the check status comes from the position itself.
        Case{"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "", 1, "1-0 {White mates}\n"},
        Case{"7k/5Q2/8/8/8/8/8/K7 b - - 0 1", "", 3, "1/2-1/2 {Stalemate}\n"},
        Case{START, SHUFFLE, 0, ""},
        Case{START, "g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8", 3, "1/2-1/2 {Draw by repetition}\n"},
        // A long reversible stretch from a set-up a few plies ago: only the records of this
        // game are compared.
        Case{"4k3/8/8/8/8/8/8/R3K3 b - - 60 1", "e8d8 a1a2 d8e8 a2a1 e8d8 a1a2 d8e8 a2a1", 3,
             "1/2-1/2 {Draw by repetition}\n"},
        Case{"4k3/8/8/8/8/8/8/R3K3 b - - 60 1", "e8d8 a1a2 d8e8 a2a1", 0, ""},
        Case{"4k3/8/8/8/8/8/8/R3K3 w - - 99 80", "a1a2", 3, "1/2-1/2 {Draw by fifty move rule}\n"},
        Case{"4k3/8/8/8/8/8/8/R3K3 w - - 98 80", "a1a2", 0, ""},
        Case{"4k3/8/8/8/8/8/8/3NK3 w - - 0 1", "", 3, "1/2-1/2 {Draw by insufficent material}\n"},
        Case{"4k3/8/8/8/8/8/8/3BK3 b - - 0 1", "", 3, "1/2-1/2 {Draw by insufficent material}\n"},
        Case{"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", 3, "1/2-1/2 {Draw by insufficent material}\n"},
        Case{"4k3/8/8/8/8/8/8/2NNK3 w - - 0 1", "", 0, ""},
        Case{"3nk3/8/8/8/8/8/8/3BK3 w - - 0 1", "", 0, ""},
        Case{"4k3/8/8/8/8/8/4P3/4K3 w - - 0 1", "", 0, ""}));

}  // namespace
