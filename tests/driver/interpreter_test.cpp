// The interpreter run in-process, where its effect on the clock and the game state is visible.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bitbases/bitbase_loader.h"
#include "board/fen.h"
#include "board/notation.h"
#include "control/chess_clock.h"
#include "control/game.h"
#include "control/game_search.h"
#include "control/search_control.h"
#include "control/search_requests.h"
#include "control/search_settings.h"
#include "driver/commands.h"
#include "driver/driver_state.h"
#include "driver/engine_turn.h"
#include "driver/settings_commands.h"
#include "driver/tokenize.h"
#include "driver/weights_commands.h"
#include "eval/classic_weights.h"
#include "eval/eval_hash.h"
#include "eval/modern_weights.h"
#include "eval/pawn_hash.h"
#include "eval/weights.h"
#include "eval/weights_file.h"
#include "parallel/processor.h"
#include "search/transposition.h"
#include "support/board_fixture.h"
#include "support/transcript.h"

namespace {

// Runs one text as a word list; the answers are captured and returned.
std::string run(const std::string& text, bool* result = nullptr) {
    // Both arrays are static, so a call to run from within another would overwrite the words still
    // being executed.
    static char buffer[COMMAND_LINE_SIZE];
    static char* tokens[MAX_TOKENS];
    // strncpy writes no terminator when the text is too long, but the last byte is outside its
    // reach and static storage starts as zero. For a shorter text it fills the rest with zeros, so
    // nothing of the previous call is left.
    std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
    tokenize(buffer, tokens);
    ::testing::internal::CaptureStdout();
    // False means that the list was broken off, as by quit, and the words after that point were
    // not run.
    const bool r = execute_commands(tokens);
    if (result != nullptr) *result = r;
    return ::testing::internal::GetCapturedStdout();
}

// The interpreter works on globals, which outlive a test. SetUp brings the clock, the analysis
// mode and the search nesting to a known state first, because commands act differently during a
// search, and then starts a new game.
class Interpreter : public ::testing::Test {
   protected:
    void SetUp() override {
        chess_clock = ChessClock{};
        search_requests.analysis_mode = false;
        search_control.search_nesting = 0;
        (void)run("new");
    }
};

// One command list with the answer it prints and the clock it must leave. Times are in
// milliseconds, and moves is the number of moves per time control.
struct ClockCase {
    const char* commands;
    const char* answer;
    std::int32_t fixed_time, max_depth, engine_time, opponent_time, increment, moves;
};

// Interpreter already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second Test base.
class ClockCommands : public Interpreter, public ::testing::WithParamInterface<ClockCase> {};

// All six fields are checked in each case, so a command that also changes a field it should leave
// alone fails here.
TEST_P(ClockCommands, SetTheTimeControl) {
    const ClockCase& c = GetParam();
    EXPECT_EQ(run(c.commands), c.answer);
    EXPECT_EQ(chess_clock.fixed_time, c.fixed_time);
    EXPECT_EQ(chess_clock.max_depth, c.max_depth);
    EXPECT_EQ(chess_clock.engine_time, c.engine_time);
    EXPECT_EQ(chess_clock.opponent_time, c.opponent_time);
    EXPECT_EQ(chess_clock.increment, c.increment);
    EXPECT_EQ(chess_clock.moves_per_control, c.moves);
}

// Fields a command does not touch keep the defaults: 60000 ms for each side, no increment and 30
// moves. Units differ by command: level takes minutes or minutes:seconds, so 2:30 is 150 s or
// 150000 ms, st takes seconds, and time and otim take hundredths, so 12345 becomes 123450 ms. An
// increment of 0.0005 s is half a millisecond and comes out as 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClockCommands,
    ::testing::Values(
        ClockCase{"level 40 5 0", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, 300000, 300000, 0, 40},
        ClockCase{"level 0 2:30 1", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, 150000, 150000, 1000, 0},
        ClockCase{"level 0 0:45 2.5", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, 45000, 45000, 2500, 0},
        // xboard sends a tenth of a second as 0.1; whole seconds read as before.
        ClockCase{"level 0 1 0.1", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, 60000, 60000, 100, 0},
        ClockCase{"level 0 1 4.35", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, 60000, 60000, 4350, 0},
        ClockCase{"level 0 0:00 0.0005", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, 0, 0, 1, 0},
        // The later of st and sd wins: each restores the other's no-limit marker.
        ClockCase{"st 10 sd 8", "", NO_FIXED_TIME, 8, 60000, 60000, 0, 30},
        ClockCase{"sd 8 st 10", "", 10000, NO_DEPTH_LIMIT, 60000, 60000, 0, 30},
        ClockCase{"sd 6 level 40 5 0", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, 300000, 300000, 0, 40},
        ClockCase{"time 12345 otim 678", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, 123450, 6780, 0, 30},
        // A fallen flag, with the game going on.
        ClockCase{"time -100 otim -5", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, -1000, -50, 0, 30},
        // A depth beyond the deepest search is no limit.
        ClockCase{"sd 500", "", NO_FIXED_TIME, NO_DEPTH_LIMIT, 60000, 60000, 0, 30},
        ClockCase{"st 16777", "", 16777000, NO_DEPTH_LIMIT, 60000, 60000, 0, 30},
        // A missing argument changes nothing.
        ClockCase{"sd 5 level 40 5", "Error (missing argument): level\n", NO_FIXED_TIME, 5, 60000,
                  60000, 0, 30}));

TEST_F(Interpreter, ForceGoAndNewSetTheEngineSide) {
    (void)run("force");
    // 2 stands for neither side, as force makes the engine play no colour. After new it is 1, for
    // Black.
    EXPECT_EQ(driver_state.engine_side, 2);
    (void)run("new");
    EXPECT_EQ(driver_state.engine_side, 1);
}

TEST_F(Interpreter, QuitStopsTheListAndTheRestIsNotRun) {
    // The flag starts as true, so the false checked below must come from the call.
    bool result = true;
    EXPECT_EQ(run("ht 0 quit ht 1", &result), "ht 0 X 64 = 0MB\nBye Bye\n");
    EXPECT_FALSE(result);
    // quit sets this global flag and SetUp does not clear it, so it is cleared here for the tests
    // that follow.
    search_requests.quit_requested = false;
}

TEST_F(Interpreter, ResultSetsTheGameResult) {
    (void)run("result 0-1 {Black wins}");
    // The result is held as a number: 2 for a win by Black and 0 for a game without a result.
    EXPECT_EQ(driver_state.game_result, 2);
    (void)run("result * {unfinished}");
    EXPECT_EQ(driver_state.game_result, 0);
}

// Inside a running search a position change in analysis mode stops that search.
TEST_F(Interpreter, APositionChangeStopsARunningAnalysisSearch) {
    search_control.search_nesting = 1;  // as if run from the input poll of a search
    (void)run("analyze");
    EXPECT_TRUE(search_requests.analysis_mode);
    bool result = true;
    // The move is taken without an answer and the list ends there: had name run, the output would
    // hold "Hello dropped!".
    EXPECT_EQ(run("e2e4 name dropped", &result), "");
    EXPECT_FALSE(result);
    (void)run("exit");
    // exit still ran as if inside the search; from here on no search is pretended.
    search_control.search_nesting = 0;
}

// A move found for a position the game has left (an undo arrived during the search) is
// dropped instead of being made on the wrong board.
TEST_F(Interpreter, AMoveForAPositionTheGameHasLeftIsDropped) {
    (void)run("force e2e4 e7e5");
    // The position a search would have started from, kept to be compared with the game when the
    // move arrives.
    const GamePosition searched = current_game_position();
    Move m = parse_coord_move("g1f3");
    // g1f3 is legal both here and at the start, with White to move each time. Neither legality nor
    // the side to move can tell the two positions apart, so the refusal below must come from
    // comparing them.
    ASSERT_TRUE(match_move(game_searcher, m));
    (void)run("remove");  // takes both moves back; the side to move is the same
    driver_state.engine_side = WHITE;
    ::testing::internal::CaptureStdout();
    EXPECT_FALSE(play_engine_move(m, searched));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "");
    // Nothing was played: the count of half-moves is still that of the start position.
    EXPECT_EQ(game_searcher.hply, 0);
    ::testing::internal::CaptureStdout();
    // The same move goes through once the position matches, which shows that the old position was
    // the reason for the refusal.
    EXPECT_TRUE(play_engine_move(m, current_game_position()));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), "move g1f3\n");
}

TEST_F(Interpreter, TheEngineRefusesToMoveWhenTheHistoryIsFull) {
    ASSERT_EQ(set_position(game_searcher, "4k3/8/8/8/8/8/8/4K2R w - - 0 1"), SetupResult::ok);
    // The counter is set to its limit directly instead of playing that many moves. history_start
    // moves with it, so that it does not lie behind by a whole game.
    game_searcher.hply = MAX_GAME_HPLY;
    driver_state.history_start = MAX_GAME_HPLY;
    EXPECT_EQ(run("go"), "Error (game history full): no room for another move\n");
    EXPECT_EQ(game_searcher.hply, MAX_GAME_HPLY);
    (void)run("new");
}

}  // namespace

namespace {

// The value each numeric setting holds, read after the command ran.
struct NumericSetting {
    const char* command;
    std::function<std::int64_t()> value;
};

// Every value each command holds, compared before and after a refused command.
std::vector<std::int64_t> every_value() {
    // The values are widened to one integer type so that two snapshots compare with a single ==. A
    // setting missing from this list could change without the refusal tests noticing, so a new
    // numeric setting belongs here too.
    const ChessClock& c = chess_clock;
    return {tt_mask,
            pawn_hash_mask,
            eval_hash_mask,
            n_processors,
            driver_state.resign_value,
            search_settings.pv_style,
            search_settings.multi_pv,
            egbb_cache_size,
            egbb_load_type,
            c.fixed_time,
            c.max_depth,
            c.engine_time,
            c.opponent_time,
            c.increment,
            c.moves_per_control,
            c.time_reserve,
            search_settings.book_enabled,
            driver_state.log_enabled};
}

TEST_F(Interpreter, SettingsRefuseValuesThatAreNotNumbersAndKeepTheirOwn) {
    // Each of the 17 commands meets each of the 9 words, which makes 153 refusals.
    for (const char* command :
         {"ht", "pht", "eht", "mt", "cores", "resign", "pvstyle", "multipv", "egbb_cache_size",
          "egbb_load_type", "time_reserve", "st", "sd", "time", "otim", "memory", "perft"}) {
        // Several of these begin with a valid number, such as 64 in "64MB" or 1 in "1.5". A parser
        // that stops at the first odd character would accept them, so the whole word has to be a
        // number.
        for (const char* word : {"abc", "64MB", "1.5", "1e3", "-", "+", "0x10", "--3", "5-"}) {
            // The snapshot is taken anew for each word, so a failure points to the line that
            // caused it.
            const std::vector<std::int64_t> before = every_value();
            const std::string line = std::string(command) + " " + word;
            EXPECT_EQ(run(line), "Error (not a number): " + line + "\n");
            EXPECT_EQ(every_value(), before) << line;
        }
    }
    // Whole numbers with a sign still read as before.
    EXPECT_EQ(run("resign +700"), "");
    EXPECT_EQ(driver_state.resign_value, 700);
    // This setting is global and SetUp does not assign it, so the test puts it back itself.
    driver_state.resign_value = 600;
}

// A line to run and the one line of answer expected, without its newline.
struct RefusedCase {
    const char* line;
    const char* answer;
};

class RefusedValues : public Interpreter, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedValues, AreAnsweredAndChangeNothing) {
    const std::vector<std::int64_t> before = every_value();
    // The comparison is exact, so a second line of output would fail as well.
    EXPECT_EQ(run(GetParam().line), std::string(GetParam().answer) + "\n");
    EXPECT_EQ(every_value(), before) << GetParam().line;
}

// Values too large for their type are refused, not wrapped: 99999999999 cut to 32 bits would be
// 1215752191. The 20 digits given to memory do not even fit 64 bits, yet count as out of range and
// are repeated as typed. Limits differ between commands: ht refuses 2048, while multipv refuses
// 65.
INSTANTIATE_TEST_SUITE_P(
    Settings, RefusedValues,
    ::testing::Values(RefusedCase{"ht -1", "Error (out of range): ht -1"},
                      RefusedCase{"ht 2048", "Error (out of range): ht 2048"},
                      RefusedCase{"ht 99999999999", "Error (out of range): ht 99999999999"},
                      RefusedCase{"pht -1", "Error (out of range): pht -1"},
                      RefusedCase{"eht 2049", "Error (out of range): eht 2049"},
                      RefusedCase{"mt 99999999999", "Error (out of range): mt 99999999999"},
                      RefusedCase{"cores -99999999999", "Error (out of range): cores -99999999999"},
                      RefusedCase{"resign -5", "Error (out of range): resign -5"},
                      RefusedCase{"resign 30001", "Error (out of range): resign 30001"},
                      RefusedCase{"pvstyle 7", "Error (out of range): pvstyle 7"},
                      RefusedCase{"pvstyle -1", "Error (out of range): pvstyle -1"},
                      RefusedCase{"multipv 0", "Error (out of range): multipv 0"},
                      RefusedCase{"multipv 65", "Error (out of range): multipv 65"},
                      RefusedCase{"egbb_cache_size -1", "Error (out of range): egbb_cache_size -1"},
                      RefusedCase{"egbb_load_type 7", "Error (out of range): egbb_load_type 7"},
                      RefusedCase{"egbb_load_type -1", "Error (out of range): egbb_load_type -1"},
                      RefusedCase{"time_reserve -1", "Error (out of range): time_reserve -1"},
                      RefusedCase{"book maybe", "Error (not on or off): book maybe"},
                      RefusedCase{"log perhaps", "Error (not on or off): log perhaps"},
                      RefusedCase{"memory -1", "Error (out of range): memory -1"},
                      RefusedCase{"memory 99999999999999999999",
                                  "Error (out of range): memory 99999999999999999999"}));

// time and otim are multiplied by 10, and 214748365 * 10 = 2147483650 is just above the largest
// 32-bit value, 2147483647. st 16777 is accepted in the clock cases, so 16778 is the first one
// refused. For level the message repeats the word at fault, not the whole command. Seconds after
// the colon end at 59, and both parts must be there.
INSTANTIATE_TEST_SUITE_P(
    Clock, RefusedValues,
    ::testing::Values(RefusedCase{"sd 0", "Error (out of range): sd 0"},
                      RefusedCase{"sd -1", "Error (out of range): sd -1"},
                      RefusedCase{"st 0", "Error (out of range): st 0"},
                      RefusedCase{"st -1", "Error (out of range): st -1"},
                      RefusedCase{"st 16778", "Error (out of range): st 16778"},
                      RefusedCase{"time -214748365", "Error (out of range): time -214748365"},
                      RefusedCase{"otim 214748365", "Error (out of range): otim 214748365"},
                      RefusedCase{"level 40 abc 0", "Error (not a number): level abc"},
                      RefusedCase{"level abc 5 0", "Error (not a number): level abc"},
                      RefusedCase{"level 40 5 abc", "Error (not a number): level abc"},
                      RefusedCase{"level -1 5 0", "Error (out of range): level -1"},
                      RefusedCase{"level 40 -5 0", "Error (out of range): level -5"},
                      RefusedCase{"level 40 5:60 0", "Error (out of range): level 5:60"},
                      RefusedCase{"level 40 5: 0", "Error (not a number): level 5:"},
                      RefusedCase{"level 40 :30 0", "Error (not a number): level :30"},
                      RefusedCase{"level 40 99999999 0", "Error (out of range): level 99999999"},
                      RefusedCase{"level 40 5 -1", "Error (out of range): level -1"},
                      RefusedCase{"level 40 5 1e99", "Error (not a number): level 1e99"},
                      RefusedCase{"level 40 5 .", "Error (not a number): level ."}));

// A refused argument is still the command's: the words after it are not run.
// A change of the rules during a search brings the default weights of the new rules to the next
// search, not to the running one, whose threads read the weights.
TEST_F(Interpreter, TheNextSearchGetsTheWeightsOfRulesChangedDuringOne) {
    // Weights are compared through their text form, which covers the values that form writes out.
    const auto in_force = [] { return weights_text(eval_weights); };
    // The hook runs when the game position is copied for a search, the moment at which waiting
    // weights may be brought in.
    before_game_search = keep_weights_with_rules;
    search_control.search_nesting = 1;
    EXPECT_EQ(run("rules modern"), "");
    // The command is accepted without an answer, but the weights in use are still the classic
    // ones.
    EXPECT_EQ(in_force(), weights_text(CLASSIC_WEIGHTS));
    search_control.search_nesting = 0;
    // Copying the position is what a new search does first here, and it triggers the hook that
    // brings in the modern weights.
    copy_game_position();
    EXPECT_EQ(in_force(), weights_text(modern_weights()));
    // With no search running the change takes effect at once, without another copy.
    EXPECT_EQ(run("rules classic"), "");
    EXPECT_EQ(in_force(), weights_text(CLASSIC_WEIGHTS));
    // The hook is a global pointer and would otherwise stay set for later tests.
    before_game_search = nullptr;
}

// What the search threads read, or the Searchers a search holds, is not changed from a line read
// while a search runs: the command and the rest of its line are refused, and nothing changes.
TEST_F(Interpreter, CommandsThatWaitForTheSearchAreRefusedDuringOne) {
    // Entry counts, thread count and position key are noted before the search is pretended, to be
    // compared once it is over.
    const std::uint32_t eval_entries = eval_hash_mask + 1, pawn_entries = pawn_hash_mask + 1;
    const int threads = n_processors;
    const std::uint64_t key = game_searcher.hash_key;
    search_control.search_nesting = 1;
    const char* lines[] = {"ht 16",       "pht 1",
                           "eht 1",       "mt 3",
                           "cores 3",     "build a.pgn b.dat 10 20 both",
                           "runsearch x", "weights classic",
                           "memory 64",   "option Evaluation hash (MB)=2"};
    for (const char* line : lines) {
        // memory and option are carried out as other commands, and the refusal names those:
        // "memory 64" becomes "ht 64", and the option for the evaluation hash becomes "eht 2".
        const std::string shown = std::strncmp(line, "memory", 6) == 0   ? "ht 64"
                                  : std::strncmp(line, "option", 6) == 0 ? "eht 2"
                                                                         : line;
        EXPECT_EQ(run(line), "Error (not while searching): " + shown + "\n") << line;
    }
    // The refusal covers the rest of the line, so sd 4 is repeated in the message and not run,
    // though by itself it is allowed during a search.
    EXPECT_EQ(run("mt 3 sd 4"), "Error (not while searching): mt 3 sd 4\n");
    // Others run as ever.
    EXPECT_EQ(run("sd 4"), "");
    EXPECT_EQ(chess_clock.max_depth, 4);
    search_control.search_nesting = 0;
    EXPECT_EQ(eval_hash_mask + 1, eval_entries);
    EXPECT_EQ(pawn_hash_mask + 1, pawn_entries);
    EXPECT_EQ(n_processors, threads);
    EXPECT_EQ(game_searcher.hash_key, key);
}

TEST_F(Interpreter, ARefusedLevelTakesAllItsWords) {
    // level takes three words, so quit and name are its arguments here. If they ran as commands,
    // "Bye Bye" would follow the error.
    EXPECT_EQ(run("level abc quit name"), "Error (not a number): level abc\n");
}

// What a front end sends for 2 GB or more gets the largest table there is, never a refusal.
TEST(HashLimit, IsTheLargestPowerOfTwoWithinTheRequestAndTheTable) {
    // A request is rounded down to a power of two, 1000 to 512 for example, and capped at 1024.
    // That differs from typing ht 2048, which is refused.
    const std::pair<std::int64_t, std::int32_t> cases[] = {
        {0, 0},       {1, 1},       {3, 2},       {64, 64},         {1000, 512},
        {1024, 1024}, {2047, 1024}, {2048, 1024}, {INT64_MAX, 1024}};
    for (const auto& [request, mb] : cases) EXPECT_EQ(hash_mb_within(request), mb) << request;
}

TEST_F(Interpreter, PingEchoesItsWordAsSent) {
    // A front end matches the pong to its ping by this word, so it must come back unchanged. Read
    // as a number, 99999999999 would not fit 32 bits and "-0" would lose its sign.
    EXPECT_EQ(run("ping 7"), "pong 7\n");
    EXPECT_EQ(run("ping abc"), "pong abc\n");
    EXPECT_EQ(run("ping 99999999999"), "pong 99999999999\n");
    EXPECT_EQ(run("ping -0"), "pong -0\n");
}

}  // namespace
