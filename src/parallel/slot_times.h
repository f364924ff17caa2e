// Where the threads' time goes besides searching: spinning idle and waiting for a lock, per
// slot, for the parallel benchmark. Only the slot's own thread adds to its entry.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/searcher.h"
#include "core/spin_lock.h"

struct alignas(64) SlotTimes {
    std::atomic<std::uint64_t> idle_ns{0};
    std::atomic<std::uint64_t> lock_wait_ns{0};
};

extern SlotTimes slot_times[MAX_SLOTS];

[[nodiscard]] std::uint64_t monotonic_ns();

// A lock guard that adds the time it waited for the mutex to the slot's entry; uncontended it
// costs no more than the plain guard.
class CountedLock {
   public:
    CountedLock(SpinLock& m, int slot) : m_(m) {
        if (m_.try_lock()) return;
        const std::uint64_t t0 = monotonic_ns();
        m_.lock();
        slot_times[slot].lock_wait_ns.fetch_add(monotonic_ns() - t0, std::memory_order_relaxed);
    }
    ~CountedLock() { m_.unlock(); }
    CountedLock(const CountedLock&) = delete;
    CountedLock& operator=(const CountedLock&) = delete;

   private:
    SpinLock& m_;
};

// Sums over all slots, and clearing them (between benchmark runs, no search running).
[[nodiscard]] std::uint64_t total_idle_ns();
[[nodiscard]] std::uint64_t total_lock_wait_ns();
void clear_slot_times();
