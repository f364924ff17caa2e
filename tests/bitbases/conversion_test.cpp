// Endings played out by the real program against itself with the test tables loaded: the
// winning side mates within the distance its table gives against the defence the tables
// choose, and a drawn position stays drawn whichever side moves.
#include <gtest/gtest.h>

#include <string>

#include "support/engine_session.h"

namespace {

using engine_session::Session;

const std::string TABLES = EGBB_TEST_DIR "/";
constexpr int MATED_NOW = -2990;  // the library's score for the side to move that is mated

struct Game {
    std::string moves;
    int plies = 0;
    bool mated = false;
    bool stayed_drawn = true;
    bool claimed_draw = false;
};

bool is_result(const std::string& l) {
    return l.rfind("1-0 {", 0) == 0 || l.rfind("0-1 {", 0) == 0 || l.rfind("1/2-1/2 {", 0) == 0;
}

// The position's score by the tables; `ended` tells whether the game ended before it (the
// program announces a mate, a repetition or the fifty-move rule after the move).
int bitbase_score(Session& e, bool& ended) {
    e.send("score");
    const std::string line = e.wait_for([&](const std::string& l) {
        ended = ended || is_result(l);
        return l.rfind("bitbase_score = ", 0) == 0;
    });
    return line.empty() ? 99999 : std::stoi(line.substr(16));
}

// Each side in turn: "go" plays the side to move, "force" takes the engine off it again.
Game play_out(const char* fen, int depth, int max_plies) {
    Session e("egbb_path " + TABLES + "\n");
    e.send("force");
    e.send(std::string("setboard ") + fen);
    e.send("sd " + std::to_string(depth));
    Game g;
    bool ended = false;
    int score = bitbase_score(e, ended);
    while (g.plies < max_plies && !ended) {
        e.send("go");
        const std::string move = e.wait_for_prefix("move ");
        if (move.empty()) break;
        e.send("force");
        g.moves += move.substr(5) + " ";
        ++g.plies;
        score = bitbase_score(e, ended);
        if (score != 0) g.stayed_drawn = false;
    }
    g.mated = score == MATED_NOW;
    g.claimed_draw = ended && !g.mated;
    e.send("quit");
    return g;
}

// The longest wins of the classic endings, White to move: mate in n moves is 2n - 1 plies
// when the defence holds out as long as it can. The bishop and knight mates are the ones the
// search loses its way in when its leaves short of the probe depth (reduced moves) are scored
// by the evaluation instead of the tables: at depth 8 the first took 77 plies that way, and at
// depth 10 the fifty-move rule drew it.
TEST(BitbaseConversion, WinsAreMatedWithinTheTablesDistance) {
    struct Case {
        const char* name;
        const char* fen;
        int mate_in;
        int depth;
    };
    const Case cases[] = {
        {"KQK", "8/8/8/5k2/8/8/1Q6/K7 w - - 0 1", 10, 6},
        {"KRK", "8/8/8/8/8/2k5/1R6/K7 w - - 0 1", 16, 6},
        {"KPK", "8/8/8/1k6/8/8/K5P1/8 w - - 0 1", 28, 6},
        {"KBNK", "8/8/7N/8/8/8/8/K1k1B3 w - - 0 1", 33, 8},
        {"KBNK", "N7/8/8/8/7B/8/8/K1k5 w - - 0 1", 33, 8},
    };
    for (const Case& c : cases) {
        const int plies = 2 * c.mate_in - 1;
        const Game g = play_out(c.fen, c.depth, plies + 20);
        EXPECT_TRUE(g.mated) << c.name << ": " << g.moves;
        EXPECT_LE(g.plies, plies) << c.name << ": " << g.moves;
        EXPECT_FALSE(g.claimed_draw) << c.name << ": " << g.moves;
    }
}

// Drawn with either side to move: no move of the engine's turns it into a loss.
TEST(BitbaseConversion, DrawnPositionsAreNotLost) {
    const char* drawn[] = {
        "8/8/8/8/8/1k6/1P6/1K6 w - - 0 1",  // KPK, the defending king in front of the pawn
        "8/8/8/8/8/1k6/1P6/1K6 b - - 0 1",
        "8/8/8/3k4/8/8/8/KNN5 w - - 0 1",  // KNNK: no mate can be forced
    };
    for (const char* fen : drawn) {
        const Game g = play_out(fen, 6, 30);
        EXPECT_TRUE(g.stayed_drawn) << fen << ": " << g.moves;
        EXPECT_FALSE(g.mated) << fen << ": " << g.moves;
    }
}

}  // namespace
