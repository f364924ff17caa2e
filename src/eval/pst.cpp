/*
 * Fills pst with material plus square value for every piece type, colour and game phase. The
 * weight tables are written from White's side, and init_pst expands them through positional,
 * mirroring the ranks for Black. It has to run before anything reads pst, whose cells are zero
 * until then. Black's values are positive like White's, so readers must apply the sign themselves.
 */
#include "eval/pst.h"

#include <array>

#include "core/types.h"

// Indexed by piece code and 0x88 square. The eight cells to the right of each rank, off the board
// in 0x88, hold the end-game values, so sq and sq + 8 are the two phases of one square.
std::int32_t pst[14][128];

namespace {

using Table = std::array<int, 64>;  // rank 8 first, files a to h

// clang-format off
constexpr Table king_mid = {
    -80, -80, -80, -80, -80, -80, -80, -80,
    -80, -80, -80, -80, -80, -80, -80, -80,
    -80, -80, -80, -80, -80, -80, -80, -80,
    -70, -80, -80, -80, -80, -80, -80, -70,
    -60, -60, -60, -60, -60, -60, -60, -60,
    -40, -40, -40, -40, -40, -40, -40, -40,
    -17, -17, -25, -30, -30, -25, -17, -17,
     -7,   0, -15, -20, -20, -15,   0,  -7,
};
// Rewards the centre, where king_mid punishes it: on e4 a king gets 30 here and -60 there.
constexpr Table king_end = {
    -30, -20, -10,   0,   0, -10, -20, -30,
    -20, -10,   0,  10,  10,   0, -10, -20,
    -10,   0,  10,  20,  20,  10,   0, -10,
      0,  10,  20,  30,  30,  20,  10,   0,
      0,  10,  20,  30,  30,  20,  10,   0,
    -10,   0,  10,  20,  20,  10,   0, -10,
    -20, -10,   0,  10,  10,   0, -10, -20,
    -30, -20, -10,   0,   0, -10, -20, -30,
};
constexpr Table knight = {
    -40, -30, -20, -20, -20, -20, -30, -40,
    -30, -10, -10, -10, -10, -10, -10, -30,
    -15,  -5,   5,  10,  10,   5,  -5, -15,
    -15,  -5,  10,  15,  15,  10,  -5, -15,
    -10,  -5,  10,  15,  15,  10,  -5, -10,
    -10,  -5,   5,  10,  10,   5,  -5, -10,
    -30,  -5,  -5,  -5,  -5,  -5,  -5, -30,
    -40, -30, -20, -20, -20, -20, -30, -40,
};
constexpr Table bishop = {
    -10, -10, -10, -10, -10, -10, -10, -10,
    -10, -10,  -5,  -5,  -5,  -5, -10, -10,
    -10,  -5,   5,   0,   0,   5,  -5, -10,
    -15,  -5,   0,  10,  10,   0,  -5, -15,
    -10,  -5,   0,  10,  10,   0,  -5, -10,
    -10,  -5,   5,   0,   0,   5,  -5, -10,
    -10,   0,  -5,  -5,  -5,  -5,   0, -10,
    -15, -20, -20, -20, -20, -20, -20, -15,
};
// Depends on the file alone, so moving along a file never changes a rook's value.
constexpr Table rook_mid = {
    -5, 0, 2, 5, 5, 2, 0, -5,
    -5, 0, 2, 5, 5, 2, 0, -5,
    -5, 0, 2, 5, 5, 2, 0, -5,
    -5, 0, 2, 5, 5, 2, 0, -5,
    -5, 0, 2, 5, 5, 2, 0, -5,
    -5, 0, 2, 5, 5, 2, 0, -5,
    -5, 0, 2, 5, 5, 2, 0, -5,
    -5, 0, 2, 5, 5, 2, 0, -5,
};
// Serves as the end-game table of rooks and pawns, which then count plain material on every
// square.
constexpr Table zero = {};
constexpr Table queen_mid = {
    -5, -5, -5, -5, -5, -5, -5, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5,  0,  0,  0,  0,  0,  0, -5,
    -5, -5, -5, -5, -5, -5, -5, -5,
};
constexpr Table queen_end = {
    -20, -20, -10, -10, -10, -10, -20, -20,
    -20,  -5,  -5,  -5,  -5,  -5,  -5, -20,
    -20,   0,   4,   4,   4,   4,   0, -20,
    -10,   0,   4,   8,   8,   4,   0, -10,
     -5,   0,   4,   8,   8,   4,   0,  -5,
     -5,   0,   4,   4,   4,   4,   0,  -5,
     -5,   0,   0,   0,   0,   0,   0,  -5,
     -5,  -5,  -5,  -5,  -5,  -5,  -5,  -5,
};
// Advancing from d2 to d4 gains 35 - 14 = 21. The c and f files differ on the third rank, 14
// against 7, so this table is not symmetric.
constexpr Table pawn_mid = {
     0,  0,  0,  0,  0,  0,  0,  0,
    -8, 11, 15, 20, 20, 15, 11, -8,
    -8, 11, 15, 20, 20, 15, 11, -8,
    -8, 11, 15, 20, 20, 15, 11, -8,
    -8, 11, 15, 35, 35, 15, 11, -8,
    -8,  7, 14, 24, 24,  7,  7, -8,
    -8,  0,  7, 14, 14,  7,  0, -8,
     0,  0,  0,  0,  0,  0,  0,  0,
};
// clang-format on

struct PieceTables {
    int type;
    int value;
    const Table* mid;
    const Table* end;
};

constexpr PieceTables piece_tables[] = {
    {KING, 0, &king_mid, &king_end}, {QUEEN, 1000, &queen_mid, &queen_end},
    {ROOK, 500, &rook_mid, &zero},   {BISHOP, 325, &bishop, &bishop},
    {KNIGHT, 325, &knight, &knight}, {PAWN, 100, &pawn_mid, &zero},
};

// Positional value of a 0x88 index (end-game cells are sq + 8) in White's orientation.
int positional(const PieceTables& t, int index) {
    const bool end = (index & 8) != 0;
    const int rank = index >> 4, file = index & 7;
    const Table& table = end ? *t.end : *t.mid;
    // Index 0x34, e4, is rank 3 and file 4, so it reads cell (7 - 3) * 8 + 4 = 36. A pawn gets 35
    // there, and 0 at 0x3C, the end-game cell of the same square.
    return table[static_cast<std::size_t>((7 - rank) * 8 + file)];
}

}  // namespace

void init_pst() {
    // Rows that no piece type fills must read as zero.
    for (auto& row : pst)
        for (int& v : row) v = 0;
    for (const PieceTables& t : piece_tables) {
        for (int i = 0; i < 128; ++i) {
            pst[t.type][i] = t.value + positional(t, i);
            // The XOR flips the rank but keeps the file and the end-game bit. A Black pawn on e5,
            // 0x44, reads 0x34 and gets 135, like a White pawn on e4.
            pst[t.type + 6][i] = t.value + positional(t, i ^ 0x70);
        }
    }
}
