// Per-slot cache of finished evaluations, keyed by the position key.
#pragma once

#include <cstdint>

struct Processor;

struct EvalHashEntry {
    std::uint64_t key;        // hash_key of the position
    std::int16_t score;       // eval_score, White's view
    std::int16_t lazy_score;  // lazy_score, White's view
    std::uint16_t flags;      // eval_flags of the node
};

inline constexpr int EVAL_HASH_ENTRY_BYTES = 16;  // what an entry counts for in the size message
static_assert(sizeof(EvalHashEntry) == EVAL_HASH_ENTRY_BYTES);

// Number of entries - 1, shared by the tables of all slots.
extern std::uint32_t eval_hash_mask;

// Replaces the slot's table with a zero-filled one of `entries` entries (0: the current size)
// and sets the mask. When the memory cannot be had, the old table and mask stay and the result
// is false. Only one slot: a resize of several slots goes through resize_eval_tables.
[[nodiscard]] bool resize_eval_hash(Processor& slot, std::uint32_t entries);
