// The book's turn before a search: a move straight from the book while the game is near it.
#pragma once

#include "board/move.h"
#include "board/searcher.h"

// How many half-moves past its last book move (or set-up) a game may be and still find one.
inline constexpr int BOOK_REACH = 6;

// With the book on and the game within reach of it, the book's choice among the legal moves in
// s's current list (its candidate table printed), and the game's last book move set to here;
// otherwise 0 and nothing printed.
[[nodiscard]] Move book_root_move(Searcher& s);
