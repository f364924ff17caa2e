/*
 * Answers attack, pin and king-safety questions without making a move. Squares index a board with
 * 16 to a rank; diff_table turns the difference of two squares into a step along their shared
 * line, or 0 when they have none. The pin and exposure tests walk that line from the king and look
 * for an enemy slider behind the man that leaves it.
 */
#include "board/attacks.h"

#include "board/line_walk.h"
#include "board/tables.h"

int is_attacked(const Searcher& s, int col, int sq) {
    if (col == WHITE) {
        // White pawns attack upward, so the attackers sit one rank below: for sq 0x33 they are on
        // 0x22 and 0x24.
        if (s.board[sq - 17] == WPAWN || s.board[sq - 15] == WPAWN) return 1;
    } else if (col == BLACK) {
        if (s.board[sq + 17] == BPAWN || s.board[sq + 15] == BPAWN) return 1;
    } else {
        return 0;
    }
    // The pieces of col standing where a knight, bishop or rook on sq would reach; their
    // codes on the board tell which of them really attack.
    const int off = 6 * col, s64 = sq64(sq);
    const Bitboard pieces = s.piece_bits[col];
    for (Bitboard b = knight_attacks[s64] & pieces; b; b = clear_lsb(b))
        if (s.board[lsb_square(b)] == WKNIGHT + off) return 1;
    const Bitboard occ = s.piece_bits[0] | s.piece_bits[1] | s.pawn_bits[0] | s.pawn_bits[1];
    for (Bitboard b = bishop_attacks(s64, occ) & pieces; b; b = clear_lsb(b)) {
        const int c = s.board[lsb_square(b)] - off;
        if (c == WBISHOP || c == WQUEEN) return 1;
    }
    for (Bitboard b = rook_attacks(s64, occ) & pieces; b; b = clear_lsb(b)) {
        const int c = s.board[lsb_square(b)] - off;
        if (c == WROOK || c == WQUEEN) return 1;
    }
    return (diff_table(sq - s.king_square(col)).mask & KING_MASK) ? 1 : 0;
}

int is_blocked(const Searcher& s, int a, int b) {
    const int step = diff_table(b - a).step;
    if (step == 0) return 1;
    int x = a + step;
    while (s.board[x] == EMPTY && x != b) x += step;
    // The walk stops at b even when b is empty, so what stands on b does not matter.
    return x != b ? 1 : 0;
}

int pin_direction(const Searcher& s, int sq, int col) {
    const int k = s.king_square(col);
    const int step = diff_table(sq - k).step;
    if (step == 0 || first_occupied(s, k, step) != sq) return 0;
    return slider_of(s, first_occupied(s, sq, step), 1 - col, k) ? step : 0;
}

namespace {

int exposes_by_en_passant(const Searcher& s, int k, int f, int t) {
    const int c = t - pawn_dir[s.player];
    const int step = diff_table(c - k).step;
    // On a shared file the capturing pawn lands on t, next to c on that same file, and keeps the
    // line shut.
    if (step == 0 || step == 16 || step == -16) return 0;
    int x;
    // On the king's rank both pawns vanish at once, so the scan starts beyond the farther one:
    // king 0x40, f 0x43, c 0x44 scans on from 0x44.
    if (step == 1 || step == -1) {
        const bool f_nearer = distance(f, k) < distance(c, k);
        const int near = f_nearer ? f : c, far = f_nearer ? c : f;
        if (is_blocked(s, near, k)) return 0;
        x = first_occupied(s, far, step);
    } else {
        if (is_blocked(s, c, k)) return 0;
        x = first_occupied(s, c, step);
    }
    return slider_of(s, x, s.opponent, k) ? 1 : 0;
}

}  // namespace

int exposes_king(const Searcher& s, Move m) {
    if (is_castle(m)) return 0;
    const int f = move_from(m), t = move_to(m);
    // The king still stands on its old square and could hide a slider's line to t; that needs a
    // check already given, which the precondition excludes.
    if (piece_type[move_piece(m)] == KING) return is_attacked(s, s.opponent, t);
    const int k = s.king_square(s.player);
    const int step = diff_table(f - k).step;
    if (step != 0) {
        const int along = diff_table(t - f).step;
        // Moving along the pin line, toward the king or away, keeps it covered.
        if (step != along && step != -along && first_occupied(s, k, step) == f &&
            slider_of(s, first_occupied(s, f, step), s.opponent, k))
            return 1;
    }
    if (is_ep(m)) return exposes_by_en_passant(s, k, f, t);
    return 0;
}
