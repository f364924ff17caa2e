// The engine's own move in a running game, and the searches the interpreter starts.
#pragma once

#include <cstdint>

#include "core/move.h"
#include "core/searcher.h"
#include "core/types.h"
#include "driver/command_context.h"

// Highest game hply from which a move may still be made: the deepest search and a
// predicted ponder move must still find room in the history.
inline constexpr int MAX_GAME_HPLY = MAX_HISTORY - MAX_PLY - 2;

[[nodiscard]] bool history_full();

// Searches the root Searcher's position as it stands (find_best_move); while it runs the
// interpreter counts as searching, so nothing it runs from the input poll starts another
// search on the same Searcher.
[[nodiscard]] Move search_root_position();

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

// Plays and announces a move found for the searched position, unless the game has moved on
// meanwhile (another side to move, another position); then the move is dropped. True when
// the move was announced and the game goes on.
bool play_engine_move(Move m, GamePosition searched);

// Adjudicates, searches, plays and announces the engine's move, then ponders while pondering
// is on (playing the next moves on ponder hits and misses).
Flow engine_turn(CommandContext& c);

// Runs the search a "go" or "analyze" asked for while another search ran (and stopped it).
Flow take_search_request(CommandContext& c);

// "analyze", or "go" in analysis mode: analyses the game position (unless the game is over).
Flow start_analysis(CommandContext& c);
