// Building a book from the games of a PGN file.
#pragma once

#include <cstdint>

#include "core/searcher.h"

// Which movers' positions a build records.
enum : int { BUILD_BLACK = 0, BUILD_WHITE = 1, BUILD_BOTH = 2 };

// Replays every game of the PGN file on s and counts each game's result for the positions
// reached by its first half_plies - 1 moves, from the mover's side, then writes the book
// (size entries at most for each mover). Messages and errors are printed; false when no book
// was written. s is left at the end of the last game read.
[[nodiscard]] bool build_book(Searcher& s, const char* pgn_name, const char* book_name,
                              std::int32_t size, std::int32_t half_plies, int colour);
