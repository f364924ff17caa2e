// Reading positions from FEN text.
#pragma once

#include <string_view>

#include "core/searcher.h"

inline constexpr char START_FEN[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

enum class SetupResult {
    ok,
    move_number_clamped,  // position set, but the full-move number was cut to fit the history
    illegal,              // the position cannot be held; the previous one stays
};

// Reads the text tolerantly; a position that board code cannot hold is refused.
[[nodiscard]] SetupResult set_position(Searcher& s, std::string_view text);
void set_start_position(Searcher& s);

// The last FEN text passed to set_position (at most 255 characters).
[[nodiscard]] const char* last_fen();

// Highest hply a set-up may produce: room for a long game and the deepest search.
inline constexpr int MAX_SETUP_HPLY = MAX_HISTORY - 200 - MAX_PLY;
