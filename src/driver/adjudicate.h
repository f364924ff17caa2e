// Deciding by the rules whether a game is over.
#pragma once

#include "core/searcher.h"

// Values of game_result.
enum : int { RESULT_NONE = 0, RESULT_WHITE_WINS = 1, RESULT_BLACK_WINS = 2, RESULT_DRAW = 3 };

// What ended the game, in the order the tests are made.
enum class GameEnd { none, mate, stalemate, repetition, fifty_moves, material };

[[nodiscard]] bool has_legal_move(Searcher& s);
// The current position is at least its third occurrence with the same side to move.
[[nodiscard]] bool is_repetition(const Searcher& s);
// No pawns and at most one minor piece besides the kings.
[[nodiscard]] bool is_insufficient_material(const Searcher& s);

[[nodiscard]] GameEnd game_end(Searcher& s);
// The result code of an ending for the side to move of s.
[[nodiscard]] int result_code(const Searcher& s, GameEnd end);
// The result line a front end reads as a claim, e.g. "1-0 {White mates}\n".
[[nodiscard]] const char* result_message(const Searcher& s, GameEnd end);

// Result code of the position; with announce the result line is printed when it is over.
int adjudicate(Searcher& s, bool announce);
