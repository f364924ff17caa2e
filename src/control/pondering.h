// Thinking on the opponent's time after the engine's move.
#pragma once

#include "control/game_search.h"
#include "core/move.h"

enum class PonderNext {
    next_word,    // pondering is over; the interpreter goes on with its words
    stop,         // "quit" arrived
    play_move,    // ponder hit: the search went on as the engine's own; move is its result
    engine_turn,  // the opponent played another move: the engine's turn (if it is to move)
};

struct PonderOutcome {
    PonderNext next;
    Move move = NO_MOVE;
    GamePosition searched{};  // the position the move was found for
};

// Predicts the opponent's move (the second move of the last variation, or a short search of
// the opponent's position) and searches the position after it without a time limit until the
// opponent's move, or other input, ends the search.
[[nodiscard]] PonderOutcome ponder_after_move();
