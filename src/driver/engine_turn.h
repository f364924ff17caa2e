// The engine's own move in a running game, and the searches the interpreter starts.
#pragma once

#include <cstdint>

#include "control/game_search.h"
#include "core/move.h"
#include "core/types.h"
#include "driver/command_context.h"

// Highest game hply from which a move may still be made: the deepest search and a
// predicted ponder move must still find room in the history.
inline constexpr int MAX_GAME_HPLY = MAX_HISTORY - MAX_PLY - 2;

[[nodiscard]] bool history_full();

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
// Returns done (the rest of the word list dropped) when a search ends by itself, next after
// "exit", stop after "quit".
Flow start_analysis(CommandContext& c);
