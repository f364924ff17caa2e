// Playing and taking back moves on a Searcher. Makes and unmakes must be strictly nested.
#pragma once

#include "core/move.h"
#include "core/searcher.h"

// Makes a move generated for the current position and records it; hply += 1.
void do_game_move(Searcher& s, Move m);
// Takes back the move recorded in hist[hply - 1].
void undo_game_move(Searcher& s);

// As the game versions, and the search ply and current_entry move with them.
void do_move(Searcher& s, Move m);
void undo_move(Searcher& s);

// Passes the turn inside the search (only when the side to move is not in check).
void do_null_move(Searcher& s);
void undo_null_move(Searcher& s);
