/*
 * Scores each side's passed pawns from the file masks in s.pawn_info, so eval_pawns has to fill
 * them first. eval_passed walks those files, values the foremost pawn on each with passed_value
 * and, when the enemy has no pieces, lets race note the fastest pawn that outruns the king.
 * Bonuses that compare the sides follow once both colours are done: the quicker runner, then the
 * kings' files in endings where a side has no pieces. The result is White minus Black.
 */
#include "eval/passed.h"

#include <algorithm>
#include <array>
#include <bit>

#include "eval/evaluate.h"
#include "eval/pawns.h"
#include "eval/weights.h"

namespace {

// Mean of the set files numbered a = 1 .. h = 8, rounded down; 0 for no files.
constexpr std::array<int, 256> pawn_center = [] {
    // Entry 0 stays 0 because the loop starts at 1, which also keeps n above zero. Files a and d
    // give (1 + 4) / 2 = 2.
    std::array<int, 256> t{};
    for (int bits = 1; bits < 256; ++bits) {
        int sum = 0;
        int n = 0;
        for (int f = 0; f < 8; ++f)
            if ((bits >> f) & 1) sum += f + 1, ++n;
        t[bits] = sum / n;
    }
    return t;
}();

// Moves the pawn needs to promote; fastest[col] keeps the quickest pawn the enemy king cannot
// catch.
void race(Searcher& s, int col, int sq, int fastest[2]) {
    const int dir = pawn_dir[col];
    const int rr = relative_rank(col, sq);
    const int promotion = relative_square(col, file_of(sq), 7);
    // A White pawn on e5 needs 7 - 4 = 3 moves with White to move and 4 with Black to move; each
    // occupied square ahead costs one more.
    int moves = 7 - rr + (s.player != col);
    for (int t = sq + dir, r = rr + 1; r <= 7; t += dir, ++r) moves += s.board[t] != EMPTY;
    if (rr == 1 && s.board[sq + dir] == EMPTY && s.board[sq + 2 * dir] == EMPTY) --moves;
    // Set even when the king turns out to catch the pawn.
    s.current_entry->eval_flags |= EVAL_INEXACT;
    if (moves < distance(s.king_square(col ^ 1), promotion))
        fastest[col] = std::min(fastest[col], moves);
}

int passed_value(Searcher& s, int col, int sq, int fastest[2]) {
    const int dir = pawn_dir[col];
    const int own = pawn_code(col);
    const int enemy = col ^ 1;
    const int b = eval_weights.passed_base[relative_rank(col, sq)];
    int t = b;
    // A neighbour doubles the base and the later steps adjust that: with b = 40, a neighbour and a
    // blocked front square give 80 - 20 = 60.
    if (s.board[sq - 1] == own || s.board[sq + 1] == own) t = 2 * b;
    if (s.board[sq + dir] != EMPTY) t -= b / 2;
    if (s.board[sq - dir - 1] == own || s.board[sq - dir + 1] == own) t += b / 4;
    const int v = b * (9 - distance(s.king_square(col), sq));
    const int w = b * abs_diff(file_of(s.king_square(enemy)), file_of(sq));
    if (s.piece_material[enemy] < 9) {
        t += v / 12 + w / 8;
        if (s.piece_material[enemy] == 0) race(s, col, sq, fastest);
    } else {
        t += v / 16 + w / 12;
    }
    return t;
}

// Pawns of the colour against a lone enemy knight.
int against_lone_knight(const Searcher& s, int col) {
    const int enemy = col ^ 1;
    if (s.pawn_count[col] == 0 || s.piece_material[enemy] != 3 ||
        s.piece_count[make_code(KNIGHT, enemy)] != 1)
        return 0;
    const unsigned files = s.pawn_info.pawn_files[col];
    const bool passed = s.pawn_info.passed_files[col] != 0;
    // Files a and d span 3 and count as wide, a and c span 2 and do not.
    const bool wide = (std::bit_width(files) - 1) - std::countr_zero(files) > 2;
    const EvalWeights& w = eval_weights;
    return passed && wide   ? w.lone_knight_both
           : passed || wide ? w.lone_knight_one
                            : w.lone_knight_none;
}

}  // namespace

int eval_passed(Searcher& s, const PawnFiles& files) {
    int sum[2] = {0, 0};
    // Equal values earn neither side the bonus, so two untouched sevens mean that no race was won.
    int fastest[2] = {7, 7};
    for (int col = WHITE; col <= BLACK; ++col) {
        for (unsigned bits = s.pawn_info.passed_files[col]; bits != 0; bits &= bits - 1) {
            const int f = std::countr_zero(bits);
            // Doubled pawns share one file bit, so just the foremost is valued.
            const int sq = front_rank(col, files.at(col, f)) * 16 + f;
            sum[col] += passed_value(s, col, sq, fastest);
        }
    }
    if (fastest[WHITE] < fastest[BLACK])
        sum[WHITE] += eval_weights.unstoppable_pawn;
    else if (fastest[BLACK] < fastest[WHITE])
        sum[BLACK] += eval_weights.unstoppable_pawn;

    if (s.piece_material[WHITE] == 0 || s.piece_material[BLACK] == 0) {
        const int m = pawn_center[s.pawn_info.pawn_files[WHITE] | s.pawn_info.pawn_files[BLACK]];
        const int dw = abs_diff(m, file_of(s.king_square(WHITE)));
        const int db = abs_diff(m, file_of(s.king_square(BLACK)));
        // Kings equally near the pawns: neither side gains (the table's first entry, which
        // would go to one side only, is never read).
        if (db > dw)
            sum[WHITE] += eval_weights.king_race_bonus[std::min(db - dw, 7)];
        else if (dw > db)
            sum[BLACK] += eval_weights.king_race_bonus[std::min(dw - db, 7)];
    }
    sum[WHITE] += against_lone_knight(s, WHITE);
    sum[BLACK] += against_lone_knight(s, BLACK);
    return sum[WHITE] - sum[BLACK];
}
