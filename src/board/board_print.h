// Debug listings of a position: the diagram, the game history and the legal moves.
#pragma once

#include "core/searcher.h"

void print_board(const Searcher& s);
// Records from first on (the ones below a set-up belong to no move of the game).
void print_history(const Searcher& s, int first = 0);
void print_legal_moves(Searcher& s);
