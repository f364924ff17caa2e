#include "control/root_moves.h"

#include <cstdint>

#include "bitbases/bitbase_loader.h"
#include "bitbases/bitbase_probe.h"
#include "bitbases/bitbase_root.h"
#include "board/make_move.h"
#include "control/best_move.h"
#include "control/chess_clock.h"
#include "control/search_control.h"
#include "search/quiescence.h"
#include "search/root_search.h"

namespace {

constexpr int BITBASE_MEN = 5;
constexpr int WIDEST = 30000;
constexpr int ORDERING_CHECK_DEPTH = 8;  // one ply of checks in the ordering search
// The ordering takes a few hundred nodes and leaves the lines after "go" to the search; only
// one that runs long (a board of queens) polls, so that the clock and "?" still stop it.
constexpr std::uint64_t ORDERING_POLL_NODES = 50000;

bool listed(const Move* moves, int count, Move m) {
    for (int i = 0; i < count; ++i)
        if (moves[i] == m) return true;
    return false;
}

bool allowed_at_root(const Searcher& s, Move m) {
    const RootMoveFilter& f = root_move_filter;
    if (f.count != 0 && !listed(f.moves, f.count, m)) return false;
    // Exclusions shape an analysis; a move to be played may still be any.
    const RootMoveExclusions& x = root_move_exclusions;
    return x.count == 0 || !chess_clock.analysing || x.key != s.hash_key ||
           !listed(x.moves, x.count, m);
}

}  // namespace

RootMoveFilter root_move_filter;
RootMoveExclusions root_move_exclusions;

void list_root_moves(Searcher& s) {
    generate_root_moves(s);
    StackEntry& r = s.stack[0];
    int kept = 0;
    for (int i = 0; i < r.count; ++i)
        if (allowed_at_root(s, r.moves[i])) r.moves[kept++] = r.moves[i];
    r.count = kept;
    // A mate search must see mates: a bitbase win in the tree would hide the mate behind it.
    egbb_search_off.store(chess_clock.mate_moves != 0, std::memory_order_relaxed);
    search_control.egbb_root =
        egbb_loaded && s.total_men <= BITBASE_MEN && chess_clock.mate_moves == 0;
    // Scored, pruned and sorted by the bitbases; a probe without answer ends that for the call.
    if (search_control.egbb_root) search_control.egbb_root = bitbase_root_moves(s);
}

void order_by_quiescence(Searcher& s) {
    egbb_probe_depth = 0;
    StackEntry& r = s.stack[0];
    const std::uint64_t poll_mark = s.poll_mark;
    s.poll_mark = s.nodes + ORDERING_POLL_NODES;
    for (int i = 0; i < r.count; ++i) {
        do_move(s, r.moves[i]);
        StackEntry& child = *s.current_entry;
        child.alpha = -WIDEST;
        child.beta = WIDEST;
        child.depth = 0;
        child.qcheck_depth = ORDERING_CHECK_DEPTH;
        child.count = child.current_index = 0;  // no moves of an earlier search left over
        quiesce(s);
        r.scores[i] = -child.best_score;
        undo_move(s);
    }
    s.poll_mark = poll_mark;
    sort_by_score(r);
}
