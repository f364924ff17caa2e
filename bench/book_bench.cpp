// Cost of one book probe (every legal move looked up by bisection) with the book read through
// positioned reads, over a synthetic book of 400,000 records.
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench_registry.h"
#include "board/attacks.h"
#include "board/fen.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "book/book_file.h"
#include "book/book_probe.h"
#include "parallel/pool.h"

namespace {

constexpr int RECORDS_PER_GROUP = 200000;
constexpr int PROBES = 20000;

// Processor time of the calling thread: kernel work for the reads counts, time blocked on the disk
// does not.
double thread_seconds() {
    timespec ts;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Random keys only: no legal move of the probed position is found, so nothing is printed and
// every lookup runs its bisection to the end.
std::string write_synthetic_book() {
    // mkstemp replaces the XXXXXX in place, so this must be a writable array; it holds the real
    // path when returned. An empty string means no file was made.
    char name[] = "/tmp/tavorin_book_bench_XXXXXX";
    const int fd = ::mkstemp(name);
    if (fd < 0) return "";
    std::FILE* f = ::fdopen(fd, "wb");
    std::mt19937_64 rng(5);
    unsigned char bytes[BOOK_RECORD_BYTES];
    encode_u32(RECORDS_PER_GROUP, bytes);
    encode_u32(RECORDS_PER_GROUP, bytes + 4);
    std::fwrite(bytes, 1, BOOK_HEADER_BYTES, f);
    for (int group = 0; group < 2; ++group) {
        std::vector<std::uint64_t> keys(RECORDS_PER_GROUP);
        for (auto& k : keys) k = rng() | 1;
        // Bisection needs ascending keys, so each group is sorted by itself before it is written.
        std::sort(keys.begin(), keys.end());
        for (std::uint64_t k : keys) {
            BookEntry e;
            e.key = k;
            e.wins = 1;
            encode_entry(e, bytes);
            std::fwrite(bytes, 1, BOOK_RECORD_BYTES, f);
        }
    }
    std::fclose(f);
    return name;
}

// Generates the position's moves, then keeps those that do not leave the mover's king attacked.
// After do_move the mover is s.opponent, hence the king square asked for.
void list_legal_moves(Searcher& s) {
    StackEntry& e = *s.current_entry;
    e.count = 0;
    gen_all(s);
    int kept = 0;
    for (int i = 0; i < e.count; ++i) {
        do_move(s, e.moves[i]);
        const bool legal = is_attacked(s, s.player, s.king_square(s.opponent)) == 0;
        undo_move(s);
        // kept never passes i, so no unread move is overwritten: of three moves with the second
        // illegal, the third lands at index 1 and the count becomes 2.
        if (legal) e.moves[kept++] = e.moves[i];
    }
    e.count = kept;
}

void probe_rate(const std::string& path) {
    BookFile b;
    if (!open_book_file(b, path.c_str())) return;
    Searcher& s = root_searcher();
    (void)set_position(s, "r1bqkb1r/pppp1ppp/2n2n2/4p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4");
    list_legal_moves(s);
    const int moves = s.current_entry->count;
    Move sink = 0;
    const double t0 = thread_seconds();
    // The sum uses every result, so the calls cannot be dropped as dead code. 0.1 s for all 20000
    // probes would print as 5.00 us.
    for (int i = 0; i < PROBES; ++i) sink += book_probe(s, b);
    const double t = thread_seconds() - t0;
    std::printf("book_probe %2d moves, %d records: %8.2f us per probe%s\n", moves,
                2 * RECORDS_PER_GROUP, 1e6 * t / PROBES, sink != 0 ? " (found?)" : "");
}

void book_probe_bench() {
    const std::string path = write_synthetic_book();
    if (path.empty()) return;
    // Returns early when the book does not open; the file is removed either way.
    probe_rate(path);
    ::unlink(path.c_str());
}

}  // namespace

TAVORIN_BENCH(book_probe, book_probe_bench);
