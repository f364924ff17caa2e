// FIFOs in place of the files the engine reads, through the real binary. Opening a FIFO for
// reading waits until something writes to it; the engine must refuse it at once instead. The
// harness cuts a run off after 60 s, so a hang fails the test rather than blocking the suite.
#include <sys/stat.h>

#include <string>
#include <vector>

#include "support/engine_run.h"
#include "support/transcript.h"

namespace {

using engine_run::EngineDir;
using transcript::conversation_is;
using transcript::Lines;

void make_fifo(const EngineDir& dir, const std::string& name) {
    std::filesystem::remove(dir.path() / name);
    ASSERT_EQ(::mkfifo((dir.path() / name).c_str(), 0644), 0) << name;
}

struct FifoCase {
    const char* name;
    const char* fifo;   // the file made a FIFO
    std::string input;  // standard input, after an empty configuration file
    Lines expected;     // without the start-up lines and the search's chatter
};

void PrintTo(const FifoCase& c, std::ostream* os) {
    *os << c.name;
}

class FifoInPlaceOf : public ::testing::TestWithParam<FifoCase> {};

TEST_P(FifoInPlaceOf, IsRefusedAtOnce) {
    const FifoCase& c = GetParam();
    EngineDir dir;
    dir.write("tavorin.ini", transcript::QUICK_INI);
    make_fifo(dir, c.fifo);
    const auto r = dir.run(c.input);
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(conversation_is(c.expected, transcript::protocol_lines(r.out)));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "out.dat"));
}

INSTANTIATE_TEST_SUITE_P(
    Files, FifoInPlaceOf,
    ::testing::Values(
        // No book: the engine says so, searches its reply and lists no book moves.
        FifoCase{"Book",
                 "book.dat",
                 "book\nbook on\nbook\nnew\ne2e4\n",
                 {"Error (book.dat is not a regular file): playing without a book", "move *"}},
        FifoCase{"EpdOfRuneval",
                 "suite.epd",
                 "runeval suite.epd\nquit\n",
                 {"epd file not found!", "Bye Bye"}},
        FifoCase{"EpdOfRunsearch",
                 "suite.epd",
                 "runsearch suite.epd\nquit\n",
                 {"epd file not found!", "Bye Bye"}},
        // A PGN file that cannot be opened ends the build without a word, and without a book.
        FifoCase{
            "PgnOfBuild", "games.pgn", "build games.pgn out.dat 100 10 both\nquit\n", {"Bye Bye"}},
        FifoCase{"SourceOfMerge", "a.dat", "merge a.dat a.dat out.dat 1 1\nquit\n", {"Bye Bye"}}),
    [](const ::testing::TestParamInfo<FifoCase>& info) { return std::string(info.param.name); });

TEST(FifoInPlaceOf, ConfigurationFileCannotBeRead) {
    EngineDir dir;
    make_fifo(dir, "tavorin.ini");
    const auto r = dir.run("quit\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines(), (Lines{"feature done=0", "Error (tavorin.ini cannot be read)"}));
}

TEST(FifoInPlaceOf, LogFileIsPassedOver) {
    EngineDir dir;
    dir.write("tavorin.ini", "log on\n");
    make_fifo(dir, "log/log000.txt");
    const auto r = dir.run("name Zed\nquit\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.lines().back(), "Bye Bye");
    EXPECT_NE(dir.read("log/log001.txt").find("Hello Zed!"), std::string::npos);
}

}  // namespace
