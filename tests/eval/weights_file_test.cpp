// The weights record, its names and its file: every weight named once, a file written and read
// back evaluating alike, and bad files refused with their line while the weights stay.
#include "eval/weights_file.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "eval/classic_weights.h"
#include "eval/modern_weights.h"
#include "eval/weight_table.h"
#include "eval_fixture.h"
#include "weight_sets.h"

namespace {

using eval_test::eval_fen;

// The shared inputs: openings, middlegames, pawn, bishop, rook and queen endings, with either side
// to move. Tests that compare scores only notice a weight whose term counts in one of these
// positions, so they also compare the records themselves.
const char* const positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NPP2/P1N1B3/1PP1B1PP/R2Q1R1K w - - 0 15",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/5pk1/6p1/8/3B4/6P1/5PKP/2b5 b - - 0 40",
    "8/8/4k3/8/2P5/8/1K6/8 b - - 0 50",
    "r5k1/1R3ppp/8/8/P7/8/5PPP/6K1 w - - 0 30",
    "3q2k1/5ppp/8/3Q4/8/8/5PPP/6K1 b - - 0 35",
    "6k1/8/8/8/8/8/8/R5K1 w - - 0 1",
};

// Scores the positions in array order under whichever weights are in force at the call, so two
// results can be compared as whole vectors.
std::vector<int> evaluations() {
    eval_test::fresh_tables();
    std::vector<int> scores;
    for (const char* fen : positions) scores.push_back(eval_fen(fen));
    return scores;
}

// Comparing bytes is exact only while the record is plain ints without padding; the cell count in
// NamesEveryWeightOnce would show a padding int as a number without a name.
bool same_weights(const EvalWeights& a, const EvalWeights& b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The tuner's parts blend to the full evaluation, with the classic and with other weights.
TEST(EvalParts, BlendToTheFullEvaluation) {
    for (const EvalWeights& w : {CLASSIC_WEIGHTS, eval_test::scrambled_weights(5)}) {
        // Made anew for each set, so the classic weights are back before the next round and after
        // the test.
        eval_test::WeightsInForce in_force(w);
        for (const char* fen : positions) {
            eval_test::fresh_tables();
            Searcher& s = eval_test::setup(fen);
            const int full = evaluate(s, EvalMode::full);
            // Renewed between the two evaluations, so that the parts are not worked out from what
            // the full evaluation left behind.
            eval_test::fresh_tables();
            // evaluate() scores for the side to move, the blended parts for White. With Black to
            // move, a full score of 35 must therefore blend to -35.
            EXPECT_EQ(blend_parts(evaluate_parts(s)), s.player == WHITE ? full : -full) << fen;
        }
    }
}

// The names cover the record: every number of it exactly once, under names of its own.
TEST(WeightTable, NamesEveryWeightOnce) {
    // The values do not matter here, only the addresses of the cells, which are what the set
    // collects.
    EvalWeights w{};
    std::set<const int*> cells;
    std::set<std::string> names;
    for (const WeightEntry& e : weight_entries(w)) {
        EXPECT_TRUE(names.insert(e.name).second) << e.name;
        // Must stop the test on failure, since the next line divides by the row length.
        ASSERT_GT(e.row, 0) << e.name;
        EXPECT_EQ(e.count % e.row, 0) << e.name;
        // An insertion fails when two entries overlap on the same int, even if their names differ.
        for (int i = 0; i < e.count; ++i) EXPECT_TRUE(cells.insert(e.values + i).second) << e.name;
    }
    // No cell was entered twice, so reaching the record's size in ints means that none was left
    // out.
    EXPECT_EQ(cells.size(), sizeof(EvalWeights) / sizeof(int));
}

TEST(WeightsFile, ReadBackGivesTheSameEvaluation) {
    const EvalWeights scrambled = eval_test::scrambled_weights(7);
    std::vector<int> direct;
    {
        eval_test::WeightsInForce in_force(scrambled);
        direct = evaluations();
    }
    // The scope above has closed, so this second run uses the classic weights. If both runs
    // agreed, the final comparison would prove nothing.
    EXPECT_NE(direct, evaluations()) << "the scrambled weights must change some evaluation";

    EvalWeights read = CLASSIC_WEIGHTS;
    WeightsFileError err;
    ASSERT_TRUE(parse_weights(weights_text(scrambled), read, err)) << err.line << ": " << err.what;
    EXPECT_TRUE(same_weights(read, scrambled));
    eval_test::WeightsInForce in_force(read);
    EXPECT_EQ(evaluations(), direct);
}

TEST(WeightsFile, TheClassicTextReadsAsTheClassicWeights) {
    // Starts from other values, so that a weight the reader failed to store is not classic
    // already.
    EvalWeights read = eval_test::scrambled_weights(3);
    WeightsFileError err;
    ASSERT_TRUE(parse_weights(weights_text(CLASSIC_WEIGHTS), read, err)) << err.what;
    EXPECT_TRUE(same_weights(read, CLASSIC_WEIGHTS));
}

// The build turns the repository's file into the built-in weights of the modern rules.
TEST(WeightsFile, TheBuiltInModernWeightsAreThoseOfTheirFile) {
    EvalWeights read = CLASSIC_WEIGHTS;
    WeightsFileError err;
    const std::string file = std::string(TAVORIN_SOURCE_DIR) + "/weights/modern.weights";
    ASSERT_TRUE(read_weights_file(file.c_str(), read, err)) << err.line << ": " << err.what;
    EXPECT_TRUE(same_weights(modern_weights(), read));
    // Rules out a match that holds only because the file repeats the classic weights.
    EXPECT_FALSE(same_weights(modern_weights(), CLASSIC_WEIGHTS));
}

// Comments, blank lines and any spacing are allowed, inside a table as well.
TEST(WeightsFile, CommentsAndSpacingAreFree) {
    std::string text = weights_text(CLASSIC_WEIGHTS);
    // The position just after the table's name line, so the blank line, comment and tab go in
    // before its first row.
    const std::size_t row = text.find("king_mid\n") + std::strlen("king_mid\n");
    text.insert(row, "\n   # the king's own rows\n\t");
    // 16 is the length of "queen_value 1000". The search runs after the insertion, so its position
    // allows for the added text.
    text.replace(text.find("queen_value 1000"), 16, "  queen_value\t 1000   # a queen");
    EvalWeights read{};
    WeightsFileError err;
    ASSERT_TRUE(parse_weights(text, read, err)) << err.line << ": " << err.what;
    EXPECT_TRUE(same_weights(read, CLASSIC_WEIGHTS));
}

// The classic text with one line changed: the line that is wrong, and what is said of it.
struct BadFile {
    const char* what;
    const char* line;         // replaced (first occurrence), or "" to append
    const char* replacement;  // "" removes the line
    int bad_line;             // 0: the last line of the file
    const char* message;      // the start of the error text
};

const BadFile bad_files[] = {
    {"unknown name", "pawn_value 100", "pawn_worth 100", 8, "unknown name: pawn_worth"},
    {"missing name", "pawn_value 100", "", 0, "end of file, and no value for pawn_value"},
    {"not a number", "pawn_value 100", "pawn_value 1OO", 8, "not a whole number"},
    {"a fraction", "pawn_value 100", "pawn_value 100.5", 8, "not a whole number"},
    {"beyond the limit", "pawn_value 100", "pawn_value 10001", 8, "not a whole number"},
    {"two numbers", "pawn_value 100", "pawn_value 100 5", 8, "pawn_value takes one number"},
    {"no number", "pawn_value 100", "pawn_value", 8, "pawn_value takes one number"},
    {"given twice", "pawn_value 100", "pawn_value 100\npawn_value 100", 9, "given twice"},
    {"short row", "  -70  -80  -80  -80  -80  -80  -80  -70", "-70 -80 -80", 13,
     "a row of 3 numbers; king_mid has rows of 8"},
    {"long row", "  -70  -80  -80  -80  -80  -80  -80  -70", "-70 -80 -80 -80 -80 -80 -80 -70 0",
     13, "a row of 9 numbers"},
    {"letter in a row", "  -70  -80  -80  -80  -80  -80  -80  -70",
     "  -70  -80  -80  x  -80  -80  -80  -70", 13, "not a whole number from -10000 to 10000: x"},
    {"table cut short", "  -70  -80  -80  -80  -80  -80  -80  -70\n", "", 17,
     "king_mid ends after 7 of its 8 rows"},
    {"numbers beside a table's name", "king_mid\n", "king_mid 1\n", 9, "king_mid is a table"},
};

std::string with_change(const BadFile& b) {
    std::string text = weights_text(CLASSIC_WEIGHTS);
    const std::size_t at = text.find(b.line);
    // Not an ASSERT, which can only be used in a function returning void.
    EXPECT_NE(at, std::string::npos) << b.what;
    std::string line = b.line;
    // Removing a line takes its newline too; otherwise a blank line would stay and the lines after
    // it would keep their numbers.
    if (line.back() != '\n' && text[at + line.size()] == '\n' && b.replacement[0] == '\0')
        line += '\n';
    text.replace(at, line.size(), b.replacement);
    return text;
}

// Counts newlines, which gives the last line's number when the text ends with one: "a\nb\n" gives
// 2.
int last_line(const std::string& text) {
    return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

TEST(WeightsFile, BadFilesAreRefusedWithTheirLine) {
    // Differs from the classic values in the text, so that anything stored before the bad line was
    // met would show in out.
    const EvalWeights before = eval_test::scrambled_weights(11);
    for (const BadFile& b : bad_files) {
        const std::string text = with_change(b);
        EvalWeights out = before;
        WeightsFileError err;
        EXPECT_FALSE(parse_weights(text, out, err)) << b.what;
        EXPECT_EQ(err.line, b.bad_line == 0 ? last_line(text) : b.bad_line) << b.what;
        // rfind from position 0 can match only at the start, so this checks a prefix; the rest of
        // the message is free.
        EXPECT_EQ(err.what.rfind(b.message, 0), 0u) << b.what << ": " << err.what;
        EXPECT_TRUE(same_weights(out, before)) << b.what;
    }
}

TEST(WeightsFile, UnreadableAndSpecialFilesAreRefused) {
    // The process id keeps test programs running in parallel out of each other's directory.
    const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                      ("tavorin_weights_files_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    struct Case {
        std::string path;
        const char* message;
    };
    // One path that does not exist, and two that exist but are a directory and a device.
    const Case cases[] = {
        {(dir / "absent.weights").string(), "cannot be read"},
        {dir.string(), "not a regular file"},
        {"/dev/null", "not a regular file"},
    };
    for (const Case& c : cases) {
        EvalWeights out = CLASSIC_WEIGHTS;
        WeightsFileError err;
        EXPECT_FALSE(read_weights_file(c.path.c_str(), out, err)) << c.path;
        EXPECT_EQ(err.line, 0) << c.path;
        EXPECT_EQ(err.what, c.message) << c.path;
    }
    // Writing refuses the device as reading does; the regular file below shows that the same call
    // otherwise succeeds.
    EXPECT_FALSE(write_weights_file("/dev/null", CLASSIC_WEIGHTS));
    const std::string file = (dir / "written.weights").string();
    ASSERT_TRUE(write_weights_file(file.c_str(), CLASSIC_WEIGHTS));
    EvalWeights read{};
    WeightsFileError err;
    EXPECT_TRUE(read_weights_file(file.c_str(), read, err)) << err.what;
    EXPECT_TRUE(same_weights(read, CLASSIC_WEIGHTS));
    std::filesystem::remove_all(dir);
}

}  // namespace
