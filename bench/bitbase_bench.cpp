// Bitbase probe cost: nanoseconds per probe through the library's tables with every block
// already in the cache, and cold (a cache of 16 blocks, positions spread over the table, so
// nearly every probe reads and decompresses a block). Needs the tables of the test build
// directory (made by its make_test_bitbases step or by egbbgen).
#include <time.h>

#include <cstdio>
#include <random>
#include <vector>

#include "bench_registry.h"
#include "rules.h"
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

}  // namespace

TAVORIN_BENCH(bitbase_probe, bitbase_probe);
