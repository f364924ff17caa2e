// The search reaches whoever runs it only through its hooks: it polls every poll_interval nodes
// on slot 0, stops when a poll raises abort_search, and reports its root lines.
#include "search/search_hooks.h"

#include <gtest/gtest.h>

#include "parallel/processor.h"
#include "search/root_search.h"
#include "search/search_fixture.h"

namespace {

using search_test::fresh_root;
using search_test::search_node;

constexpr const char* MIDDLEGAME =
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1";

int polls = 0;
int abort_at_poll = 0;  // 0: never
int lines = 0;
int iterations = 0;

void counting_poll(Searcher&) {
    ++polls;
    if (polls == abort_at_poll) search_signals.abort_search.raise();
}

bool counting_line(const Searcher&, int) {
    ++lines;
    return false;
}

void counting_iteration(const Searcher&, int) {
    ++iterations;
}

class Hooks : public ::testing::Test {
   protected:
    void SetUp() override {
        polls = lines = iterations = abort_at_poll = 0;
        s_ = &fresh_root(MIDDLEGAME);
        search_hooks = SearchHooks{counting_poll, counting_line, counting_iteration, nullptr};
        poll_interval = 1000;
    }
    void TearDown() override {
        install_silent_hooks();
        search_signals.abort_search.clear();
        poll_interval = 5000;
    }
    Searcher* s_ = nullptr;
};

TEST_F(Hooks, PollComesEveryIntervalOfNodes) {
    if (n_processors > 1) GTEST_SKIP() << "helpers' nodes join the count at their merges";
    (void)search_node(*s_, -30000, 30000, 5 * 8, PV_NODE);
    ASSERT_GT(s_->nodes, 10000u);
    // One poll per interval passed, give or take the nodes between two gates.
    EXPECT_GE(polls, static_cast<int>(s_->nodes / 1000) - 2);
    EXPECT_LE(polls, static_cast<int>(s_->nodes / 1000) + 1);
}

TEST_F(Hooks, APollThatAbortsStopsTheSearchAtOnce) {
    if (n_processors > 1) GTEST_SKIP() << "helpers' nodes join the count at their merges";
    abort_at_poll = 3;
    (void)search_node(*s_, -30000, 30000, 12 * 8, PV_NODE);
    EXPECT_EQ(polls, 3);
    EXPECT_LT(s_->nodes, 5000u);
}

TEST_F(Hooks, TheRootReportsItsLinesAndIterations) {
    generate_root_moves(*s_);
    StackEntry& r = s_->stack[0];
    r.depth = 3 * 8;
    r.alpha = -30000;
    r.beta = 30000;
    search_root(*s_);
    EXPECT_GE(lines, 1);
    EXPECT_EQ(iterations, 1);
}

}  // namespace
