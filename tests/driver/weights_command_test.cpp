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
    EXPECT_EQ(std::count(xboard.begin(), xboard.end(), "feature option=\"Weights -file classic\""),
              1);
    EXPECT_EQ(std::count(xboard.begin(), xboard.end(), "weights heavy.weights"), 1);

    const Lines uci =
        run("uci\ndebug on\nsetoption name Weights value heavy.weights\nsetoption name "
            "Weights value <empty>\nquit\n");
    EXPECT_EQ(std::count(uci.begin(), uci.end(), "option name Weights type string default classic"),
              1);
    EXPECT_EQ(std::count(uci.begin(), uci.end(), "info string weights heavy.weights"), 1);
    EXPECT_EQ(std::count(uci.begin(), uci.end(), "info string weights classic"), 1);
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
