// Split points driven by hand: slots are marked idle without threads behind them, so every
// step (attach, hand-out, stop, merge, hand-over) can be looked at in between.
#include "parallel/split.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "board/fen.h"
#include "board/legal_moves.h"
#include "board/tables.h"
#include "eval/pst.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "search/move_picker.h"
#include "support/test_threads.h"

namespace {

constexpr const char* MIDDLEGAME =
    "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4";
constexpr int SPLIT_PLY = 2;

class Split : public ::testing::Test {
   protected:
    void SetUp() override {
        set_thread_count(1);
        init_board_tables();
        init_pst();
        ASSERT_TRUE(init_slots());
        Searcher& r = root_searcher();
        ASSERT_EQ(set_position(r, MIDDLEGAME), SetupResult::ok);
        expected_moves = legal_moves(r);
        // The node a root run reached two plies down: window, depth, first move searched.
        r.ply = SPLIT_PLY;
        r.current_entry = &r.stack[SPLIT_PLY];
        r.stop_ply = 1;
        r.master = nullptr;
        r.helper_count = 0;
        for (Searcher*& h : r.helpers) h = nullptr;
        r.splits = r.badsplits = 0;
        r.nodes = 0;
        StackEntry& e = *r.current_entry;
        e.alpha = -20;
        e.beta = 40;
        e.depth = 48;
        e.best_score = -20;
        e.best_move = NO_MOVE;
        e.bound = UPPER;
        e.search_state = MOVES;
        e.node_type = PV_NODE;
        e.pv_length = SPLIT_PLY;
        e.gen_stage = STAGE_START;
        e.hash_move = NO_MOVE;
        e.killers[0] = e.killers[1] = NO_MOVE;
        e.legal_moves = 0;
    }

    void TearDown() override {
        for (int i = 1; i < MAX_SLOTS; ++i) {
            processors[i].searcher = nullptr;
            processors[i].tables = nullptr;
            processors[i].set_state(STOPPED);
        }
        for (int i = 1; i < POOL_SIZE; ++i) searcher_pool[i].in_use = 0;
        idle_count.store(0);
        dozing_count.store(0);
        helpers_wanted.store(false);
        n_processors = 1;
        set_thread_count(test_threads::forced());
    }

    static std::vector<Move> legal_moves(Searcher& s) {
        std::vector<Move> out = test_oracle::legal_moves(s);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Slots 1 to n - 1 idle, as the driver leaves them, but with no thread to notice a change.
    static void idle_slots(int n) {
        n_processors = n;
        for (int i = 1; i < n; ++i) {
            processors[i].tables = &processors[i].own_tables;
            processors[i].set_state(IDLE);
        }
        idle_count.store(n - 1);
    }

    static Searcher& helper(int slot) { return *root_searcher().helpers[slot]; }

    // A split as the threads see it: every slot given a helper takes its copy, as its thread
    // does before its first move.
    static bool split_and_join(Searcher& m, int slot) {
        if (!split_decision(m, slot)) return false;
        for (Searcher* h : m.helpers)
            if (h != nullptr) join_split(*h);
        return true;
    }

    std::vector<Move> expected_moves;
};

TEST_F(Split, NothingIdleOrOwnStartNodeOrLateStageMeansNoSplit) {
    Searcher& r = root_searcher();
    EXPECT_FALSE(split_decision(r, 0));
    idle_slots(4);
    // As a helper at its split node, whose moves are its master's.
    Searcher& other = searcher_pool[POOL_SIZE - 1];
    r.master = &other;
    r.stop_ply = SPLIT_PLY;
    EXPECT_FALSE(split_decision(r, 0));
    r.master = nullptr;
    r.stop_ply = 1;
    r.current_entry->gen_stage = STAGE_BAD_CAPTURES;
    EXPECT_FALSE(split_decision(r, 0));
    r.current_entry->gen_stage = STAGE_START;
    EXPECT_EQ(r.helper_count, 0);
    EXPECT_EQ(free_pool_searchers(), POOL_SIZE - 1);
    for (int i = 1; i < 4; ++i) EXPECT_EQ(processors[i].get_state(), IDLE);
}

// A Searcher told to stop holds a refuted node: idle slots stay idle and the pool whole.
TEST_F(Split, AStoppedSearcherGetsNoHelpers) {
    Searcher& r = root_searcher();
    idle_slots(4);
    r.stop_requested.store(1);
    EXPECT_FALSE(split_decision(r, 0));
    r.stop_requested.store(0);
    EXPECT_EQ(r.helper_count, 0);
    EXPECT_EQ(r.splits, 0);
    EXPECT_EQ(free_pool_searchers(), POOL_SIZE - 1);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(processors[i].get_state(), IDLE);
        EXPECT_EQ(processors[i].searcher, nullptr);
    }
    ASSERT_TRUE(split_and_join(r, 0));  // the same node, not stopped
    EXPECT_EQ(r.helper_count, 4);
}

// A dozing slot may take milliseconds to wake: a split takes only the spinning ones, and with
// none spinning asks a dozer to spin for the next split.
TEST_F(Split, DozingSlotsArePassedByAndAskedToSpin) {
    Searcher& r = root_searcher();
    idle_slots(4);
    processors[2].set_state(DOZING);
    processors[3].set_state(DOZING);
    idle_count.store(1);
    dozing_count.store(2);
    ASSERT_TRUE(split_and_join(r, 0));
    EXPECT_EQ(r.helper_count, 2);  // slot 1 and the splitting slot's own copy
    EXPECT_EQ(r.helpers[2], nullptr);
    EXPECT_EQ(r.helpers[3], nullptr);
    EXPECT_EQ(processors[2].get_state(), DOZING);
    EXPECT_FALSE(helpers_wanted.load());
    idle_count.store(0);
    EXPECT_FALSE(split_decision(r, 0));
    EXPECT_TRUE(helpers_wanted.load());
}

// The root Searcher's run starts at a root move's reply, which holds most of that move's work.
TEST_F(Split, TheRootSearchersOwnFirstNodeSplits) {
    Searcher& r = root_searcher();
    idle_slots(2);
    r.stop_ply = SPLIT_PLY;
    ASSERT_TRUE(split_and_join(r, 0));
    EXPECT_EQ(r.helper_count, 2);
    EXPECT_EQ(helper(1).stop_ply, SPLIT_PLY);
}

TEST_F(Split, ThreeIdleSlotsGiveFourHelpersWithTheMastersNode) {
    Searcher& r = root_searcher();
    idle_slots(4);
    ASSERT_TRUE(split_and_join(r, 0));
    EXPECT_EQ(r.helper_count, 4);
    EXPECT_EQ(r.splits, 1);
    EXPECT_EQ(free_pool_searchers(), POOL_SIZE - 5);
    for (int i = 0; i < 4; ++i) {
        Searcher& h = helper(i);
        EXPECT_EQ(processors[i].searcher, &h);
        EXPECT_EQ(processors[i].get_state(), WORKING);
        EXPECT_EQ(h.master, &r);
        EXPECT_EQ(h.processor_index, i);
        EXPECT_EQ(h.tables, i == 0 ? &main_thread_tables : &processors[i].own_tables);
        EXPECT_EQ(h.ply, SPLIT_PLY);
        EXPECT_EQ(h.stop_ply, SPLIT_PLY);
        EXPECT_EQ(h.current_entry, &h.stack[SPLIT_PLY]);
        EXPECT_EQ(h.hash_key, r.hash_key);
        EXPECT_EQ(h.hply, r.hply);
        EXPECT_TRUE(std::equal(h.cells, h.cells + BOARD_CELLS, r.cells));
        EXPECT_EQ(legal_moves(h), expected_moves) << "helper " << i << " plays the same position";
        EXPECT_EQ(h.current_entry->alpha, -20);
        EXPECT_EQ(h.current_entry->depth, 48);
        EXPECT_EQ(h.current_entry->best_move, NO_MOVE);
        EXPECT_EQ(h.nodes, 0u);
    }
}

TEST_F(Split, HelpersShareTheMastersMovesOnceEach) {
    Searcher& r = root_searcher();
    idle_slots(3);
    ASSERT_TRUE(split_and_join(r, 0));
    std::vector<Move> handed;
    for (int round = 0; handed.size() <= expected_moves.size(); ++round) {
        Searcher& h = helper(round % 3);
        const Move m = take_split_move(h);
        if (m == NO_MOVE) break;
        handed.push_back(m);
        EXPECT_EQ(h.current_entry->current_move, m);
        EXPECT_EQ(h.current_entry->legal_moves, static_cast<int>(handed.size()));
    }
    EXPECT_EQ(r.current_entry->legal_moves, static_cast<int>(handed.size()));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(take_split_move(helper(i)), NO_MOVE);
    std::sort(handed.begin(), handed.end());
    EXPECT_EQ(handed, expected_moves);
}

TEST_F(Split, TakingAMoveExchangesTheBetterBound) {
    Searcher& r = root_searcher();
    idle_slots(3);
    ASSERT_TRUE(split_and_join(r, 0));
    StackEntry& e1 = *helper(1).current_entry;
    (void)take_split_move(helper(1));
    e1.best_score = 25;
    e1.best_move = e1.current_move;
    e1.alpha = 25;
    e1.bound = EXACT;
    (void)take_split_move(helper(1));
    const StackEntry& f = *r.current_entry;
    EXPECT_EQ(f.best_score, 25);
    EXPECT_EQ(f.alpha, 25);
    EXPECT_EQ(f.bound, EXACT);
    EXPECT_NE(f.best_move, NO_MOVE);
    StackEntry& e2 = *helper(2).current_entry;
    (void)take_split_move(helper(2));
    EXPECT_EQ(e2.best_score, 25);
    EXPECT_EQ(e2.alpha, 25);
    EXPECT_EQ(e2.bound, EXACT);
    EXPECT_EQ(e2.best_move, NO_MOVE);
}

TEST_F(Split, TheLastHelperCarriesTheMasterOnWithEveryonesCounters) {
    Searcher& r = root_searcher();
    idle_slots(4);
    ASSERT_TRUE(split_and_join(r, 0));
    for (int i = 0; i < 4; ++i) {
        helper(i).nodes = 100 + static_cast<std::uint64_t>(i);
        helper(i).splits = 1;
    }
    // The best result is found by slot 2, with its line.
    Searcher& best = helper(2);
    StackEntry& e = *best.current_entry;
    const Move m = take_split_move(best);
    e.best_score = e.alpha = 30;
    e.best_move = m;
    e.bound = EXACT;
    e.pv[SPLIT_PLY] = m;
    e.pv_length = SPLIT_PLY + 1;
    const int order[] = {3, 2, 0, 1};
    for (int k = 0; k < 4; ++k) {
        const int slot = order[k];
        Searcher* h = &helper(slot);
        const bool last = end_helper_run(*h, slot);
        EXPECT_EQ(last, k == 3);
        EXPECT_EQ(h->in_use, 0);
        if (!last) {
            EXPECT_EQ(processors[slot].searcher, nullptr);
            EXPECT_EQ(processors[slot].get_state(), IDLE);
        }
    }
    EXPECT_EQ(processors[1].searcher, &r);
    EXPECT_EQ(r.processor_index, 1);
    EXPECT_EQ(r.tables, &processors[1].own_tables);
    EXPECT_EQ(r.helper_count, 0);
    EXPECT_EQ(r.nodes, 406u);
    EXPECT_EQ(r.splits, 5);
    const StackEntry& f = *r.current_entry;
    EXPECT_EQ(f.best_score, 30);
    EXPECT_EQ(f.best_move, m);
    EXPECT_EQ(f.bound, EXACT);
    EXPECT_EQ(f.pv_length, SPLIT_PLY + 1);
    EXPECT_EQ(f.pv[SPLIT_PLY], m);
    EXPECT_EQ(free_pool_searchers(), POOL_SIZE - 1);
    hand_back_root(r, 1);
    EXPECT_EQ(processors[0].searcher, &r);
    EXPECT_EQ(processors[0].get_state(), HANDED_BACK);
    EXPECT_EQ(r.processor_index, 0);
    EXPECT_EQ(r.tables, &main_thread_tables);
    EXPECT_EQ(processors[1].searcher, nullptr);
}

TEST_F(Split, AHelpersFailHighStopsAllFourAndCountsABadSplit) {
    Searcher& r = root_searcher();
    idle_slots(4);
    ASSERT_TRUE(split_and_join(r, 0));
    Searcher& h = helper(3);
    StackEntry& e = *h.current_entry;
    const Move m = take_split_move(h);
    e.best_score = 90;
    e.best_move = m;
    e.bound = LOWER;
    split_fail_high(h);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(helper(i).stop_requested.load(), 1) << "helper " << i;
    EXPECT_EQ(h.badsplits, 1);
    for (int slot = 0; slot < 4; ++slot) (void)end_helper_run(*r.helpers[slot], slot);
    EXPECT_EQ(r.badsplits, 1);
    EXPECT_EQ(r.current_entry->best_score, 90);
    EXPECT_EQ(r.current_entry->bound, LOWER);
    EXPECT_EQ(r.current_entry->best_move, m);
    EXPECT_EQ(free_pool_searchers(), POOL_SIZE - 1);
}

TEST_F(Split, StoppingReachesHelpersOfHelpers) {
    Searcher& r = root_searcher();
    idle_slots(3);
    ASSERT_TRUE(split_and_join(r, 0));
    // Slot 1's helper goes a ply deeper and splits with the slots that are idle again.
    Searcher& h1 = helper(1);
    h1.ply = SPLIT_PLY + 1;
    h1.current_entry = &h1.stack[SPLIT_PLY + 1];
    h1.current_entry->gen_stage = STAGE_START;
    processors[2].searcher = nullptr;
    processors[2].set_state(IDLE);
    r.helpers[2]->in_use = 0;
    r.helpers[2] = nullptr;
    r.helper_count -= 1;
    ASSERT_TRUE(split_and_join(h1, 1));
    ASSERT_EQ(h1.helper_count, 2);
    split_fail_high(helper(0));
    for (Searcher* x : h1.helpers) {
        if (x != nullptr) {
            EXPECT_EQ(x->stop_requested.load(), 1);
        }
    }
    EXPECT_EQ(h1.stop_requested.load(), 1);
}

// A helper that splits and is carried on by its last helper's slot leaves its master's list
// from its own place, not from that slot's, where another helper of the master may still be.
TEST_F(Split, AHelperCarriedOnByAnotherSlotLeavesItsOwnPlace) {
    Searcher& r = root_searcher();
    idle_slots(3);
    ASSERT_TRUE(split_decision(r, 0));
    Searcher& h1 = helper(1);
    Searcher& h2 = helper(2);
    // Helper 2 has split itself (its copies not modelled) and waits; its slot is idle again.
    processors[2].searcher = nullptr;
    processors[2].set_state(IDLE);
    // Helper 1 goes a ply deeper and splits with slot 2.
    h1.ply = SPLIT_PLY + 1;
    h1.current_entry = &h1.stack[SPLIT_PLY + 1];
    h1.current_entry->gen_stage = STAGE_START;
    processors[1].set_state(WORKING);
    ASSERT_TRUE(split_decision(h1, 1));
    ASSERT_EQ(h1.helper_count, 2);
    ASSERT_FALSE(end_helper_run(*h1.helpers[1], 1));
    // Slot 2's copy ends last and carries helper 1 on, on slot 2.
    ASSERT_TRUE(end_helper_run(*h1.helpers[2], 2));
    ASSERT_EQ(h1.processor_index, 2);
    h1.ply = SPLIT_PLY;
    h1.current_entry = &h1.stack[SPLIT_PLY];
    (void)end_helper_run(h1, 2);
    EXPECT_EQ(r.helpers[1], nullptr);
    EXPECT_EQ(r.helpers[2], &h2);
    EXPECT_EQ(r.helper_count, 2);
}

TEST_F(Split, NoCopyLeftForTheSplittingSlotMeansNoSplit) {
    Searcher& r = root_searcher();
    for (int i = 3; i < POOL_SIZE; ++i) searcher_pool[i].in_use = 1;  // two left
    idle_slots(4);
    EXPECT_FALSE(split_decision(r, 0));
    EXPECT_EQ(r.helper_count, 0);
    EXPECT_EQ(r.splits, 0);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(processors[i].searcher, nullptr);
        EXPECT_EQ(processors[i].get_state(), IDLE);
        EXPECT_EQ(r.helpers[i], nullptr);
    }
    EXPECT_EQ(searcher_pool[1].in_use, 0);
    EXPECT_EQ(searcher_pool[2].in_use, 0);
    EXPECT_EQ(processors[0].searcher, &r);
}

}  // namespace
