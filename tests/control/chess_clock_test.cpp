// The time allocation: the limits and the line printed for each kind of time control.
#include "control/chess_clock.h"

#include <gtest/gtest.h>

#include <string>

#include "control/search_control.h"

namespace {

struct AllocationCase {
    const char* name;
    ChessClock clock;
    int hply;
    bool first_search;
    std::int32_t search_time, max_time;
    const char* line;
};

void PrintTo(const AllocationCase& c, std::ostream* os) {
    *os << c.name;
}

ChessClock level(std::int32_t moves, std::int32_t time, std::int32_t increment) {
    ChessClock c;
    c.moves_per_control = moves;
    c.engine_time = c.opponent_time = time;
    c.increment = increment;
    return c;
}

ChessClock pondering(ChessClock c) {
    c.ponder_phase = true;
    return c;
}

ChessClock fixed(std::int32_t ms, std::int32_t depth) {
    ChessClock c;
    c.fixed_time = ms;
    c.max_depth = depth;
    return c;
}

class Allocation : public ::testing::TestWithParam<AllocationCase> {};

TEST_P(Allocation, SetsBothLimitsAndPrintsThem) {
    const AllocationCase& c = GetParam();
    ChessClock clock = c.clock;
    search_control.first_search = c.first_search;
    ::testing::internal::CaptureStdout();
    set_search_time(clock, c.hply);
    EXPECT_EQ(::testing::internal::GetCapturedStdout(), std::string(c.line) + "\n");
    EXPECT_EQ(clock.search_time, c.search_time);
    EXPECT_EQ(clock.max_time, c.max_time);
    search_control.first_search = 0;
}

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
        AllocationCase{"NegativeClock", level(40, -2000, 0), 0, false, -33, -700,
                       "[st = -33ms, mt = -700ms , hply = 0 , moves_left 40]"},
        AllocationCase{"NegativePeriodIsTheWholeGame", level(-5, 41500, 0), 0, false, 1000, 10000,
                       "[st = 1000ms, mt = 10000ms , hply = 0 , moves_left 40]"},
        AllocationCase{"HugeClockDoesNotOverflow", level(2, INT32_MAX, 0), 0, true, 2040108038,
                       1610611610,
                       "[st = 2040108038ms, mt = 1610611610ms , hply = 0 , moves_left 2]"},
        AllocationCase{"FixedTime", fixed(5000, NO_DEPTH_LIMIT), 7, true, 5000, 5000,
                       "[st = 5000ms, mt = 5000ms , hply = 7]"},
        AllocationCase{"FixedDepth", fixed(NO_FIXED_TIME, 6), 7, true, NO_FIXED_TIME, NO_FIXED_TIME,
                       "[sd = 6 , hply = 7]"}),
    [](const ::testing::TestParamInfo<AllocationCase>& info) {
        return std::string(info.param.name);
    });

}  // namespace
