// Search speed: fixed positions searched to a fixed depth on one thread by the driver games use
// (find_best_move, as after "sd N": root ordering, aspiration windows, the time rules idle).
// With one thread the total node count is a signature of what plays: the same on every machine
// and build, so a change of it is a change of behaviour.
#include <time.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "bench_registry.h"
#include "board/fen.h"
#include "control/best_move.h"
#include "control/chess_clock.h"
#include "control/search_control.h"
#include "control/search_settings.h"
#include "eval/classic_weights.h"
#include "eval/modern_weights.h"
#include "eval/weights.h"
#include "eval/weights_file.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "search/search_rules.h"
#include "search/search_stats.h"
#include "search/transposition.h"
#include "search_positions.h"

namespace {

double thread_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Where the nodes went, in a statistics build.
void print_search_stats(std::uint64_t nodes, std::uint64_t qnodes) {
#ifdef TAVORIN_SEARCH_STATS
    const char* names[] = {"interior nodes",
                           "table cutoffs",
                           "null moves tried",
                           "null move cutoffs",
                           "iid searches",
                           "fail highs by a move",
                           "... on the first move",
                           "all nodes (no move raised alpha)",
                           "futility pruned moves",
                           "extended moves",
                           "reduced moves",
                           "reduced moves searched again",
                           "pv moves searched again",
                           "late moves pruned",
                           "losing checks not extended"};
    static_assert(std::size(names) == static_cast<std::size_t>(SearchStat::count));
    std::printf("quiescence nodes %llu of %llu (%.1f %%)\n",
                static_cast<unsigned long long>(qnodes), static_cast<unsigned long long>(nodes),
                100.0 * static_cast<double>(qnodes) / static_cast<double>(nodes));
    for (std::size_t i = 0; i < std::size(names); ++i)
        std::printf("%-34s %12llu\n", names[i], static_cast<unsigned long long>(search_stats[i]));
#else
    (void)nodes;
    (void)qnodes;
#endif
}

int env_int(const char* name, int fallback) {
    const char* v = std::getenv(name);
    return v != nullptr ? std::atoi(v) : fallback;
}

// TAVORIN_BENCH_RULES=modern searches by the modern rules (with their weights),
// TAVORIN_BENCH_KEEP_TABLE=1 keeps the table from one position to the next,
// TAVORIN_BENCH_DEPTH_DELTA changes every depth, TAVORIN_BENCH_TT_KB sets the table (both sides
// together), TAVORIN_BENCH_REPLACEMENT the replacement rule (0 depth and age, 1 depth only, 2 first
// entry), for comparing them.
bool prepare_tables() {
    // The slots as at start-up (the root Searcher in use by slot 0, fresh tables), whatever
    // ran before: the end-of-search check counts the pool's free Searchers.
    if (!init_slots()) return false;
    tt_replacement = static_cast<Replacement>(env_int("TAVORIN_BENCH_REPLACEMENT", 0));
    // 32 MB by default: the table matters but the runs stay comparable.
    const int kb = env_int("TAVORIN_BENCH_TT_KB", 32768);
    return tt_set_size(static_cast<std::uint32_t>(kb) * 1024 / 2 / 64);
}

// Each rule set with the weights it plays with by default; TAVORIN_BENCH_WEIGHTS names others
// (classic, modern or a weights file), so that both sets can be timed under the same rules.
bool set_bench_weights() {
    const char* name = std::getenv("TAVORIN_BENCH_WEIGHTS");
    const bool modern =
        name != nullptr ? std::strcmp(name, "modern") == 0 : rules_setting == SearchRules::modern;
    if (name == nullptr || modern || std::strcmp(name, "classic") == 0) {
        set_eval_weights(modern ? modern_weights() : CLASSIC_WEIGHTS);
        return true;
    }
    EvalWeights w{};
    WeightsFileError err;
    if (!read_weights_file(name, w, err)) {
        std::printf("TAVORIN_BENCH_WEIGHTS: %s line %d: %s\n", name, err.line, err.what.c_str());
        return false;
    }
    set_eval_weights(w);
    return true;
}

struct DepthResult {
    int depth;
    int score;
    std::uint64_t nodes;
};

// The move search of a game with only a depth limit: no book, no clock.
DepthResult search_like_a_game(Searcher& s, int depth) {
    const ChessClock saved = chess_clock;
    chess_clock = ChessClock{};
    chess_clock.max_depth = depth;
    (void)find_best_move(s);
    chess_clock = saved;
    return DepthResult{search_control.search_depth, s.stack[0].best_score, s.nodes};
}

void search_bench() {
    if (!prepare_tables()) {
        std::printf("no tables\n");
        return;
    }
    Searcher& s = root_searcher();
    search_settings.pv_style = 1;
    const char* rules = std::getenv("TAVORIN_BENCH_RULES");
    if (rules != nullptr && !parse_rules(rules, rules_setting)) {
        std::printf("TAVORIN_BENCH_RULES takes classic or modern\n");
        return;
    }
    if (!set_bench_weights()) return;
    const int delta = env_int("TAVORIN_BENCH_DEPTH_DELTA", 0);
    const bool keep_table = env_int("TAVORIN_BENCH_KEEP_TABLE", 0) != 0;
    std::uint64_t total = 0, qnodes = 0;
    double seconds = 0;
    int n = 0;
    for (const BenchPosition& p : search_positions) {
        if (set_position(s, p.fen) == SetupResult::illegal) continue;
        // Kept, the table carries the earlier searches' entries as a game does.
        if (!keep_table) tt_clear();
        const double t0 = thread_seconds();
        const DepthResult r = search_like_a_game(s, p.depth + delta);
        const double t = thread_seconds() - t0;
        seconds += t;
        total += r.nodes;
        qnodes += s.qnodes;
        ++n;
        std::printf("%2d depth %2d nodes %10llu time %7.3f s score %6d\n", n, r.depth,
                    static_cast<unsigned long long>(r.nodes), t, r.score);
    }
    std::printf("positions %d, total nodes %llu, time to depth %.3f s, %.2f M nodes/s\n", n,
                static_cast<unsigned long long>(total), seconds,
                static_cast<double>(total) / seconds / 1e6);
    print_search_stats(total, qnodes);
    set_eval_weights(CLASSIC_WEIGHTS);
}

}  // namespace

TAVORIN_BENCH(search, search_bench);
