#include "board/make_move.h"

void do_game_move(Searcher&, Move) {}
void undo_game_move(Searcher&) {}
void do_move(Searcher&, Move) {}
void undo_move(Searcher&) {}
void do_null_move(Searcher&) {}
void undo_null_move(Searcher&) {}
