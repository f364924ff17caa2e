/*
 * Checks a remembered move against the board without generating any moves. is_playable rejects bad
 * squares, codes and promotions first, then hands the move to one helper for captures, castling,
 * pawn pushes or piece moves. The helpers rely on those earlier tests and do not repeat them.
 */
#include "search/move_validity.h"

#include "board/attacks.h"
#include "board/tables.h"

namespace {

// The squares must share a line, which piece_reaches tests first. Neither end is examined, so the
// target of a capture may be occupied.
bool path_clear(const Searcher& s, int from, int to) {
    const int step = diff_table(to - from).step;
    for (int x = from + step; x != to; x += step)
        if (s.board[x] != EMPTY) return false;
    return true;
}

// A non-pawn man reaches the target in one move of its kind.
bool piece_reaches(const Searcher& s, int p, int from, int to) {
    if (!(diff_table(to - from).mask & piece_mask[p])) return false;
    const int type = piece_type[p];
    // For a king or knight the geometry alone decides; nothing can block them.
    return (type != QUEEN && type != ROOK && type != BISHOP) || path_clear(s, from, to);
}

bool castling_allowed(const Searcher& s, int from, int to) {
    const int me = s.player, you = s.opponent;
    const int home = me == WHITE ? E1 : E8;
    if (from != home || is_attacked(s, you, home)) return false;
    const int* b = s.board;
    if (to == home + 2) {
        return (s.castle & (me == WHITE ? CASTLE_WK : CASTLE_BK)) && b[home + 1] == EMPTY &&
               b[home + 2] == EMPTY && !is_attacked(s, you, home + 1) &&
               !is_attacked(s, you, home + 2);
    }
    if (to == home - 2) {
        // The rook crosses home - 3, so it must be empty, but the king does not, so an attack on
        // it is no obstacle.
        return (s.castle & (me == WHITE ? CASTLE_WQ : CASTLE_BQ)) && b[home - 1] == EMPTY &&
               b[home - 2] == EMPTY && b[home - 3] == EMPTY && !is_attacked(s, you, home - 1) &&
               !is_attacked(s, you, home - 2);
    }
    return false;
}

bool pawn_push_ok(const Searcher& s, int from, int to) {
    const int dir = pawn_dir[s.player];
    if (to == from + dir) return true;  // the target was found empty
    const int start_rank = s.player == WHITE ? 1 : 6;
    return to == from + 2 * dir && rank_of(from) == start_rank && s.board[from + dir] == EMPTY;
}

bool capture_ok(const Searcher& s, Move m, int p, int from, int to) {
    if (is_pawn(p)) {
        const int dir = pawn_dir[s.player];
        if (to != from + dir + 1 && to != from + dir - 1) return false;
        // The captured pawn stands beside the origin, not on the target: for e5 to d6 it is on d5,
        // which is to - dir.
        if (is_ep(m))
            return to == s.ep_square && s.board[to] == EMPTY &&
                   s.board[to - dir] == pawn_code(s.opponent) &&
                   move_captured(m) == pawn_code(s.opponent);
        return s.board[to] == move_captured(m);
    }
    return !is_ep(m) && s.board[to] == move_captured(m) && piece_reaches(s, p, from, to);
}

// A promotion is exactly a pawn reaching the last rank, to one of the player's own men.
bool promotion_consistent(const Searcher& s, int p, int to, int q) {
    // False for every man but a pawn, so a promotion code on another man's move is refused below.
    const bool last_rank = is_pawn(p) && rank_of(to) == (s.player == WHITE ? 7 : 0);
    if (q == 0) return !last_rank;
    const int type = piece_type[q];
    return last_rank && colour_of(q) == s.player && type >= QUEEN && type <= KNIGHT;
}

}  // namespace

bool is_playable(const Searcher& s, Move m) {
    const int from = move_from(m), to = move_to(m), p = move_piece(m);
    const int c = move_captured(m), q = move_promote(m);
    if (!on_board(from) || !on_board(to) || from == to) return false;
    // The codes index tables further down, so their bounds are tested first.
    if (p < WKING || p > BPAWN || c >= OFFBOARD || q >= OFFBOARD) return false;
    if (colour_of(p) != s.player || s.board[from] != p) return false;
    if (!promotion_consistent(s, p, to, q)) return false;
    if (c != 0) {
        if (colour_of(c) != s.opponent || piece_type[c] == KING || is_castle(m)) return false;
        return capture_ok(s, m, p, from, to);
    }
    // An en passant move must name its captured pawn, so one that reaches this point without a
    // capture is malformed.
    if (s.board[to] != EMPTY || is_ep(m)) return false;
    if (is_castle(m)) return piece_type[p] == KING && castling_allowed(s, from, to);
    if (is_pawn(p)) return pawn_push_ok(s, from, to);
    return piece_reaches(s, p, from, to);
}
