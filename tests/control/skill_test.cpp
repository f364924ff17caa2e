// Playing levels through the real binary: level 20 is the full engine, a lower level with a
// fixed seed plays a known sequence of moves, and it takes time over a move but still hears
// the front end while it does.
#include <algorithm>
#include <cctype>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "control/skill_elo.h"
#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using engine_session::Session;
using Moves = std::vector<std::string>;

// The moves the engine plays for both sides from fen, one "go" each, on one thread.
Moves self_play(const std::string& settings, const std::string& fen, int moves) {
    Session e;
    e.send("mt 1");
    e.send(settings);
    e.send("force");
    e.send("setboard " + fen);
    Moves played;
    for (int i = 0; i < moves; ++i) {
        e.send("go");
        const std::string line = e.wait_for_prefix("move ");
        if (line.empty()) break;
        played.push_back(line.substr(5));
    }
    e.send("quit");
    return played;
}

// The thinking lines and node counts of a search, without its times.
std::vector<std::string> search_trace(const std::string& settings) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", settings + "\n");
    std::vector<std::string> trace;
    // One thread, whatever the command line sets: the node counts are then the same each run.
    for (const std::string& line :
         engine_run::lines_of(dir.run_until("mt 1\nnew\nsd 5\ngo\n", "^move ").out)) {
        std::stringstream words(line);
        std::string depth, score, time, nodes, rest;
        if (transcript::is_thinking_line(line)) {
            words >> depth >> score >> time >> nodes;
            std::getline(words, rest);
            trace.push_back(depth + " " + score + " " + nodes + rest);
        } else if (line.rfind("nodes = ", 0) == 0 || line.rfind("move ", 0) == 0) {
            trace.push_back(line.substr(0, line.find(" <")));
        }
    }
    return trace;
}

TEST(Skill, LevelTwentyAndTheHighestEloAreTheFullEngine) {
    const std::vector<std::string> full = search_trace("");
    ASSERT_GE(full.size(), 3u);
    EXPECT_EQ(search_trace("skill 3\nskill 20"), full);
    EXPECT_EQ(search_trace("skill 3\nlimit_strength on\nelo " + std::to_string(MAX_SKILL_ELO)),
              full);
}

// The deepest iteration among a trace's thinking lines.
int deepest(const std::vector<std::string>& trace) {
    int depth = 0;
    for (const std::string& line : trace)
        if (!line.empty() && std::isdigit(static_cast<unsigned char>(line[0])))
            depth = std::max(depth, std::stoi(line));
    return depth;
}

// The first levels differ in depth, or the weakest would play as the next one does.
TEST(Skill, LevelZeroSearchesOnePlyAndLevelOneTwo) {
    EXPECT_EQ(deepest(search_trace("skill 0\nskill_seed 1")), 1);
    EXPECT_EQ(deepest(search_trace("skill 1\nskill_seed 1")), 2);
}

// After 1. e4 e5 2. Bc4 Nc6 3. Qf3 Black must guard f7.
const char* const QUEEN_ATTACKS_F7 =
    "r1bqkbnr/pppp1ppp/2n5/4p3/2B1P3/5Q2/PPPP1PPP/RNB1K1NR b KQkq - 3 3";
// White mates at once with Qxf7.
const char* const MATE_IN_ONE =
    "r1bqkb1r/pppp1ppp/2n2n2/4p2Q/2B1P3/8/PPPP1PPP/RNB1K1NR w KQkq - 4 4";

struct Case {
    const char* name;
    const char* settings;
    const char* fen;
    Moves expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class SkillGames : public ::testing::TestWithParam<Case> {};

TEST_P(SkillGames, PlayTheKnownMoves) {
    const Case& c = GetParam();
    EXPECT_EQ(self_play(c.settings, c.fen, static_cast<int>(c.expected.size())), c.expected);
}

// Depth-limited, so that the searches and the choices are the same on every build.
INSTANTIATE_TEST_SUITE_P(
    Skill, SkillGames,
    ::testing::Values(Case{"FullStrength",
                           "sd 6",
                           QUEEN_ATTACKS_F7,
                           {"d8f6", "c2c3", "c6a5", "c4e2", "f8e7", "d2d3"}},
                      // It meets the threat to f7 too (by Qe7, or by d5, which cuts the bishop
                      // off), then goes its own, weaker way.
                      Case{"LevelZero",
                           "skill 0\nskill_seed 1\nsd 20",
                           QUEEN_ATTACKS_F7,
                           {"d8e7", "a2a4", "a8b8", "e1d1", "g8f6", "b1a3"}},
                      Case{"LevelZeroOtherSeed",
                           "skill 0\nskill_seed 3\nsd 20",
                           QUEEN_ATTACKS_F7,
                           {"d7d5", "c4b3", "c6b4", "h2h4", "g8e7", "b1c3"}},
                      // No level passes up a mate.
                      Case{
                          "LevelZeroMates", "skill 0\nskill_seed 2\nsd 20", MATE_IN_ONE, {"h5f7"}}),
    [](const ::testing::TestParamInfo<Case>& i) { return std::string(i.param.name); });

using Clock = std::chrono::steady_clock;

// At 1 s a move, level 0 finds its move in a few milliseconds and still takes at least 30 % of
// the second over it.
TEST(Skill, TakesAShareOfItsTime) {
    Session e;
    e.send("skill 0\nnew\nst 1");
    const auto start = Clock::now();
    e.send("go");
    ASSERT_NE(e.wait_for_prefix("move "), "");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(300));
}

// UCI's movetime is spent whole at every level (less the time reserve of 150 ms).
TEST(Skill, SpendsAUciMoveTimeWhole) {
    Session e;
    e.send("uci\nsetoption name Skill Level value 0\nposition startpos\nisready");
    ASSERT_NE(e.wait_for_prefix("readyok"), "");
    const auto start = Clock::now();
    e.send("go movetime 800");
    ASSERT_NE(e.wait_for_prefix("bestmove "), "");
    EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(600));
}

// With 30 s a move it waits out at least 9 s, unless told to move now.
TEST(Skill, MovesNowWhenTold) {
    Session e;
    e.send("skill 0\nnew\nst 30\ngo");
    ASSERT_NE(e.wait_for_prefix("nodes = "), "");
    e.send("?");
    EXPECT_NE(e.wait_for_prefix("move ", 5000), "");
}

}  // namespace
