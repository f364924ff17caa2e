// The settings the driver's commands and options give the searches; search control reads them.
#pragma once

#include <cstdint>

struct SearchSettings {
    bool book_enabled;          // set when the book file opens at start-up
    std::int32_t pv_style;      // 1: no thinking lines, short statistics
    std::int32_t multi_pv = 1;  // principal variations searched ("multipv")
};

extern SearchSettings search_settings;
