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

// The hooks the split protocol calls at its steps, empty outside the measurement build.
#ifdef TAVORIN_SPLIT_STATS
// Adds the time from its making to its end to one field of the slot's entry.
class StatSpan {
   public:
    StatSpan(int slot, std::uint64_t SplitStats::*field)
        : to_(split_stats[slot].*field), t0_(stats_now_ns()) {}
    ~StatSpan() { to_ += stats_now_ns() - t0_; }
    StatSpan(const StatSpan&) = delete;
    StatSpan& operator=(const StatSpan&) = delete;

   private:
    std::uint64_t& to_;
    std::uint64_t t0_;
};

inline void stat_split_missed(int slot) {
    split_stats[slot].split_misses += 1;
}
inline void stat_split_made(int slot, const Searcher& s) {
    SplitStats& st = split_stats[slot];
    const int plies = s.current_entry->depth / 8;
    st.splits_by_depth[plies < SPLIT_DEPTH_BUCKETS ? plies : SPLIT_DEPTH_BUCKETS - 1] += 1;
    st.splits_by_type[s.current_entry->node_type] += 1;
    st.helpers_per_split[s.helper_count] += 1;
}
inline void stat_told_working(int slot) {
    split_stats[slot].told_working_ns = stats_now_ns();
}
// The slot's thread saw WORKING: the wake-up since it was told so ends, its run begins.
inline void stat_run_starts(int slot) {
    SplitStats& st = split_stats[slot];
    st.run_start_ns = stats_now_ns();
    if (st.told_working_ns != 0) st.wake_ns += st.run_start_ns - st.told_working_ns;
    st.told_working_ns = 0;
}
inline void stat_move_taken(int slot) {
    split_stats[slot].moves_taken += 1;
}
inline void stat_helper_run_ends(int slot, std::uint64_t nodes) {
    SplitStats& st = split_stats[slot];
    st.helper_runs += 1;
    int bucket = 0;
    for (std::uint64_t n = nodes; n >= 4 && bucket < RUN_NODE_BUCKETS - 1; n /= 4) ++bucket;
    st.run_nodes[bucket] += 1;
}
inline void stat_idle_period(int slot, std::uint64_t ns) {
    count_idle_period(slot, ns);
}
#else
struct StatSpan {
    constexpr StatSpan(int, std::uint64_t SplitStats::*) {}
};
inline void stat_split_missed(int) {}
inline void stat_split_made(int, const Searcher&) {}
inline void stat_told_working(int) {}
inline void stat_run_starts(int) {}
inline void stat_move_taken(int) {}
inline void stat_helper_run_ends(int, std::uint64_t) {}
inline void stat_idle_period(int, std::uint64_t) {}
#endif
