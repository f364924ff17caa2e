// Full evaluations per second over fixed positions, with the eval and pawn hash cold (both
// entries of the position emptied before every call), with the pawn hash warm, and with both
// warm (every call an eval hash hit).
#include <time.h>

#include <cstdint>
#include <cstdio>

#include "bench_registry.h"
#include "board/fen.h"
#include "eval/eval_hash.h"
#include "eval/eval_tables.h"
#include "eval/evaluate.h"
#include "eval/pawn_hash.h"
#include "parallel/pool.h"

namespace {

constexpr const char* positions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r1b2rk1/2q1bppp/p2p1n2/np2p3/3PP3/5N1P/PPBN1PP1/R1BQR1K1 b - - 0 13",
    "2r2rk1/1bqnbppp/p2ppn2/1p6/3NPP2/P1N1B3/1PP1B1PP/R2Q1R1K w - - 0 15",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
    "8/5pk1/6p1/8/3B4/6P1/5PKP/2b5 w - - 0 40",
    "6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 30",
    "8/8/4k3/8/2P5/8/1K6/8 b - - 0 50",
    "r5k1/1R3ppp/8/8/P7/8/5PPP/6K1 w - - 0 30",
    "3q2k1/5ppp/8/3Q4/8/8/5PPP/6K1 b - - 0 35",
};
constexpr int ROUNDS = 40000;

// Processor time of this thread, so that other load on the machine does not count.
double thread_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// How much survives between timed calls: cold empties both entries, pawn_warm only the eval entry,
// warm neither.
enum class Warmth { cold, pawn_warm, warm };

void empty_entries(const Searcher& s, bool pawn_too) {
    ThreadTables& t = *s.tables;
    const std::uint64_t key = eval_hash_key(s.hash_key, s.player);
    // The complement differs from the key in every bit, so the entry cannot match this position; a
    // stored 0 would match a key of 0. Only the slot this position maps to is touched, which is
    // far cheaper than clearing the tables.
    t.eval_hash[key & eval_hash_mask].key = ~key;
    if (pawn_too) t.pawn_hash[pawn_hash_index(s.pawn_hash_key)].key = ~s.pawn_hash_key;
}

// Total calls over total time, not the mean of the positions' rates: 40000 calls in 0.01 s and
// 40000 in 0.03 s give 2 M/s, so slow positions weigh more. A refused position adds neither calls
// nor time.
double evaluations_per_second(Searcher& s, Warmth warmth, int& sink) {
    double seconds = 0;
    long long calls = 0;
    for (const char* fen : positions) {
        if (set_position(s, fen) == SetupResult::illegal) continue;
        // Untimed call that fills both entries, so the warm runs start with them in place.
        sink += evaluate(s, EvalMode::full);
        const double t0 = thread_seconds();
        for (int i = 0; i < ROUNDS; ++i) {
            // Runs inside the timed span, so the cold and pawn_warm rates include the cost of
            // emptying.
            if (warmth != Warmth::warm) empty_entries(s, warmth == Warmth::cold);
            sink += evaluate(s, EvalMode::full);
        }
        seconds += thread_seconds() - t0;
        calls += ROUNDS;
    }
    return static_cast<double>(calls) / seconds;
}

void eval_bench() {
    // The tables are built only when nothing has set them up earlier in the process.
    if (main_thread_tables.eval_hash == nullptr && !init_eval_tables()) {
        std::printf("no evaluation tables\n");
        return;
    }
    Searcher& s = root_searcher();
    int sink = 0;
    // One sink runs through all three measurements; printing it as the checksum keeps the
    // evaluations from being optimised away.
    const double cold = evaluations_per_second(s, Warmth::cold, sink);
    const double pawn_warm = evaluations_per_second(s, Warmth::pawn_warm, sink);
    const double warm = evaluations_per_second(s, Warmth::warm, sink);
    std::printf("full evaluations, %d positions x %d calls each\n",
                static_cast<int>(sizeof positions / sizeof positions[0]), ROUNDS);
    std::printf("both tables cold: %8.2f M evals/s\n", cold / 1e6);
    std::printf("pawn hash warm:   %8.2f M evals/s\n", pawn_warm / 1e6);
    std::printf("eval hash warm:   %8.2f M evals/s\n", warm / 1e6);
    std::printf("(checksum %d)\n", sink);
}

}  // namespace

TAVORIN_BENCH(eval, eval_bench);
