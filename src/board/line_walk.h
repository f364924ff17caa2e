// Walks along lines of the mailbox board.
#pragma once

#include "board/tables.h"
#include "core/searcher.h"

// First occupied cell walking from sq by step (the guard cells stop every walk).
[[nodiscard]] inline int first_occupied(const Searcher& s, int sq, int step) {
    do sq += step;
    while (s.board[sq] == EMPTY);
    return sq;
}

// Does x hold a man of colour col that attacks k along the line through both?
[[nodiscard]] inline bool slider_of(const Searcher& s, int x, int col, int k) {
    if (!on_board(x)) return false;
    const int c = s.board[x];
    return c != EMPTY && colour_of(c) == col && (diff_table(x - k).mask & piece_mask[c]) != 0;
}
