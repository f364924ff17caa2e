/*
 * Fills pst from eval_weights by adding each piece's value to its square tables, so init_pst must
 * run again after those weights change. Each row holds middle-game cells on the board squares and
 * end-game cells 8 higher, in the gaps of the 0x88 numbering.
 */
#include "eval/pst.h"

#include <cstddef>

#include "core/types.h"
#include "eval/weights.h"

std::int32_t pst[14][128];

namespace {

struct PieceTables {
    int type;
    int value;
    const SquareTable* mid;
    const SquareTable* end;
};

// Positional value of a 0x88 index (end-game cells are sq + 8) in White's orientation.
int positional(const PieceTables& t, int index) {
    // Index 0x4C is e5 in the end game: rank 4, file 4, table cell (7 - 4) * 8 + 4 = 28.
    const bool end = (index & 8) != 0;
    const int rank = index >> 4, file = index & 7;
    const SquareTable& table = end ? *t.end : *t.mid;
    return table[static_cast<std::size_t>((7 - rank) * 8 + file)];
}

}  // namespace

void init_pst() {
    const EvalWeights& w = eval_weights;
    const PieceTables piece_tables[] = {
        {KING, 0, &w.king_mid, &w.king_end},
        {QUEEN, w.queen_value, &w.queen_mid, &w.queen_end},
        {ROOK, w.rook_value, &w.rook_mid, &w.rook_end},
        {BISHOP, w.bishop_value, &w.bishop_mid, &w.bishop_end},
        {KNIGHT, w.knight_value, &w.knight_mid, &w.knight_end},
        {PAWN, w.pawn_value, &w.pawn_mid, &w.pawn_end},
    };
    for (auto& row : pst)
        for (int& v : row) v = 0;
    for (const PieceTables& t : piece_tables) {
        for (int i = 0; i < 128; ++i) {
            pst[t.type][i] = t.value + positional(t, i);
            // Flipping 0x70 mirrors the rank and leaves the end-game bit alone.
            pst[t.type + 6][i] = t.value + positional(t, i ^ 0x70);
        }
    }
}
