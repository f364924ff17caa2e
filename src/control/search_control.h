// State of the running search shared between the driver and the search.
#pragma once

#include <atomic>
#include <cstdint>

#include "bitbases/bitbase_probe.h"
#include "search/transposition.h"

struct SearchControl {
    std::int32_t last_book_ply;
    std::int32_t first_search;
    std::int32_t search_depth;
    std::int32_t search_start;
    std::int32_t egbb_root;  // the root position is scored by the bitbases
    // 2 after a root fail low, counted down by later iterations; the soft limit waits for 0.
    std::int32_t fail_low_count;
    // Last root score reported while neither pondering nor analysing (for resigning).
    std::int32_t last_root_score;
};

extern SearchControl search_control;

// At the start of a search by find_best_move: the depth, the start time and the fail-low
// count set back, and the search's hooks pointed at the input poll and the thinking output.
void start_search_control();

// Told by whoever sets up a new position at game ply hply: the book is asked again from there,
// and the first search gets the longer first-move time.
void note_new_position(std::int32_t hply);
