// The book commands through the real program: the book it opens at start-up, "book" with and
// without a switch, "build" and "merge".
#include <string>

#include "book_fixture.h"
#include "support/transcript.h"

namespace {

using book_test::board;
using book_test::entry;
using book_test::key_after;
using transcript::conversation_is;
using transcript::Lines;

constexpr const char* HEADER = book_test::TABLE_HEADER;
using book_test::small_book;

// Each call is a fresh run of the program: the game position starts over, while files in the
// directory, such as book.dat, carry over to the next call. The settings file is rewritten every
// time, so a test that needs its own must not go through here.
Lines talk_in(engine_run::EngineDir& dir, const std::string& input) {
    dir.write("tavorin.ini", transcript::QUICK_INI);
    return transcript::protocol_lines(dir.run(input).out);
}

TEST(BookCommands, ListsTheCandidatesOfTheGamePosition) {
    engine_run::EngineDir dir;
    dir.write("book.dat", small_book());
    // The percentages come from the records of small_book: e4 has 6 wins, 2 losses and 2 draws, so
    // 10 games at 60, 20 and 20; d4 has 3 losses, so 100 in the minus column. The star leaves the
    // last column of the e4 row open.
    EXPECT_TRUE(
        conversation_is({HEADER, " e2-e4       10   60.00%   20.00%   20.00%    100     *",
                         " d2-d4        3    0.00%  100.00%    0.00%    100      0", "Bye Bye"},
                        talk_in(dir, "book\nquit\n")));
    // Without "force" the engine would answer e2e4 from the book itself, and the list would no
    // longer be for Black's reply.
    EXPECT_TRUE(
        conversation_is({HEADER, " c7-c5        1  100.00%    0.00%    0.00%    100*", "Bye Bye"},
                        talk_in(dir, "force\ne2e4\nbook\nquit\n")));
    // Listing plays nothing: the game position is unchanged.
    EXPECT_TRUE(conversation_is({HEADER, "*", "*", HEADER, "*", "*", "Bye Bye"},
                                talk_in(dir, "book\nbook\nquit\n")));
}

TEST(BookCommands, SwitchedOffOrMissingBookListsNothing) {
    engine_run::EngineDir dir;
    dir.write("book.dat", small_book());
    // With the book off not even the column titles are printed.
    EXPECT_TRUE(conversation_is({"Bye Bye"}, talk_in(dir, "book off\nbook\nquit\n")));
    // Several commands may share a line and take effect in order, so the last "book" finds the
    // book on again.
    EXPECT_TRUE(conversation_is({HEADER, "*", "*", "Bye Bye"},
                                talk_in(dir, "book off book on book\nquit\n")));
    // No book.dat here: "book on" and "book" both stay silent, and only the bad switch is
    // reported.
    engine_run::EngineDir empty;
    EXPECT_TRUE(conversation_is({"Error (not on or off): book xyz", "Bye Bye"},
                                talk_in(empty, "book on\nbook\nbook xyz\nquit\n")));
}

TEST(BookCommands, BuildThenMergeWriteBooks) {
    engine_run::EngineDir dir;
    dir.write(
        "games.pgn",
        "[Result \"1-0\"]\n\n1. e4 e5 2. Nf3 1-0\n\n[Result \"1/2-1/2\"]\n\n1. d4 d5 1/2-1/2\n");
    dir.write("tavorin.ini", transcript::QUICK_INI);
    // White's moves e4, Nf3 and d4 give 3 positions, Black's e5 and d5 give 2. The e2e4 played
    // first makes the board printed by "d" show that the build reset the game.
    const std::string out = dir.run(
                                   "force\ne2e4\nbuild games.pgn out.dat 100 10 both\nd\n"
                                   "merge out.dat out.dat twice.dat 1 0.5\nquit\n")
                                .out;
    // The build replays its games on the game position, which then starts afresh.
    const std::string expected =
        "Game 1\t\rGame 2\t\r\nw_positions 3\nb_positions 2\nSorting...\nWriting...\n"
        "Finished\n\n\trnbqkbnr\n\tpppppppp\n\t________\n\t________\n\t________\n"
        "\t________\n\tPPPPPPPP\n\tRNBQKBNR\nMerging...\n3 2 positions from out.dat\n"
        "3 2 positions from out.dat\n3 2 positions  to  twice.dat\nFinished\nBye Bye\n";
    // Guards the subtraction below, which is unsigned and would wrap on short output.
    ASSERT_GE(out.size(), expected.size());
    EXPECT_EQ(out.substr(out.size() - expected.size()), expected);
    // Merging a book with itself joins equal keys, so 3 positions stay 3 instead of becoming 6.
    const book_test::BookImage twice = book_test::read_image(dir.read("twice.dat"));
    ASSERT_EQ(twice.white.size(), 3u);
    EXPECT_EQ(twice.white[0].learn, 125);  // 100 * 1 * 1 + 100 * 0.5 * 0.5
}

TEST(BookCommands, BuildColourWordsAndMissingArguments) {
    engine_run::EngineDir dir;
    dir.write("games.pgn", "[Result \"0-1\"]\n1. e4 e5 2. Nf3 Nc6 0-1\n");
    const Lines lines = talk_in(dir,
                                "build games.pgn w.dat 10 10 white\nbuild games.pgn b.dat 10 10 "
                                "black\nbuild games.pgn\nquit\n");
    // One game with two moves a side: the colour word keeps that side's 2 positions and leaves the
    // other group empty.
    EXPECT_EQ(book_test::read_image(dir.read("w.dat")).white_count, 2u);
    EXPECT_EQ(book_test::read_image(dir.read("w.dat")).black_count, 0u);
    EXPECT_EQ(book_test::read_image(dir.read("b.dat")).white_count, 0u);
    EXPECT_EQ(book_test::read_image(dir.read("b.dat")).black_count, 2u);
    ASSERT_GE(lines.size(), 2u);
    // The last line is the farewell, so the error stands just before it.
    EXPECT_EQ(lines[lines.size() - 2], "Error (missing argument): build");
}

// Tables larger than the memory the program may have: an error line, no book, and the program
// goes on (the next build, of a size that fits, is written).
TEST(BookCommands, TablesThatCannotBeHadAreAnErrorAndNoBook) {
#ifdef TAVORIN_SANITIZED
    GTEST_SKIP() << "a sanitized program does not run under a memory limit";
#endif
    engine_run::EngineDir dir;
    dir.write("games.pgn", "[Result \"1-0\"]\n1. e4 e5 1-0\n");
    dir.write("tavorin.ini", transcript::QUICK_INI);
    dir.write("in.txt",
              "build games.pgn big.dat 200000000 10 both\nbuild games.pgn small.dat 10 10 both\n"
              "quit\n");
    // The limit is in KiB, about 1.7 billion bytes, which leaves under 9 bytes for each of
    // 200000000 entries. It is set in the child shell, so the test process keeps its own limits.
    const std::string command = "cd " + engine_run::quoted(dir.path().string()) +
                                " && ulimit -v 1677721 && " + engine_run::quoted(TAVORIN_BINARY) +
                                " < in.txt > out.txt 2>&1";
    // A zero status also shows that the failed build did not end the program abnormally.
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string out = dir.read("out.txt");
    EXPECT_NE(out.find("Error (out of memory): no room for 200000000 book entries\n"),
              std::string::npos)
        << out;
    EXPECT_FALSE(book_test::file_exists(dir.path() / "big.dat"));
    EXPECT_EQ(book_test::read_image(dir.read("small.dat")).white_count, 1u);
    EXPECT_NE(out.find("Finished\nBye Bye\n"), std::string::npos) << out;
}

}  // namespace
