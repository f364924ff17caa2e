// Working state of one evaluation, shared by its terms.
#pragma once

#include <bit>
#include <cstdint>

#include "core/score_pair.h"
#include "core/searcher.h"
#include "core/types.h"

// Per colour and file, bit r set for a pawn of that colour on rank r. Files are stored at
// index file + 1 with an empty file on either side, so neighbours need no edge tests.
struct PawnFiles {
    std::uint8_t padded[2][10];

    [[nodiscard]] std::uint8_t at(int col, int file) const { return padded[col][file + 1]; }
    [[nodiscard]] std::uint8_t neighbours(int col, int file) const {
        return padded[col][file] | padded[col][file + 2];
    }
};

// Transposes the pawn bitboards into per-file rank bytes.
[[nodiscard]] inline PawnFiles pawn_files_of(const Searcher& s) {
    PawnFiles pf{};
    for (int col = WHITE; col <= BLACK; ++col) {
        for (int f = 0; f < 8; ++f) {
            const Bitboard column = (s.pawn_bits[col] >> f) & 0x0101010101010101ULL;
            // Bit 8r times 2^(56 - 7r) lands on bit 56 + r; no two products collide.
            pf.padded[col][f + 1] =
                static_cast<std::uint8_t>((column * 0x0102040810204080ULL) >> 56);
        }
    }
    return pf;
}

struct EvalState {
    ScorePair pair[2];  // W and B
    int scale[2];       // eighths; the scale of the side the score favours applies
    int phase;          // both sides' piece units
    bool attack[2];     // king attack evaluated for this attacker
};

// Rank counted from the colour's own side.
[[nodiscard]] constexpr int relative_rank(int col, int sq) {
    return col == WHITE ? rank_of(sq) : 7 - rank_of(sq);
}
// The square at file and own-side rank of a colour.
[[nodiscard]] constexpr int relative_square(int col, int file, int rank) {
    return (col == WHITE ? rank : 7 - rank) * 16 + file;
}
// Ranks strictly ahead of rank r for the colour, as a mask of rank bits.
[[nodiscard]] constexpr unsigned ranks_ahead(int col, int r) {
    return col == WHITE ? (0xFFu << (r + 1)) & 0xFFu : (1u << r) - 1u;
}
// The most advanced pawn's rank in a file byte (non-zero) for the colour.
[[nodiscard]] inline int front_rank(int col, unsigned file_bits) {
    return col == WHITE ? std::bit_width(file_bits) - 1 : std::countr_zero(file_bits);
}
// Population count without a processor instruction the generic build may not assume.
[[nodiscard]] constexpr int count_bits(std::uint64_t b) {
    b = b - ((b >> 1) & 0x5555555555555555ULL);
    b = (b & 0x3333333333333333ULL) + ((b >> 2) & 0x3333333333333333ULL);
    b = (b + (b >> 4)) & 0x0F0F0F0F0F0F0F0FULL;
    return static_cast<int>((b * 0x0101010101010101ULL) >> 56);
}
[[nodiscard]] constexpr int abs_diff(int a, int b) {
    return a > b ? a - b : b - a;
}
