// Tests every interior and quiescence node makes before it searches anything.
#pragma once

#include "core/searcher.h"
#include "eval/evaluate.h"

inline constexpr int MAX_SEARCH_PLY = 69;  // nodes at this ply are scored, not expanded

// The score of a side mated at ply p, and the bound no score at ply p can exceed.
[[nodiscard]] constexpr int mated_score(int ply) {
    return 40 * ply - 19960;
}
[[nodiscard]] constexpr int mate_bound(int ply) {
    return 20000 - 40 * ply;
}

// Drawn by the fifty-move rule: past 100, or at 100 unless the side to move is in check
// (a mate on the hundredth half-move still counts).
[[nodiscard]] inline bool fifty_move_draw(const Searcher& s) {
    return s.fifty > 100 || (s.fifty == 100 && !s.in_check());
}

// One earlier occurrence of the position within the fifty-move window counts as a draw.
[[nodiscard]] inline bool repeats_position(const Searcher& s) {
    const int h = s.hply;
    int last = h - s.fifty;
    if (last < 0) last = 0;
    for (int i = h - 2; i >= last; i -= 2)
        if (s.hist[i].hash_key == s.hash_key) return true;
    return false;
}

// The rules that finish any node before its moves: no score here can beat alpha, a draw by
// rule, or the deepest ply (scored by the evaluation). True when one of them set best_score.
[[nodiscard]] inline bool finished_by_rule(Searcher& s, StackEntry& e) {
    if (e.alpha > mate_bound(s.ply)) {
        e.best_score = e.alpha;
        return true;
    }
    if (fifty_move_draw(s) || repeats_position(s)) {
        e.best_score = 0;
        return true;
    }
    if (s.ply >= MAX_SEARCH_PLY) {
        e.best_score = evaluate(s, EvalMode::full);
        return true;
    }
    return false;
}
