// Speed of generation, make/unmake and a plain perft.
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <vector>

#include "bench_registry.h"
#include "board/attacks.h"
#include "board/evasions.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"

namespace {

// Processor time of this thread: figures stay comparable on a busy machine.
struct Clock {
    using time_point = double;
    static time_point now() {
        timespec ts{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
        return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
    }
};

double seconds_since(Clock::time_point t0) {
    return Clock::now() - t0;
}

const char* const BENCH_FENS[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
    "r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10",
    "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
};

// One object shared by all benchmarks here, so its state carries over from one to the next; each
// must call set_position before using it.
Searcher& bench_searcher() {
    static Searcher s;
    return s;
}

// Every move of the current position: the evasions in check, else all pseudo-legal moves.
void generate_moves(Searcher& s) {
    s.current_entry->count = 0;
    if (s.in_check())
        gen_evasions(s);
    else
        gen_all(s);
}

// A fixed line of play from each position: the move picked by a simple deterministic
// rule among the legal ones, so every run walks the same positions.
std::vector<Move> fixed_line(Searcher& s, int length) {
    // Returns with s back at the position it was given, so the caller can replay the line at once.
    std::vector<Move> line;
    // Restarted on every call, which makes the line depend on the position alone. The seed must
    // not be zero, since the xorshift steps below would then yield zero for ever.
    std::uint32_t x = 2463534242u;
    for (int i = 0; i < length; ++i) {
        StackEntry& e = *s.current_entry;
        generate_moves(s);
        std::vector<Move> legal;
        // Evasions are taken as legal as generated; other moves are pseudo-legal and must pass
        // exposes_king.
        for (int j = 0; j < e.count; ++j)
            if (s.in_check() || !exposes_king(s, e.moves[j])) legal.push_back(e.moves[j]);
        // Mate or stalemate ends the line early, so it may be shorter than length.
        if (legal.empty()) break;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        // From the starting position the first x is 723471715, and with 20 legal moves the index
        // is 723471715 % 20 = 15.
        const Move m = legal[x % legal.size()];
        line.push_back(m);
        do_game_move(s, m);
    }
    for (std::size_t i = 0; i < line.size(); ++i) undo_game_move(s);
    return line;
}

struct Counts {
    std::uint64_t generated = 0, made = 0;
};

// At every position of the line: generate everything, make and unmake each move.
void walk_line(Searcher& s, const std::vector<Move>& line, Counts& c) {
    // Needs s at the position the line was recorded from, and leaves it there again for the next
    // round. The position after the last step is reached but not measured.
    for (Move step : line) {
        StackEntry& e = *s.current_entry;
        generate_moves(s);
        c.generated += static_cast<std::uint64_t>(e.count);
        for (int j = 0; j < e.count; ++j) {
            // Pseudo-legal moves that leave the king attacked are made and unmade too, as no
            // legality test is run here.
            do_move(s, e.moves[j]);
            undo_move(s);
        }
        c.made += static_cast<std::uint64_t>(e.count);
        do_game_move(s, step);
    }
    for (std::size_t i = 0; i < line.size(); ++i) undo_game_move(s);
}

void bench_make_unmake() {
    Searcher& s = bench_searcher();
    for (const char* fen : BENCH_FENS) {
        (void)set_position(s, fen);
        const std::vector<Move> line = fixed_line(s, 120);
        Counts c;
        const auto t0 = Clock::now();
        int rounds = 0;
        // The clock is read once per 50 walks to keep its cost out of the figures, so a run
        // overshoots half a second by up to one batch.
        while (seconds_since(t0) < 0.5) {
            for (int i = 0; i < 50; ++i) walk_line(s, line, c);
            rounds += 50;
        }
        const double t = seconds_since(t0);
        // Generation and make/unmake share one timing, so both rates are over the combined work.
        std::printf("%-40.40s %3zu plies x %5d: %7.1f M moves generated/s, %6.1f M make+unmake/s\n",
                    fen, line.size(), rounds, c.generated / t / 1e6, c.made / t / 1e6);
    }
}

// Generator alone over the positions of the lines.
void bench_generator(const char* name, void (*gen)(Searcher&), bool want_check) {
    Searcher& s = bench_searcher();
    std::vector<std::vector<Move>> lines;
    for (const char* fen : BENCH_FENS) {
        (void)set_position(s, fen);
        // Recorded before the clock starts, so picking the moves is not measured.
        lines.push_back(fixed_line(s, 120));
    }
    std::uint64_t generated = 0, calls = 0;
    const auto t0 = Clock::now();
    while (seconds_since(t0) < 0.5) {
        for (std::size_t f = 0; f < lines.size(); ++f) {
            (void)set_position(s, BENCH_FENS[f]);
            // Replays the line without undoing it, because set_position starts the next one
            // afresh.
            for (Move step : lines[f]) {
                // Keeps gen_evasions to positions in check and the other generators to positions
                // out of check.
                if (s.in_check() == want_check) {
                    // Twenty calls per position dilute the cost of set_position and do_game_move,
                    // which are inside the timing.
                    for (int r = 0; r < 20; ++r) {
                        s.current_entry->count = 0;
                        gen(s);
                        generated += static_cast<std::uint64_t>(s.current_entry->count);
                    }
                    calls += 20;
                }
                do_game_move(s, step);
            }
        }
    }
    const double t = seconds_since(t0);
    // A position with 30 moves adds 600 moves and 20 calls, an average of 30.0. The test on calls
    // avoids dividing by zero when no position had the wanted check state.
    std::printf("%-13s %7.1f M calls/s, %7.1f M moves/s (%.1f moves per call)\n", name,
                calls / t / 1e6, generated / t / 1e6,
                calls ? static_cast<double>(generated) / static_cast<double>(calls) : 0.0);
}

void bench_generators() {
    bench_generator("gen_captures", gen_captures, false);
    bench_generator("gen_quiets", gen_quiets, false);
    bench_generator("gen_all", gen_all, false);
    bench_generator("gen_checks", gen_checks, false);
    bench_generator("gen_evasions", gen_evasions, true);
}

// Plain perft: evasions when in check, otherwise everything filtered by exposes_king;
// every leaf is made and unmade.
std::uint64_t plain_perft(Searcher& s, int depth) {
    // Bound once, so the loop keeps reading this ply's list while the recursion fills its own.
    StackEntry& e = *s.current_entry;
    e.count = 0;
    const bool check = s.in_check();
    if (check)
        gen_evasions(s);
    else
        gen_all(s);
    std::uint64_t leaves = 0;
    for (int i = 0; i < e.count; ++i) {
        const Move m = e.moves[i];
        if (!check && exposes_king(s, m)) continue;
        do_move(s, m);
        // At depth 1 the move just made is itself the leaf, so the starting position gives 20 at
        // depth 1 and 400 at depth 2.
        leaves += depth > 1 ? plain_perft(s, depth - 1) : 1;
        undo_move(s);
    }
    return leaves;
}

void bench_perft() {
    struct Case {
        const char* fen;
        int depth;
    };
    // A correct move generator gives the well-known counts 4865609, 4085603 and 674624 here, so
    // the printed leaves also check the rules.
    const Case cases[] = {{BENCH_FENS[0], 5}, {BENCH_FENS[1], 4}, {BENCH_FENS[3], 5}};
    Searcher& s = bench_searcher();
    std::uint64_t total = 0;
    double total_time = 0;
    for (const Case& c : cases) {
        (void)set_position(s, c.fen);
        const auto t0 = Clock::now();
        const std::uint64_t leaves = plain_perft(s, c.depth);
        const double t = seconds_since(t0);
        total += leaves;
        total_time += t;
        std::printf("%-40.40s depth %d: %10llu leaves in %.3f s, %6.1f M leaves/s\n", c.fen,
                    c.depth, static_cast<unsigned long long>(leaves), t, leaves / t / 1e6);
    }
    // Weighted by time: all leaves over all seconds, not the mean of the three rates.
    std::printf("all: %.1f M leaves/s\n", total / total_time / 1e6);
}

}  // namespace

// The first argument becomes the name to give on the command line. The registry is a sorted map,
// so the generators run before make/unmake whatever the order here.
TAVORIN_BENCH(moves_make_unmake, bench_make_unmake);
TAVORIN_BENCH(moves_generators, bench_generators);
TAVORIN_BENCH(moves_perft, bench_perft);
