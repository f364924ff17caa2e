// What a UCI front end is shown while the engine analyses, through the real binary: true scores
// for special roots, each line once and bounds marked, a move to ponder on after every search,
// the movetime kept, and the engine's remarks only when asked for.
#include <chrono>
#include <regex>
#include <string>
#include <vector>

#include "support/engine_run.h"
#include "support/engine_session.h"

namespace {

using engine_run::lines_of;

struct UciRun {
    std::vector<std::string> info;  // the "info depth" lines, in order
    std::string best;               // the bestmove line
    std::vector<std::string> all;
};

UciRun run_uci(const std::string& input, const std::string& ini = "") {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", ini);
    UciRun r;
    r.all = dir.run_uci_searches("uci\n" + input).lines();
    for (const std::string& line : r.all) {
        if (line.rfind("info depth ", 0) == 0) r.info.push_back(line);
        if (line.rfind("bestmove ", 0) == 0) r.best = line;
    }
    return r;
}

std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// "cp N" or "mate N" of an info line, and its depth.
std::string score_of(const std::string& info) {
    static const std::regex score("score ((?:cp|mate) -?\\d+)");
    std::smatch m;
    return std::regex_search(info, m, score) ? std::string(m[1]) : "";
}

int depth_of(const std::string& info) {
    return std::stoi(info.substr(11));
}

struct RootCase {
    const char* name;
    std::string input;  // after "uci"
    int depth;          // the last info line's depth
    std::string score;  // its score: exact, or a prefix ending in '*'
    std::string best;   // the bestmove line's start
};

void PrintTo(const RootCase& c, std::ostream* os) {
    *os << c.name;
}

class SpecialRoot : public ::testing::TestWithParam<RootCase> {};

// A root with one move to search is searched and shows its score; one without a move says
// whether it is mated or drawn before "bestmove 0000".
TEST_P(SpecialRoot, ShowsTheTrueScore) {
    const RootCase& c = GetParam();
    const UciRun r = run_uci(c.input);
    ASSERT_FALSE(r.info.empty()) << joined(r.all);
    const std::string& last = r.info.back();
    EXPECT_EQ(depth_of(last), c.depth) << joined(r.all);
    const std::string score = score_of(last);
    if (c.score.back() == '*')
        EXPECT_EQ(score.rfind(c.score.substr(0, c.score.size() - 1), 0), 0u) << joined(r.all);
    else
        EXPECT_EQ(score, c.score) << joined(r.all);
    EXPECT_EQ(r.best.rfind(c.best, 0), 0u) << joined(r.all);
}

// The queen on g2 leaves White's king one move, and Black a won game.
const std::string ONE_MOVE = "position fen 7k/8/8/8/8/8/6q1/K7 w - - 0 1\n";

INSTANTIATE_TEST_SUITE_P(
    Uci, SpecialRoot,
    ::testing::Values(
        RootCase{"OneLegalMoveUnderADepth", ONE_MOVE + "go depth 8\n", 8, "cp -*", "bestmove a1b1"},
        RootCase{"OneSearchMove", "position startpos\ngo depth 6 searchmoves g1h3\n", 6, "cp *",
                 "bestmove g1h3"},
        RootCase{"Mated", "position fen k7/8/8/8/8/8/1q6/K1q5 w - - 0 1\ngo depth 2\n", 0, "mate 0",
                 "bestmove 0000"},
        RootCase{"Stalemated", "position fen 7k/5Q2/8/8/8/8/8/K7 b - - 0 1\ngo depth 2\n", 0,
                 "cp 0", "bestmove 0000"}),
    [](const ::testing::TestParamInfo<RootCase>& info) { return std::string(info.param.name); });

// Whatever the limit, the forced move is searched: more than one ply, and Black's win shown.
TEST(SpecialRoot, OneLegalMoveIsNotScoredZeroInAnySearch) {
    for (const char* go : {"go depth 6\n", "go nodes 20000\n", "go movetime 300\n"}) {
        const UciRun r = run_uci(ONE_MOVE + go);
        ASSERT_FALSE(r.info.empty()) << go << joined(r.all);
        for (const std::string& line : r.info)
            EXPECT_EQ(line.find(" nodes 0 "), std::string::npos) << go << line;
        EXPECT_GT(depth_of(r.info.back()), 1) << go << joined(r.all);
        EXPECT_EQ(score_of(r.info.back()).rfind("cp -", 0), 0u) << go << joined(r.all);
    }
}

// Over a few searches: no line is sent twice in a row, a search that fails high or low says so
// ("lowerbound", "upperbound"), and every searched move comes with a move to ponder on.
TEST(UciLines, EachOnceWithBoundsAndAPonderMove) {
    const char* positions[] = {
        "position startpos moves e2e4",
        "position fen r3k2r/pppq1ppp/2npbn2/2b1p3/2B1P3/2NPBN2/PPPQ1PPP/R3K2R w KQkq - 0 1",
        "position fen rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
        "position fen 8/1P4k1/8/8/8/8/6K1/8 w - - 0 1",
        "position fen 2r3k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1",
    };
    static const std::regex shown(
        "info depth (\\d+) score (\\S+ -?\\d+)( \\w+bound)? time \\d+ "
        "nodes \\d+ nps \\d+ pv (.*)");
    int bounds = 0;
    for (const char* p : positions) {
        const UciRun r = run_uci(std::string(p) + "\ngo depth 8\n");
        std::string previous;
        for (const std::string& line : r.info) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, shown)) << line;
            const std::string what = std::string(m[1]) + m[2].str() + m[3].str() + "|" + m[4].str();
            EXPECT_NE(what, previous) << p << ": sent twice: " << line;
            previous = what;
            bounds += m[3].matched ? 1 : 0;
        }
        EXPECT_TRUE(std::regex_match(r.best, std::regex("bestmove \\S+ ponder \\S+")))
            << p << "\n"
            << joined(r.all);
    }
    EXPECT_GT(bounds, 0);
}

// movetime N: the move comes at N less the reserve, not at three quarters of it.
TEST(UciMoveTime, SearchesTheTimeGiven) {
    using Clock = std::chrono::steady_clock;
    engine_session::Session engine("time_reserve 50\n");
    engine.send("uci");
    ASSERT_FALSE(engine.wait_for_prefix("uciok").empty());
    for (const int n : {600, 1500}) {
        engine.send("position startpos moves e2e4 e7e5");
        engine.send("isready");
        ASSERT_FALSE(engine.wait_for_prefix("readyok").empty());
        const auto start = Clock::now();
        engine.send("go movetime " + std::to_string(n));
        const std::string best = engine.wait_for_prefix("bestmove ");
        const auto ms =
            std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        ASSERT_FALSE(best.empty());
        EXPECT_GE(ms, n - 100) << "movetime " << n;
        EXPECT_LE(ms, n + 50) << "movetime " << n;
    }
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
}

bool is_remark(const std::string& line) {
    return line.rfind("info string ", 0) == 0;
}

// The start-up lines, the table sizes, the time lines and the statistics are remarks: in the
// log, and sent only after "debug on". Errors are always sent.
TEST(UciRemarks, OnlyWithDebugOn) {
    const std::string ini = "ht 1\npht 1\neht 1\nmt 1\n";
    const std::string session = "setoption name Hash value 2\nposition startpos\ngo depth 3\n";
    const UciRun quiet = run_uci("setoption name Hash value x\n" + session, ini);
    std::vector<std::string> remarks;
    for (const std::string& l : quiet.all)
        if (is_remark(l)) remarks.push_back(l);
    EXPECT_EQ(
        remarks,
        (std::vector<std::string>{"info string Error (not a number): setoption name Hash value x"}))
        << joined(quiet.all);
    const UciRun told = run_uci("debug on\n" + session, ini);
    bool sizes = false, statistics = false;
    for (const std::string& l : told.all) {
        sizes = sizes || l.rfind("info string ht ", 0) == 0;
        statistics = statistics || l.rfind("info string nodes = ", 0) == 0;
    }
    EXPECT_TRUE(sizes && statistics) << joined(told.all);
    const UciRun off = run_uci("debug on\ndebug off\n" + session, ini);
    for (const std::string& l : off.all) EXPECT_FALSE(is_remark(l)) << l;
}

}  // namespace
