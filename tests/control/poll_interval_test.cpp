// The adaptive poll interval: nodes per 100 ms per thread, held between 5000 and 100000.
#include <gtest/gtest.h>

#include "control/input_poll.h"

namespace {

struct RateCase {
    std::uint64_t nodes;
    std::int32_t elapsed;
    int slots;
    std::int32_t interval;
    std::int32_t window = POLL_WINDOW_MS;
};

class PollInterval : public ::testing::TestWithParam<RateCase> {};

TEST_P(PollInterval, FollowsTheNodeRate) {
    const RateCase& c = GetParam();
    EXPECT_EQ(poll_interval_for(c.nodes, c.elapsed, c.slots, c.window), c.interval);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PollInterval,
    ::testing::Values(RateCase{200000, 1000, 1, 20000},  // 200 000 nodes a second
                      RateCase{200000, 1000, 4, 5000},   // shared by four threads
                      RateCase{800000, 1000, 4, 20000}, RateCase{2000000, 1000, 1, 100000},
                      RateCase{2000000, 50, 1, 100000},  // capped
                      RateCase{100, 1000, 1, 5000},      // floored
                      RateCase{0, 1000, 1, 5000},
                      RateCase{30000, 1, 1, 100000},   // under 100 ms the divisor is a fraction
                      RateCase{1000000, -5, 1, 5000},  // the clock went back
                      // The limit is 20 ms away: a fifth of the nodes of 100 ms.
                      RateCase{2000000, 1000, 1, 40000, 20}, RateCase{2000000, 1000, 1, 5000, 1},
                      RateCase{2000000, 1000, 1, 5000, -30},  // past the limit
                      RateCase{2000000, 1000, 1, 100000, 100}));

}  // namespace
