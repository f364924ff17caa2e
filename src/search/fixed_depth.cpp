#include "search/fixed_depth.h"

#include <cstdint>

#include "board/movegen.h"
#include "board/notation.h"
#include "control/chess_clock.h"
#include "control/search_control.h"
#include "core/output.h"
#include "parallel/processor.h"
#include "search/history.h"
#include "search/root_search.h"
#include "search/search_stack.h"
#include "search/transposition.h"

void reset_for_search(Searcher& s) {
    s.current_entry = s.stack;
    s.ply = 0;
    s.nodes = s.qnodes = s.poll_mark = 0;
    s.eval_count = s.lazy_eval_count = s.splits = s.badsplits = s.egbb_probes = 0;
    s.stop_requested.store(0, std::memory_order_relaxed);
    search_control.abort_search.store(false, std::memory_order_relaxed);
    search_control.search_depth = 1;
    search_control.poll_interval = 5000;
    search_control.search_start = now_ms();
    search_control.tt_age = s.hply & 31;
    search_control.fail_low_count = 0;
    for (StackEntry& e : s.stack) {
        e.killers[0] = e.killers[1] = NO_MOVE;
        e.best_move = NO_MOVE;
        e.hash_move = NO_MOVE;
    }
}

void generate_root_moves(Searcher& s) {
    StackEntry& r = s.stack[0];
    r.count = 0;
    gen_all(s);
    int kept = 0;
    for (int i = 0; i < r.count; ++i) {
        const Move m = r.moves[i];
        if (!is_legal_after_make(s, m)) continue;
        r.moves[kept] = m;
        r.scores[kept] = 0;
        ++kept;
    }
    r.count = kept;
}

namespace {

// The best move leads the next iteration; the others keep their order.
void bring_to_front(StackEntry& r, Move m) {
    int i = 0;
    while (i < r.count && r.moves[i] != m) ++i;
    for (; i > 0 && i < r.count; --i) r.moves[i] = r.moves[i - 1];
    if (i == 0 && r.count > 0 && m != NO_MOVE) r.moves[0] = m;
}

}  // namespace

FixedDepthResult search_to_depth(Searcher& s, int depth) {
    history_clear();
    reset_for_search(s);
    // Only the depth limits this search; the input poll still runs and may stop it.
    const ChessClock saved = chess_clock;
    chess_clock.search_time = chess_clock.max_time = INT32_MAX;
    generate_root_moves(s);
    StackEntry& r = s.stack[0];
    r.pv_length = 0;
    FixedDepthResult result{NO_MOVE, 0, 0, 0};
    wake_helpers();
    for (int d = 1; d <= depth && r.count > 0; ++d) {
        search_control.search_depth = d;
        r.depth = 8 * d;
        r.alpha = -30000;
        r.beta = 30000;
        search_root(s);
        if (search_control.abort_search.load(std::memory_order_relaxed)) {
            unwind_to_root(s);
            break;
        }
        result =
            FixedDepthResult{r.pv_length > 0 ? r.pv[0] : r.best_move, r.best_score, s.nodes, d};
        tt_seed_pv(s);
        bring_to_front(r, result.best_move);
    }
    park_helpers();
    result.nodes = s.nodes;
    chess_clock = saved;
    return result;
}
