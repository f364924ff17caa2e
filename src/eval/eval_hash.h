// Per-thread cache of finished evaluations, keyed by the position key and the side to move.
#pragma once

#include <cstdint>

#include "core/types.h"

struct EvalHashEntry {
    std::uint64_t key;        // eval_hash_key of the position
    std::int16_t score;       // eval_score, White's view
    std::int16_t lazy_score;  // lazy_score, White's view
    std::uint16_t flags;      // eval_flags of the node
};

inline constexpr int EVAL_HASH_ENTRY_BYTES = 16;  // what an entry counts for in the size message
static_assert(sizeof(EvalHashEntry) == EVAL_HASH_ENTRY_BYTES);

// Number of entries - 1, shared by the tables of all threads.
extern std::uint32_t eval_hash_mask;

// The position key leaves out the side to move, but the score does not (the pawn race counts
// the mover's tempo): with Black to move the key is mixed with a constant of its own, so an
// entry never answers for the same placement with the other side to move.
inline constexpr std::uint64_t EVAL_BLACK_TO_MOVE = 0x9e3779b97f4a7c15ULL;

[[nodiscard]] constexpr std::uint64_t eval_hash_key(std::uint64_t hash_key, int player) {
    return player == BLACK ? hash_key ^ EVAL_BLACK_TO_MOVE : hash_key;
}
