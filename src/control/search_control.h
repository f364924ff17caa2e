// State of the running search shared between the driver and the search.
#pragma once

#include <atomic>
#include <cstdint>

struct SearchControl {
    std::int32_t last_book_ply;
    std::int32_t first_search;
    // Set by the driver or the input poll; every thread unwinds at its next node.
    std::atomic<bool> abort_search;
    std::int32_t search_depth;
    std::int32_t search_start;
    // Last root score reported while neither pondering nor analysing (for resigning).
    std::int32_t last_root_score;
};

extern SearchControl search_control;
