// State of the running search shared between the driver and the search.
#pragma once

#include <atomic>
#include <cstdint>

struct SearchControl {
    std::int32_t last_book_ply;
    std::int32_t first_search;
    // Set by the driver or the input poll; every thread unwinds at its next node. Written by
    // the main thread, read by all: relaxed is enough, a thread only has to see it eventually.
    std::atomic<bool> abort_search;
    std::int32_t search_depth;
    std::int32_t search_start;
    std::int32_t poll_interval =
        5000;                // nodes between two input and clock polls of the main thread
    std::int32_t tt_age;     // the root's hply modulo 32, stamped into table entries
    std::int32_t egbb_root;  // the root position is scored by the bitbases
    std::int32_t egbb_probe_depth;
    // 2 after a root fail low, counted down by later iterations; the soft limit waits for 0.
    std::int32_t fail_low_count;
    // Last root score reported while neither pondering nor analysing (for resigning).
    std::int32_t last_root_score;
};

extern SearchControl search_control;

// Told by whoever sets up a new position at game ply hply: the book is asked again from there,
// and the first search gets the longer first-move time.
void note_new_position(std::int32_t hply);
