// Lines of every length through the real binary, in xboard, in a UCI search and in tavorin.ini:
// a line is taken whole up to 8190 characters, or refused whole with one error line; no piece
// of it ever runs as a command.
#include <string>
#include <vector>

#include "support/engine_run.h"
#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using engine_session::Session;
using transcript::conversation_is;
using transcript::Lines;

const std::string TOO_LONG = "Error (line longer than 8190 characters): ignored";
const std::string CONTROL = "Error (control character in the line): ignored";

struct LineCase {
    const char* name;
    std::string input;  // after it the engine is asked for a pong
    Lines expected;     // before the pong
};

void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

class XboardLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(XboardLine, IsTakenOrRefusedWhole) {
    const LineCase& c = GetParam();
    Lines expected = c.expected;
    expected.push_back("pong 1");
    EXPECT_TRUE(conversation_is(expected, transcript::talk(c.input + "ping 1\n")));
}

// "name" takes the rest of its line; a padded "setboard" sets the position, in which the rook
// on h1 may go to h8.
const std::string PADDED_FEN =
    "setboard" + std::string(300, ' ') + "4k3/8/8/8/8/8/8/4K2R w - - 0 1";

INSTANTIATE_TEST_SUITE_P(
    Lengths, XboardLine,
    ::testing::Values(
        LineCase{"QuitBeyond255IsPartOfTheName",
                 "name " + std::string(250, 'x') + " quit\n",
                 {"Hello " + std::string(250, 'x') + "!"}},
        LineCase{"PaddedSetboard", PADDED_FEN + "\nforce\nh1h8\n", {}},
        // Read whole, the path is measured against its own limit instead of being cut.
        LineCase{"LongBitbasePath",
                 "option Bitbase path=/" + std::string(300, 'p') + "\n",
                 {"Error (path longer than 255 characters): Bitbase path"}},
        LineCase{"LongestLineIsTaken",
                 "name " + std::string(8185, 'x') + "\n",
                 {"Hello " + std::string(8185, 'x') + "!"}},
        LineCase{"ACarriageReturnIsNotCounted",
                 "name " + std::string(8185, 'x') + "\r\n",
                 {"Hello " + std::string(8185, 'x') + "!"}},
        LineCase{"OneCharacterMoreIsRefused", "name " + std::string(8186, 'x') + "\n", {TOO_LONG}},
        LineCase{"AHundredThousandCharactersGiveOneLine",
                 [] {
                     std::string line;
                     while (line.size() < 100000) line += "quit ";
                     return line + "\n";
                 }(),
                 {TOO_LONG}},
        LineCase{"NulInsideIsRefused", std::string("name a\0quit\n", 12), {CONTROL}},
        LineCase{"ControlCharacterIsRefused", "quit\x01\n", {CONTROL}},
        LineCase{"EscapeIsRefused", "name \x1b[2J\n", {CONTROL}},
        LineCase{"TabsAndHighBytesAreTaken", "name\tZ\xc3\xbcrich\n", {"Hello Z\xc3\xbcrich!"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The last line without a newline runs after a refused one.
TEST(XboardLine, TheLineAfterARefusedOneRuns) {
    EXPECT_TRUE(conversation_is({TOO_LONG, "pong 2"},
                                transcript::talk(std::string(9000, 'y') + "\nping 2")));
}

struct SearchLineCase {
    const char* name;
    std::string line;
    const char* answer;  // the error line, or "" for none
};

void PrintTo(const SearchLineCase& c, std::ostream* os) {
    *os << c.name;
}

class UciSearchLine : public ::testing::TestWithParam<SearchLineCase> {};

// The line arrives while "go infinite" runs: it must not stop the search.
TEST_P(UciSearchLine, NeverStopsTheSearchInPieces) {
    const SearchLineCase& c = GetParam();
    Session engine;
    engine.send("uci");
    ASSERT_EQ(engine.wait_for_prefix("uciok"), "uciok");
    engine.send("go infinite");
    ASSERT_FALSE(engine.wait_for_prefix("info depth").empty());
    engine.send(c.line);
    engine.send("isready");
    std::string error;
    const std::string ready = engine.wait_for([&](const std::string& l) {
        if (l.rfind("info string Error", 0) == 0) error = l;
        return l == "readyok" || l.rfind("bestmove", 0) == 0;
    });
    EXPECT_EQ(ready, "readyok");
    EXPECT_EQ(error, c.answer);
    engine.send("stop");
    EXPECT_FALSE(engine.wait_for_prefix("bestmove").empty());
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
}

INSTANTIATE_TEST_SUITE_P(
    Lines, UciSearchLine,
    ::testing::Values(
        SearchLineCase{"StopAfter260Blanks", "isready" + std::string(260, ' ') + "stop", ""},
        SearchLineCase{"StopBeyondTheLimit", std::string(9000, 'x') + " stop",
                       "info string Error (line longer than 8190 characters): ignored"},
        SearchLineCase{"StopWithAControlCharacter", "stop\x01",
                       "info string Error (control character in the line): ignored"}),
    [](const auto& info) { return std::string(info.param.name); });

// tavorin.ini has no line limit: every line is read whole, whatever its length.
TEST(ConfigLine, IsReadWholeWhateverItsLength) {
    const std::string name(20000, 'n');
    engine_run::EngineDir dir;
    // "name" takes the rest of the command list, so it comes last.
    dir.write("tavorin.ini", std::string(5000, ' ') + "ht\n1\nname " + name + "\n");
    const Lines lines = transcript::protocol_lines(dir.run("quit\n").out);
    EXPECT_TRUE(conversation_is({"ht 16384 X 64 = 1MB", "Hello " + name + "!", "Bye Bye"}, lines));
}

}  // namespace
