// The engine while it thinks, driven line by line through the real binary: moving now,
// status lines and restarts in analysis, pondering with hits and misses, clock lines of
// later moves, and searches asked for while another one runs.
#include <regex>
#include <string>

#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using engine_session::Session;

bool is_thinking(const std::string& l) {
    return transcript::is_thinking_line(l);
}

// "Ng1-f3" -> "g1f3", "e7-e8=Q" -> "e7e8q", "e4xd5" -> "e4d5": the move as the front end types it.
std::string coordinate_of(const std::string& long_move) {
    std::string squares;
    char promotion = 0;
    for (std::size_t i = 0; i < long_move.size(); ++i) {
        const char c = long_move[i];
        if (c == '=' && i + 1 < long_move.size())
            promotion = static_cast<char>(long_move[i + 1] + 32);
        if ((c >= 'a' && c <= 'h' && i + 1 < long_move.size() && long_move[i + 1] >= '1' &&
             long_move[i + 1] <= '8'))
            squares += long_move.substr(i++, 2);
    }
    if (promotion != 0) squares += promotion;
    return squares;
}

// "pondering after move [e7-e5]" -> "e7-e5".
std::string predicted_of(const std::string& line) {
    const std::size_t open = line.find('['), close = line.find(']');
    return line.substr(open + 1, close - open - 1);
}

// A legal move of the game position other than `not_this`, from the "moves" listing.
std::string other_legal_move(Session& e, const std::string& not_this) {
    const std::regex listed("([a-h][1-8]) ([a-h][1-8]) .*");
    for (int i = 0; i < 2; ++i) {
        const std::string line =
            e.wait_for([&](const std::string& l) { return std::regex_match(l, listed); });
        const std::string m = line.substr(0, 2) + line.substr(3, 2);
        if (m != not_this) return m;
    }
    return "";
}

// Every line so far, for the failure messages.
std::string seen(const Session& s) {
    std::string text;
    for (const std::string& l : s.lines()) text += "  |" + l + "\n";
    return text;
}

TEST(LongNotation, ReadsBackAsCoordinates) {
    EXPECT_EQ(coordinate_of("Ng1-f3"), "g1f3");
    EXPECT_EQ(coordinate_of("e7-e8=Q"), "e7e8q");
    EXPECT_EQ(coordinate_of("e4xd5"), "e4d5");
    EXPECT_EQ(coordinate_of("Ke1-g1"), "e1g1");
}

// A minute per move, cut short by "?": the move comes long before the minute is over (the
// session gives up after 30 s).
TEST(MoveNow, QuestionMarkPlaysTheBestMoveSoFar) {
    Session e;
    e.send("new");
    e.send("st 60");
    e.send("go");
    ASSERT_NE(e.wait_for(is_thinking), "") << seen(e);
    e.send("?");
    EXPECT_NE(e.wait_for_prefix("move ", 30000), "") << seen(e);
}

// Later moves are not doubled; 300000 ms with a 2 s increment and 1000 ms sudden death.
TEST(ClockLines, SecondMoveOfTheGame) {
    Session e;
    e.send("new");
    e.send("level 0 5 2");
    e.send("go");
    ASSERT_NE(e.wait_for_prefix("[st = 21056ms, mt = 149250ms , hply = 0 , moves_left 35]"), "")
        << seen(e);
    e.send("?");
    ASSERT_NE(e.wait_for_prefix("move "), "") << seen(e);
    e.send("time 30000");
    e.send("a7a6");
    EXPECT_NE(e.wait_for_prefix("[st = 10528ms, mt = 149250ms , hply = 2 , moves_left 35]"), "")
        << seen(e);
    e.send("?");
    ASSERT_NE(e.wait_for_prefix("move "), "") << seen(e);
    e.send("level 0 1 0");
    e.send("time 100");
    e.send("h7h6");
    EXPECT_NE(e.wait_for_prefix("[st = 17ms, mt = 175ms , hply = 4 , moves_left 40]"), "")
        << seen(e);
    EXPECT_NE(e.wait_for_prefix("move "), "") << seen(e);
}

// "." reports the running analysis; silent once the search has ended.
TEST(Analysis, StatusLineWhileAnalysing) {
    Session e;
    e.send("new");
    e.send("analyze");
    ASSERT_NE(e.wait_for(is_thinking), "") << seen(e);
    e.send(".");
    const std::string stat = e.wait_for_prefix("stat01: ");
    EXPECT_TRUE(std::regex_match(
        stat, std::regex(R"(stat01: \d+ \d+ \d+ \d+ 20 [NBRQK]?[a-h][12]-[a-h][34])")))
        << seen(e);
    e.send("exit");
    e.send(".");
    e.send("name after");
    ASSERT_NE(e.wait_for_prefix("Hello after!"), "") << seen(e);
    for (std::size_t i = e.position(); i < e.lines().size(); ++i)
        EXPECT_NE(e.lines()[i].rfind("stat01", 0), 0u);
}

// A move during analysis restarts it on the new position: Black's moves are searched then.
TEST(Analysis, AMoveRestartsItAndExitLeavesIt) {
    Session e;
    e.send("new");
    e.send("analyze");
    ASSERT_NE(e.wait_for(is_thinking), "") << seen(e);
    e.send("e2e4");
    e.send(".");
    const std::string stat = e.wait_for_prefix("stat01: ");
    EXPECT_TRUE(
        std::regex_match(stat, std::regex(R"(stat01: \d+ \d+ \d+ \d+ 20 [NBRQK]?[a-h][78]-.*)")))
        << seen(e);
    e.send("exit");
    e.send("name done");
    ASSERT_NE(e.wait_for_prefix("Hello done!"), "") << seen(e);
    EXPECT_EQ(e.wait_for_prefix("move ", 2000), "") << seen(e);
}

// Pondering: the prediction is announced after the move; the predicted reply is a hit (time
// line, then the move); another reply is a miss and a fresh search.
TEST(Pondering, HitThenMiss) {
    Session e;
    e.send("hard");
    e.send("new");
    e.send("st 1");
    e.send("e2e4");
    ASSERT_NE(e.wait_for_prefix("move "), "") << seen(e);
    const std::string pondering = e.wait_for_prefix("pondering after move [");
    ASSERT_NE(pondering, "") << seen(e);
    e.send(coordinate_of(predicted_of(pondering)));
    ASSERT_NE(e.wait_for_prefix("ponder hit"), "") << seen(e);
    ASSERT_NE(e.wait_for_prefix("[st = 1000ms, mt = 1000ms , hply = 3]"), "") << seen(e);
    ASSERT_NE(e.wait_for_prefix("move "), "") << seen(e);
    const std::string again = e.wait_for_prefix("pondering after move [");
    ASSERT_NE(again, "") << seen(e);
    e.send("moves");
    const std::string reply = other_legal_move(e, coordinate_of(predicted_of(again)));
    ASSERT_NE(reply, "") << seen(e);
    e.send(reply);
    ASSERT_NE(e.wait_for_prefix("ponder miss"), "") << seen(e);
    ASSERT_NE(e.wait_for_prefix("[st = 1000ms, mt = 1000ms , hply = 5]"), "") << seen(e);
    EXPECT_NE(e.wait_for_prefix("move "), "") << seen(e);
}

// While pondering, every thinking line starts with the predicted move: the front end's board
// is still before it, and reads the line from there.
TEST(Pondering, ThinkingLinesStartWithThePredictedMove) {
    Session e;
    e.send("hard");
    e.send("new");
    e.send("st 1");
    e.send("e2e4");
    ASSERT_NE(e.wait_for_prefix("move "), "") << seen(e);
    const std::string pondering = e.wait_for_prefix("pondering after move [");
    ASSERT_NE(pondering, "") << seen(e);
    const std::string predicted = predicted_of(pondering);
    int lines = 0;
    for (; lines < 3; ++lines) {
        const std::string line = e.wait_for(is_thinking, 5000);
        if (line.empty()) break;
        std::stringstream words(line);
        std::string depth, score, time, nodes, first;
        words >> depth >> score >> time >> nodes >> first;
        EXPECT_EQ(first, predicted) << line << "\n" << seen(e);
    }
    EXPECT_GT(lines, 0) << seen(e);
    e.send("?");
    e.send("quit");
}

// "?" ends the pondering; the opponent's move then gets a normal search.
TEST(Pondering, MoveNowEndsIt) {
    Session e;
    e.send("hard");
    e.send("new");
    e.send("st 1");
    e.send("e2e4");
    ASSERT_NE(e.wait_for_prefix("pondering after move ["), "") << seen(e);
    e.send("?");
    ASSERT_NE(e.wait_for_prefix("nodes = "), "") << seen(e);
    e.send("d2d4");
    const std::string next = e.wait_for([](const std::string& l) {
        return l.rfind("ponder ", 0) == 0 || l.rfind("[st = ", 0) == 0;
    });
    EXPECT_EQ(next, "[st = 1000ms, mt = 1000ms , hply = 3]") << seen(e);
    EXPECT_NE(e.wait_for_prefix("move "), "") << seen(e);
}

// "force" while pondering ends it: moves then typed in force mode get no answer.
TEST(Pondering, ForceEndsIt) {
    Session e;
    e.send("hard");
    e.send("new");
    e.send("st 1");
    e.send("e2e4");
    ASSERT_NE(e.wait_for_prefix("pondering after move ["), "") << seen(e);
    e.send("force");
    ASSERT_NE(e.wait_for_prefix("nodes = "), "") << seen(e);
    e.send("d2d4");
    e.send("name quiet");
    ASSERT_NE(e.wait_for_prefix("Hello quiet!"), "") << seen(e);
    for (const std::string& l : e.lines()) {
        EXPECT_NE(l, "ponder hit");
        EXPECT_NE(l, "ponder miss");
    }
    EXPECT_EQ(e.wait_for_prefix("move ", 2000), "") << seen(e);
}

// "go" while pondering: the engine now plays the side to move, at once.
TEST(Requests, GoWhilePonderingPlaysTheSideToMove) {
    Session e;
    e.send("hard");
    e.send("new");
    e.send("st 1");
    e.send("e2e4");
    ASSERT_NE(e.wait_for_prefix("pondering after move ["), "") << seen(e);
    e.send("go");
    ASSERT_NE(e.wait_for_prefix("[st = 1000ms, mt = 1000ms , hply = 2]"), "") << seen(e);
    EXPECT_NE(e.wait_for_prefix("move "), "") << seen(e);
}

// A game ends while the engine ponders and the next begins in one burst of lines, as a
// front end sends them: the pondering stops, and the "go" at the end still gets a move.
TEST(Requests, GoAfterTheNextGameBeganDuringPondering) {
    Session e;
    e.send("hard");
    e.send("new");
    e.send("st 1");
    e.send("e2e4");
    ASSERT_NE(e.wait_for_prefix("pondering after move ["), "") << seen(e);
    e.send("result 1-0 {adjudicated}\nnew\nst 1\nforce\nd2d4\ng8f6\ngo");
    EXPECT_NE(e.wait_for_prefix("move ", 10000), "") << seen(e);
}

// "analyze" during the engine's own search: that search stops without playing, the analysis
// of the same position follows.
TEST(Requests, AnalyzeDuringTheEnginesSearch) {
    Session e;
    e.send("new");
    e.send("st 60");
    e.send("go");
    ASSERT_NE(e.wait_for(is_thinking), "") << seen(e);
    e.send("analyze");
    ASSERT_NE(e.wait_for_prefix("nodes = "), "") << seen(e);
    ASSERT_NE(e.wait_for(is_thinking), "") << seen(e);
    e.send(".");
    EXPECT_NE(e.wait_for_prefix("stat01: "), "") << seen(e);
    e.send("exit");
    e.send("name over");
    ASSERT_NE(e.wait_for_prefix("Hello over!"), "") << seen(e);
    for (const std::string& l : e.lines()) EXPECT_NE(l.rfind("move ", 0), 0u) << seen(e);
}

// Pondering with a clock: on a hit the engine's own clock is divided as for a normal move
// (6000 ms left: 4500 ms after the margin, a 40th of it), not a quarter of it as while it looked
// for a move to ponder on; the clock sent before the move is read during the pondering.
TEST(Pondering, HitTakesTheTimeOfANormalMove) {
    Session e;
    e.send("hard");
    e.send("new");
    e.send("level 0 1 0");
    e.send("time 600");
    e.send("e2e4");
    const std::string pondering = e.wait_for_prefix("pondering after move [");
    ASSERT_NE(pondering, "") << seen(e);
    e.send("time 600");
    e.send("otim 500");
    e.send(coordinate_of(predicted_of(pondering)));
    ASSERT_NE(e.wait_for_prefix("ponder hit"), "") << seen(e);
    EXPECT_EQ(e.wait_for_prefix("[st = "), "[st = 112ms, mt = 1125ms , hply = 3 , moves_left 40]")
        << seen(e);
    EXPECT_NE(e.wait_for_prefix("move "), "") << seen(e);
}

// The engine's only move leaves no variation to take a prediction from: a short search of the
// opponent's position finds the move to ponder on.
TEST(Pondering, WithoutAVariationASearchFindsTheMoveToPonderOn) {
    Session e;
    e.send("hard");
    e.send("st 1");
    e.send("setboard 7r/8/8/8/8/8/2k5/K7 w - - 0 1");
    e.send("go");
    ASSERT_NE(e.wait_for_prefix("move a1a2"), "") << seen(e);
    ASSERT_NE(e.wait_for_prefix("Pondering for opponent's move ..."), "") << seen(e);
    ASSERT_NE(e.wait_for_prefix("[st = 1000ms, mt = 1000ms , hply = 1]"), "") << seen(e);
    EXPECT_NE(e.wait_for_prefix("pondering after move ["), "") << seen(e);
}

// "go" while the engine searches its own move: that search goes on and nothing else starts,
// so "?" brings the one move and no second time line follows.
TEST(Requests, GoDuringTheEnginesSearchStartsNoOther) {
    Session e;
    e.send("new");
    e.send("st 60");
    e.send("go");
    ASSERT_NE(e.wait_for(is_thinking), "") << seen(e);
    e.send("go");
    e.send("?");
    ASSERT_NE(e.wait_for_prefix("move "), "") << seen(e);
    e.send("name after");
    ASSERT_NE(e.wait_for_prefix("Hello after!"), "") << seen(e);
    int time_lines = 0, moves = 0;
    for (const std::string& l : e.lines()) {
        time_lines += l.rfind("[st = ", 0) == 0;
        moves += l.rfind("move ", 0) == 0;
    }
    EXPECT_EQ(time_lines, 1) << seen(e);
    EXPECT_EQ(moves, 1) << seen(e);
}

class DuringAnalysis : public ::testing::TestWithParam<const char*> {};

// "go" or "analyze" during an analysis neither stops nor restarts it: the one statistics block
// comes with "exit", and no move is played.
TEST_P(DuringAnalysis, ARequestKeepsTheRunningAnalysis) {
    Session e;
    e.send("new");
    e.send("analyze");
    ASSERT_NE(e.wait_for(is_thinking), "") << seen(e);
    e.send(GetParam());
    e.send(".");
    ASSERT_NE(e.wait_for_prefix("stat01: "), "") << seen(e);
    e.send("exit");
    e.send("name after");
    ASSERT_NE(e.wait_for_prefix("Hello after!"), "") << seen(e);
    int statistics = 0;
    for (const std::string& l : e.lines()) {
        statistics += l.rfind("nodes = ", 0) == 0;
        EXPECT_NE(l.rfind("move ", 0), 0u) << seen(e);
    }
    EXPECT_EQ(statistics, 1) << seen(e);
}

INSTANTIATE_TEST_SUITE_P(Requests, DuringAnalysis, ::testing::Values("go", "analyze"));

}  // namespace
