// Leaves per second of the engine's perft (picker, make and unmake on every leaf).
#include <chrono>
#include <cstdint>
#include <cstdio>

#include "bench_registry.h"
#include "board/fen.h"
#include "board/perft.h"
#include "parallel/pool.h"

namespace {

struct PerftRun {
    const char* name;
    const char* fen;
    int depth;
};

constexpr PerftRun runs[] = {
    {"start", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6},
    {"kiwipete", "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5},
    {"endgame", "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6},
    {"promotions", "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5},
};

void perft_bench() {
    Searcher& s = root_searcher();
    std::uint64_t all_leaves = 0;
    double all_seconds = 0;
    for (const PerftRun& r : runs) {
        if (set_position(s, r.fen) != SetupResult::ok) continue;
        const auto t0 = std::chrono::steady_clock::now();
        const std::uint64_t leaves = perft(s, r.depth);
        const double sec =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        std::printf("\n%-11s depth %d: %12llu leaves %7.3f s %8.2f M leaves/s\n", r.name, r.depth,
                    static_cast<unsigned long long>(leaves), sec, leaves / sec / 1e6);
        all_leaves += leaves;
        all_seconds += sec;
    }
    std::printf("all: %.2f M leaves/s\n", all_leaves / all_seconds / 1e6);
}

}  // namespace

TAVORIN_BENCH(perft, perft_bench);
