#include "draw_claims.h"

bool is_dead_bishop_position(const Searcher& s) {
    int colours = 0;  // bit 1: a bishop on a light square, bit 2: one on a dark square
    for (int sq = 0; sq < 128; ++sq) {
        if (!on_board(sq)) continue;
        const int piece = s.board[sq];
        if (piece == EMPTY || piece_type[piece] == KING) continue;
        if (piece_type[piece] != BISHOP) return false;
        colours |= ((sq >> 4) + (sq & 7)) % 2 == 1 ? 1 : 2;
    }
    return colours != 3;
}
