// The game record "result" writes to the log: the set-up FEN and the moves since, numbered.
#include <string>

#include "support/engine_run.h"

namespace {

struct RecordCase {
    const char* name;
    const char* input;
    const char* record;  // expected in the log, from the FEN header on
};

void PrintTo(const RecordCase& c, std::ostream* os) {
    *os << c.name;
}

std::string log_after(const std::string& input, const std::string& ini = "log on\n") {
    engine_run::EngineDir dir;
    dir.write("tavorin.ini", ini);
    (void)dir.run(input);
    return dir.read("log/log000.txt");
}

class GameRecord : public ::testing::TestWithParam<RecordCase> {};

TEST_P(GameRecord, ListsTheMovesSinceTheSetUp) {
    const std::string log = log_after(GetParam().input);
    EXPECT_NE(log.find(GetParam().record), std::string::npos) << log;
}

#define START_FEN_HEADER "\n[FEN \"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1\"]\n"

INSTANTIATE_TEST_SUITE_P(
    Cases, GameRecord,
    ::testing::Values(
        RecordCase{"FromTheStart", "new\nforce\ne2e4\ne7e5\ng1f3\nresult 1-0 {White wins}\n",
                   START_FEN_HEADER "\n1.e2e4 e7e5 2.g1f3 \n\n"},
        RecordCase{"NoMoveYet", "new\nresult *\n", START_FEN_HEADER "\n\n"},
        // A new line before half-move 0 and before half-move 16 (White's ninth move).
        RecordCase{"SeventeenHalfMoves",
                   "new\nforce\ng1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8 b1c3 b8c6 c3b1 c6b8 "
                   "b1c3 b8c6 c3b1 c6b8 e2e4\nresult *\n",
                   START_FEN_HEADER
                   "\n1.g1f3 g8f6 2.f3g1 f6g8 3.g1f3 g8f6 4.f3g1 f6g8 5.b1c3 b8c6 6.c3b1 c6b8 "
                   "7.b1c3 b8c6 8.c3b1 c6b8 \n9.e2e4 \n\n"},
        // Black to move at move 1: "1..." marks the first move, White's reply is move 2.
        RecordCase{"BlackToMoveFirst",
                   "setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\nforce\n"
                   "d7d5\nc2c4\nresult *\n",
                   "[FEN \"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1 \"]\n"
                   "\n1... d7d5 2.c2c4 \n\n"},
        // Set up in mid-game: only the moves made since, numbered from the FEN's move number.
        RecordCase{"WhiteToMoveAtMoveTwenty",
                   "setboard 4k3/8/8/8/8/8/8/4K1N1 w - - 3 20\nforce\ng1f3 e8d8 f3g5\nresult *\n",
                   "[FEN \"4k3/8/8/8/8/8/8/4K1N1 w - - 3 20 \"]\n\n20.g1f3 e8d8 21.f3g5 \n\n"},
        RecordCase{"BlackToMoveAtMoveTwenty",
                   "setboard 4k3/8/8/8/8/8/8/4K1N1 b - - 3 20\nforce\ne8d8 g1f3\nresult *\n",
                   "[FEN \"4k3/8/8/8/8/8/8/4K1N1 b - - 3 20 \"]\n\n20... e8d8 21.g1f3 \n\n"},
        // Moves taken back are not part of the game.
        RecordCase{"AfterUndo", "new\nforce\ne2e4 e7e5 undo\nresult *\n",
                   START_FEN_HEADER "\n1.e2e4 \n\n"}),
    [](const ::testing::TestParamInfo<RecordCase>& info) { return std::string(info.param.name); });

TEST(GameRecordWithoutLog, WritesNothing) {
    const std::string log = log_after("new\nforce\ne2e4\nresult 1-0\n", "");
    EXPECT_EQ(log.find("[FEN"), std::string::npos) << log;
}

}  // namespace
