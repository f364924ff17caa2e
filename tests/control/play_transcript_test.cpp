// Searches through the real binary with the whole input given at once: the time lines, the
// cheap cases, the depth limit, the statistics and "runsearch".
#include <regex>
#include <string>

#include "support/engine_run.h"
#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using engine_run::EngineDir;
using engine_run::lines_of;
using Lines = std::vector<std::string>;

Lines run_engine(const std::string& input, const std::string& ini = "") {
    EngineDir dir;
    dir.write("tavorin.ini", ini);
    return lines_of(dir.run(input).out);
}

// The input stays open until the engine has played: the search ends by its own limit.
Lines run_to_move(const std::string& input) {
    EngineDir dir;
    return lines_of(dir.run_until(input, "^move ").out);
}

bool has_line(const Lines& lines, const std::string& wanted) {
    for (const std::string& l : lines)
        if (l == wanted) return true;
    return false;
}

int count_prefix(const Lines& lines, const std::string& prefix) {
    int n = 0;
    for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
    return n;
}

Lines thinking_lines(const Lines& lines) {
    Lines t;
    for (const std::string& l : lines)
        if (transcript::is_thinking_line(l)) t.push_back(l);
    return t;
}

int deepest(const Lines& lines) {
    int d = 0;
    for (const std::string& l : thinking_lines(lines)) d = std::max(d, std::stoi(l));
    return d;
}

std::string dump(const Lines& lines) {
    std::string text;
    for (const std::string& l : lines) text += "  |" + l + "\n";
    return text;
}

struct TimeLineCase {
    const char* name;
    const char* input;
    const char* time_line;
};

void PrintTo(const TimeLineCase& c, std::ostream* os) {
    *os << c.name;
}

class TimeLine : public ::testing::TestWithParam<TimeLineCase> {};

// "?" right after "go" is read at the first poll: each search prints its line and moves.
TEST_P(TimeLine, IsPrintedBeforeTheSearchAndAMoveFollows) {
    const Lines out = run_engine(GetParam().input);
    EXPECT_TRUE(has_line(out, GetParam().time_line)) << dump(out);
    EXPECT_EQ(count_prefix(out, "move "), 1) << dump(out);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeLine,
    ::testing::Values(
        // The first search after "new" gets twice the share.
        TimeLineCase{"FortyMovesInFiveMinutes", "new\nlevel 40 5 0\ngo\n?\n",
                     "[st = 14176ms, mt = 149250ms , hply = 0 , moves_left 40]"},
        TimeLineCase{"IncrementOfATenth", "new\nlevel 0 1 0.1\ngo\n?\n",
                     "[st = 3542ms, mt = 29250ms , hply = 0 , moves_left 35]"},
        TimeLineCase{"FixedTime", "new\nst 5\ngo\n?\n", "[st = 5000ms, mt = 5000ms , hply = 0]"},
        TimeLineCase{"DepthAfterFixedTime", "new\nst 5\nsd 6\ngo\n", "[sd = 6 , hply = 0]"},
        // The front end's clock is gone: the engine still answers at once with a legal move.
        TimeLineCase{"NegativeClock", "new\nlevel 0 1 0\ntime -300\ngo\n",
                     "[st = 0ms, mt = 0ms , hply = 0 , moves_left 40]"},
        TimeLineCase{"ZeroClock", "new\nlevel 0 1 0\ntime 0\ngo\n",
                     "[st = 0ms, mt = 0ms , hply = 0 , moves_left 40]"},
        // The increment is credited only after the move: the target is held to the hard limit.
        TimeLineCase{"ZeroClockWithIncrement", "new\nlevel 0 0 1\ntime 0\ngo\n",
                     "[st = 0ms, mt = 0ms , hply = 0 , moves_left 35]"}),
    [](const ::testing::TestParamInfo<TimeLineCase>& info) {
        return std::string(info.param.name);
    });

TEST(DepthLimit, SdSixEndsWithTheSixthIteration) {
    const Lines out = run_to_move("new\nsd 6\ngo\n");
    EXPECT_EQ(deepest(out), 6) << dump(out);
    EXPECT_EQ(count_prefix(out, "move "), 1);
}

// "st" read during the search clears the depth limit for later searches; the running one still
// ends at its depth (its time limit is the depth search's none).
TEST(DepthLimit, ClearedDuringTheSearchStillEndsIt) {
    const Lines out = run_to_move("new\nsd 4\ngo\nst 1\n");
    EXPECT_EQ(deepest(out), 4) << dump(out);
    EXPECT_EQ(count_prefix(out, "move "), 1);
}

// "mirror" during the search gives the same placement and key to the other side: the move
// found is not made on it.
TEST(GameMovedOn, MirrorDuringTheSearchDropsTheMove) {
    const Lines out = run_engine("new\nsd 3\ngo\nmirror\ngo\n");
    EXPECT_EQ(count_prefix(out, "move "), 0) << dump(out);
}

// The iterations start at two plies.
TEST(DepthLimit, SdOneStillCompletesTwoPlies) {
    const Lines out = run_to_move("new\nsd 1\ngo\n");
    EXPECT_EQ(deepest(out), 2) << dump(out);
    EXPECT_EQ(count_prefix(out, "move "), 1);
}

TEST(Statistics, TwoLinesAfterASearch) {
    const Lines out = run_engine("new\nsd 4\ngo\n");
    const std::regex nodes(R"(nodes = \d+ <\d+ qnodes> time = \d+ms nps = \d+)");
    const std::regex lazy(R"(lazy_eval = \d+ splits = \d+ badsplits = \d+ egbb_probes = 0)");
    int found = 0;
    for (std::size_t i = 0; i + 1 < out.size(); ++i)
        found += std::regex_match(out[i], nodes) && std::regex_match(out[i + 1], lazy);
    EXPECT_EQ(found, 1) << dump(out);
}

// Only Kg8-h8 is legal: one thinking line with score 0, the move, and no time line or
// statistics.
TEST(CheapCases, TheOnlyMoveIsPlayedAtOnce) {
    const Lines out = run_engine("setboard 6k1/5R2/6K1/8/8/8/8/8 b - - 0 1\ngo\n");
    const Lines t = thinking_lines(out);
    ASSERT_EQ(t.size(), 1u) << dump(out);
    EXPECT_TRUE(std::regex_match(t[0], std::regex(R"(1 0 \d+ 0  Kg8-h8)"))) << dump(out);
    EXPECT_TRUE(has_line(out, "move g8h8")) << dump(out);
    EXPECT_EQ(count_prefix(out, "["), 0);
    EXPECT_EQ(count_prefix(out, "nodes = "), 0);
}

// A mated side has nothing to analyse (the engine's own turn adjudicates such positions).
TEST(CheapCases, NoMovesToAnalyse) {
    const Lines out = run_engine("setboard R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1\nanalyze\nexit\n");
    EXPECT_TRUE(has_line(out, "no moves")) << dump(out);
}

// Input ends while the engine thinks: the front end has gone, so the search ends at once, as
// after "quit", and still sends the move it has (for piped use); the program then ends. No
// search outlives its front end, whatever its limit.
TEST(EndOfInput, EndsALimitedSearchWithItsMove) {
    for (const char* input :
         {"new\nst 1000\ngo\n", "new\nsd 40\ngo\n", "new\nlevel 1 60 0\ngo\n"}) {
        // Each limit is far beyond the harness's 60 s, which would end the run with status 124.
        EngineDir dir;
        const engine_run::Result r = dir.run(input);
        const Lines out = lines_of(r.out);
        EXPECT_EQ(r.status, 0) << input;
        EXPECT_EQ(count_prefix(out, "move "), 1) << dump(out);
    }
}

// Input that ends during a search without a time limit: pondering and analysis, with a depth
// limit or without, stop and the program ends instead of hanging.
struct UntimedCase {
    const char* name;
    const char* input;
    const char* wanted;  // the start of a line that must come
    int depth;           // the deepest iteration wanted, 0 for any
};

void PrintTo(const UntimedCase& c, std::ostream* os) {
    *os << c.name;
}

class EndOfInputUntimed : public ::testing::TestWithParam<UntimedCase> {};

TEST_P(EndOfInputUntimed, EndsTheSearchAndTheProgram) {
    EngineDir dir;
    const engine_run::Result r = dir.run(GetParam().input);
    const Lines out = lines_of(r.out);
    EXPECT_EQ(r.status, 0) << dump(out);
    EXPECT_EQ(count_prefix(out, GetParam().wanted), 1) << dump(out);
    if (GetParam().depth != 0) {
        EXPECT_EQ(deepest(out), GetParam().depth) << dump(out);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EndOfInputUntimed,
    ::testing::Values(UntimedCase{"Analysis", "new\nanalyze\n", "nodes = ", 0},
                      UntimedCase{"AnalysisToADepth", "new\nsd 40\nanalyze\n", "nodes = ", 0},
                      UntimedCase{"Pondering", "hard\nnew\nsd 3\ne2e4\n", "pondering after move [",
                                  0}),
    [](const ::testing::TestParamInfo<UntimedCase>& info) { return std::string(info.param.name); });

// The commands after it wait for the run (a session: with the whole input at once, the first
// search would read and run them).
TEST(Runsearch, SearchesEveryPositionAndEndsAtTheStart) {
    engine_session::Session e;
    e.write("tests.epd",
            "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - bm Bb5;\n"
            "short line\n"
            "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#;");
    e.send("sd 3");
    e.send("runsearch tests.epd");
    ASSERT_NE(e.wait_for_prefix("******************************************"), "");
    ASSERT_NE(e.wait_for_prefix("[sd = 3 , hply = 0]"), "");
    ASSERT_NE(e.wait_for_prefix("********** 1 ************"), "");
    ASSERT_NE(e.wait_for_prefix("Error (fewer than four words, skipped): line 2"), "");
    ASSERT_NE(e.wait_for_prefix("[sd = 3 , hply = 0]"), "");
    ASSERT_NE(e.wait_for_prefix("********** 2 ************"), "");
    e.send("d");
    EXPECT_EQ(e.wait_for([](const std::string& l) { return l.rfind("\t", 0) == 0; }), "\trnbqkbnr");
    for (const std::string& l : e.lines()) EXPECT_NE(l.rfind("move ", 0), 0u);
}

// With pvstyle 1: the column titles, and per position its time line and one statistics row.
TEST(Runsearch, OneRowPerPositionInTheTableStyle) {
    EngineDir dir;
    dir.write("tests.epd",
              "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - bm Rd8#;\n8/8/8/8/8/2k5/8/K1Q5 b - -\n");
    const Lines out = lines_of(dir.run("pvstyle 1\nsd 3\nrunsearch tests.epd\n").out);
    EXPECT_TRUE(has_line(out, "\t\tNodes     Time      NPS      splits     bad")) << dump(out);
    EXPECT_TRUE(has_line(out, "\t\t=====     ====      ===      ======     ===")) << dump(out);
    const std::regex row(R"( +\d+ +\d+\.\d\d +\d+ +\d+ +\d+)");
    int rows = 0;
    for (const std::string& l : out) rows += std::regex_match(l, row);
    EXPECT_EQ(rows, 2) << dump(out);
    EXPECT_EQ(thinking_lines(out).size(), 0u) << dump(out);
    EXPECT_EQ(count_prefix(out, "[sd = 3 , hply = "), 2);
    EXPECT_EQ(count_prefix(out, "*****"), 0);
}

TEST(Runsearch, QuitDuringTheRunEndsTheProgram) {
    EngineDir dir;
    dir.write("tests.epd",
              "6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -\n6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - -\n");
    const engine_run::Result r = dir.run("st 30\nrunsearch tests.epd\nquit\nname never\n");
    const Lines out = lines_of(r.out);
    EXPECT_TRUE(has_line(out, "Bye Bye")) << dump(out);
    EXPECT_FALSE(has_line(out, "Hello never!"));
    EXPECT_EQ(count_prefix(out, "********** "), 0);
    EXPECT_EQ(r.status, 0);
}

}  // namespace
