// Per-slot cache of pawn-structure results, keyed by the pawn key.
#pragma once

#include <cstdint>

#include "core/pawn_info.h"
#include "core/score_pair.h"

struct Processor;

struct PawnHashEntry {
    std::uint64_t key;  // pawn_hash_key
    PawnInfo info;
    ScorePair score;  // pawn structure, White minus Black
};

// What an entry counts for in the size message. The real entry is larger (28 or 32 bytes) for
// the widened shelter fields.
inline constexpr int PAWN_HASH_ENTRY_BYTES = 24;
static_assert(sizeof(PawnHashEntry) <= 32);

// Number of entries - 1, shared by the tables of all slots. Entry counts need not be powers of
// two: the AND then reaches only some of the entries, but never past the last.
extern std::uint32_t pawn_hash_mask;

// As resize_eval_hash, for the pawn table.
[[nodiscard]] bool resize_pawn_hash(Processor& slot, std::uint32_t entries);
