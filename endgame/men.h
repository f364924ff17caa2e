// A position of at most five men, as the bitbase generator and library see it.
#pragma once

#include <cstdint>

namespace egbb {

// Piece codes as the engine numbers them: 1..6 White K Q R B N P, 7..12 Black K Q R B N P.
enum : int { KING = 1, QUEEN, ROOK, BISHOP, KNIGHT, PAWN };
enum : int { WHITE = 0, BLACK = 1 };
inline constexpr int MAX_MEN = 5;
inline constexpr int WKING_CODE = 1;
inline constexpr int BKING_CODE = 7;

[[nodiscard]] constexpr int code_of(int colour, int type) {
    return colour * 6 + type;
}
[[nodiscard]] constexpr int colour_of(int code) {
    return code > 6 ? BLACK : WHITE;
}
[[nodiscard]] constexpr int type_of(int code) {
    return code > 6 ? code - 6 : code;
}
[[nodiscard]] constexpr int flip_code(int code) {
    return code > 6 ? code - 6 : code + 6;
}
[[nodiscard]] constexpr int file_of(int sq) {
    return sq & 7;
}
[[nodiscard]] constexpr int rank_of(int sq) {
    return sq >> 3;
}

// Men [0] and [1] are the White and the Black king; the others follow in any order unless a
// table's order is asked for (then: ascending piece codes).
struct Position {
    int side;  // to move
    int count;
    std::int8_t code[MAX_MEN];
    std::int8_t sq[MAX_MEN];
};

}  // namespace egbb
