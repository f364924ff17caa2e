// The adaptive poll interval: nodes per 100 ms per thread, held between 5000 and 100000.
#include <gtest/gtest.h>
#include <unistd.h>

#include "control/chess_clock.h"
#include "control/input_poll.h"
#include "control/search_control.h"
#include "core/output.h"
#include "search/search_hooks.h"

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

// Standard input replaced by an open pipe with nothing in it, so a poll reads no line.
class QuietInput {
   public:
    QuietInput() {
        saved_ = ::dup(0);
        if (::pipe(pipe_) == 0) (void)::dup2(pipe_[0], 0);
    }
    ~QuietInput() {
        (void)::dup2(saved_, 0);
        ::close(saved_);
        ::close(pipe_[0]);
        ::close(pipe_[1]);
    }
    QuietInput(const QuietInput&) = delete;
    QuietInput& operator=(const QuietInput&) = delete;

   private:
    int saved_ = -1;
    int pipe_[2] = {-1, -1};
};

struct MarkCase {
    const char* name;
    std::int32_t limit_after;  // ms from the poll to the time limit
    std::uint64_t mark_after;  // nodes to the next poll as the search set it
    std::uint64_t most;        // nodes to the next poll after it, at most
};

void PrintTo(const MarkCase& c, std::ostream* os) {
    *os << c.name;
}

class NextPoll : public ::testing::TestWithParam<MarkCase> {};

// 2 000 000 nodes in the first second: 200 000 per 100 ms. The search moved the mark on by
// the interval of the poll before; a limit 20 ms away needs the next poll within about a fifth
// of that (fewer nodes still if the test is late), and a far one never pushes the mark later.
TEST_P(NextPoll, ComesBeforeTheLimit) {
    const MarkCase& c = GetParam();
    QuietInput quiet;
    static Searcher s;
    const ChessClock saved = chess_clock;
    chess_clock.infinite = chess_clock.ponder_phase = false;
    search_control.fail_low_count = 0;
    search_control.search_start = now_ms() - 1000;
    chess_clock.search_time = chess_clock.max_time = 1000 + c.limit_after;
    s.nodes = 2000000;
    s.poll_mark = s.nodes + c.mark_after;
    poll_input(s);
    EXPECT_LE(s.poll_mark, s.nodes + c.most);
    EXPECT_GE(s.poll_mark, s.nodes + 5000);
    chess_clock = saved;
    search_signals.abort_search.clear();
}

INSTANTIATE_TEST_SUITE_P(Cases, NextPoll,
                         ::testing::Values(MarkCase{"LimitClose", 20, 100000, 40000},
                                           MarkCase{"LimitFar", 5000, 30000, 30000}),
                         [](const ::testing::TestParamInfo<MarkCase>& info) {
                             return std::string(info.param.name);
                         });

}  // namespace
