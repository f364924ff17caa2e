// What the search prints: the thinking lines (depth, score, time, nodes and the principal
// variation of the root) and, at its end, the statistics (nodes, time, speed, parallel counters).
#pragma once

#include <cstdint>

#include "core/move.h"
#include "core/searcher.h"

// Mate scores as the front end shows them: 10000 - (plies to mate + 1) for the winner.
[[nodiscard]] constexpr int displayed_score(int score) {
    if (score > 17200) return 10000 - (20000 - score) / 40;
    if (score < -17200) return -10000 + (20000 + score) / 40;
    return score;
}

// The front end's own form of the thinking line, installed by the driver when it starts to speak
// a protocol that has one (UCI's "info ... pv ..."), whatever the pvstyle; null: the xboard line.
extern void (*thinking_line_hook)(const Searcher& root, int score, const Move* pv, int length,
                                  int line);

// One thinking line for the root Searcher's variation, unless pvstyle is 1.
void print_pv(const Searcher& root, int score);

// A move played without a search (a book move): the xboard line with score 0; a front end with
// a form of its own is given no line, as the move has no score to show.
void print_unsearched_move(const Searcher& root);

// One thinking line for the variation pv of length moves; line is its rank (1 the best) when
// several lines are searched, 0 when only one is.
void print_variation(const Searcher& root, int score, const Move* pv, int length, int line);

// Percent of a in a + b, nodes per second and the like, truncated; 0 where the divisor is 0.
[[nodiscard]] std::int32_t truncated_ratio(float numerator, float denominator);

// One row under the runsearch column titles with pvstyle 1, otherwise two lines.
void print_search_statistics(const Searcher& s);
