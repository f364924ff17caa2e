// Where the threads' time goes at split points, counted only in the measurement build
// (cmake -DTAVORIN_SPLIT_STATS=ON): the hooks compile to nothing in every other build, so
// the search pays nothing for them. Each slot's thread adds only to its own entry; the
// parallel benchmark reads them between searches.
#pragma once

#include <cstdint>

#include "core/searcher.h"

#ifdef TAVORIN_SPLIT_STATS
inline constexpr bool SPLIT_STATS = true;
#else
inline constexpr bool SPLIT_STATS = false;
#endif

inline constexpr int RUN_NODE_BUCKETS = 8;  // < 4, < 16, < 64, ... (powers of 4), more
inline constexpr int SPLIT_DEPTH_BUCKETS = 16;
inline constexpr int IDLE_BUCKETS = 6;
inline constexpr int ROOT_MOVE_BUCKETS = 3;  // an iteration's first root move, its second, the rest

struct alignas(64) SplitStats {
    std::uint64_t told_working_ns;  // written by the splitting thread before the state word
    std::uint64_t run_start_ns;
    std::uint64_t wake_ns;     // told WORKING until the helper's run starts
    std::uint64_t attach_ns;   // pool_lock held while splitting
    std::uint64_t run_end_ns;  // the end of helper runs: merge and hand-over
    std::uint64_t helper_runs;
    std::uint64_t run_nodes[RUN_NODE_BUCKETS];
    std::uint64_t move_lock_ns;  // taking a split node's move, the lock included
    std::uint64_t moves_taken;   // moves a helper took from its master
    std::uint64_t split_misses;  // pool_lock taken, nobody idle any more
    std::uint64_t splits_by_depth[SPLIT_DEPTH_BUCKETS];  // plies left at the split node
    std::uint64_t splits_by_type[3];
    std::uint64_t helpers_per_split[MAX_SLOTS + 1];
    std::uint64_t idle_periods[IDLE_BUCKETS];  // idle spells by length: < 1 µs, < 10 µs, ...
    std::uint64_t idle_period_ns[IDLE_BUCKETS];
    std::uint64_t idle_ns_by_iteration[32];
    std::uint64_t idle_ns_by_root_move[ROOT_MOVE_BUCKETS];
};

extern SplitStats split_stats[MAX_SLOTS];

void clear_split_stats();
// The table of all slots together, for the parallel benchmark; nothing without the counters.
void print_split_stats(double wall_seconds, int threads);

#ifdef TAVORIN_SPLIT_STATS
[[nodiscard]] std::uint64_t stats_now_ns();
// Idle time is sorted by where the root search stands, which the main thread notes at every
// root move, with the wall time each root move took.
void count_idle_period(int slot, std::uint64_t ns);
void note_root_move(int iteration, int index);
void note_root_move_done(int index, std::uint64_t ns);
#define SPLIT_STAT(...) __VA_ARGS__
#else
#define SPLIT_STAT(...)
#endif
