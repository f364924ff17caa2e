#include "control/root_moves.h"

#include "bitbases/bitbase_loader.h"
#include "board/attacks.h"
#include "board/make_move.h"
#include "board/movegen.h"
#include "control/best_move.h"
#include "control/search_control.h"
#include "search/quiescence.h"

namespace {

constexpr int BITBASE_MEN = 5;
constexpr int BITBASE_LOSS_LIMIT = 1000;  // root moves that lose more than this are dropped
constexpr int WIDEST = 30000;
constexpr int ORDERING_CHECK_DEPTH = 8;  // one ply of checks in the ordering search

// Bitbase probe of s's position, side to move's view: the bitbase probe goes here. Until the
// bitbases can be probed, no position has an answer.
bool probe_root_bitbase(Searcher&, int&) {
    return false;
}

// After the move: the bitbase score of the position from the mover's view, or the end of the
// bitbase scoring when the probe has no answer.
bool keep_bitbase_move(Searcher& s, int root_value, int& score) {
    int value = 0;
    if (!probe_root_bitbase(s, value)) {
        search_control.egbb_root = 0;
        score = 0;
        return true;
    }
    score = -value;
    return score - root_value >= -BITBASE_LOSS_LIMIT;
}

}  // namespace

void list_root_moves(Searcher& s) {
    int root_value = 0;
    search_control.egbb_root = egbb_loaded && s.total_men <= BITBASE_MEN;
    if (search_control.egbb_root && !probe_root_bitbase(s, root_value))
        search_control.egbb_root = 0;
    StackEntry& r = s.stack[0];
    r.count = 0;
    gen_all(s);
    int kept = 0;
    for (int i = 0; i < r.count; ++i) {
        const Move m = r.moves[i];
        do_move(s, m);
        // After the move the mover is the opponent.
        bool keep = is_attacked(s, s.player, s.king_square(s.opponent)) == 0;
        int score = 0;
        if (keep && search_control.egbb_root) keep = keep_bitbase_move(s, root_value, score);
        undo_move(s);
        if (!keep) continue;
        r.moves[kept] = m;
        r.scores[kept] = score;
        ++kept;
    }
    r.count = kept;
    if (!search_control.egbb_root || r.count == 0) return;
    sort_by_score(r);
    if (r.scores[0] <= 0) r.count = 1;  // the bitbases see no win: the best of the rest
}

void order_by_quiescence(Searcher& s) {
    search_control.egbb_probe_depth = 0;
    StackEntry& r = s.stack[0];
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
    sort_by_score(r);
}
