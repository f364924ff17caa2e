#include "search/perft.h"

#include <algorithm>
#include <ctime>

#include "board/make_move.h"
#include "core/output.h"
#include "search/move_picker.h"

namespace {

// Deepest depth the walk can count exactly from here: every node with moves left to make
// must lie below the stack's last ply, and every move needs a history record.
int max_depth_here(const Searcher& s) {
    return std::min({MAX_PERFT_DEPTH, MAX_PLY - 1 - s.ply, MAX_HISTORY - s.hply});
}

void start_perft_node(StackEntry& e, int depth) {
    e.depth = depth;
    e.gen_stage = 0;
    e.hash_move = NO_MOVE;  // a move left by an earlier search is not this node's
}

double processor_seconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

}  // namespace

bool perft_depth_ok(const Searcher& s, int depth) {
    const int most = max_depth_here(s);
    return depth >= 0 && most >= 1 && depth <= most;
}

// The walk makes and unmakes every leaf: flattened, it runs without a call per move.
[[gnu::flatten]] std::uint64_t perft(Searcher& s, int depth) {
    if (!perft_depth_ok(s, depth)) return 0;
    const int start = s.ply;
    s.nodes = 0;
    start_perft_node(*s.current_entry, depth);
    for (;;) {
        const Move m = next_move(s);
        if (m == NO_MOVE) {
            if (s.ply == start) return s.nodes;
            undo_move(s);
            continue;
        }
        const int child_depth = s.current_entry->depth - 1;
        do_move(s, m);
        if (child_depth <= 0) {
            s.nodes += 1;
            undo_move(s);
            continue;
        }
        start_perft_node(*s.current_entry, child_depth);
        if (s.ply == start + 1) print_out(".");
    }
}

void perft_command(Searcher& game, int depth) {
    if (!perft_depth_ok(game, depth)) {
        const int most = max_depth_here(game);
        if (most >= 1)
            print_out("Error (perft depth must be 0 to %d): %d\n", most, depth);
        else
            print_out("Error (game history full): perft %d\n", depth);
        return;
    }
    const double before = processor_seconds();
    const std::uint64_t leaves = perft(game, depth);
    const double after = processor_seconds();
    print_out("\nnodes %lld\n", static_cast<long long>(leaves));
    print_out("time %.2f sec\n", after - before);
}
