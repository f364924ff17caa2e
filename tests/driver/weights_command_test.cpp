// The weights setting through the real binary: written, read, refused with the file and line,
// from tavorin.ini, xboard's dialog and a UCI option, and never changed during a search.
#include <algorithm>
#include <string>

#include "eval/classic_weights.h"
#include "eval/weights_file.h"
#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using transcript::conversation_is;
using transcript::Lines;

// An extra white pawn: its score follows the pawn's value.
const char* const EXTRA_PAWN = "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n";

std::string heavy_pawns() {
    EvalWeights w = CLASSIC_WEIGHTS;
    w.pawn_value = 300;
    return weights_text(w);
}

std::string with_line_replaced(const std::string& text, const std::string& from,
                               const std::string& to) {
    std::string t = text;
    t.replace(t.find(from), from.size(), to);
    return t;
}

Lines run(const std::string& input, const std::string& ini = transcript::QUICK_INI) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", ini);
    dir.write("heavy.weights", heavy_pawns());
    dir.write("bad.weights", with_line_replaced(heavy_pawns(), "pawn_value 300", "pawn_worth 3"));
    return transcript::protocol_lines(dir.run(input).out);
}

std::string score_line(const Lines& lines, int nth) {
    for (const std::string& l : lines)
        if (l.rfind("score = ", 0) == 0 && nth-- == 0) return l;
    return "";
}

TEST(WeightsCommand, WritesReadsAndGoesBackToClassic) {
    const Lines lines = run(std::string(EXTRA_PAWN) +
                            "score\nweights write classic.weights\nweights classic.weights\n"
                            "score\nweights heavy.weights\nscore\nweights\nweights classic\n"
                            "score\nquit\n");
    const std::string classic = score_line(lines, 0);
    ASSERT_FALSE(classic.empty());
    EXPECT_EQ(score_line(lines, 1), classic);
    EXPECT_NE(score_line(lines, 2), classic);
    EXPECT_EQ(score_line(lines, 3), classic);
    EXPECT_TRUE(
        conversation_is({classic, "weights written: classic.weights", "weights classic.weights",
                         classic, "weights heavy.weights", score_line(lines, 2),
                         "weights heavy.weights", "weights classic", classic, "Bye Bye"},
                        lines));
}

TEST(WeightsCommand, ABadFileIsRefusedWithItsLineAndTheWeightsStay) {
    const Lines lines = run(std::string(EXTRA_PAWN) +
                            "weights heavy.weights\nscore\nweights bad.weights\nweights\nscore\n"
                            "weights missing.weights\nweights write\nquit\n");
    EXPECT_TRUE(conversation_is(
        {"weights heavy.weights", score_line(lines, 0),
         "Error (weights file refused, weights heavy.weights kept): bad.weights line 8: "
         "unknown name: pawn_worth",
         "weights heavy.weights", score_line(lines, 0),
         "Error (weights file refused, weights heavy.weights kept): missing.weights: cannot be "
         "read",
         "Error (missing argument): weights write", "Bye Bye"},
        lines));
}

TEST(WeightsCommand, TheConfigurationFileAndBothFrontEndsSetIt) {
    const Lines from_ini = run("weights\nquit\n", "sd 2\nweights heavy.weights\n");
    EXPECT_TRUE(
        conversation_is({"weights heavy.weights", "weights heavy.weights", "Bye Bye"}, from_ini));

    const Lines xboard = run("xboard\nprotover 2\noption Weights=heavy.weights\nquit\n");
    EXPECT_EQ(std::count(xboard.begin(), xboard.end(), "feature option=\"Weights -file default\""),
              1);
    EXPECT_EQ(std::count(xboard.begin(), xboard.end(), "weights heavy.weights"), 1);

    const Lines uci =
        run("uci\ndebug on\nsetoption name Weights value heavy.weights\nsetoption name "
            "Weights value <empty>\nquit\n");
    EXPECT_EQ(std::count(uci.begin(), uci.end(), "option name Weights type string default default"),
              1);
    EXPECT_EQ(std::count(uci.begin(), uci.end(), "info string weights heavy.weights"), 1);
    EXPECT_EQ(std::count(uci.begin(), uci.end(), "info string weights classic (default)"), 1);
}

// The weights built in for the modern rules are those of the file in the repository.
const std::string MODERN_FILE = std::string(TAVORIN_SOURCE_DIR) + "/weights/modern.weights";

// Positions whose scores differ between the classic and the modern weights.
const char* const POSITIONS[] = {
    EXTRA_PAWN,
    "setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n",
    "setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 b - - 0 1\n",
};

// The score lines of every position after the commands, and the answers of "weights".
Lines scores_after(const std::string& commands) {
    std::string input = commands + "weights\n";
    for (const char* p : POSITIONS) input += std::string(p) + "score\n";
    Lines kept;
    for (const std::string& l : run(input + "quit\n"))
        if (l.rfind("score = ", 0) == 0 || l.rfind("weights ", 0) == 0) kept.push_back(l);
    return kept;
}

// The lines expected: the answers given, then the score lines of another run.
Lines expected(Lines answers, const Lines& scored) {
    for (const std::string& l : scored)
        if (l.rfind("score = ", 0) == 0) answers.push_back(l);
    return answers;
}

TEST(WeightsCommand, TheModernRulesEvaluateWithTheFittedWeightsUnlessOthersAreNamed) {
    const Lines classic = scores_after("weights classic\n");
    const Lines file = scores_after("weights " + MODERN_FILE + "\n");
    ASSERT_EQ(classic.size(), 2 + std::size(POSITIONS));
    for (std::size_t i = 2; i < classic.size(); ++i) EXPECT_NE(classic[i], file[i]) << i;

    EXPECT_EQ(scores_after(""), expected({"weights classic (default)"}, classic));
    EXPECT_EQ(scores_after("rules modern\n"), expected({"weights modern (default)"}, file));
    EXPECT_EQ(scores_after("weights modern\n"),
              expected({"weights modern", "weights modern"}, file));
    // Named weights win over the rules, and the default follows them both ways.
    EXPECT_EQ(scores_after("rules modern\nweights classic\n"),
              expected({"weights classic", "weights classic"}, classic));
    EXPECT_EQ(scores_after("rules modern\nweights heavy.weights\n"),
              scores_after("weights heavy.weights\n"));
    EXPECT_EQ(scores_after("weights modern\nrules modern\nweights default\nrules classic\n"),
              expected({"weights modern", "weights modern (default)", "weights classic (default)"},
                       classic));
}

// The game's positions are kept whole across a change: moves taken back after it give the
// scores of the same game played with those weights from the start.
TEST(WeightsCommand, AChangeKeepsTheGamesPositionsWhole) {
    const std::string ten = "e2e4\ne7e5\ng1f3\nb8c6\nf1c4\ng8f6\nd2d3\nf8c5\nc2c3\nd7d6\n";
    const Lines fresh = run("force\nweights heavy.weights\n" + ten + "score\nquit\n");
    const Lines changed =
        run("force\n" + ten + "e1g1\ne8g8\nweights heavy.weights\nundo\nundo\nscore\nquit\n");
    ASSERT_FALSE(score_line(fresh, 0).empty());
    EXPECT_EQ(score_line(changed, 0), score_line(fresh, 0));
}

// The search threads read the weights: a change is refused until the search is over.
TEST(WeightsCommand, NotDuringASearch) {
    engine_session::Session engine("");
    engine.send("xboard");
    engine.send("analyze");
    engine.send("weights classic");
    EXPECT_EQ(engine.wait_for_prefix("Error ("), "Error (not while searching): weights classic");
    engine.send("exit");
    engine.send("weights classic");
    EXPECT_EQ(engine.wait_for_prefix("weights "), "weights classic");
    engine.send("quit");
}

}  // namespace
