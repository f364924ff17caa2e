// The history counters of quiet moves that failed high, and the killer moves of a ply.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/move.h"
#include "core/stack_entry.h"
#include "core/types.h"

inline constexpr int HISTORY_SLOTS = 4096;
inline constexpr std::uint32_t HISTORY_LIMIT = 8388608;  // reaching it halves every counter

// Shared by all threads without a lock: a lost or torn update only changes move order.
extern std::atomic<std::uint32_t> history_table[2][HISTORY_SLOTS];

[[nodiscard]] constexpr int history_index(int from, int to) {
    return sq64(from) + 64 * sq64(to);
}

// history_index of the move's squares, read straight from the word's two square bytes.
[[nodiscard]] constexpr int history_index(Move m) {
    const unsigned x = m & 0x7777u;                           // file and rank of both squares
    const unsigned a = (x & 0x0707u) | ((x >> 1) & 0x3838u);  // sq64(from) | sq64(to) << 8
    return static_cast<int>((a & 0x3Fu) | ((a >> 2) & 0xFC0u));
}

[[nodiscard]] inline std::uint32_t history_value(int side, Move m) {
    return history_table[side][history_index(move_from(m), move_to(m))].load(
        std::memory_order_relaxed);
}

void history_clear();
// Raises the counter of the move by the square of the depth in whole plies.
void history_update(int side, Move m, int depth);
// Newest first; a move already first changes nothing.
void killer_update(StackEntry& e, Move m);
