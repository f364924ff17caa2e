#include "search/fixed_depth.h"

#include <cstdint>

#include "parallel/processor.h"
#include "search/history.h"
#include "search/root_search.h"
#include "search/search_hooks.h"
#include "search/search_stack.h"
#include "search/transposition.h"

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
    // Only the depth limits this search, and abort_search, which another thread may raise.
    install_silent_hooks();
    generate_root_moves(s);
    StackEntry& r = s.stack[0];
    r.pv_length = 0;
    FixedDepthResult result{NO_MOVE, 0, 0, 0};
    wake_helpers();
    for (int d = 1; d <= depth && r.count > 0; ++d) {
        r.depth = 8 * d;
        r.alpha = -30000;
        r.beta = 30000;
        search_root(s);
        if (aborted()) {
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
    return result;
}
