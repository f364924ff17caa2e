#include "control/multi_pv.h"

#include <algorithm>
#include <atomic>
#include <utility>

#include "control/chess_clock.h"
#include "control/game.h"
#include "control/search_control.h"
#include "control/thinking_output.h"
#include "core/stack_entry.h"
#include "search/root_search.h"
#include "search/search_hooks.h"

PvLine pv_lines[MAX_MULTI_PV];

namespace {

constexpr int WIDEST = 30000;

void swap_root_moves(StackEntry& r, int i, int j) {
    std::swap(r.moves[i], r.moves[j]);
    std::swap(r.scores[i], r.scores[j]);
    std::swap(root_node_counts[i], root_node_counts[j]);
}

// The root's result as line k, and its move to list position k.
void keep_line(StackEntry& r, int k, PvLine& line) {
    for (int i = k; i < r.count; ++i)
        if (r.moves[i] == r.best_move) swap_root_moves(r, k, i);
    line.score = r.best_score;
    line.length = r.pv_length;
    std::copy(r.pv, r.pv + r.pv_length, line.moves);
}

void use_as_root_variation(StackEntry& r, const PvLine& line) {
    r.best_score = line.score;
    r.best_move = line.moves[0];
    r.pv_length = line.length;
    std::copy(line.moves, line.moves + line.length, r.pv);
}

// A line searched later can still score above an earlier one (the search is not exact): the
// lines are sorted, their moves with them.
void sort_lines(StackEntry& r, PvLine* lines, int n) {
    for (int i = 1; i < n; ++i)
        for (int j = i; j > 0 && lines[j].score > lines[j - 1].score; --j) {
            std::swap(lines[j], lines[j - 1]);
            swap_root_moves(r, j, j - 1);
        }
}

// The moves in no line by the nodes their subtrees took, most first.
void order_the_rest(StackEntry& r, int from) {
    for (int i = from; i + 1 < r.count; ++i)
        for (int j = i + 1; j < r.count; ++j)
            if (root_node_counts[i] < root_node_counts[j]) swap_root_moves(r, i, j);
}

}  // namespace

bool search_lines(Searcher& s, int lines) {
    StackEntry& r = s.stack[0];
    // A depth stopped part way keeps the lines of the depth before it until the first is done.
    static PvLine found[MAX_MULTI_PV];
    const Move best_before = r.pv[0];
    for (int k = 0; k < lines; ++k) {
        r.alpha = -WIDEST;
        r.beta = WIDEST;
        search_root(s, k, false);
        if (aborted()) {
            // Line 0 of this depth, or the best move the stopped search found for it, which is
            // the move played: the front end sees it as the first line.
            if (k > 0) use_as_root_variation(r, found[0]);
            if (k == 0 && r.pv[0] != best_before)
                print_variation(s, r.best_score, r.pv, r.pv_length, 1);
            return false;
        }
        keep_line(r, k, found[k]);
    }
    sort_lines(r, found, lines);
    order_the_rest(r, lines);
    std::copy(found, found + lines, pv_lines);
    use_as_root_variation(r, pv_lines[0]);
    if (!chess_clock.infinite && !chess_clock.ponder_phase)
        game_progress.last_root_score = pv_lines[0].score;
    return true;
}

void print_lines(const Searcher& s, int lines) {
    for (int k = 0; k < lines; ++k)
        print_variation(s, pv_lines[k].score, pv_lines[k].moves, pv_lines[k].length, k + 1);
}
