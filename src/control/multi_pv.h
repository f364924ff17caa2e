// Several principal variations: the best N root moves, each searched to the full depth with its
// own line and exact score ("MultiPV" of the front ends).
#pragma once

#include <cstdint>

#include "core/move.h"
#include "core/searcher.h"
#include "core/types.h"

inline constexpr int MAX_MULTI_PV = 64;

struct PvLine {
    std::int32_t score;
    std::int32_t length;
    Move moves[MAX_PLY];
};

// The lines of the last depth completed, best first.
extern PvLine pv_lines[MAX_MULTI_PV];

// One depth (the root entry's) for the best `lines` root moves: line k is the best of the moves
// not in a better line, searched with the full window. Afterwards the lines' moves lead the
// root list in score order, the others follow by their nodes, and the root's variation and
// score are those of the best line. False on abort_search, the root's variation then being the
// best one known.
[[nodiscard]] bool search_lines(Searcher& s, int lines);

// The thinking lines of the last depth completed, best first.
void print_lines(const Searcher& s, int lines);
