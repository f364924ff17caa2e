// What search control writes about the running search, which the driver reads. The settings
// (search_settings.h), the front end's requests (search_requests.h) and what the game keeps
// from one search to the next (game.h) are records of their own.
#pragma once

#include <cstdint>

#include "core/move.h"

// The window the root search of the current iteration started with.
struct RootWindow {
    std::int32_t alpha = -30000;
    std::int32_t beta = 30000;
};

struct SearchControl {
    std::int32_t search_depth;
    std::int32_t search_start;
    std::int32_t egbb_root;  // the root position is scored by the bitbases
    // 2 after a root fail low, counted down by later iterations; the soft limit waits for 0.
    std::int32_t fail_low_count;

    // Searches started by the interpreter that have not returned yet (the interpreter is
    // re-entered from the input poll while one runs).
    std::int32_t search_nesting;
    Move ponder_move;  // the opponent's move the running ponder search assumes

    // Counts the searches started: what one search printed says nothing about the next.
    std::uint32_t search_serial;
    RootWindow root_window;  // a line's score outside it is only a bound
    // The first two moves of the last whole line, and the reply to the move the search chose
    // (none when it did not search or found none): what the front end may ponder on.
    Move line_move;
    Move line_reply;
    Move best_reply;
};

extern SearchControl search_control;

// At the start of a search by find_best_move: the depth, the start time and the fail-low
// count set back, and the search's hooks pointed at the input poll and the thinking output.
void start_search_control();

// Stops the running search: every thread unwinds at its next node (abort_search). The one way
// to raise it, for search control itself and for the commands run while a search runs.
void stop_search();

// Told by whoever sets up a new position at game ply hply: the book is asked again from there,
// and the first search gets the longer first-move time.
void note_new_position(std::int32_t hply);
