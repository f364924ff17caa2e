// Analysis of a position the book knows: the book lists its moves, and the search runs all the
// same (xboard "analyze", UCI "go infinite"); games still take their moves from the book.
#include <string>

#include "book_fixture.h"
#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using book_test::board;
using book_test::entry;
using book_test::key_after;

constexpr const char* HEADER = book_test::TABLE_HEADER;
using book_test::small_book;

// The depth of a thinking line ("10 35 120 45678  e2-e4 ..."), or 0.
int depth_of(const std::string& line) {
    return transcript::is_thinking_line(line) ? std::stoi(line) : 0;
}

TEST(BookAnalysis, XboardAnalysisSearchesABookPosition) {
    engine_run::EngineDir dir;
    dir.write("book.dat", small_book());
    // The depth limit ends it, before the input.
    dir.write("tavorin.ini", "sd 10\n");
    const engine_run::Result r = dir.run_until("analyze\n", "^10 ");
    int deepest = 0;
    bool listed = false;
    for (const std::string& line : r.lines()) {
        deepest = std::max(deepest, depth_of(line));
        if (line == HEADER) listed = true;
    }
    EXPECT_TRUE(listed) << r.out;
    EXPECT_EQ(deepest, 10) << r.out;
}

TEST(BookAnalysis, UciInfiniteSearchesABookPosition) {
    engine_session::Session e;
    e.write("book.dat", small_book());
    e.send("uci");
    e.send("position startpos");
    e.send("go infinite");
    EXPECT_NE(e.wait_for_prefix("info depth 10 "), "");
    e.send("stop");
    EXPECT_NE(e.wait_for_prefix("bestmove "), "");
    e.send("quit");
}

// The engine at the table: the book's moves at once, as before.
TEST(BookAnalysis, GamesStillPlayFromTheBook) {
    engine_run::EngineDir dir;
    dir.write("book.dat", small_book());
    dir.write("tavorin.ini", "sd 6\n");
    const transcript::Lines moves = transcript::protocol_lines(dir.run("new\ne2e4\n").out);
    EXPECT_TRUE(transcript::conversation_is(
        {HEADER, " c7-c5        1  100.00%    0.00%    0.00%    100*", "move c7c5"}, moves));
}

}  // namespace
