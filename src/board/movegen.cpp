/*
 * Generates pseudo-legal moves for the side to move, leaving the mover's king safety to the
 * caller. Captures and queening pushes work mainly from bitboards and attack tables, while quiet
 * moves walk the piece lists over the guarded 0x88 board; both write through a MoveWriter that
 * appends to the current ply's list. The two generators split the moves without overlap, so
 * running one after the other yields each move once. They rely on board, piece lists and bitboards
 * agreeing.
 */
#include "board/movegen.h"

#include "board/attacks.h"
#include "board/move_writer.h"
#include "board/steps.h"
#include "board/tables.h"

namespace {

constexpr Bitboard FILE_A_BITS = 0x0101010101010101ull;
constexpr Bitboard FILE_H_BITS = 0x8080808080808080ull;
constexpr Bitboard RANK_2_BITS = 0x000000000000FF00ull;
constexpr Bitboard RANK_7_BITS = 0x00FF000000000000ull;

// Pawn captures onto targets, each coming from target - back.
void pawn_captures(const Searcher& s, MoveWriter& out, Bitboard targets, int back) {
    const int me = s.player, pawn = pawn_code(me);
    for (; targets != 0; targets = clear_lsb(targets)) {
        // back is the 0x88 step matching the caller's bit shift: a shift of 7 pairs with 15, so a
        // capture on d5 (0x43) comes from e4 (0x34).
        const int t = lsb_square(targets), f = t - back, c = s.board[t];
        if (on_last_rank(t, me)) {
            // A capturing promotion yields all four pieces here, unlike a push, whose
            // under-promotions are left to pawn_pushes.
            for (int q : PROMOTIONS[me]) out.add(make_move(f, t, pawn, c, q));
        } else {
            out.add(make_move(f, t, pawn, c));
        }
    }
}

void en_passant_captures(const Searcher& s, MoveWriter& out) {
    const int e = s.ep_square;
    // Zero can stand for no square because a1 is never an en-passant target.
    if (e == 0) return;
    const int me = s.player, pawn = pawn_code(me), taken = pawn_code(s.opponent);
    // For White and d6 (0x53) these are c5 (0x42) and e5 (0x44). With a target on the a or h file
    // one of them lies off the board, where the cell holds OFFBOARD and matches no pawn.
    const int first = me == WHITE ? e - 17 : e + 17, second = me == WHITE ? e - 15 : e + 15;
    if (s.board[first] == pawn) out.add(make_move(first, e, pawn, taken, 0, EP_FLAG));
    if (s.board[second] == pawn) out.add(make_move(second, e, pawn, taken, 0, EP_FLAG));
}

// One move per set bit of targets for the man of code c on f.
inline void add_targets(const Searcher& s, MoveWriter& out, int c, int f, Bitboard targets) {
    for (; targets != 0; targets = clear_lsb(targets)) {
        const int t = lsb_square(targets);
        out.add(make_move(f, t, c, s.board[t]));
    }
}

void piece_captures(const Searcher& s, MoveWriter& out, Bitboard enemy, Bitboard occ) {
    const int off = 6 * s.player;
    for (const PieceNode* n = s.piece_list[WKNIGHT + off]; n; n = n->next)
        add_targets(s, out, WKNIGHT + off, n->sq, knight_attacks[sq64(n->sq)] & enemy);
    for (const PieceNode* n = s.piece_list[WBISHOP + off]; n; n = n->next)
        add_targets(s, out, WBISHOP + off, n->sq, bishop_attacks(sq64(n->sq), occ) & enemy);
    for (const PieceNode* n = s.piece_list[WROOK + off]; n; n = n->next)
        add_targets(s, out, WROOK + off, n->sq, rook_attacks(sq64(n->sq), occ) & enemy);
    for (const PieceNode* n = s.piece_list[WQUEEN + off]; n; n = n->next)
        add_targets(s, out, WQUEEN + off, n->sq, queen_attacks(sq64(n->sq), occ) & enemy);
    const int k = s.king_square(s.player);
    add_targets(s, out, WKING + off, k, king_attacks[sq64(k)] & enemy);
}

void castling_moves(const Searcher& s, MoveWriter& out) {
    const int me = s.player, you = s.opponent;
    const int base = me == WHITE ? 0 : 0x70;
    const int king_side = me == WHITE ? CASTLE_WK : CASTLE_BK;
    const int queen_side = me == WHITE ? CASTLE_WQ : CASTLE_BQ;
    // With a right left the king stands on its home square, so whether that square is
    // attacked is the stored check status.
    if (!(s.castle & (king_side | queen_side)) || s.in_check()) return;
    const int* b = s.board + base;
    if ((s.castle & king_side) && b[5] == EMPTY && b[6] == EMPTY &&
        !is_attacked(s, you, base + 5) && !is_attacked(s, you, base + 6))
        out.add(make_move(base + 4, base + 6, king_code(me), 0, 0, CASTLE_FLAG));
    // The b-file square must be empty for the rook to pass but may be attacked, since the king
    // only crosses d and lands on c.
    if ((s.castle & queen_side) && b[1] == EMPTY && b[2] == EMPTY && b[3] == EMPTY &&
        !is_attacked(s, you, base + 3) && !is_attacked(s, you, base + 2))
        out.add(make_move(base + 4, base + 2, king_code(me), 0, 0, CASTLE_FLAG));
}

template <int N>
void step_moves(const Searcher& s, MoveWriter& out, int c, int f, const int (&steps)[N]) {
    // No edge test is needed: a step over the edge reads a guard cell, which is not EMPTY.
    for (int step : steps)
        if (s.board[f + step] == EMPTY) out.add(make_move(f, f + step, c));
}

template <int N>
void slide_moves(const Searcher& s, MoveWriter& out, int c, int f, const int (&dirs)[N]) {
    // Each ray ends at the first cell that is not EMPTY, be it a man or the border, so no captures
    // are produced here.
    for (int step : dirs)
        for (int t = f + step; s.board[t] == EMPTY; t += step) out.add(make_move(f, t, c));
}

void pawn_pushes(const Searcher& s, MoveWriter& out) {
    const int me = s.player, pawn = pawn_code(me), up = pawn_dir[me];
    const int start_rank = me == WHITE ? 1 : 6;
    for (const PieceNode* n = s.piece_list[pawn]; n; n = n->next) {
        const int f = n->sq, t = f + up;
        if (s.board[t] != EMPTY) continue;
        if (on_last_rank(t, me)) {
            // Starts at 1 because the queen, entry 0, belongs to gen_captures.
            for (int i = 1; i < 4; ++i) out.add(make_move(f, t, pawn, 0, PROMOTIONS[me][i]));
            continue;
        }
        out.add(make_move(f, t, pawn));
        // t is known to be empty here, so a double step cannot jump over a man.
        if (rank_of(f) == start_rank && s.board[t + up] == EMPTY)
            out.add(make_move(f, t + up, pawn));
    }
}

}  // namespace

void gen_captures(Searcher& s) {
    MoveWriter out(s);
    const int me = s.player, you = s.opponent;
    const Bitboard enemy = s.piece_bits[you] | s.pawn_bits[you];
    const Bitboard occ = enemy | s.piece_bits[me] | s.pawn_bits[me];
    const Bitboard pawns = s.pawn_bits[me];
    if (me == WHITE) {
        // Masking the file first stops wrap-round: a pawn on a4 (bit 24) shifted by 7 would land
        // on h4 (bit 31).
        pawn_captures(s, out, ((pawns & ~FILE_A_BITS) << 7) & enemy, 15);
        pawn_captures(s, out, ((pawns & ~FILE_H_BITS) << 9) & enemy, 17);
        for (Bitboard b = ((pawns & RANK_7_BITS) << 8) & ~occ; b; b = clear_lsb(b)) {
            const int t = lsb_square(b);
            out.add(make_move(t - 16, t, WPAWN, 0, WQUEEN));
        }
    } else {
        // Right shifts mirror White's: e5 (bit 36) by 7 gives f4 (bit 29), and the negative back
        // adds 15 to return to e5.
        pawn_captures(s, out, ((pawns & ~FILE_H_BITS) >> 7) & enemy, -15);
        pawn_captures(s, out, ((pawns & ~FILE_A_BITS) >> 9) & enemy, -17);
        for (Bitboard b = ((pawns & RANK_2_BITS) >> 8) & ~occ; b; b = clear_lsb(b)) {
            const int t = lsb_square(b);
            out.add(make_move(t + 16, t, BPAWN, 0, BQUEEN));
        }
    }
    en_passant_captures(s, out);
    piece_captures(s, out, enemy, occ);
}

void gen_quiets(Searcher& s) {
    MoveWriter out(s);
    const int off = 6 * s.player;
    castling_moves(s, out);
    for (const PieceNode* n = s.piece_list[WKNIGHT + off]; n; n = n->next)
        step_moves(s, out, WKNIGHT + off, n->sq, KNIGHT_STEPS);
    for (const PieceNode* n = s.piece_list[WBISHOP + off]; n; n = n->next)
        slide_moves(s, out, WBISHOP + off, n->sq, BISHOP_DIRS);
    for (const PieceNode* n = s.piece_list[WROOK + off]; n; n = n->next)
        slide_moves(s, out, WROOK + off, n->sq, ROOK_DIRS);
    for (const PieceNode* n = s.piece_list[WQUEEN + off]; n; n = n->next)
        slide_moves(s, out, WQUEEN + off, n->sq, KING_STEPS);
    step_moves(s, out, WKING + off, s.king_square(s.player), KING_STEPS);
    pawn_pushes(s, out);
}

void gen_all(Searcher& s) {
    // The first writer stores count when gen_captures returns, and the second one starts appending
    // from there.
    gen_captures(s);
    gen_quiets(s);
}
