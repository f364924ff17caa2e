/*
 * Reads the steady clock and sums or clears the slots' wait times; these are separate relaxed
 * counters, so a total taken during a search is only approximate.
 */
#include "parallel/slot_times.h"

#include <time.h>

SlotTimes slot_times[MAX_SLOTS];

std::uint64_t monotonic_ns() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // Widening tv_sec first keeps the product in 64 bits: 5 s gives 5000000000, too much for 32.
    return static_cast<std::uint64_t>(ts.tv_sec) * 1000000000u +
           static_cast<std::uint64_t>(ts.tv_nsec);
}

std::uint64_t total_idle_ns() {
    std::uint64_t t = 0;
    for (const SlotTimes& s : slot_times) t += s.idle_ns.load(std::memory_order_relaxed);
    return t;
}

std::uint64_t total_lock_wait_ns() {
    std::uint64_t t = 0;
    for (const SlotTimes& s : slot_times) t += s.lock_wait_ns.load(std::memory_order_relaxed);
    return t;
}

void clear_slot_times() {
    for (SlotTimes& s : slot_times) {
        s.idle_ns.store(0, std::memory_order_relaxed);
        s.lock_wait_ns.store(0, std::memory_order_relaxed);
    }
}
