// Malformed and doubtful FENs through the real binary, in xboard, in UCI and in EPD files: a
// FEN that does not describe a board is refused and the position in force stays; one whose
// lesser fields are wrong is taken corrected, with a line for each correction.
#include <string>
#include <vector>

#include "support/engine_run.h"
#include "support/transcript.h"

namespace {

using transcript::conversation_is;
using transcript::Lines;

const char* const REFUSED[] = {
    "4k3/9/8/8/8/8/8/4K3 w - - 0 1",                               // '9' is no digit of a rank
    "4k3/8/8/8/8/8/8/4K4 w - - 0 1",                               // nine squares on a rank
    "4k3/8/8/8/8/8/PPPPPPPPP/4K3 w - - 0 1",                       // nine men on a rank
    "4k3/8/8/8/8/8/8/4K2 w - - 0 1",                               // seven squares
    "4k3/8/8/8/8/8/P/4K3 w - - 0 1",                               // one square
    "4k3/8/8/8/8/8/8/4K3/8 w - - 0 1",                             // nine ranks
    "4k3/8/8/8/8/8/4K3 w - - 0 1",                                 // seven ranks
    "4k3/8/8/8//8/8/8/4K3 w - - 0 1",                              // an empty rank
    "4k3/8/8/8/8/8/8/4K2x w - - 0 1",                              // no piece letter
    "4k3/8/8/8/8/8/8/4K3 x - - 0 1",                               // no side 'x'
    "4k3/8/8/8/8/8/8/4K3 white - - 0 1",                           // nor "white"
    "4k3/8/8/8/8/8/8/4K3 - - 0 1",                                 // no side at all
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w KQkq - 0 1",  // the start, one rank more
};

class RefusedFen : public ::testing::TestWithParam<const char*> {};

const Lines AFTER_E4_E5 = {"",           "\trnbqkbnr", "\tpppp_ppp", "\t________", "\t____p___",
                           "\t____P___", "\t________", "\tPPPP_PPP", "\tRNBQKBNR"};

// Black is to move before the refusal, so that a side to move taken over from the old
// position (or any new position) would show: only Black can play e7e5 after 1. e4.
TEST_P(RefusedFen, XboardKeepsThePosition) {
    const std::string input =
        "new\nforce\ne2e4\nsetboard " + std::string(GetParam()) + "\ne7e5\nd\n";
    Lines expected = {"tellusererror Illegal position"};
    expected.insert(expected.end(), AFTER_E4_E5.begin(), AFTER_E4_E5.end());
    EXPECT_TRUE(conversation_is(expected, transcript::talk(input)));
}

// What a UCI front end reads after "uci": its answers and the remarks that are not about the
// start-up or the search.
Lines uci_answers(const std::string& input) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", transcript::QUICK_INI);
    Lines kept;
    bool after_uciok = false;
    for (const std::string& line : dir.run_uci_searches("uci\n" + input).lines()) {
        if (line == "uciok") after_uciok = true;
        const std::string remark = line.rfind("info string ", 0) == 0 ? line.substr(12) : "";
        if (!after_uciok || line == "uciok" || line.rfind("info depth ", 0) == 0 ||
            transcript::is_search_chatter(remark) || transcript::is_startup_line(remark))
            continue;
        kept.push_back(line);
    }
    return kept;
}

// Black has one move here (Kxb2); White to move, or any other board, would answer another.
const std::string BLACK_ONE_MOVE = "position fen K7/8/8/8/8/8/1Q6/k7 b - - 0 1\n";

TEST_P(RefusedFen, UciKeepsThePosition) {
    const std::string fen = GetParam();
    EXPECT_TRUE(conversation_is(
        {"info string Error (illegal position): " + fen, "bestmove a1b2 ponder a8b7"},
        uci_answers(BLACK_ONE_MOVE + "position fen " + fen + "\ngo depth 3\n")));
}

INSTANTIATE_TEST_SUITE_P(Placements, RefusedFen, ::testing::ValuesIn(REFUSED));

struct Correction {
    const char* name;
    const char* fen;
    const char* note;  // the line that says what was corrected
};

void PrintTo(const Correction& c, std::ostream* os) {
    *os << c.name;
}

class CorrectedFen : public ::testing::TestWithParam<Correction> {};

TEST_P(CorrectedFen, XboardSaysWhatItCorrected) {
    const Correction& c = GetParam();
    EXPECT_TRUE(conversation_is({std::string("telluser ") + c.note},
                                transcript::talk(std::string("setboard ") + c.fen + "\n")));
}

TEST_P(CorrectedFen, UciSaysWhatItCorrected) {
    const Correction& c = GetParam();
    EXPECT_TRUE(conversation_is({std::string("info string ") + c.note, "readyok"},
                                uci_answers(std::string("position fen ") + c.fen + "\nisready\n")));
}

INSTANTIATE_TEST_SUITE_P(
    Fields, CorrectedFen,
    ::testing::Values(Correction{"CastlingWithoutRook", "4k3/8/8/8/8/8/8/4K2R w KQ - 0 1",
                                 "Castling rights Q dropped: king or rook not at home"},
                      Correction{"CastlingLetter", "4k2r/8/8/8/8/8/8/4K3 w kX - 0 1",
                                 "Castling field kX: X ignored (not K, Q, k or q)"},
                      Correction{"EnPassantWithoutDoubleStep", "4k3/8/8/8/8/8/8/4K3 w - e6 0 1",
                                 "En passant square e6 dropped: no pawn can just have passed it"},
                      Correction{"EnPassantNoSquare", "4k3/8/8/8/8/8/8/4K3 w - e9 0 1",
                                 "En passant field e9 ignored: not a square"},
                      Correction{"NegativeHalfMoveClock", "4k3/8/8/8/8/8/8/4K3 w - - -3 1",
                                 "Half-move clock -3 taken as 0: not a whole number"},
                      Correction{"FullMoveZero", "4k3/8/8/8/8/8/8/4K3 w - - 0 0",
                                 "Full-move number 0 taken as 1: not a whole number from 1 up"}),
    [](const ::testing::TestParamInfo<Correction>& info) { return std::string(info.param.name); });

// An en-passant square no pawn can take on is ordinary FEN (front ends send it after every
// double step): taken as it is, without a word.
TEST(CorrectedFen, EnPassantSquareWithoutCaptureIsNoCorrection) {
    const char* fen = "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1";
    EXPECT_TRUE(conversation_is({}, transcript::talk(std::string("setboard ") + fen + "\n")));
    EXPECT_TRUE(conversation_is({"readyok"},
                                uci_answers(std::string("position fen ") + fen + "\nisready\n")));
}

// Words after the four fields that are not counters are the next commands, not parts of the FEN;
// in UCI, words after the six fields are reported.
TEST(CorrectedFen, WordsAfterTheFenAreNotSwallowed) {
    EXPECT_TRUE(conversation_is({"Hello Bob!"},
                                transcript::talk("setboard 4k3/8/8/8/8/8/8/4K3 w - - name Bob\n")));
    EXPECT_TRUE(
        conversation_is({"info string Words after the FEN ignored: e2e4", "readyok"},
                        uci_answers("position fen 4k3/8/8/8/8/8/8/4K3 w - - 0 1 e2e4\nisready\n")));
}

TEST(CorrectedFen, EpdLinesSayWhatWasCorrectedAndSkipWhatIsRefused) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "");
    dir.write("suite.epd",
              "4k3/8/8/8/8/8/8/4K3 w KQ - id \"one\";\n"
              "4k3/8/8/8/8/8/8/4K3 x - - id \"two\";\n"
              "4k3/8/8/8/8/8/8/4K3 w - - id \"three\";\n");
    Lines notes;
    for (const std::string& line : dir.run("runeval suite.epd\nquit\n").lines())
        if (line.rfind("line ", 0) == 0 || line.rfind("Error", 0) == 0) notes.push_back(line);
    EXPECT_EQ(notes,
              (Lines{"line 1: Castling rights KQ dropped: king or rook not at home",
                     "Error (illegal position, skipped): line 2: 4k3/8/8/8/8/8/8/4K3 x - - "}));
}

}  // namespace
