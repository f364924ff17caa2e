// The searches the interpreter starts on the game, and what identifies the position a search
// was started on.
#pragma once

#include <cstdint>

#include "core/move.h"
#include "core/searcher.h"

// Searches the root Searcher's position as it stands (find_best_move); while it runs the
// interpreter counts as searching, so nothing it runs from the input poll starts another
// search on the same Searcher.
[[nodiscard]] Move search_root_position();

// Called outside any search, before the game position is copied for one: the driver brings in
// line what follows the settings the search reads (the weights of the rules). May be null.
extern void (*before_game_search)();

// Copies the game position into the root Searcher, after before_game_search.
void copy_game_position();

// Copies the game position into the root Searcher and searches it.
[[nodiscard]] Move search_game_position();

// What identifies the game position a search was started on. The key leaves out the side to
// move (the table is split by it), and "mirror" can give the same placement to the other side.
struct GamePosition {
    std::uint64_t key;
    int hply;
    int player;
    [[nodiscard]] bool operator==(const GamePosition&) const = default;
};
[[nodiscard]] GamePosition position_of(const Searcher& s);
[[nodiscard]] GamePosition current_game_position();
