// Step tables and promotion order shared by the generators, in generation order.
#pragma once

#include "core/types.h"

inline constexpr int KNIGHT_STEPS[8] = {18, -18, 33, -33, 14, -14, -31, 31};
inline constexpr int KING_STEPS[8] = {17, -17, 15, -15, 16, -16, 1, -1};  // also the queen's
inline constexpr int BISHOP_DIRS[4] = {17, -17, 15, -15};
inline constexpr int ROOK_DIRS[4] = {16, -16, 1, -1};

// Piece codes a pawn of each colour promotes to: queen, knight, rook, bishop.
inline constexpr int PROMOTIONS[2][4] = {{WQUEEN, WKNIGHT, WROOK, WBISHOP},
                                         {BQUEEN, BKNIGHT, BROOK, BBISHOP}};

[[nodiscard]] constexpr bool on_last_rank(int sq, int col) {
    return rank_of(sq) == (col == WHITE ? 7 : 0);
}
