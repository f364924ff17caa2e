// The book's turn before a search, through the real program: a new game opens from the book with
// the candidate table shown, the book is asked only within six half-moves of the last book move
// or set-up, and a position with a single legal move is answered without it.
#include <string>

#include "book_fixture.h"
#include "support/transcript.h"

namespace {

using book_test::board;
using book_test::entry;
using book_test::key_after;
using transcript::conversation_is;
using transcript::Lines;

constexpr const char* HEADER = "  Move   Played     +        -        =     Learn  Sortv";
// White has one legal move, Ka2.
constexpr const char* ONE_MOVE_FEN = "1r5k/8/8/8/8/8/8/K6r w - - 0 1";

// White's book: e4 from the start, d4 after Nf3 Nf6, Nf3 after e4 e5, Ka2 in ONE_MOVE_FEN;
// Black's: e5 after e4, and e5 after seven half-moves of knight moves.
std::string step_book() {
    Searcher& s = board();
    const std::uint64_t e4 = key_after(s, {"e4"});
    const std::uint64_t d4 = key_after(s, {"Nf3", "Nf6", "d4"});
    const std::uint64_t nf3 = key_after(s, {"e4", "e5", "Nf3"});
    const std::uint64_t e5 = key_after(s, {"e4", "e5"});
    const std::uint64_t late_e5 =
        key_after(s, {"Nf3", "Nf6", "Nc3", "Nc6", "Nb1", "Nb8", "Ng1", "e5"});
    book_test::play(s, {"Ka2"}, ONE_MOVE_FEN);
    const std::uint64_t ka2 = s.hash_key;
    return book_test::bytes_of(book_test::image(
        {entry(e4, 6, 2, 2), entry(d4, 2, 0, 0), entry(nf3, 3, 0, 0), entry(ka2, 4, 0, 0)},
        {entry(e5, 1, 0, 0), entry(late_e5, 5, 0, 0)}));
}

Lines talk_with_book(const std::string& input) {
    engine_run::EngineDir dir;
    dir.write("book.dat", step_book());
    dir.write("tavorin.ini", transcript::QUICK_INI);
    return transcript::protocol_lines(dir.run(input).out);
}

int count_of(const Lines& lines, const std::string& wanted) {
    int n = 0;
    for (const std::string& l : lines) n += l == wanted ? 1 : 0;
    return n;
}

TEST(BookStep, NewGameOpensFromTheBookWithTheTableShown) {
    EXPECT_TRUE(conversation_is(
        {HEADER, " e2-e4       10   60.00%   20.00%   20.00%    100*", "move e2e4", HEADER,
         "Ng1-f3        3  100.00%    0.00%    0.00%    100*", "move g1f3", "Bye Bye"},
        talk_with_book("new\ngo\ne7e5\nquit\n")));
    // As Black, the reply to e4 comes from Black's records.
    EXPECT_TRUE(conversation_is(
        {HEADER, " e7-e5        1  100.00%    0.00%    0.00%    100*", "move e7e5", "Bye Bye"},
        talk_with_book("new\ne2e4\nquit\n")));
}

TEST(BookStep, AskedOnlyWithinSixHalfMovesOfTheSetUp) {
    // Knight moves out and back: after 4 half-moves the start position stands again, after 6
    // the one where d4 is in the book, after 7 one where Black has e5 in the book.
    const std::string out_and_back = "force\ng1f3\ng8f6\nf3g1\nf6g8\n";
    const std::string six = "force\ng1f3\ng8f6\nb1c3\nb8c6\nc3b1\nc6b8\n";
    EXPECT_TRUE(conversation_is({HEADER, " e2-e4*", "move e2e4", "Bye Bye"},
                                talk_with_book(out_and_back + "go\nquit\n")));
    EXPECT_TRUE(conversation_is({HEADER, " d2-d4*", "move d2d4", "Bye Bye"},
                                talk_with_book(six + "go\nquit\n")));
    // Seven half-moves past the set-up: a search, and no table. The input ends during the
    // search, which then finishes and answers.
    const Lines far = talk_with_book(six + "f3g1\ngo\n");
    EXPECT_EQ(count_of(far, HEADER), 0);
    ASSERT_FALSE(far.empty());
    EXPECT_EQ(far.back().rfind("move ", 0), 0u) << far.back();
}

TEST(BookStep, SingleLegalMoveIsPlayedWithoutTheBook) {
    EXPECT_TRUE(conversation_is(
        {"move a1a2", "Bye Bye"},
        talk_with_book(std::string("force\nsetboard ") + ONE_MOVE_FEN + "\ngo\nquit\n")));
}

// Analysis front ends speaking UCI keep their own books: the engine's is off unless asked for,
// and a book move it plays is shown with no made-up score.
TEST(BookStep, UciUsesTheBookOnlyWhenAsked) {
    engine_run::EngineDir dir;
    dir.write("book.dat", step_book());
    const engine_run::Result searched =
        dir.run_uci_searches("uci\nposition startpos\ngo depth 3\n");
    const std::string& out = searched.out;
    EXPECT_NE(out.find("option name OwnBook type check default false\n"), std::string::npos) << out;
    EXPECT_NE(out.find("info depth 3 "), std::string::npos) << out;
    EXPECT_EQ(out.find(" nodes 0 "), std::string::npos) << out;
    const engine_run::Result booked = dir.run_uci_searches(
        "uci\nsetoption name OwnBook value true\nposition startpos\ngo movetime 3000\n");
    EXPECT_NE(booked.out.find("\nbestmove e2e4\n"), std::string::npos) << booked.out;
    EXPECT_EQ(booked.out.find("info depth"), std::string::npos) << booked.out;
}

}  // namespace
