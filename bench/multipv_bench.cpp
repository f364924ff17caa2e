// The cost of several principal variations: the search positions searched by the real driver
// (find_best_move, as in analysis: no clock) to their depth with 1, 3 and 5 lines; nodes and
// processor time to depth for each count. TAVORIN_BENCH_LINES=N measures N lines alone.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "bench_registry.h"
#include "board/fen.h"
#include "control/best_move.h"
#include "control/chess_clock.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "search/transposition.h"
#include "search_positions.h"

namespace {

double thread_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void measure(int lines) {
    Searcher& s = root_searcher();
    search_settings.multi_pv = lines;
    std::uint64_t total = 0;
    double seconds = 0;
    for (const BenchPosition& p : search_positions) {
        if (set_position(s, p.fen) == SetupResult::illegal) continue;
        tt_clear();
        chess_clock.max_depth = p.depth;
        const double t0 = thread_seconds();
        (void)find_best_move(s);
        seconds += thread_seconds() - t0;
        total += s.nodes;
    }
    std::printf("multipv %2d: total nodes %llu, time to depth %.3f s\n", lines,
                static_cast<unsigned long long>(total), seconds);
}

void multipv_bench() {
    if (!init_slots() || !tt_set_size(32768u * 1024 / 2 / 64)) {
        std::printf("no tables\n");
        return;
    }
    search_settings.pv_style = 1;  // no thinking lines
    search_settings.book_enabled = false;
    chess_clock.infinite = true;
    chess_clock.fixed_time = NO_FIXED_TIME;
    const char* only = std::getenv("TAVORIN_BENCH_LINES");
    const std::vector<int> counts =
        only != nullptr ? std::vector<int>{std::atoi(only)} : std::vector<int>{1, 3, 5};
    for (const int lines : counts) measure(lines);
    search_settings.multi_pv = 1;
    chess_clock.infinite = false;
    chess_clock.max_depth = NO_DEPTH_LIMIT;
}

}  // namespace

TAVORIN_BENCH(multipv, multipv_bench);
