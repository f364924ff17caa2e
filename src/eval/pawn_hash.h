// Per-thread cache of pawn-structure results, keyed by the pawn key.
#pragma once

#include <cstdint>

#include "core/pawn_info.h"
#include "core/score_pair.h"

struct PawnHashEntry {
    std::uint64_t key;  // pawn_hash_key
    PawnInfo info;
    ScorePair score;  // pawn structure, White minus Black
};

// What an entry counts for in the size message. The real entry is larger (28 or 32 bytes) for
// the widened shelter fields.
inline constexpr int PAWN_HASH_ENTRY_BYTES = 24;
static_assert(sizeof(PawnHashEntry) <= 32);

// Number of entries - 1, shared by the tables of all threads. Entry counts need not be powers of
// two (the sizes come from megabytes over the entry size).
extern std::uint32_t pawn_hash_mask;

// The entry of a pawn key: its upper half scaled to the entry count. An AND with the count - 1
// would reach every entry only for powers of two (512 of the 174762 entries of "pht 4").
[[nodiscard]] inline std::uint32_t pawn_hash_index(std::uint64_t pawn_key) {
    return static_cast<std::uint32_t>(((pawn_key >> 32) * (std::uint64_t{pawn_hash_mask} + 1)) >>
                                      32);
}
