// Read-only lookup tables shared by all board code, built once at start-up.
#pragma once

#include <bit>
#include <cstdint>

#include "core/types.h"

struct DiffEntry {
    std::int32_t step;  // unit step from source towards target on a common line, else 0
    std::int32_t mask;  // attack kinds (piece_mask bits) that reach target in one move
};

// Indexed by target - source + 128.
extern DiffEntry diff_table_storage[256];
[[nodiscard]] inline const DiffEntry& diff_table(int d) {
    return diff_table_storage[d + 128];
}

extern Bitboard square_bit[128];
extern Bitboard king_attacks[64];
extern Bitboard knight_attacks[64];

struct Magic {
    Bitboard mask;
    Bitboard multiplier;
    const Bitboard* attacks;
    unsigned shift;
};
extern Magic bishop_magic[64];
extern Magic rook_magic[64];

[[nodiscard]] inline Bitboard bishop_attacks(int s64, Bitboard occ) {
    const Magic& m = bishop_magic[s64];
    return m.attacks[((occ & m.mask) * m.multiplier) >> m.shift];
}
[[nodiscard]] inline Bitboard rook_attacks(int s64, Bitboard occ) {
    const Magic& m = rook_magic[s64];
    return m.attacks[((occ & m.mask) * m.multiplier) >> m.shift];
}
[[nodiscard]] inline Bitboard queen_attacks(int s64, Bitboard occ) {
    return bishop_attacks(s64, occ) | rook_attacks(s64, occ);
}

// Bit scan: 0x88 square of the lowest set bit of a non-zero word.
[[nodiscard]] inline int lsb_square(Bitboard b) {
    return sq88(std::countr_zero(b));
}
[[nodiscard]] inline Bitboard clear_lsb(Bitboard b) {
    return b & (b - 1);
}

void init_diff_table();
void init_bitboard_tables();

// diff_table, then square_bit and the bitboard tables: the one-time construction of the
// board's shared tables.
void init_board_tables();
