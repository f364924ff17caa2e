// The game: its position and history, which moves are made on and searches start from, and
// what it keeps from one search to the next.
#pragma once

#include <cstdint>

#include "core/searcher.h"

extern Searcher game_searcher;

struct GameProgress {
    std::int32_t last_book_ply;  // the book is asked again from this game ply on
    std::int32_t first_search;   // 1 until the first search of a new position (more time)
    // Last root score reported while neither pondering nor analysing (for resigning).
    std::int32_t last_root_score;
};

extern GameProgress game_progress;
