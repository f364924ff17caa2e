/*
 * Collects timings and counts about split points and prints them as percentages and averages.
 * Threads add to the entries of split_stats while they search, root move times go to an array of
 * their own, and print_split_stats sums the slots and relates the sums to the thread time. These
 * counters are not atomic, so summing and clearing belong between searches. The idle and lock wait
 * totals come from slot_times, which has its own clearing call: clear both together, or the
 * percentages cover different runs.
 */
#include "parallel/split_stats.h"

#include <atomic>
#include <cstdio>
#include <cstring>

#include "parallel/slot_times.h"

SplitStats split_stats[MAX_SLOTS];

namespace {

std::uint64_t root_move_ns[ROOT_MOVE_BUCKETS];  // the main thread's alone

}  // namespace

#ifdef TAVORIN_SPLIT_STATS
namespace {

// Idle slots read these to label their idle time while the root search goes on. Relaxed order is
// enough, as no other data is published through them.
std::atomic<int> root_iteration{0};
std::atomic<int> root_move_bucket{0};

// Root moves past the last bucket share it, which keeps the index inside both root move arrays.
[[nodiscard]] int root_bucket(int index) {
    return index < ROOT_MOVE_BUCKETS ? index : ROOT_MOVE_BUCKETS - 1;
}

}  // namespace

std::uint64_t stats_now_ns() {
    return monotonic_ns();
}

void note_root_move(int iteration, int index) {
    root_iteration.store(iteration, std::memory_order_relaxed);
    root_move_bucket.store(root_bucket(index), std::memory_order_relaxed);
}

void note_root_move_done(int index, std::uint64_t ns) {
    root_move_ns[root_bucket(index)] += ns;
}

// Books the whole period on the iteration and root move noted at the time of the call, even if it
// began under an earlier one.
void count_idle_period(int slot, std::uint64_t ns) {
    SplitStats& st = split_stats[slot];
    // The mask keeps the index within 32 entries; iteration 33 would be counted with iteration 1.
    st.idle_ns_by_iteration[root_iteration.load(std::memory_order_relaxed) & 31] += ns;
    st.idle_ns_by_root_move[root_move_bucket.load(std::memory_order_relaxed)] += ns;
    // Each bucket is ten times as wide as the one before, the last open-ended: 25000 ns passes the
    // limits 1000 and 10000 and lands in bucket 2, printed as <100us.
    int b = 0;
    for (std::uint64_t limit = 1000; ns >= limit && b < IDLE_BUCKETS - 1; limit *= 10) ++b;
    st.idle_periods[b] += 1;
    st.idle_period_ns[b] += ns;
}
#endif

void clear_split_stats() {
    std::memset(static_cast<void*>(split_stats), 0, sizeof split_stats);
    for (std::uint64_t& ns : root_move_ns) ns = 0;
}

namespace {

// told_working_ns is left out: it holds a point in time, not a duration, so a sum would mean
// nothing. A new counter must be added here to be printed.
SplitStats sum_stats() {
    SplitStats t{};
    for (const SplitStats& s : split_stats) {
        t.wake_ns += s.wake_ns;
        t.attach_ns += s.attach_ns;
        t.run_end_ns += s.run_end_ns;
        t.helper_runs += s.helper_runs;
        t.moves_taken += s.moves_taken;
        t.move_lock_ns += s.move_lock_ns;
        t.split_misses += s.split_misses;
        for (int i = 0; i < RUN_NODE_BUCKETS; ++i) t.run_nodes[i] += s.run_nodes[i];
        for (int i = 0; i < SPLIT_DEPTH_BUCKETS; ++i) t.splits_by_depth[i] += s.splits_by_depth[i];
        for (int i = 0; i < 3; ++i) t.splits_by_type[i] += s.splits_by_type[i];
        // Runs up to MAX_SLOTS inclusive, since the index is a number of helpers and not a slot.
        for (int i = 0; i <= MAX_SLOTS; ++i) t.helpers_per_split[i] += s.helpers_per_split[i];
        for (int i = 0; i < IDLE_BUCKETS; ++i) {
            t.idle_periods[i] += s.idle_periods[i];
            t.idle_period_ns[i] += s.idle_period_ns[i];
        }
        for (int i = 0; i < 32; ++i) t.idle_ns_by_iteration[i] += s.idle_ns_by_iteration[i];
        for (int i = 0; i < ROOT_MOVE_BUCKETS; ++i)
            t.idle_ns_by_root_move[i] += s.idle_ns_by_root_move[i];
    }
    return t;
}

double share(std::uint64_t ns, double thread_ns) {
    return 100.0 * static_cast<double>(ns) / thread_ns;
}

// The later root moves are null-window searches that mostly fail low: if the idle time lies
// there more than their share of the clock, the tree below them gives the helpers too little.
void print_root_move_shares(const SplitStats& t, std::uint64_t idle_ns) {
    // Only the time spent in root moves, so these shares add up to 100 apart from rounding,
    // whatever the run's full wall time was.
    std::uint64_t wall_ns = 0;
    for (std::uint64_t ns : root_move_ns) wall_ns += ns;
    std::printf("\n  root moves (first, second, the rest), share of the wall time:");
    for (std::uint64_t ns : root_move_ns)
        std::printf(" %.0f%%",
                    wall_ns ? 100.0 * static_cast<double>(ns) / static_cast<double>(wall_ns) : 0.0);
    std::printf(", of the idle time:");
    for (std::uint64_t ns : t.idle_ns_by_root_move)
        std::printf(" %.0f%%",
                    idle_ns ? 100.0 * static_cast<double>(ns) / static_cast<double>(idle_ns) : 0.0);
    std::printf("\n");
}

}  // namespace

void print_split_stats(double wall_seconds, int threads) {
    if (!SPLIT_STATS || threads < 2) return;
    const SplitStats t = sum_stats();
    // The time all threads had together: 2 s with 4 threads is 8e9 ns, so 2e9 ns of idling shows
    // as 25%.
    const double thread_ns = wall_seconds * 1e9 * threads;
    const double idle = share(total_idle_ns(), thread_ns);
    const double lock = share(total_lock_wait_ns(), thread_ns);
    const double attach = share(t.attach_ns, thread_ns);
    const double wake = share(t.wake_ns, thread_ns);
    const double run_end = share(t.run_end_ns, thread_ns);
    // Searching is what remains after the other parts. Wake-up time is already inside idle and
    // must not be subtracted again.
    std::printf(
        "  time %%: idle %.1f (of which wake-up %.2f), lock waits %.1f, split under lock %.2f,"
        " run ends %.2f, searching %.1f\n",
        idle, wake, lock, attach, run_end, 100.0 - idle - lock - attach - run_end);
    std::printf("  taking split moves (lock waits included) %.2f%%, %.2f µs a move\n",
                share(t.move_lock_ns, thread_ns),
                static_cast<double>(t.move_lock_ns) / 1e3 / static_cast<double>(t.moves_taken));
    // Each successful split adds one to exactly one node type, so the types sum to the number of
    // splits. Missed attempts add to attach_ns too, so their cost is within the time per split.
    std::uint64_t splits = 0;
    for (std::uint64_t n : t.splits_by_type) splits += n;
    const double runs = static_cast<double>(t.helper_runs);
    std::printf(
        "  helper runs %llu, moves per run %.2f, splits %llu (missed %llu), µs per split"
        " under lock %.2f, µs per wake-up %.2f\n",
        static_cast<unsigned long long>(t.helper_runs), static_cast<double>(t.moves_taken) / runs,
        static_cast<unsigned long long>(splits), static_cast<unsigned long long>(t.split_misses),
        splits ? static_cast<double>(t.attach_ns) / 1e3 / static_cast<double>(splits) : 0.0,
        runs ? static_cast<double>(t.wake_ns) / 1e3 / runs : 0.0);
    std::printf("  nodes per helper run:");
    // The names follow the division by 4 in end_helper_run: 20 nodes go to 5, then 1, which is
    // bucket 2, <64. Change both together.
    const char* names[RUN_NODE_BUCKETS] = {"<4",  "<16", "<64",  "<256",
                                           "<1k", "<4k", "<16k", "more"};
    for (int i = 0; i < RUN_NODE_BUCKETS; ++i)
        std::printf(" %s %.1f%%", names[i], 100.0 * static_cast<double>(t.run_nodes[i]) / runs);
    std::printf("\n  splits by plies left:");
    for (int i = 1; i < SPLIT_DEPTH_BUCKETS; ++i)
        if (t.splits_by_depth[i] != 0)
            std::printf(" %d%s:%llu", i, i == SPLIT_DEPTH_BUCKETS - 1 ? "+" : "",
                        static_cast<unsigned long long>(t.splits_by_depth[i]));
    std::printf("\n  by node type: PV %llu, CUT %llu, ALL %llu; helpers per split:",
                static_cast<unsigned long long>(t.splits_by_type[0]),
                static_cast<unsigned long long>(t.splits_by_type[1]),
                static_cast<unsigned long long>(t.splits_by_type[2]));
    // Starts at 2 because the splitting slot attaches itself as a helper besides at least one idle
    // slot.
    for (int i = 2; i <= MAX_SLOTS; ++i)
        if (t.helpers_per_split[i] != 0)
            std::printf(" %d:%llu", i, static_cast<unsigned long long>(t.helpers_per_split[i]));
    std::printf("\n  idle spells (count, share of idle time):");
    const char* spell[IDLE_BUCKETS] = {"<1us", "<10us", "<100us", "<1ms", "<10ms", "more"};
    // Summed from the periods rather than taken from total_idle_ns, so that the shares below have
    // the same base as their parts.
    std::uint64_t idle_ns = 0;
    for (std::uint64_t n : t.idle_period_ns) idle_ns += n;
    for (int i = 0; i < IDLE_BUCKETS; ++i)
        std::printf(" %s %llu %.0f%%", spell[i], static_cast<unsigned long long>(t.idle_periods[i]),
                    idle_ns ? 100.0 * static_cast<double>(t.idle_period_ns[i]) /
                                  static_cast<double>(idle_ns)
                            : 0.0);
    std::printf("\n  idle time by iteration:");
    // A nonzero entry implies a nonzero idle_ns, as count_idle_period adds the same time to both,
    // so the division needs no test.
    for (int i = 0; i < 32; ++i)
        if (t.idle_ns_by_iteration[i] != 0)
            std::printf(" %d:%.0f%%", i,
                        100.0 * static_cast<double>(t.idle_ns_by_iteration[i]) /
                            static_cast<double>(idle_ns));
    print_root_move_shares(t, idle_ns);
}
