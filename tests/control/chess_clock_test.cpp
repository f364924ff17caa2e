// The time allocation: the limits and the line printed for each kind of time control.
#include "control/chess_clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "control/game.h"
#include "control/search_control.h"

namespace {

struct AllocationCase {
    const char* name;
    ChessClock clock;
    // Half-moves played so far, from which the moves left in a period follow. With 40 moves per
    // period, 78 means 39 moves made and 1 left, and 80 starts the next period with 40 left.
    int hply;
    // Doubles the target time, though never past the hard limit: 3000 ms with two moves left would
    // give about 1995 ms, and the limit holds it at 1575.
    bool first_search;
    std::int32_t search_time, max_time;
    const char* line;
};

void PrintTo(const AllocationCase& c, std::ostream* os) {
    *os << c.name;
}

// Zero moves means one period for the whole game. The expected lines then plan for 40 more moves,
// or 35 with an increment, which is added to the share: 300000 ms less a margin of 1500 is 298500,
// a 35th of that is 8528, and 2000 more gives 10528.
ChessClock level(std::int32_t moves, std::int32_t time, std::int32_t increment) {
    ChessClock c;
    c.moves_per_control = moves;
    c.engine_time = c.opponent_time = time;
    c.increment = increment;
    return c;
}

// Both limits shrink to a quarter. From 41500 ms the margin leaves 40000, which would allow 1000
// and 10000 ms; while pondering it is 250 and 2500.
ChessClock pondering(ChessClock c) {
    c.ponder_phase = true;
    return c;
}

// Replaces the default reserve, the least time held back. With 120 ms on the clock the default
// leaves nothing; with 0 the 30 % margin takes 36 and leaves 84, so the target is 84 / 35 + 10 =
// 12 and the limit 42.
ChessClock reserve(ChessClock c, std::int32_t ms) {
    c.time_reserve = ms;
    return c;
}

// The cases set one of the two and pass the "none" constant for the other. A fixed time becomes
// both target and limit; a fixed depth leaves both at NO_FIXED_TIME and prints the depth instead.
ChessClock fixed(std::int32_t ms, std::int32_t depth) {
    ChessClock c;
    c.fixed_time = ms;
    c.max_depth = depth;
    return c;
}

class Allocation : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(Allocation, SetsBothLimitsAndPrintsThem) {
    const AllocationCase& c = GetParam();
    // A copy, because the parameter is const and set_search_time writes its two results into the
    // clock.
    ChessClock clock = c.clock;
    // The flag is global state that set_search_time reads besides its arguments, so it has to be
    // set before the call.
    game_progress.first_search = c.first_search;
    ::testing::internal::CaptureStdout();
    set_search_time(clock, c.hply);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(c.line) + "\n");
    EXPECT_EQ(clock.search_time, c.search_time);
    EXPECT_EQ(clock.max_time, c.max_time);
    // Put back for the tests that follow in the same process. The checks above are not fatal, so
    // this line is reached even when one of them fails.
    game_progress.first_search = 0;
}

// The limit depends on the moves left. Of 100000 ms the margin leaves 98500: with two moves left
// the limit is three quarters (73875), from three to eight it is two equal shares (65666 down to
// 24625), and with nine it is half (49250).
INSTANTIATE_TEST_SUITE_P(
    Cases, Allocation,
    ::testing::Values(
        // t = 298500, 0.95 x 7462 = 7088, doubled for the first search after "new".
        AllocationCase{"FirstMoveOfForty", level(40, 300000, 0), 0, true, 14176, 149250,
                       "[st = 14176ms, mt = 149250ms , hply = 0 , moves_left 40]"},
        AllocationCase{"FortiethMoveGetsTheWholeClock", level(40, 300000, 0), 78, false, 298500,
                       298500, "[st = 298500ms, mt = 298500ms , hply = 78 , moves_left 1]"},
        AllocationCase{"TwoMovesLeft", level(40, 100000, 0), 76, false, 46787, 73875,
                       "[st = 46787ms, mt = 73875ms , hply = 76 , moves_left 2]"},
        AllocationCase{"ThreeMovesLeft", level(40, 100000, 0), 74, false, 31191, 65666,
                       "[st = 31191ms, mt = 65666ms , hply = 74 , moves_left 3]"},
        AllocationCase{"EightMovesLeft", level(40, 100000, 0), 64, false, 11696, 24625,
                       "[st = 11696ms, mt = 24625ms , hply = 64 , moves_left 8]"},
        AllocationCase{"NineMovesLeft", level(40, 100000, 0), 62, false, 10396, 49250,
                       "[st = 10396ms, mt = 49250ms , hply = 62 , moves_left 9]"},
        AllocationCase{"NextPeriodStartsAgain", level(40, 300000, 0), 80, false, 7088, 149250,
                       "[st = 7088ms, mt = 149250ms , hply = 80 , moves_left 40]"},
        AllocationCase{"Increment", level(0, 300000, 2000), 10, false, 10528, 149250,
                       "[st = 10528ms, mt = 149250ms , hply = 10 , moves_left 35]"},
        AllocationCase{"TenthOfASecondIncrement", level(0, 1000, 100), 10, false, 120, 350,
                       "[st = 120ms, mt = 350ms , hply = 10 , moves_left 35]"},
        AllocationCase{"SuddenDeathShortClock", level(0, 1000, 0), 10, false, 17, 175,
                       "[st = 17ms, mt = 175ms , hply = 10 , moves_left 40]"},
        AllocationCase{"PonderingQuartersTheTime", pondering(level(0, 41500, 0)), 10, false, 250,
                       2500, "[st = 250ms, mt = 2500ms , hply = 10 , moves_left 40]"},
        // The front end's clock has run out: limits at or below zero, never a division by 0.
        AllocationCase{"ZeroClock", level(0, 0, 0), 10, false, 0, 0,
                       "[st = 0ms, mt = 0ms , hply = 10 , moves_left 40]"},
        AllocationCase{"NegativeClock", level(40, -2000, 0), 0, false, 0, 0,
                       "[st = 0ms, mt = 0ms , hply = 0 , moves_left 40]"},
        // Around 1.5 s the margin is 30 % of the clock on both sides: no step.
        AllocationCase{"JustBelowOneAndAHalfSeconds", level(0, 1490, 100), 10, false, 129, 521,
                       "[st = 129ms, mt = 521ms , hply = 10 , moves_left 35]"},
        AllocationCase{"JustAboveOneAndAHalfSeconds", level(0, 1510, 100), 10, false, 130, 528,
                       "[st = 130ms, mt = 528ms , hply = 10 , moves_left 35]"},
        AllocationCase{"MarginReachesItsCapAtFiveSeconds", level(0, 5000, 100), 10, false, 200,
                       1750, "[st = 200ms, mt = 1750ms , hply = 10 , moves_left 35]"},
        // The increment is credited after the move: the target stays at the hard limit.
        AllocationCase{"IncrementAboveHalfTheTime", level(0, 1000, 1000), 10, false, 350, 350,
                       "[st = 350ms, mt = 350ms , hply = 10 , moves_left 35]"},
        AllocationCase{"FirstSearchDoublingStaysBelowTheLimit", level(40, 3000, 0), 76, true, 1575,
                       1575, "[st = 1575ms, mt = 1575ms , hply = 76 , moves_left 2]"},
        // Tiny clocks: nothing is planned in the last 150 ms.
        AllocationCase{"ClockInsideTheReserve", level(0, 120, 10), 10, false, 0, 0,
                       "[st = 0ms, mt = 0ms , hply = 10 , moves_left 35]"},
        AllocationCase{"ClockJustAboveTheReserve", level(0, 300, 10), 10, false, 14, 75,
                       "[st = 14ms, mt = 75ms , hply = 10 , moves_left 35]"},
        AllocationCase{"NoReserve", reserve(level(0, 120, 10), 0), 10, false, 12, 42,
                       "[st = 12ms, mt = 42ms , hply = 10 , moves_left 35]"},
        AllocationCase{"NegativePeriodIsTheWholeGame", level(-5, 41500, 0), 0, false, 1000, 10000,
                       "[st = 1000ms, mt = 10000ms , hply = 0 , moves_left 40]"},
        AllocationCase{"HugeClockDoesNotOverflow", level(2, INT32_MAX, 0), 0, true, 1610611610,
                       1610611610,
                       "[st = 1610611610ms, mt = 1610611610ms , hply = 0 , moves_left 2]"},
        AllocationCase{"FixedTime", fixed(5000, NO_DEPTH_LIMIT), 7, true, 5000, 5000,
                       "[st = 5000ms, mt = 5000ms , hply = 7]"},
        AllocationCase{"FixedDepth", fixed(NO_FIXED_TIME, 6), 7, true, NO_FIXED_TIME, NO_FIXED_TIME,
                       "[sd = 6 , hply = 7]"}),
    [](const ::testing::TestParamInfo<AllocationCase>& info) {
        // GoogleTest builds the test's name from this, so each case needs a unique name of
        // letters, digits and underscores.
        return std::string(info.param.name);
    });

// Over every clock from nothing to 20 s, of every kind: the target never above the limit, the
// limit never into the reserve, and no step in the limit from one millisecond to the next.
TEST(Allocation, EveryClockKeepsTheReserveAndHasNoStep) {
    struct Kind {
        std::int32_t moves, increment;
        int hply;
    };
    // Sudden death, three increments, and a 40-move period with 30 moves left and with 1 left. The
    // increment of 3000 exceeds the limit on short clocks, so there the target has to be cut.
    const Kind kinds[] = {{0, 0, 10},    {0, 10, 10}, {0, 100, 10},
                          {0, 3000, 10}, {40, 0, 20}, {40, 0, 78}};
    ::testing::internal::CaptureStdout();
    for (const Kind& k : kinds) {
        for (bool first : {false, true}) {
            game_progress.first_search = first;
            // Starts afresh for each combination, as limits of different kinds cannot be compared.
            // The scan begins below zero, where the limit must already be 0.
            std::int32_t previous = 0;
            for (std::int32_t T = -100; T <= 20000; ++T) {
                ChessClock clock = level(k.moves, T, k.increment);
                set_search_time(clock, k.hply);
                ASSERT_LE(clock.search_time, clock.max_time) << T;
                ASSERT_GE(clock.search_time, 0) << T;
                ASSERT_LE(clock.max_time, std::max(0, T - DEFAULT_TIME_RESERVE)) << T;
                // Clocks at or below zero need no step check: the line above already holds their
                // limit at 0.
                if (T > 0) {
                    // One more millisecond on the clock may add at most one to the limit. With one
                    // move left the limit is all the time after the margin, so that kind comes
                    // right up to this bound.
                    ASSERT_LE(clock.max_time - previous, 1) << T;
                }
                // More time on the clock must not lower the limit, not even where the margin
                // changes from the fixed reserve to 30 % or reaches its cap.
                ASSERT_GE(clock.max_time, previous) << T;
                previous = clock.max_time;
            }
        }
    }
    game_progress.first_search = 0;
    (void)::testing::internal::GetCapturedStdout();
}

}  // namespace
