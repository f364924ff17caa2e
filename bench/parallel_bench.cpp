// Parallel search: the search benchmark's positions with 1, 2, 4 and 8 threads, on the wall
// clock. Time to depth is what a player gains; nodes per second shows how busy the threads
// are, and the node count how much extra work the splits cost.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include "bench_registry.h"
#include "board/fen.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "parallel/slot_times.h"
#include "parallel/split_stats.h"
#include "search/fixed_depth.h"
#include "search/transposition.h"
#include "search_positions.h"

namespace {

struct Totals {
    double seconds = 0;
    std::uint64_t nodes = 0;
    std::int64_t splits = 0;
    std::int64_t badsplits = 0;
    double cpu_seconds = 0;  // of the whole process, idle spinning included
};

double process_seconds() {
    timespec ts;
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double wall_seconds() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

Totals run_positions(int depth_delta) {
    Totals t;
    Searcher& s = root_searcher();
    for (const BenchPosition& p : search_positions) {
        if (set_position(s, p.fen) == SetupResult::illegal) continue;
        tt_clear();
        const double t0 = wall_seconds();
        const double c0 = process_seconds();
        const FixedDepthResult r = search_to_depth(s, p.depth + depth_delta);
        t.seconds += wall_seconds() - t0;
        t.cpu_seconds += process_seconds() - c0;
        t.nodes += r.nodes;
        t.splits += s.splits;
        t.badsplits += s.badsplits;
    }
    return t;
}

// TAVORIN_BENCH_THREADS="1 4" runs only those counts; the first is the ratios' base.
std::vector<int> thread_counts() {
    const char* text = std::getenv("TAVORIN_BENCH_THREADS");
    if (text == nullptr) return {1, 2, 4, 8};
    std::vector<int> counts;
    std::istringstream in(text);
    int n = 0;
    while (in >> n)
        if (n >= 1 && n <= MAX_SLOTS) counts.push_back(n);
    return counts;
}

void parallel_bench() {
    // 32 MB of table, as the one-thread search benchmark.
    if (!init_slots() || !tt_set_size(1u << 18)) {
        std::printf("no tables\n");
        return;
    }
    // The fixed-depth search keeps polling the input; with the clock's own limits (not
    // "infinite") an input that has ended does not cut the searches short.
    search_settings.pv_style = 1;
    const char* delta_text = std::getenv("TAVORIN_BENCH_DEPTH_DELTA");
    const int delta = delta_text != nullptr ? std::atoi(delta_text) : 0;
    const std::vector<int> counts = thread_counts();
    Totals one;
    std::printf(
        "threads  time to depth  speed-up      nodes  M nodes/s  nps ratio  splits    bad"
        "  cores  idle %%  lock %%\n");
    for (int n : counts) {
        set_thread_count(n);
        clear_slot_times();
        clear_split_stats();
        const Totals t = run_positions(delta);
        // Shares of the threads' wall-clock time: spinning idle, and waiting for a lock.
        const double thread_ns = t.seconds * 1e9 * n;
        const double idle = 100.0 * static_cast<double>(total_idle_ns()) / thread_ns;
        const double lock = 100.0 * static_cast<double>(total_lock_wait_ns()) / thread_ns;
        if (one.nodes == 0) one = t;
        const double nps = static_cast<double>(t.nodes) / t.seconds;
        const double nps_one = static_cast<double>(one.nodes) / one.seconds;
        std::printf(
            "%7d  %11.3f s  %8.2f  %9llu  %9.2f  %9.2f  %6lld  %5lld  %5.2f  %6.1f  %6.1f\n", n,
            t.seconds, one.seconds / t.seconds, static_cast<unsigned long long>(t.nodes), nps / 1e6,
            nps / nps_one, static_cast<long long>(t.splits), static_cast<long long>(t.badsplits),
            t.cpu_seconds / t.seconds, idle, lock);
        print_split_stats(t.seconds, n);
    }
    set_thread_count(1);
}

}  // namespace

TAVORIN_BENCH(parallel, parallel_bench);
