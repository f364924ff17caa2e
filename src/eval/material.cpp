/*
 * Turns piece and pawn counts into bonuses and, for drawish endings, into reduced scales. The
 * bonuses go into the pairs of EvalState, while the scales, in eighths, shrink the final score
 * when it favours the side concerned. Later steps only shift or multiply a scale down, so a side
 * set to zero by an earlier rule stays at zero. The steps share no state besides EvalState, whose
 * phase and scales must be set before material_terms is called.
 */
#include "eval/material.h"

#include <bit>

#include "board/tables.h"
#include "eval/weights.h"

namespace {

constexpr Bitboard FILE_A_BITS = 0x0101010101010101ULL;
constexpr Bitboard FILE_H_BITS = FILE_A_BITS << 7;

int minors(const Searcher& s, int col) {
    return s.piece_count[make_code(KNIGHT, col)] + s.piece_count[make_code(BISHOP, col)];
}
int bishops(const Searcher& s, int col) {
    return s.piece_count[make_code(BISHOP, col)];
}
int knights(const Searcher& s, int col) {
    return s.piece_count[make_code(KNIGHT, col)];
}
bool two_knights_only(const Searcher& s, int col) {
    return s.piece_material[col] == 6 && knights(s, col) == 2;
}
// Dark squares have an even rank + file.
int square_colour(int sq) {
    return (rank_of(sq) + file_of(sq)) & 1;
}

void add(ScorePair& p, const WeightPair& w) {
    p.add_pair(w.mid, w.end);
}

// At most one bonus is given, the first that matches. A lead of 4 units with two extra minors
// earns units_ahead_3 only, while a lead of 2 units with two extra minors earns minors_ahead_2
// rather than units_ahead_2.
void material_balance(const Searcher& s, EvalState& st) {
    const EvalWeights& wt = eval_weights;
    const int d = s.piece_material[WHITE] - s.piece_material[BLACK];
    const int m = minors(s, WHITE) - minors(s, BLACK);
    ScorePair& w = st.pair[WHITE];
    ScorePair& b = st.pair[BLACK];
    if (d >= 5)
        add(w, wt.units_ahead_5);
    else if (d <= -5)
        add(b, wt.units_ahead_5);
    else if (d >= 3)
        add(w, wt.units_ahead_3);
    else if (d <= -3)
        add(b, wt.units_ahead_3);
    else if (m >= 2)
        add(w, wt.minors_ahead_2);
    else if (m <= -2)
        add(b, wt.minors_ahead_2);
    else if (d == 2)
        add(w, wt.units_ahead_2);
    else if (d == -2)
        add(b, wt.units_ahead_2);
}

void bishop_pair(const Searcher& s, EvalState& st) {
    for (int col = WHITE; col <= BLACK; ++col) {
        if (bishops(s, col) < 2) continue;
        const int enemy = col ^ 1;
        // The pair's value depends on what opposes it: index 0 for no enemy minor, 1 when the
        // enemy has a bishop, 2 when it has knights only.
        const int k = minors(s, enemy) == 0 ? 0 : bishops(s, enemy) > 0 ? 1 : 2;
        st.pair[col].add_pair(eval_weights.bishop_pair_mid[k], eval_weights.bishop_pair_end[k]);
    }
}

void pawn_ending_and_bare_king(const Searcher& s, EvalState& st) {
    const EvalWeights& w = eval_weights;
    const int* pm = s.piece_material;
    const int* pawns = s.pawn_count;
    if (pm[WHITE] == 0 && pm[BLACK] == 0) {
        if (pawns[WHITE] > pawns[BLACK])
            st.pair[WHITE].add_end(w.pawn_ending_pawn_ahead);
        else if (pawns[BLACK] > pawns[WHITE])
            st.pair[BLACK].add_end(w.pawn_ending_pawn_ahead);
    }
    const int k = distance(s.king_square(WHITE), s.king_square(BLACK));
    // Each step between the kings takes bare_king_distance off the bonus, which makes the score
    // depend on how near the stronger side's king has come.
    const int mating = w.bare_king - w.bare_king_distance * k;
    if (pm[BLACK] == 0 && pawns[BLACK] == 0 && pm[WHITE] >= 5) {
        st.pair[WHITE].add_end(mating);
    } else if (pm[WHITE] == 0 && pawns[WHITE] == 0) {
        if (pm[BLACK] >= 5) st.pair[BLACK].add_end(mating);
        st.scale[WHITE] = 0;
    }
    // A side without pawns and with at most 3 units, or with just two knights, gets no credit for
    // a favourable score. This covers a bare king of either colour.
    for (int col = WHITE; col <= BLACK; ++col)
        if (pawns[col] == 0 && (pm[col] <= 3 || two_knights_only(s, col))) st.scale[col] = 0;
}

// Rook pawns only, with no piece or a bishop that does not control the promotion square, and
// the defending king in the corner: a draw.
bool wrong_rook_pawn(const Searcher& s, int col) {
    const int pm = s.piece_material[col];
    if (pm != 0 && !(pm == 3 && bishops(s, col) == 1)) return false;
    const Bitboard pawns = s.pawn_bits[col];
    int file;
    // The non-zero test is needed because an empty pawn set would also pass the mask test.
    if (pawns != 0 && (pawns & ~FILE_A_BITS) == 0)
        file = 0;
    else if (pawns != 0 && (pawns & ~FILE_H_BITS) == 0)
        file = 7;
    else
        return false;
    const int promotion = relative_square(col, file, 7);
    // A bishop on the promotion square's colour can drive the king out of the corner, so the draw
    // rule does not apply.
    if (pm == 3 &&
        square_colour(s.piece_list[make_code(BISHOP, col)]->sq) == square_colour(promotion))
        return false;
    // The most advanced pawn is White's highest bit or Black's lowest. White pawns on a2 and a4
    // are bits 8 and 24; 39 leading zeros give 63 - 39 = 24, which is rank index 3.
    const int front =
        col == WHITE ? rank_of(sq88(63 - std::countl_zero(pawns))) : rank_of(lsb_square(pawns));
    // Multiplying by 16 makes a board square on the first file, the form relative_rank expects;
    // Black's front pawn on rank index 2 becomes own-side rank 5.
    const int pawn_rank = relative_rank(col, front * 16);
    const int next_file = file == 0 ? 1 : 6;
    const int enemy = col ^ 1;
    const int king = s.king_square(enemy);
    const int king_file = file_of(king);
    const int king_rank = relative_rank(col, king);
    const bool in_corner = (king_file == file || king_file == next_file) && king_rank >= 6;
    const bool in_front = king_file == next_file && king_rank > pawn_rank;
    if (!in_corner && !in_front) return false;
    // An enemy pawn on the neighbouring file, level with the front pawn or ahead of it, could be
    // captured and give the attacker a pawn off the rook file, so no draw is claimed.
    for (int r = pawn_rank; r <= 6; ++r)
        if (s.board[relative_square(col, next_file, r)] == pawn_code(enemy)) return false;
    return true;
}

void pawnless_and_single_pawn(const Searcher& s, EvalState& st) {
    const int* pm = s.piece_material;
    for (int col = WHITE; col <= BLACK; ++col) {
        const int enemy = col ^ 1;
        const int ahead = pm[col] - pm[enemy];
        // Without pawns, a lead of 0 to 3 units seldom wins: the scale drops from 8 to 1, or only
        // to 4 for two bishops against a single knight.
        if (s.pawn_count[col] == 0 && ahead >= 0 && ahead <= 3)
            st.scale[col] >>= bishops(s, col) == 2 && knights(s, enemy) == 1 ? 1 : 3;
    }
    for (int col = WHITE; col <= BLACK; ++col) {
        const int enemy = col ^ 1;
        if (s.pawn_count[col] != 1 || pm[col] > pm[enemy]) continue;
        // The last pawn can be given up for a piece, so a side not ahead in pieces drops from 8 to
        // 2, or to 1 when what would remain could not win or it is already 3 units behind.
        const bool hopeless = pm[col] == 3 || two_knights_only(s, col) || pm[enemy] - pm[col] >= 3;
        st.scale[col] >>= hopeless ? 3 : 2;
    }
}

void opposite_bishops(const Searcher& s, EvalState& st) {
    if (st.phase > 16 || s.piece_material[WHITE] != s.piece_material[BLACK]) return;
    if (bishops(s, WHITE) != 1 || bishops(s, BLACK) != 1) return;
    if (square_colour(s.piece_list[WBISHOP]->sq) == square_colour(s.piece_list[BBISHOP]->sq))
        return;
    const int pw = s.pawn_count[WHITE];
    const int pb = s.pawn_count[BLACK];
    if (pw - pb > 2 || pb - pw > 2) return;
    // With equal material and one bishop each, a phase of 6 means that the bishops are the only
    // pieces. Then the scale is halved, 8 to 4; with other pieces left it falls to 6.
    auto shrink = [&](int& scale) { scale = st.phase == 6 ? scale / 2 : scale * 3 / 4; };
    // The side with more pawns is scaled down, and with equal pawns both are. The cuts add up: in
    // a pure bishop ending a lone extra pawn goes from 8 to 1 in the previous step and to 0 here.
    if (pw >= pb) shrink(st.scale[WHITE]);
    if (pb >= pw) shrink(st.scale[BLACK]);
}

}  // namespace

void material_terms(const Searcher& s, EvalState& st) {
    material_balance(s, st);
    bishop_pair(s, st);
    pawn_ending_and_bare_king(s, st);
    for (int col = WHITE; col <= BLACK; ++col)
        if (wrong_rook_pawn(s, col)) st.scale[col] = 0;
    pawnless_and_single_pawn(s, st);
    opposite_bishops(s, st);
}
