// Shelter, pawn storm, open files and exposure of one king.
#include <array>
#include <bit>

#include "board/tables.h"
#include "eval/pawns.h"
#include "eval/weights.h"

namespace {

constexpr Bitboard FILE_A_BITS = 0x0101010101010101ULL;
constexpr Bitboard FILE_H_BITS = FILE_A_BITS << 7;

Bitboard pawn_attack_set(const Searcher& s, int col) {
    const Bitboard p = s.pawn_bits[col];
    if (col == WHITE) return ((p & ~FILE_A_BITS) << 7) | ((p & ~FILE_H_BITS) << 9);
    return ((p & ~FILE_A_BITS) >> 9) | ((p & ~FILE_H_BITS) >> 7);
}

struct Shelter {
    int count = 0;    // s
    int missing = 0;  // h: bit 1 inner file, 2 middle, 4 outer
};

// Own pawns on the three files nearest the corner, looked up at their own ranks 2 to 4.
Shelter shelter_of(const Searcher& s, int col, int king_file, const EvalWeights& w) {
    Shelter sh;
    if (king_file == 3 || king_file == 4) return sh;
    const bool queen_side = king_file <= 2;
    const int outer = queen_side ? 0 : 7;
    const int middle = queen_side ? 1 : 6;
    const int inner = queen_side ? 2 : 5;
    const int own = pawn_code(col);
    auto pawn_at = [&](int file, int rank) {
        return s.board[relative_square(col, file, rank)] == own;
    };
    // Points for a pawn on the own second, third or fourth rank, the first found counting.
    auto file_points = [&](int file, const std::array<int, 3>& points, int missing_bit) {
        for (int r = 1; r <= 3; ++r) {
            if (pawn_at(file, r)) {
                sh.count += points[r - 1];
                return;
            }
        }
        sh.missing |= missing_bit;
    };
    file_points(inner, w.shelter_inner, 1);
    file_points(middle, w.shelter_middle, 2);
    file_points(outer, w.shelter_outer, 4);
    if (!pawn_at(middle, 1))
        sh.count -= w.shelter_gap[pawn_at(inner, 1) ? 0 : pawn_at(inner, 2) ? 1 : 2];
    return sh;
}

// Enemy pawns advanced against the king on its file and the neighbour files.
int storm(const PawnFiles& pf, int king_col, int king_sq, int per_rank) {
    const int enemy = king_col ^ 1;
    const int king_rank = relative_rank(king_col, king_sq);
    int v = 0;
    for (int f = file_of(king_sq) - 1; f <= file_of(king_sq) + 1; ++f) {
        if (f < 0 || f > 7) continue;
        const unsigned bits = pf.at(enemy, f);
        if (bits == 0) continue;
        // The enemy pawn nearest the king's side, in ranks counted from the king's side.
        const int r = king_col == WHITE ? std::countr_zero(bits) : 7 - (std::bit_width(bits) - 1);
        if (r >= king_rank + 2) v += per_rank * (7 - r);
    }
    return v;
}

int open_files(const PawnFiles& pf, int king_file, const EvalWeights& w) {
    auto open = [&](int f) { return (pf.at(WHITE, f) | pf.at(BLACK, f)) == 0; };
    int v = open(king_file) ? w.king_file_open : 0;
    if (king_file > 0 && open(king_file - 1)) v += w.king_side_file_open;
    if (king_file < 7 && open(king_file + 1)) v += w.king_side_file_open;
    return v;
}

}  // namespace

void eval_king_position(const Searcher& s, int king_col, const PawnFiles& files, PawnInfo& info) {
    const int attacker = king_col ^ 1;
    const int king = s.king_square(king_col);
    const int other_king = s.king_square(attacker);
    const int file = file_of(king);
    info.king_square[WHITE] = static_cast<std::uint8_t>(s.king_square(WHITE));
    info.king_square[BLACK] = static_cast<std::uint8_t>(s.king_square(BLACK));
    info.king_done[attacker] = 1;

    const EvalWeights& w = eval_weights;
    const int attacked_around = count_bits(king_attacks[sq64(king)] & pawn_attack_set(s, attacker));
    const Shelter sh = shelter_of(s, king_col, file, w);
    int v = -w.shelter_point * sh.count;
    if (abs_diff(file, file_of(other_king)) > 2) v += storm(files, king_col, king, w.storm_rank);
    v += open_files(files, file, w);
    info.shelter[attacker] = static_cast<std::int16_t>(v);
    info.exposure[attacker] = static_cast<std::int16_t>(
        w.exposure_by_rank[relative_rank(king_col, king)] + w.exposure_by_file[file] +
        attacked_around + w.exposure_by_missing[sh.missing]);
}
