/*
 * Probes the root position, then makes, probes and takes back each root move, filtering the root
 * entry's move list in place and sorting what is left. Both probes must answer for the result to
 * count, since a move is judged by its distance from the root value.
 */
#include "bitbases/bitbase_root.h"

#include "bitbases/bitbase_probe.h"
#include "board/make_move.h"

namespace {

constexpr std::int32_t DROP_MARGIN = 1000;

// Highest score first; equal scores keep their order.
void sort_by_score(StackEntry& e) {
    for (int start = 0; start < e.count; ++start) {
        int best = start;
        for (int i = start + 1; i < e.count; ++i) {
            if (e.scores[i] > e.scores[best]) best = i;
        }
        // Rotating keeps the order of the others (what a stable sort gives).
        const Move m = e.moves[best];
        const std::int32_t sc = e.scores[best];
        for (int i = best; i > start; --i) {
            e.moves[i] = e.moves[i - 1];
            e.scores[i] = e.scores[i - 1];
        }
        e.moves[start] = m;
        e.scores[start] = sc;
    }
}

}  // namespace

bool bitbase_root_moves(Searcher& s) {
    StackEntry& root = *s.current_entry;
    std::int32_t root_value = 0;
    if (!probe_bitbase(s, root_value)) {
        for (int i = 0; i < root.count; ++i) root.scores[i] = 0;
        return false;
    }
    int kept = 0;
    bool scored = true;
    for (int i = 0; i < root.count; ++i) {
        const Move m = root.moves[i];
        std::int32_t score = 0;
        if (scored) {
            do_move(s, m);
            std::int32_t after = 0;
            scored = probe_bitbase(s, after);
            undo_move(s);
            // The probe after the move is from the other side's view, hence the sign change.
            score = scored ? -after : 0;
            // With a root value of 5000, a move scoring 3900 is dropped (-1100), while one scoring
            // 4000 stays (-1000).
            if (scored && score - root_value < -DROP_MARGIN) continue;
        }
        root.moves[kept] = m;
        root.scores[kept] = score;
        ++kept;
    }
    root.count = kept;
    if (!scored) return false;
    sort_by_score(root);
    if (root.count > 0 && root.scores[0] <= 0) root.count = 1;
    return true;
}
