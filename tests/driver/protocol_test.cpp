// The protocol conversation through the real binary: what a front end sends and reads back.
#include <string>
#include <vector>

#include "support/engine_session.h"
#include "support/transcript.h"

namespace {

using transcript::conversation_is;
using transcript::Lines;
using transcript::talk;

// The diagram "d" prints: an empty line, then the ranks from 8 down to 1.
Lines diagram(const Lines& ranks) {
    Lines out = {""};
    for (const std::string& r : ranks) out.push_back("\t" + r);
    return out;
}

Lines join(std::vector<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

const Lines START = diagram({"rnbqkbnr", "pppppppp", "________", "________", "________", "________",
                             "PPPPPPPP", "RNBQKBNR"});
const Lines AFTER_E4 = diagram({"rnbqkbnr", "pppppppp", "________", "________", "____P___",
                                "________", "PPPP_PPP", "RNBQKBNR"});

struct Case {
    const char* name;
    std::string input;
    Lines expected;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

class Conversation : public ::testing::TestWithParam<Case> {};

TEST_P(Conversation, AnswersAsAFrontEndExpects) {
    const Case& c = GetParam();
    EXPECT_TRUE(conversation_is(c.expected, talk(c.input)));
}

const char* const FEATURES =
    "feature sigint=0 sigterm=0 setboard=1 draw=0 colors=0 name=1 myname=\"Tavorin_2.5\"";

INSTANTIATE_TEST_SUITE_P(
    Protocol, Conversation,
    ::testing::Values(
        Case{"Handshake",
             "xboard\nprotover 2\naccepted setboard\nrejected ping\nquit\n",
             {FEATURES, "feature ping=1 memory=1 smp=1 exclude=1 analyze=1",
              "feature option=\"Book *", "feature option=\"Resign *", "feature option=\"Thinking *",
              "feature option=\"Bitbase path *", "feature option=\"Bitbase load *",
              "feature option=\"Bitbase cache *", "feature option=\"Pawn *",
              "feature option=\"Evaluation *", "feature option=\"MultiPV *",
              "feature option=\"Skill level *", "feature option=\"Limit strength *",
              "feature option=\"Elo *", "feature option=\"Weights *", "feature option=\"Rules *",
              "feature done=1", "Bye Bye"}},
        Case{"SilentCommands",
             "computer\npost\nnopost\nrandom\nhard\neasy\ntime 100\notim 100\n",
             {}},
        Case{"Name", "name Alice\n", {"Hello Alice!"}},
        Case{"NameOfSeveralWordsRunsNoneOfThem", "name Deep go e2e4 quit\nd\n",
             join({{"Hello Deep!"}, START})},
        Case{"EngineAnswersAUserMove", "new\ne2e4\n", {"move *"}},
        Case{"NoAnswerInForceMode", "new\nforce\ne2e4\nd\n", AFTER_E4},
        Case{"UpperCaseMove", "new\nforce\nE2E4\nd\n", AFTER_E4},
        Case{"GoPlaysTheSideToMove", "new\nforce\ne2e4\ngo\n", {"move *"}},
        Case{"UnknownWordsEachGetAnErrorLine",
             "pong 5\n",
             {"Error (unknown command): pong", "Error (unknown command): 5"}},
        // A move the position does not allow (one the pieces cannot make, one for the side not
        // to move, castling without the right) is an illegal move, which the front end takes
        // back; a word not shaped as a move is an unknown command.
        Case{"IllegalMovesAreErrorsAndChangeNothing",
             "new\nforce\ne2e5\ne7e5\ne1e2\ne1g1\ne2e4x\ne2-e4\ne2e4\nd\n",
             join({{"Illegal move: e2e5", "Illegal move: e7e5", "Illegal move: e1e2",
                    "Illegal move: e1g1", "Illegal move: e2e4x", "Error (unknown command): e2-e4"},
                   AFTER_E4})},
        Case{"UndoAndRemoveOnAnEmptyHistory", "new\nundo\nremove\nd\n", START},
        Case{"RemoveWithOneHalfMove", "new\nforce\ne2e4\nremove\nd\n", START},
        Case{"TwoUndosOnOneLine", "new\nforce\ne2e4 e7e5\nundo undo\nd\n", START},
        Case{"UndoStopsAtASetUp",
             "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 40\nforce\ne1d1\nremove\nundo\nd\n",
             diagram({"____k___", "________", "________", "________", "________", "________",
                      "________", "____K___"})},
        Case{"UnderPromotions",
             "setboard 8/4P2k/8/8/8/8/1p5K/8 w - - 0 1\nforce\ne7e8\ne7e8n\nb2b1R\nd\n",
             join({{"Illegal move: e7e8"},
                   diagram({"____N___", "_______k", "________", "________", "________", "________",
                            "_______K", "_r______"})})},
        Case{"WrongPromotionLetterIsAnError",
             "setboard 8/4P2k/8/8/8/8/7K/8 w - - 0 1\nforce\ne7e8k\n",
             {"Illegal move: e7e8k"}},
        Case{"ResultConsumesTheComment", "new\nforce\nresult 1-0 {White wins on time} e2e4\nd\n",
             START},
        Case{"NoEngineMoveAfterAResult", "new\nresult 1/2-1/2 {agreed}\ne2e4\nd\n", AFTER_E4},
        Case{"MissingArgumentAtTheEnd",
             "sd\nlevel 40 5\nname\nsetboard 8/8/8/8\n",
             {"Error (missing argument): sd", "Error (missing argument): level",
              "Error (missing argument): name", "Error (missing argument): setboard"}},
        Case{
            "MalformedFenKeepsThePosition",
            "new\nforce\ne2e4\nsetboard 8/8/8/8/8/8/8/8 w - -\nsetboard nonsense w - -\nd\n",
            join({{"tellusererror Illegal position", "tellusererror Illegal position"}, AFTER_E4})},
        // The side not to move stands in check.
        Case{"IllegalFenKeepsThePosition", "new\nsetboard 4k3/8/8/8/8/8/8/4RK2 w - - 0 1\nd\n",
             join({{"tellusererror Illegal position"}, START})},
        Case{"MoveNumberTooLarge",
             "setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 9999\n",
             {"telluser Move number too large: cut to 366"}},
        Case{"RunsearchWithoutTheFile", "runsearch /nonexistent/x.epd\n", {"epd file not found!"}},
        // scid sends "ponder off" as one command, and protocol 1's "white" and "black".
        Case{"PonderOnAndOff",
             "ponder off\nponder on\nponder maybe\n",
             {"Error (ponder takes on or off): maybe"}},
        Case{"WhiteToMoveAndTheEnginePlaysBlack", "new\nforce\nwhite\ne2e4\n", {"move *"}},
        Case{"BlackToMoveAndTheEnginePlaysWhite", "new\nblack\ne7e5\n", {"move *"}},
        Case{"SideToMoveStaysOnceMovesArePlayed", "new\nforce\ne2e4\nblack\nwhite\nd\n",
             join({{"Error (the side to move cannot change now): white"}, AFTER_E4})}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    GameOver, Conversation,
    ::testing::Values(
        // The user's move mates the engine (Black): no search, the result line instead.
        Case{"UserMateOfTheEngine",
             "setboard 6k1/5ppp/8/8/8/8/8/R5K1 w - - 0 1\na1a8\n",
             {"1-0 {White mates}"}},
        Case{"EngineMatedAsWhite",
             "setboard 4k3/8/8/8/8/8/5PPP/3r2K1 w - - 0 1\ngo\n",
             {"0-1 {Black mates}"}},
        Case{"StalemateBeforeSearching",
             "setboard 7k/5Q2/8/8/8/8/8/K7 b - - 0 1\ngo\n",
             {"1/2-1/2 {Stalemate}"}},
        Case{"Repetition",
             "new\nforce\ng1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8\ngo\n",
             {"1/2-1/2 {Draw by repetition}"}},
        // The second occurrence is not enough.
        Case{"NoRepetitionOnTheSecondOccurrence",
             "new\nforce\ng1f3 g8f6 f3g1 f6g8\ngo\n",
             {"move *"}},
        Case{"FiftyMoves",
             "setboard 4k3/8/8/8/8/8/8/R3K3 w - - 99 80\nforce\na1a2\ngo\n",
             {"1/2-1/2 {Draw by fifty move rule}"}},
        Case{"InsufficientMaterial",
             "setboard 4k3/8/8/8/8/8/8/3NK3 w - - 0 1\ngo\n",
             {"1/2-1/2 {Draw by insufficent material}"}},
        Case{"TwoKnightsAreNotInsufficient",
             "setboard 4k3/8/8/8/8/8/8/2NNK3 b - - 0 1\ngo\n",
             {"move *"}},
        Case{"BishopAgainstKnightIsNotInsufficient",
             "setboard 3nk3/8/8/8/8/8/8/2B1K3 b - - 0 1\ngo\n",
             {"move *"}},
        Case{"APawnIsNeverInsufficient",
             "setboard 4k3/8/8/8/8/8/4P3/4K3 b - - 0 1\ngo\n",
             {"move *"}},
        // The engine's only move stalemates: the draw offer comes before the move line.
        Case{"EngineMoveStalemates",
             "setboard 6B1/8/8/8/4R3/k7/1p6/K7 w - - 0 1\ngo\n",
             {"offer draw", "move a1b1", "1/2-1/2 {Stalemate}"}},
        // The engine's only move takes the last black piece: a draw by material.
        Case{"EngineMoveLeavesTooLittleMaterial",
             "setboard 7N/8/8/8/8/8/r1k5/K7 w - - 0 1\ngo\n",
             {"offer draw", "move a1a2", "1/2-1/2 {Draw by insufficent material}"}},
        // The engine's only move is the hundredth half-move without a capture or pawn move.
        Case{"EngineMoveReachesFiftyMoves",
             "setboard 7r/8/8/8/8/8/2k5/K7 w - - 99 80\ngo\n",
             {"offer draw", "move a1a2", "1/2-1/2 {Draw by fifty move rule}"}},
        // A mate is claimed, and no draw is offered.
        Case{"EngineMates",
             "setboard 6k1/5ppp/8/8/8/8/5PPP/3R2K1 w - - 0 1\ngo\n",
             {"move d1d8", "1-0 {White mates}"}},
        Case{"NoMoveOnceTheGameIsOver",
             "setboard 4k3/8/8/8/8/8/8/3NK3 w - - 0 1\ngo\ngo\n",
             {"1/2-1/2 {Draw by insufficent material}"}}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// The engine's answers to "go", each awaited before the next line goes (with all input at
// once, the first search would read and run the rest); before_each[i] is sent before the
// i-th "go".
Lines answers_to_go(const std::string& setup, const std::vector<std::string>& before_each) {
    engine_session::Session e(transcript::QUICK_INI);
    e.send(setup);
    Lines answers;
    for (const std::string& before : before_each) {
        if (!before.empty()) e.send(before);
        e.send("go");
        answers.push_back(e.wait_for(
            [](const std::string& l) { return l.rfind("move ", 0) == 0 || l == "resign"; }));
    }
    return answers;
}

// The same move searched again and again: each "go" after the first takes it back first.
Lines answers_to_repeated_go(const std::string& setup, int times) {
    std::vector<std::string> before(static_cast<std::size_t>(times), "undo");
    if (times > 0) before[0] = "";
    return answers_to_go(setup, before);
}

// Three engine moves in a row scored below the threshold resign; the fourth is announced.
TEST(Resignation, ThirdLosingMoveResignsAndTheFourthIsPlayed) {
    const Lines lines = answers_to_repeated_go("setboard 4k3/8/8/8/8/8/8/QQ2K3 b - - 0 1", 4);
    EXPECT_TRUE(conversation_is({"move *", "move *", "resign", "move *"}, lines));
}

// The count is of moves in a row: a move not scored below the threshold (here, for one move,
// a threshold beyond every score) starts it again, so the third losing move after it resigns.
TEST(Resignation, AMoveAboveTheThresholdStartsTheCountAgain) {
    const Lines lines =
        answers_to_go("setboard 4k3/8/8/8/8/8/8/QQ2K3 b - - 0 1",
                      {"", "undo", "undo resign 30000", "undo resign 600", "undo", "undo"});
    EXPECT_TRUE(
        conversation_is({"move *", "move *", "move *", "move *", "move *", "resign"}, lines));
}

// A new game is judged by its own scores: moves made without a search (here the only legal
// move, three times) after a resigned game do not resign it.
TEST(Resignation, ANewGameDoesNotInheritTheLostScore) {
    const Lines lines = answers_to_go(
        "setboard 4k3/8/8/8/8/8/8/QQ2K3 b - - 0 1",
        {"", "undo", "undo", "setboard k7/8/8/8/7q/8/6P1/7K w - - 0 1", "undo", "undo"});
    EXPECT_TRUE(conversation_is(
        {"move *", "move *", "resign", "move h1g1", "move h1g1", "move h1g1"}, lines));
}

TEST(Resignation, AThresholdAboveTheLossNeverResigns) {
    const Lines lines =
        answers_to_repeated_go("resign 30000\nsetboard 4k3/8/8/8/8/8/8/QQ2K3 b - - 0 1", 4);
    EXPECT_TRUE(conversation_is({"move *", "move *", "move *", "move *"}, lines));
}

struct SettingCase {
    const char* input;
    const char* answer;
};

class Settings : public ::testing::TestWithParam<SettingCase> {};

TEST_P(Settings, PrintTheirFigures) {
    EXPECT_TRUE(conversation_is({GetParam().answer}, talk(GetParam().input)));
}

INSTANTIATE_TEST_SUITE_P(
    Figures, Settings,
    ::testing::Values(SettingCase{"ht 64\n", "ht 1048576 X 64 = 64MB"},
                      SettingCase{"ht 1\n", "ht 16384 X 64 = 1MB"},
                      SettingCase{"ht 0\n", "ht 0 X 64 = 0MB"},
                      SettingCase{"ht 48\n", "ht 1048576 X 64 = 64MB"},
                      SettingCase{"ht -1\n", "Error (out of range): ht -1"},
                      SettingCase{"eht 8\n", "eht 524288 X 16 = 8MB"},
                      SettingCase{"pht 4\n", "pht 174762 X 24 = 3MB"},
                      SettingCase{"pht 1\n", "pht 43690 X 24 = 0MB"},
                      SettingCase{"ht 2048\n", "Error (out of range): ht 2048"},
                      SettingCase{"eht -1\n", "Error (out of range): eht -1"}));

TEST(Settings, SilentSwitchesSayNothing) {
    EXPECT_TRUE(
        conversation_is({}, talk("resign 700\npvstyle 1\negbb_path /tmp/x/\negbb_cache_size 8\n"
                                 "egbb_load_type 3\nbook off\nbook\nbook on\nlog off\n")));
}

TEST(Help, SixtySixEntriesWithTheTwoLongOnesFollowedByAnEmptyLine) {
    const Lines lines = talk("help\n");
    // Entry 5 spans 7 lines with its empty one, entry 11 spans 6.
    ASSERT_EQ(lines.size(), 66u + 6u + 5u);
    EXPECT_EQ(lines.front(), ". -- Send a search status update while analyzing.");
    EXPECT_EQ(lines.back(), "xboard -- Request xboard mode (the default).");
    EXPECT_EQ(lines[4], "build <pgn> <book> <size> <half_plies> <color>");
    EXPECT_EQ(lines[8], "");
    EXPECT_EQ(lines[10], "");
    EXPECT_EQ(lines[11], "book <on/off> -- Turns book usage on/off.");
}

TEST(Help, IsNotCopiedToTheLog) {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", "log on\n");
    (void)dir.run("help\nname Zed\n");
    const std::string log = dir.read("log/log000.txt");
    EXPECT_NE(log.find("Hello Zed!"), std::string::npos);
    EXPECT_EQ(log.find("Produce this listing"), std::string::npos);
}

// An analysis that ended by itself (the depth limit) leaves analysis mode on; the next
// position change starts a new analysis instead of ending the program.
TEST(Analysis, APositionChangeAfterTheAnalysisEndedDoesNotEndTheProgram) {
    EXPECT_TRUE(conversation_is({"Hello after!", "Hello again!", "Bye Bye"},
                                talk("analyze\ne2e4\nname after\nexit\ne7e5\nname again\nquit\n")));
}

TEST(ConfigFile, IsOneCommandListAndEndsAtQuit) {
    const std::string ini = "ht\n64\n# ht 1\n/ ht 2\n\nht\n1\nquit\nht 0\n";
    EXPECT_TRUE(conversation_is({"ht 1048576 X 64 = 64MB", "ht 16384 X 64 = 1MB", "Bye Bye"},
                                talk("name input\n", ini)));
}

// A number sign or slash inside a line is part of a word.
TEST(ConfigFile, CommandsNeedNotEndTheirLine) {
    EXPECT_TRUE(
        conversation_is({"ht 16384 X 64 = 1MB", "Error (unknown command): x#y", "Hello b#o/b!"},
                        talk("", "ht\n1 x#y name b#o/b\n")));
}

// The line buffer cannot hold such a FEN; the configuration file can.
TEST(Setboard, OverlongFenIsRefused) {
    const std::string fen = std::string(200, '8') + " " + std::string(60, 'w') + " - -";
    EXPECT_TRUE(conversation_is(join({{"tellusererror Illegal position"}, START}),
                                talk("d\n", "setboard " + fen + "\n")));
}

TEST(Mirror, FlipsTheBoardAndCutsTheHistory) {
    const Lines lines = talk("new\nforce\ne2e4\nmirror\nundo\nd\nhistory\n");
    EXPECT_TRUE(conversation_is(diagram({"rnbqkbnr", "pppp_ppp", "________", "____p___", "________",
                                         "________", "PPPPPPPP", "RNBQKBNR"}),
                                lines));
}

TEST(History, ListsTheMovesOfTheGame) {
    const Lines lines = talk("new\nforce\ne2e4\ne7e5\nhistory\n");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(conversation_is({"0. e2 e4 P _ _ ep = 0 cst=0 cst=15 ep=a1 fif=0 chk=0 hkey 0x*",
                                 "1. e7 e5 p _ _ ep = 0 cst=0 cst=15 ep=e3 fif=0 chk=0 hkey 0x*"},
                                lines));
}

TEST(Moves, TwentyInTheStartPosition) {
    const Lines lines = talk("new\nmoves\n");
    ASSERT_EQ(lines.size(), 20u);
    EXPECT_EQ(lines.front(), "g1 h3 N _ _ ep = 0 cst=0");
}

// A long game fills the history; further moves are refused instead of overrunning it.
TEST(HistoryCapacity, MovesBeyondTheLastRecordAreRefused) {
    std::string input = "setboard 4k3/8/8/8/8/8/8/4K1N1 w - - 0 364\nforce\n";
    const char* cycle[] = {"g1f3", "e8d8", "f3g1", "d8e8"};
    int made = 0;
    for (; made < 202; ++made) input += std::string(cycle[made % 4]) + "\n";
    // Refused at the last record; after an undo the taken-back move fits again.
    input += std::string(cycle[made % 4]) + "\nundo\n" + cycle[(made - 1) % 4] + "\n";
    const Lines lines = talk(input);
    EXPECT_TRUE(conversation_is(
        {"Illegal move (game history full): " + std::string(cycle[made % 4])}, lines));
}

}  // namespace
