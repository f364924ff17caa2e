// State of the running search shared between the driver and the search.
#pragma once

#include <cstdint>

// Grows with the search driver; set-up only needs to tell it a new position arrived.
struct SearchControl {
    std::int32_t last_book_ply;
    std::int32_t first_search;
};

extern SearchControl search_control;
