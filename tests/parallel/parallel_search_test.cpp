// The search with several threads: the same mates as one thread, legal moves, and the pool
// and the slots whole after every search, also after aborts at any moment.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "board/legal_moves.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "search/search_fixture.h"
#include "search/search_hooks.h"
#include "search/search_rules.h"
#include "support/test_threads.h"

namespace {

using search_test::fresh_root;

// The forced count of the thread sanitizer build, else four.
int threads_for_test() {
    const int forced = test_threads::forced();
    return forced > 1 ? forced : 4;
}

class ParallelSearch : public ::testing::Test {
   protected:
    void SetUp() override {
        ASSERT_TRUE(search_test::slot_ready());
        set_thread_count(threads_for_test());
    }
    void TearDown() override { set_thread_count(test_threads::forced()); }

    // Between searches: every worker parked, slot 0 working on the root, the pool whole.
    static void expect_at_rest() {
        for (int i = 1; i < n_processors; ++i)
            EXPECT_EQ(processors[i].get_state(), PARKED) << "slot " << i;
        EXPECT_EQ(processors[0].get_state(), WORKING);
        EXPECT_EQ(processors[0].searcher, &root_searcher());
        EXPECT_EQ(root_searcher().processor_index, 0);
        EXPECT_EQ(root_searcher().helper_count, 0);
        EXPECT_EQ(free_pool_searchers(), POOL_SIZE - 1);
    }

    static bool is_legal(Searcher& s, Move m) {
        for (Move x : test_oracle::legal_moves(s))
            if (x == m) return true;
        return false;
    }
};

constexpr const char* MIDDLEGAMES[] = {
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NPP2/P1N1B3/1PP1B1PP/R2Q1R1K w - - 0 15",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
};

TEST_F(ParallelSearch, OneThreadNeverSplits) {
    set_thread_count(1);
    Searcher& s = fresh_root(MIDDLEGAMES[0]);
    (void)search_to_depth(s, 7);
    EXPECT_EQ(s.splits, 0);
    EXPECT_EQ(idle_count.load(), 0);
    expect_at_rest();
}

TEST_F(ParallelSearch, SplitsAndGivesLegalMovesWithThePoolWhole) {
    int splits = 0;
    for (const char* fen : MIDDLEGAMES) {
        Searcher& s = fresh_root(fen);
        const FixedDepthResult r = search_to_depth(s, 8);
        EXPECT_EQ(r.depth, 8) << fen;
        EXPECT_TRUE(is_legal(s, r.best_move)) << fen;
        EXPECT_GT(r.nodes, 0u);
        splits += s.splits;
        EXPECT_LE(s.badsplits, s.splits);
        expect_at_rest();
    }
    EXPECT_GT(splits, 0) << "the helpers never joined";
}

// Mates at a fixed depth are exact: the threads must find the same distance as one thread.
TEST_F(ParallelSearch, FindsTheMatesOneThreadFinds) {
    struct Case {
        const char* fen;
        int depth;
        int score;
    };
    const Case cases[] = {
        {"r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1", 7, 19760},
        {"r1b3kr/ppp1Bp1p/1b6/n2P4/2p3q1/2Q2N2/P4PPP/RN2R1K1 w - - 1 0", 7, 19760},
    };
    for (const Case& c : cases) {
        for (int round = 0; round < 2; ++round) {
            Searcher& s = fresh_root(c.fen);
            const FixedDepthResult r = search_to_depth(s, c.depth);
            EXPECT_EQ(r.score, c.score) << c.fen << " round " << round;
            EXPECT_TRUE(is_legal(s, r.best_move)) << c.fen;
            expect_at_rest();
        }
    }
}

// The modern rules split and join as the classic ones do: legal moves, the pool whole, and the
// mates one thread finds.
TEST_F(ParallelSearch, ModernRulesSplitAndFindTheSameMates) {
    rules_setting = SearchRules::modern;
    int splits = 0;
    for (const char* fen : {MIDDLEGAMES[0], MIDDLEGAMES[2]}) {
        Searcher& s = fresh_root(fen);
        const FixedDepthResult r = search_to_depth(s, 7);
        EXPECT_TRUE(is_legal(s, r.best_move)) << fen;
        splits += s.splits;
        expect_at_rest();
    }
    EXPECT_GT(splits, 0) << "the helpers never joined";
    Searcher& s = fresh_root("r5rk/5p1p/5R2/4B3/8/8/7P/7K w - - 0 1");
    EXPECT_EQ(search_to_depth(s, 7).score, 19760);
    expect_at_rest();
    rules_setting = SearchRules::classic;
}

// The stop reaches helpers at any depth of any split; all of them go back to the pool.
TEST_F(ParallelSearch, AnAbortAtAnyMomentLeavesEverythingWhole) {
    int k = 0;
    for (int delay_us : {0, 30, 100, 300, 1000, 3000, 10000, 30000}) {
        Searcher& s = fresh_root(MIDDLEGAMES[k++ % 4]);
        const std::uint64_t key = s.hash_key;
        std::atomic<bool> done{false};
        // The search clears the flag when it starts, so it is raised until the search is over.
        std::thread stopper([&done, delay_us] {
            std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
            while (!done) {
                search_signals.abort_search.raise();
                std::this_thread::sleep_for(std::chrono::microseconds(500));
            }
        });
        (void)search_to_depth(s, 40);
        done = true;
        stopper.join();
        search_signals.abort_search.clear();
        EXPECT_EQ(s.hash_key, key) << delay_us;
        EXPECT_EQ(s.ply, 0);
        expect_at_rest();
    }
}

TEST_F(ParallelSearch, ThreadCountsChangeBetweenSearches) {
    const int counts[] = {2, 8, 1, 3, 8};
    for (int n : counts) {
        set_thread_count(n);
        Searcher& s = fresh_root(MIDDLEGAMES[n % 4]);
        const FixedDepthResult r = search_to_depth(s, 7);
        EXPECT_TRUE(is_legal(s, r.best_move));
        expect_at_rest();
    }
}

}  // namespace
