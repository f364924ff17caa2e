// Live UCI conversations: the test waits for the engine's answers before it sends the next
// line, so "stop", "ponderhit" and "isready" arrive while a search runs, and a best move sent
// too early is seen as such.
#include <string>
#include <vector>

#include "support/engine_session.h"

namespace {

using engine_session::Session;

bool starts(const std::string& line, const char* prefix) {
    return line.rfind(prefix, 0) == 0;
}

// Starts a session in UCI and waits for the end of the handshake.
void start_uci(Session& engine) {
    engine.send("uci");
    ASSERT_EQ(engine.wait_for_prefix("uciok"), "uciok");
}

// No best move for this long: a search that must wait for the front end keeps waiting. The
// engine is not held up, so a slow machine cannot make this pass wrongly.
bool no_bestmove_for(Session& engine, int ms) {
    return engine.wait_for([](const std::string& l) { return starts(l, "bestmove"); }, ms).empty();
}

std::string bestmove(Session& engine) {
    return engine.wait_for([](const std::string& l) { return starts(l, "bestmove"); });
}

TEST(UciSession, InfiniteSearchAnswersIsReadyAndEndsOnlyOnStop) {
    Session engine;
    start_uci(engine);
    engine.send("position startpos moves e2e4 e7e5");
    engine.send("go infinite");
    EXPECT_FALSE(engine.wait_for_prefix("info depth 3").empty());
    engine.send("isready");
    EXPECT_EQ(engine.wait_for_prefix("readyok"), "readyok");
    EXPECT_TRUE(no_bestmove_for(engine, 500));
    engine.send("stop");
    const std::string move = bestmove(engine);
    EXPECT_TRUE(starts(move, "bestmove ")) << move;
    EXPECT_NE(move, "bestmove 0000");
    // The engine is ready for the next search at once.
    engine.send("isready");
    EXPECT_EQ(engine.wait_for_prefix("readyok"), "readyok");
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
}

// With one legal move there is little to search, yet an infinite search still waits.
TEST(UciSession, InfiniteSearchWithNothingToThinkAboutWaitsForStop) {
    Session engine;
    start_uci(engine);
    engine.send("position fen k7/8/8/8/8/8/1q6/K7 w - - 0 1");
    engine.send("go infinite");
    EXPECT_TRUE(no_bestmove_for(engine, 700));
    engine.send("stop");
    EXPECT_TRUE(starts(bestmove(engine), "bestmove a1b2"));
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
}

// A ponder search that has reached its depth waits for the front end; "ponderhit" then brings
// the move out.
TEST(UciSession, FinishedPonderSearchWaitsForPonderhit) {
    Session engine;
    start_uci(engine);
    engine.send("position startpos moves e2e4 e7e5 g1f3");
    engine.send("go ponder depth 3 wtime 60000 btime 60000");
    EXPECT_FALSE(engine.wait_for_prefix("info depth 3").empty());
    EXPECT_TRUE(no_bestmove_for(engine, 700));
    engine.send("ponderhit");
    const std::string move = bestmove(engine);
    EXPECT_TRUE(starts(move, "bestmove ")) << move;
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
}

// After "ponderhit" the search goes on under the clock and ends by itself.
TEST(UciSession, PonderhitPlaysUnderTheClock) {
    Session engine;
    start_uci(engine);
    engine.send("position startpos moves d2d4 d7d5");
    engine.send("go ponder wtime 3000 btime 3000");
    EXPECT_FALSE(engine.wait_for_prefix("info depth 2").empty());
    engine.send("ponderhit");
    // Three seconds on the clock: the move comes long before a minute is up.
    const std::string move = bestmove(engine);
    EXPECT_TRUE(starts(move, "bestmove ")) << move;
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
}

// "stop" during pondering (the opponent played another move) answers with a move, and the
// next search starts from the position the front end sends.
TEST(UciSession, StopEndsPonderingAndTheNextSearchFollows) {
    Session engine;
    start_uci(engine);
    engine.send("position startpos moves e2e4 e7e5 g1f3");
    engine.send("go ponder wtime 60000 btime 60000");
    EXPECT_FALSE(engine.wait_for_prefix("info depth 2").empty());
    engine.send("stop");
    EXPECT_TRUE(starts(bestmove(engine), "bestmove "));
    engine.send("position fen k7/8/8/8/8/8/1q6/K7 w - - 0 1");
    engine.send("go movetime 200");
    EXPECT_TRUE(starts(bestmove(engine), "bestmove a1b2"));
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
}

// Malformed lines while a search runs are answered and change nothing: the search goes on.
TEST(UciSession, MalformedInputDuringASearchIsAnsweredAndIgnored) {
    Session engine;
    start_uci(engine);
    engine.send("position startpos");
    engine.send("go infinite");
    EXPECT_FALSE(engine.wait_for_prefix("info depth 2").empty());
    engine.send("setoption name Hash value 99999");
    EXPECT_EQ(engine.wait_for_prefix("info string Error"),
              "info string Error (not while searching): setoption");
    engine.send("go depth");
    EXPECT_EQ(engine.wait_for_prefix("info string Error"),
              "info string Error (not while searching): go");
    engine.send("bogus 1 2");
    EXPECT_EQ(engine.wait_for_prefix("info string Error"),
              "info string Error (unknown command): bogus");
    EXPECT_TRUE(no_bestmove_for(engine, 300));
    engine.send("stop");
    const std::string move = bestmove(engine);
    // A move of the start position, which the search was on.
    EXPECT_TRUE(move.size() >= 13 && (move[10] == '2' || move[10] == '1')) << move;
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
}

}  // namespace

namespace {

struct BadGo {
    const char* name;
    const char* words;  // after "go"
    std::vector<std::string> remarks;
};

void PrintTo(const BadGo& c, std::ostream* os) {
    *os << c.name;
}

class BadGoLimits : public ::testing::TestWithParam<BadGo> {};

// Every limit refused: the search still ends by itself (on the clock when a clock word came,
// else after the default second), with one bestmove and no "stop".
TEST_P(BadGoLimits, StillEndWithOneBestMove) {
    Session engine;
    start_uci(engine);
    engine.send("position startpos");
    engine.send(std::string("go ") + GetParam().words);
    std::vector<std::string> remarks;
    const std::string best = engine.wait_for(
        [&](const std::string& l) {
            if (starts(l, "info string Error")) remarks.push_back(l);
            return starts(l, "bestmove");
        },
        15000);
    EXPECT_TRUE(starts(best, "bestmove ")) << best;
    EXPECT_EQ(remarks, GetParam().remarks);
    engine.send("isready");
    EXPECT_EQ(engine.wait_for(
                  [](const std::string& l) { return l == "readyok" || starts(l, "bestmove"); }),
              "readyok");
    engine.send("quit");
    EXPECT_TRUE(engine.exited_within(20000));
}

const std::string DEFAULT_LIMIT = "info string Error (go: no usable limit): searching 1000 ms";

INSTANTIATE_TEST_SUITE_P(
    Uci, BadGoLimits,
    ::testing::Values(
        BadGo{"DepthNotANumber",
              "depth abc",
              {"info string Error (not a number): go depth abc ignored", DEFAULT_LIMIT}},
        BadGo{"DepthWithoutValue",
              "depth",
              {"info string Error (go depth needs a value): ignored", DEFAULT_LIMIT}},
        BadGo{"MoveTimeWithExponent",
              "movetime 1e3",
              {"info string Error (not a number): go movetime 1e3 ignored", DEFAULT_LIMIT}},
        BadGo{"UnknownWord",
              "frobnicate",
              {"info string Error (go: unknown word): frobnicate ignored", DEFAULT_LIMIT}},
        BadGo{"EveryLimitBad",
              "nodes x mate",
              {"info string Error (not a number): go nodes x ignored",
               "info string Error (go mate needs a value): ignored", DEFAULT_LIMIT}},
        // A clock word, even without a usable value: timed by the clock as it was.
        BadGo{"ClockWordWithoutAValue",
              "wtime abc",
              {"info string Error (not a number): go wtime abc ignored"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
