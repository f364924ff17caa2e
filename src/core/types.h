// Squares, colours and piece codes shared by all board code.
#pragma once

#include <array>
#include <cstdint>

using Bitboard = std::uint64_t;

// 0x88 squares: rank * 16 + file; (sq & 0x88) != 0 is off the board.
enum : int {
    A1 = 0,
    B1,
    C1,
    D1,
    E1,
    F1,
    G1,
    H1,
    A2 = 16,
    B2,
    C2,
    D2,
    E2,
    F2,
    G2,
    H2,
    A3 = 32,
    B3,
    C3,
    D3,
    E3,
    F3,
    G3,
    H3,
    A4 = 48,
    B4,
    C4,
    D4,
    E4,
    F4,
    G4,
    H4,
    A5 = 64,
    B5,
    C5,
    D5,
    E5,
    F5,
    G5,
    H5,
    A6 = 80,
    B6,
    C6,
    D6,
    E6,
    F6,
    G6,
    H6,
    A7 = 96,
    B7,
    C7,
    D7,
    E7,
    F7,
    G7,
    H7,
    A8 = 112,
    B8,
    C8,
    D8,
    E8,
    F8,
    G8,
    H8,
};

enum : int { WHITE = 0, BLACK = 1 };

// White's codes run from 1 to 6 and Black's from 7 to 12 with the types in the same order, so
// adding 6 turns a white code into the black one. EMPTY and OFFBOARD take the two ends, which is
// why tables indexed by code have 14 entries.
enum : int {
    EMPTY = 0,
    WKING,
    WQUEEN,
    WROOK,
    WBISHOP,
    WKNIGHT,
    WPAWN,
    BKING,
    BQUEEN,
    BROOK,
    BBISHOP,
    BKNIGHT,
    BPAWN,
    OFFBOARD
};

enum : int { KING = 1, QUEEN, ROOK, BISHOP, KNIGHT, PAWN };

// Castling-rights bits.
enum : int { CASTLE_WK = 1, CASTLE_WQ = 2, CASTLE_BK = 4, CASTLE_BQ = 8 };

inline constexpr char piece_letters[] = "_KQRBNPkqrbnpZ";

// OFFBOARD maps to 13, so a border cell never compares equal to a real type.
inline constexpr std::array<int, 14> piece_type = {0, 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6, 13};
inline constexpr std::array<int, 14> piece_units = {0, 0, 9, 5, 3, 3, 1, 0, 9, 5, 3, 3, 1, 0};
// The colours share one bit per type except for pawns, whose attacks depend on the direction they
// move in.
inline constexpr std::array<int, 14> piece_mask = {0, 1, 2, 4, 8, 16, 32, 1, 2, 4, 8, 16, 64, 0};
inline constexpr std::array<int, 2> pawn_dir = {16, -16};

// Attack-kind bits of piece_mask and diff_table masks.
enum : int {
    KING_MASK = 1,
    QUEEN_MASK = 2,
    ROOK_MASK = 4,
    BISHOP_MASK = 8,
    KNIGHT_MASK = 16,
    WPAWN_MASK = 32,
    BPAWN_MASK = 64
};

// A step over an edge sets one of the tested bits: H1 + 1 is 8 (0x08) and A8 + 16 is 128 (0x80).
[[nodiscard]] constexpr bool on_board(int sq) {
    return (sq & 0x88) == 0;
}
// Halving turns the rank's weight of 16 into 8, and the mask clears what is left of the file: E4 =
// 52 gives 24 | 4 = 28.
[[nodiscard]] constexpr int sq64(int sq) {
    return ((sq >> 1) & ~7) | (sq & 7);
}
[[nodiscard]] constexpr int sq88(int s64) {
    return ((s64 & ~7) << 1) | (s64 & 7);
}
[[nodiscard]] constexpr int rank_of(int sq) {
    return sq >> 4;
}
[[nodiscard]] constexpr int file_of(int sq) {
    return sq & 7;
}
// Meaningful for piece codes only: EMPTY comes out as WHITE and OFFBOARD as BLACK, so callers must
// rule those out first.
[[nodiscard]] constexpr int colour_of(int code) {
    return code > 6 ? BLACK : WHITE;
}
[[nodiscard]] constexpr int king_code(int col) {
    return WKING + 6 * col;
}
[[nodiscard]] constexpr int pawn_code(int col) {
    return WPAWN + 6 * col;
}
[[nodiscard]] constexpr int make_code(int type, int col) {
    return type + 6 * col;
}
[[nodiscard]] constexpr bool is_pawn(int code) {
    return code == WPAWN || code == BPAWN;
}

// King distance: the larger of the file and rank differences.
[[nodiscard]] constexpr int distance(int a, int b) {
    const int df = file_of(a) > file_of(b) ? file_of(a) - file_of(b) : file_of(b) - file_of(a);
    const int dr = rank_of(a) > rank_of(b) ? rank_of(a) - rank_of(b) : rank_of(b) - rank_of(a);
    return df > dr ? df : dr;
}

inline constexpr int MAX_PLY = 70;
inline constexpr int MAX_MOVES = 256;
inline constexpr int MAX_BAD_CAPTURES = 64;
inline constexpr int MAX_HISTORY = 1000;
