/*
 * Keeps two aids for ordering quiet moves: counters per side and from-to pair, and two killers per
 * stack entry.
 */
#include "search/history.h"

std::atomic<std::uint32_t> history_table[2][HISTORY_SLOTS];

void history_clear() {
    for (auto& side : history_table)
        for (auto& counter : side) counter.store(0, std::memory_order_relaxed);
}

namespace {

void halve_all() {
    for (auto& side : history_table)
        for (auto& counter : side)
            counter.store(counter.load(std::memory_order_relaxed) >> 1, std::memory_order_relaxed);
}

}  // namespace

void history_update(int side, Move m, int depth) {
    // Depth counts eighths of a ply: 40 gives d = 5 and adds 25, while anything below 8 adds
    // nothing.
    const std::uint32_t d = static_cast<std::uint32_t>(depth < 0 ? 0 : depth / 8);
    auto& counter = history_table[side][history_index(move_from(m), move_to(m))];
    const std::uint32_t v = counter.load(std::memory_order_relaxed) + d * d;
    counter.store(v, std::memory_order_relaxed);
    if (v >= HISTORY_LIMIT) halve_all();
}

void killer_update(StackEntry& e, Move m) {
    // Otherwise a repeated killer would fill both slots.
    if (m == e.killers[0]) return;
    e.killers[1] = e.killers[0];
    e.killers[0] = m;
}
