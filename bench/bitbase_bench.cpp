// Bitbase probe cost: nanoseconds per probe through the library's tables with every block
// already in the cache, and cold (a cache of 16 blocks, positions spread over the table, so
// nearly every probe reads and decompresses a block). Needs the tables of the test build
// directory (made by its make_test_bitbases step or by egbbgen).
#include <time.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench_registry.h"
#include "bitbases/bitbase_loader.h"
#include "bitbases/bitbase_probe.h"
#include "board/fen.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "rules.h"
#include "search/fixed_depth.h"
#include "search/transposition.h"
#include "table_index.h"
#include "table_set.h"

namespace {

double thread_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

std::vector<egbb::Position> sample(const char* name, int n) {
    egbb::Material m;
    (void)egbb::parse_table_name(name, m);
    const egbb::Layout layout = egbb::layout_of(m);
    std::mt19937_64 rng(1);
    std::vector<egbb::Position> out;
    while (static_cast<int>(out.size()) < n) {
        egbb::Position p;
        egbb::decode(layout, rng() % layout.size(), p);
        if (egbb::is_valid(p)) out.push_back(p);
    }
    return out;
}

double ns_per_probe(egbb::TableSet& set, const std::vector<egbb::Position>& positions, int rounds,
                    long long& sink) {
    const double t0 = thread_seconds();
    for (int r = 0; r < rounds; ++r) {
        for (const egbb::Position& p : positions) sink += set.raw_value(p);
    }
    return (thread_seconds() - t0) * 1e9 / (static_cast<double>(positions.size()) * rounds);
}

void bitbase_probe() {
    egbb::TableSet cached, cold;
    if (cached.load(EGBB_BENCH_DIR, 64 << 20, 1) == 0 || cold.load(EGBB_BENCH_DIR, 0, 1) == 0) {
        std::printf("bitbase_probe: no tables in %s (run the tests or egbbgen first)\n",
                    EGBB_BENCH_DIR);
        return;
    }
    long long sink = 0;
    const std::vector<egbb::Position> few = sample("KBNK", 64);
    const std::vector<egbb::Position> spread = sample("KBNK", 20000);
    (void)ns_per_probe(cached, spread, 1, sink);  // fill the cache
    std::printf(
        "bitbase_probe: cached %.0f ns (same 64 positions), cached %.0f ns (KBNK spread), "
        "cold %.0f ns  [%lld]\n",
        ns_per_probe(cached, few, 20000, sink), ns_per_probe(cached, spread, 20, sink),
        ns_per_probe(cold, spread, 1, sink), sink % 7);
}

// The engine's own path: the library loaded as at start-up, from the test tables' directory.
bool load_bench_tables() {
    if (egbb_probe_entry != nullptr) return true;
    if (!open_bitbase_library(EGBB_BENCH_DIR "/", 4 << 20, 1)) {
        std::printf("bitbase_search: no library in %s\n", EGBB_BENCH_DIR);
        return false;
    }
    return true;
}

// The search on endgames of the test tables, to a fixed depth without and with the bitbases
// (probe depth = the depth, as the driver sets it for a root the tables know): nodes, time and
// the probes made.
void bitbase_search() {
    static constexpr struct {
        const char* fen;
        int depth;
    } endgames[] = {
        {"8/8/4k3/8/2P5/8/1K6/8 b - - 0 50", 14},  // the search benchmark's three KPK ones
        {"8/3k4/8/3K4/3P4/8/8/8 w - - 0 60", 16}, {"5k2/8/5K2/4P3/8/8/8/8 w - - 0 60", 16},
        {"8/3B4/8/8/8/k3N3/8/3K4 w - - 0 1", 10},  // KBNK, mate in 22
        {"8/8/8/4R3/8/8/3k4/K7 w - - 0 1", 12},    // KRK, mate in 15
    };
    // As at start-up, so that the end-of-search check finds the pool whole.
    if (!init_slots() || !tt_set_size(32768u * 1024 / 2 / 64)) return;
    Searcher& s = root_searcher();
    search_settings.pv_style = 1;
    const bool loaded = load_bench_tables();
    for (const auto& e : endgames) {
        for (const bool with : {false, true}) {
            if (with && !loaded) continue;
            if (set_position(s, e.fen) == SetupResult::illegal) continue;
            tt_clear();
            egbb_loaded = with;
            egbb_probe_depth = e.depth;
            const double t0 = thread_seconds();
            const FixedDepthResult r = search_to_depth(s, e.depth);
            const double t = thread_seconds() - t0;
            std::printf("%-34s depth %2d %s nodes %9llu time %6.3f s score %5d probes %d\n", e.fen,
                        r.depth, with ? "bitbases   " : "no bitbases",
                        static_cast<unsigned long long>(r.nodes), t, r.score, s.egbb_probes);
        }
    }
    egbb_loaded = false;
}

}  // namespace

TAVORIN_BENCH(bitbase_probe, bitbase_probe);
TAVORIN_BENCH(bitbase_search, bitbase_search);
