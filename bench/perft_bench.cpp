// Leaves per second of the engine's perft: the staged picker, with every leaf made and
// unmade. Times are processor time of this thread's process.
#include <cstdint>
#include <cstdio>
#include <ctime>

#include "bench_registry.h"
#include "board/fen.h"
#include "parallel/pool.h"
#include "search/perft.h"

namespace {

double processor_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void run_perft(const char* fen, int depth) {
    Searcher& s = root_searcher();
    if (set_position(s, fen) != SetupResult::ok) {
        std::printf("position refused: %s\n", fen);
        return;
    }
    const double t0 = processor_seconds();
    const std::uint64_t leaves = perft(s, depth);
    const double sec = processor_seconds() - t0;
    std::printf("\ndepth %d: %llu leaves in %.3f s, %.2f M leaves/s\n", depth,
                static_cast<unsigned long long>(leaves), sec,
                static_cast<double>(leaves) / sec / 1e6);
}

}  // namespace

TAVORIN_BENCH(perft_start_6,
              [] { run_perft("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 6); });
TAVORIN_BENCH(perft_kiwipete_5, [] {
    run_perft("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 5);
});
TAVORIN_BENCH(perft_endgame_6, [] { run_perft("8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 6); });
TAVORIN_BENCH(perft_promotions_5, [] {
    run_perft("r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1", 5);
});
// Long enough to time on a busy machine, short enough to repeat.
TAVORIN_BENCH(perft_start_5,
              [] { run_perft("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 5); });
// Small enough to run under callgrind, whose instruction counts stay steady on a busy machine.
TAVORIN_BENCH(perft_small, [] {
    run_perft("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 4);
    run_perft("r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 3);
});
