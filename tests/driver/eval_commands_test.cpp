// The evaluation's commands: table sizes directly, "score" and "runeval" through the binary.
#include "driver/eval_commands.h"

#include <random>
#include <string>
#include <vector>

#include "eval/eval_fixture.h"
#include "support/engine_run.h"

namespace {

using engine_run::EngineDir;

// Runs one command in this process and returns what it printed. GoogleTest allows one capture of
// stdout at a time, so calls must not be nested.
std::string captured(void (*command)(int), int megabytes) {
    ::testing::internal::CaptureStdout();
    command(megabytes);
    return ::testing::internal::GetCapturedStdout();
}

// The evaluation and pawn tables are global, so each test starts from fresh ones and must not
// leave its own sizes behind.
class TableSizeCommands : public ::testing::Test {
   protected:
    void SetUp() override { eval_test::fresh_tables(); }
    // Back to the default sizes for the other tests.
    void TearDown() override {
        // The resize functions take a number of entries, unlike the commands, which take
        // megabytes.
        ASSERT_TRUE(resize_eval_tables(256));
        ASSERT_TRUE(resize_pawn_tables(256));
    }
};

TEST_F(TableSizeCommands, EvalHashSizes) {
    // 1 MB is 1048576 bytes, and at 16 bytes an entry that makes 65536 entries. The mask is one
    // less, 65535.
    EXPECT_EQ(captured(command_eht, 1), "eht 65536 X 16 = 1MB\n");
    EXPECT_EQ(eval_hash_mask, 65535u);
    EXPECT_EQ(captured(command_eht, 8), "eht 524288 X 16 = 8MB\n");
    EXPECT_EQ(eval_hash_mask, 524287u);
    // A size of 0 is answered as an empty table, yet the 8 MB table from before stays in use.
    EXPECT_EQ(captured(command_eht, 0), "eht 0 X 16 = 0MB\n");
    EXPECT_EQ(eval_hash_mask, 524287u);  // kept
    EXPECT_EQ(captured(command_eht, -1), "Error (out of range): eht -1\n");
    EXPECT_EQ(captured(command_eht, 2049), "Error (out of range): eht 2049\n");
    EXPECT_EQ(eval_hash_mask, 524287u);
}

TEST_F(TableSizeCommands, PawnHashSizesNeedNotBePowersOfTwo) {
    // 4194304 / 24 gives 174762 whole entries. They fill 4194288 bytes, just short of 4 MB, and
    // the answer rounds down to 3MB; in the same way 1 MB shows as 0MB.
    EXPECT_EQ(captured(command_pht, 4), "pht 174762 X 24 = 3MB\n");
    // Here the "mask" is simply the last index. With a size that is no power of two it cannot be
    // used as a bit mask.
    EXPECT_EQ(pawn_hash_mask, 174761u);
    EXPECT_EQ(captured(command_pht, 1), "pht 43690 X 24 = 0MB\n");
    EXPECT_EQ(pawn_hash_mask, 43689u);
    EXPECT_EQ(captured(command_pht, 0), "pht 0 X 24 = 0MB\n");
    EXPECT_EQ(pawn_hash_mask, 43689u);
}

TEST_F(TableSizeCommands, PawnKeysReachEveryEntryOfAnOddSizedTable) {
    // An AND with 43689, which has eight bits set, could reach just 256 of 43690 entries. The
    // index therefore has to be spread over the table in another way.
    for (std::uint32_t entries : {43690u, 174762u, 256u}) {
        ASSERT_TRUE(resize_pawn_tables(entries));
        std::vector<bool> hit(entries, false);
        std::uint32_t distinct = 0;
        // The seed is the table size, so the keys are the same on each run.
        std::mt19937_64 keys(entries);
        // With 30 keys per entry, the chance that a given entry is missed is about e to the minus
        // 30, so a full count can be expected.
        for (std::uint32_t i = 0; i < 30 * entries; ++i) {
            const std::uint32_t index = pawn_hash_index(keys());
            ASSERT_LT(index, entries);
            if (!hit[index]) hit[index] = true, ++distinct;
        }
        EXPECT_EQ(distinct, entries);
        EXPECT_EQ(pawn_hash_index(0), 0u);
        // The smallest and the largest key land on the first and the last entry, with no index
        // past the end.
        EXPECT_EQ(pawn_hash_index(~std::uint64_t{0}), entries - 1);
    }
}

TEST(ScoreCommand, PrintsTheFullEvaluation) {
    EngineDir dir;
    const auto r = dir.run(
        "score\nsetboard 8/8/8/4k3/8/8/8/KNN5 w - - 0 1\nscore\n"
        "setboard 4k3/8/8/8/8/8/8/R3K3 b - - 0 1\nscore\nquit\n");
    const auto lines = r.lines();
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[3], "score = 0");  // the start position, White to move
    EXPECT_EQ(lines[4], "score = 0");  // two knights cannot win
    // White is a rook up but Black is to move, and the score is negative: it is given from the
    // side to move.
    EXPECT_EQ(lines[5].rfind("score = -", 0), 0u) << lines[5];
}

TEST(RunevalCommand, TranscriptOverAnEpdFile) {
    EngineDir dir;
    dir.write("test.epd",
              "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - bm e4;\n"
              "8/8/8/4k3/8/8/8/KNN5 w - -\n"
              "too short\n"
              "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9\r\n"
              "7k/8/8/8/P7/8/8/4K3 b - -");  // no line end
    const auto r = dir.run("runeval test.epd\nd\nruneval missing.epd\nquit\n");
    const auto lines = r.lines();
    ASSERT_GE(lines.size(), 9u);
    EXPECT_EQ(lines[3], "******************************************");
    // The number counts positions, not lines: the short third line takes none, so the fourth line
    // is answered as *3*.
    EXPECT_EQ(lines[4], "*1* 0");
    EXPECT_EQ(lines[5], "*2* 0");
    EXPECT_EQ(lines[6], "Error (fewer than four words, skipped): line 3");
    EXPECT_EQ(lines[7].rfind("*3* ", 0), 0u) << lines[7];
    EXPECT_EQ(lines[8].rfind("*4* ", 0), 0u) << lines[8];
    EXPECT_EQ(r.out.find("WRONG RESULT"), std::string::npos);
    // The game is back at the start position afterwards.
    EXPECT_NE(r.out.find("\trnbqkbnr\n\tpppppppp\n"), std::string::npos);
    EXPECT_NE(r.out.find("epd file not found!\n"), std::string::npos);
}

TEST(RunevalCommand, OverlongAndIllegalLines) {
    EngineDir dir;
    const std::string comment(400, 'x');
    // The tail of this line has enough words to pass for a position, so reading the line in pieces
    // would give it an answer of its own.
    dir.write("odd.epd", "8/8/8/4k3/8/8/8/KNN5 w - - c0 " + comment +
                             " 1 2 3 4\n"
                             "8/8/8/8/8/8/8/8 w - - no kings\n"
                             "8/8/8/4k3/8/8/8/KNN5 b - -\n");
    const auto r = dir.run("runeval odd.epd\nquit\n");
    const auto lines = r.lines();
    ASSERT_GE(lines.size(), 7u);
    EXPECT_EQ(lines[4], "*1* 0");  // the rest of the long line is no line of its own
    // The message repeats the four position fields and leaves out the rest. Unlike a line with too
    // few words, an illegal position uses up its number, so the next one is *3*.
    EXPECT_EQ(lines[5], "Error (illegal position, skipped): line 2: 8/8/8/8/8/8/8/8 w - - ");
    EXPECT_EQ(lines[6], "*3* 0");
}

TEST(RunevalCommand, ColumnHeaderWithPvStyleOne) {
    EngineDir dir;
    dir.write("one.epd", "8/8/8/4k3/8/8/8/KNN5 w - -\n");
    const auto r = dir.run("pvstyle 1\nruneval one.epd\nquit\n");
    // The header has to stand directly before the first result, so it is matched together with it
    // as one string.
    EXPECT_NE(r.out.find("\n\t\tNodes     Time      NPS      splits     bad\n"
                         "\t\t=====     ====      ===      ======     ===\n*1* 0\n"),
              std::string::npos)
        << r.out;
}

}  // namespace
