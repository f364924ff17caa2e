// The engine's own move in a running game, and the searches the interpreter starts.
#pragma once

#include <cstdint>

#include "board/move.h"
#include "board/types.h"
#include "driver/command_context.h"

// Highest game hply from which a move may still be made: the deepest search and a
// predicted ponder move must still find room in the history.
inline constexpr int MAX_GAME_HPLY = MAX_HISTORY - MAX_PLY - 2;

[[nodiscard]] bool history_full();

// Copies the game position into the root Searcher and searches it.
[[nodiscard]] Move search_game_position();

// What identifies the game position a search was started on.
struct GamePosition {
    std::uint64_t key;
    int hply;
};
[[nodiscard]] GamePosition current_game_position();

// Plays and announces a move found for the searched position, unless the game has moved on
// meanwhile (another side to move, another position); then the move is dropped.
Flow play_engine_move(Move m, GamePosition searched);

// Adjudicates, searches, plays and announces the engine's move.
Flow engine_turn(CommandContext& c);

// Analysis of the game position until input ends it.
Flow run_analysis(CommandContext& c);
