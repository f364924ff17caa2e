#include "board/evasions.h"

#include "board/attacks.h"
#include "board/line_walk.h"
#include "board/move_writer.h"
#include "board/steps.h"
#include "board/tables.h"

namespace {

inline bool is_slider(int code) {
    const int t = piece_type[code];
    return t == QUEEN || t == ROOK || t == BISHOP;
}

// The checking men as the last move's record describes them.
struct Checkers {
    int b;     // the single checker's square
    int z, y;  // steps from the sliding checkers towards the king, 0 for none
    bool double_check;
};

Checkers describe_checkers(const Searcher& s, int k) {
    const HistRecord& r = s.hist[s.hply - 1];
    const int to = move_to(r.move);
    const auto line = [&](int x) { return diff_table(k - x).step; };
    const int z_to = is_slider(s.board[to]) ? line(to) : 0;
    switch (r.checks) {
        case 1:
            return {to, z_to, 0, false};
        case 2:
            return {r.check_sq, line(r.check_sq), 0, false};
        case 3:
            return {0, z_to, line(r.check_sq), true};
        default:
            return {0, line(move_from(r.move)), line(r.check_sq), true};
    }
}

void king_evasions(const Searcher& s, MoveWriter& out, int k, const Checkers& ch) {
    const int you = s.opponent, king = king_code(s.player);
    for (int step : KING_STEPS) {
        const int t = k + step, c = s.board[t];
        if (c == OFFBOARD || (c != EMPTY && colour_of(c) == s.player)) continue;
        if ((ch.z != 0 && step == ch.z) || (ch.y != 0 && step == ch.y)) continue;
        if (is_attacked(s, you, t)) continue;
        out.add(make_move(k, t, king, c));
    }
}

inline bool free_pawn(const Searcher& s, int sq, int pawn) {
    return s.board[sq] == pawn && pin_direction(s, sq, s.player) == 0;
}

void add_pawn_move(MoveWriter& out, int me, int f, int t, int pawn, int captured) {
    if (on_last_rank(t, me)) {
        for (int q : PROMOTIONS[me]) out.add(make_move(f, t, pawn, captured, q));
    } else {
        out.add(make_move(f, t, pawn, captured));
    }
}

// Pushes onto the squares between the king and a sliding checker.
void pawn_blocks(const Searcher& s, MoveWriter& out, int k, const Checkers& ch) {
    const int me = s.player, pawn = pawn_code(me), up = pawn_dir[me];
    const int double_rank = me == WHITE ? 3 : 4;
    for (int sq = k - ch.z; sq != ch.b; sq -= ch.z) {
        if (free_pawn(s, sq - up, pawn)) {
            add_pawn_move(out, me, sq - up, sq, pawn, 0);
        } else if (s.board[sq - up] == EMPTY && rank_of(sq) == double_rank &&
                   free_pawn(s, sq - 2 * up, pawn)) {
            out.add(make_move(sq - 2 * up, sq, pawn));
        }
    }
}

void pawn_captures_of_checker(const Searcher& s, MoveWriter& out, int b) {
    const int me = s.player, pawn = pawn_code(me), c = s.board[b];
    const int first = me == WHITE ? b - 17 : b + 17, second = me == WHITE ? b - 15 : b + 15;
    if (free_pawn(s, first, pawn)) add_pawn_move(out, me, first, b, pawn, c);
    if (free_pawn(s, second, pawn)) add_pawn_move(out, me, second, b, pawn, c);
}

// Both pawns leaving the king's rank can open it to an enemy rook or queen.
bool en_passant_opens_rank(const Searcher& s, int k, int f, int c) {
    if (rank_of(k) != rank_of(c)) return false;
    const int step = diff_table(c - k).step;
    const bool f_nearer = distance(f, k) < distance(c, k);
    if (is_blocked(s, f_nearer ? f : c, k)) return false;
    return slider_of(s, first_occupied(s, f_nearer ? c : f, step), s.opponent, k);
}

void en_passant_evasions(const Searcher& s, MoveWriter& out, int k, int b) {
    const int e = s.ep_square;
    if (e == 0) return;
    const int me = s.player, pawn = pawn_code(me), taken = pawn_code(s.opponent);
    const int c = e - pawn_dir[me];
    const int step_k = diff_table(e - k).step;
    const bool resolves = c == b || (step_k != 0 && step_k == -diff_table(e - b).step);
    if (!resolves || pin_direction(s, c, me) != 0) return;
    const int froms[2] = {me == WHITE ? e - 17 : e + 17, me == WHITE ? e - 15 : e + 15};
    for (int f : froms) {
        if (!free_pawn(s, f, pawn) || en_passant_opens_rank(s, k, f, c)) continue;
        out.add(make_move(f, e, pawn, taken, 0, EP_FLAG));
    }
}

// Squares the man of code c on f attacks on the current board.
inline Bitboard attack_set(int c, int f, Bitboard occ) {
    switch (piece_type[c]) {
        case KNIGHT:
            return knight_attacks[sq64(f)];
        case BISHOP:
            return bishop_attacks(sq64(f), occ);
        case ROOK:
            return rook_attacks(sq64(f), occ);
        default:
            return queen_attacks(sq64(f), occ);
    }
}

// Blocks on the squares between king and checker (from the king outwards), then the
// capture of the checker. Men reaching none of these squares are passed over before the
// costlier pin test.
void piece_evasions(const Searcher& s, MoveWriter& out, int k, const Checkers& ch) {
    const int off = 6 * s.player;
    const int captured = s.board[ch.b];
    const Bitboard occ = s.piece_bits[0] | s.piece_bits[1] | s.pawn_bits[0] | s.pawn_bits[1];
    Bitboard targets = square_bit[ch.b];
    if (ch.z != 0)
        for (int sq = k - ch.z; sq != ch.b; sq -= ch.z) targets |= square_bit[sq];
    for (int code : {WKNIGHT + off, WBISHOP + off, WROOK + off, WQUEEN + off}) {
        for (const PieceNode* n = s.piece_list[code]; n; n = n->next) {
            const int f = n->sq;
            const Bitboard hits = attack_set(code, f, occ) & targets;
            if (hits == 0 || pin_direction(s, f, s.player) != 0) continue;
            if (ch.z != 0)
                for (int sq = k - ch.z; sq != ch.b; sq -= ch.z)
                    if (hits & square_bit[sq]) out.add(make_move(f, sq, code));
            if (hits & square_bit[ch.b]) out.add(make_move(f, ch.b, code, captured));
        }
    }
}

// --- checking moves ---

// What gen_checks knows about the enemy king e: the occupancy, the squares from which
// a bishop or a rook would attack it, and our men shielding it from one of our sliders.
struct CheckTargets {
    int e;
    Bitboard occ, diagonal, straight, discoverers;
};

// Our men first on a line from e whose removal uncovers our bishop, rook or queen.
Bitboard find_discoverers(const Searcher& s, const CheckTargets& c) {
    const Bitboard own = s.piece_bits[s.player] | s.pawn_bits[s.player];
    const int e64 = sq64(c.e);
    Bitboard found = 0;
    for (Bitboard b = c.diagonal & own; b; b = clear_lsb(b)) {
        const Bitboard p = b & (0 - b);
        const Bitboard x = bishop_attacks(e64, c.occ ^ p) & ~c.diagonal & own;
        const int type = x ? piece_type[s.board[lsb_square(x)]] : 0;
        if (type == BISHOP || type == QUEEN) found |= p;
    }
    for (Bitboard b = c.straight & own; b; b = clear_lsb(b)) {
        const Bitboard p = b & (0 - b);
        const Bitboard x = rook_attacks(e64, c.occ ^ p) & ~c.straight & own;
        const int type = x ? piece_type[s.board[lsb_square(x)]] : 0;
        if (type == ROOK || type == QUEEN) found |= p;
    }
    return found;
}

inline bool discovers(const CheckTargets& c, int sq) {
    return (c.discoverers & square_bit[sq]) != 0;
}

void direct_pawn_checks(const Searcher& s, MoveWriter& out, int e) {
    const int me = s.player, pawn = pawn_code(me), up = pawn_dir[me];
    const int third_rank = me == WHITE ? 2 : 5;
    // The squares from which a pawn attacks e: e - 15, then e - 17 for White; e + 15,
    // then e + 17 for Black.
    const int side = me == WHITE ? 1 : -1;
    for (int t : {e - up + side, e - up - side}) {
        if (s.board[t] != EMPTY) continue;
        const int one = t - up, two = t - 2 * up;
        if (s.board[one] == pawn)
            out.add(make_move(one, t, pawn));
        else if (s.board[one] == EMPTY && rank_of(one) == third_rank && s.board[two] == pawn)
            out.add(make_move(two, t, pawn));
    }
}

// A pawn with the enemy king straight in front of it is left out; one with the king
// behind it on its file stays in, although its push keeps blocking the line.
void discovering_pawn_pushes(const Searcher& s, MoveWriter& out, const CheckTargets& c) {
    const int me = s.player, pawn = pawn_code(me), up = pawn_dir[me];
    const int start_rank = me == WHITE ? 1 : 6;
    if ((c.discoverers & s.pawn_bits[me]) == 0) return;
    for (const PieceNode* n = s.piece_list[pawn]; n; n = n->next) {
        const int p = n->sq;
        if (!discovers(c, p) || diff_table(p - c.e).step == -up) continue;
        const int t = p + up;
        if (s.board[t] != EMPTY || on_last_rank(t, me)) continue;
        out.add(make_move(p, t, pawn));
        if (rank_of(p) == start_rank && s.board[t + up] == EMPTY)
            out.add(make_move(p, t + up, pawn));
    }
}

void knight_checks(const Searcher& s, MoveWriter& out, const CheckTargets& c) {
    const int code = KNIGHT + 6 * s.player;
    const Bitboard checking = knight_attacks[sq64(c.e)] & ~c.occ;
    for (const PieceNode* n = s.piece_list[code]; n; n = n->next) {
        const int f = n->sq;
        const bool disc = discovers(c, f);
        if (!disc && (knight_attacks[sq64(f)] & checking) == 0) continue;
        for (int step : KNIGHT_STEPS) {
            const int t = f + step;
            if (s.board[t] != EMPTY) continue;
            if (disc || (checking & square_bit[t])) out.add(make_move(f, t, code));
        }
    }
}

// checking: the squares from which a man of this kind would attack the enemy king on
// the current board. A man that is no discoverer and reaches none of them is skipped
// without walking its rays.
template <int N>
void slider_checks(const Searcher& s, MoveWriter& out, const CheckTargets& c, int code,
                   const int (&dirs)[N], Bitboard checking) {
    const int type = piece_type[code];
    for (const PieceNode* n = s.piece_list[code]; n; n = n->next) {
        const int f = n->sq, f64 = sq64(f);
        const bool disc = discovers(c, f);
        const Bitboard reach = type == BISHOP ? bishop_attacks(f64, c.occ)
                               : type == ROOK ? rook_attacks(f64, c.occ)
                                              : queen_attacks(f64, c.occ);
        if (!disc && (reach & checking & ~c.occ) == 0) continue;
        for (int step : dirs) {
            for (int t = f + step; s.board[t] == EMPTY; t += step) {
                if (disc || (checking & square_bit[t])) out.add(make_move(f, t, code));
            }
        }
    }
}

void discovering_king_moves(const Searcher& s, MoveWriter& out, const CheckTargets& c) {
    const int k = s.king_square(s.player);
    if (!discovers(c, k)) return;
    const int line = diff_table(k - c.e).step, king = king_code(s.player);
    for (int step : KING_STEPS) {
        if (step == line || step == -line || s.board[k + step] != EMPTY) continue;
        out.add(make_move(k, k + step, king));
    }
}

}  // namespace

void gen_evasions(Searcher& s) {
    MoveWriter out(s);
    const int k = s.king_square(s.player);
    const Checkers ch = describe_checkers(s, k);
    king_evasions(s, out, k, ch);
    if (ch.double_check) return;
    if (ch.z != 0) pawn_blocks(s, out, k, ch);
    pawn_captures_of_checker(s, out, ch.b);
    en_passant_evasions(s, out, k, ch.b);
    piece_evasions(s, out, k, ch);
}

void gen_checks(Searcher& s) {
    MoveWriter out(s);
    const int e = s.king_square(s.opponent), off = 6 * s.player;
    CheckTargets c;
    c.e = e;
    c.occ = s.piece_bits[0] | s.piece_bits[1] | s.pawn_bits[0] | s.pawn_bits[1];
    c.diagonal = bishop_attacks(sq64(e), c.occ);
    c.straight = rook_attacks(sq64(e), c.occ);
    c.discoverers = find_discoverers(s, c);
    direct_pawn_checks(s, out, e);
    discovering_pawn_pushes(s, out, c);
    knight_checks(s, out, c);
    slider_checks(s, out, c, WBISHOP + off, BISHOP_DIRS, c.diagonal);
    slider_checks(s, out, c, WROOK + off, ROOK_DIRS, c.straight);
    slider_checks(s, out, c, WQUEEN + off, KING_STEPS, c.diagonal | c.straight);
    discovering_king_moves(s, out, c);
}
