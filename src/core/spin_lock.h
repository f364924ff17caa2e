// A lock for the split-point data, held for well under a microsecond at a time.
#pragma once

#include <atomic>
#include <thread>

// Waiters spin instead of sleeping in the kernel, whose wake-up takes far longer than the wait
// itself; after a short spin they yield, so that a machine with more threads than cores still
// runs the thread that holds the lock.
class SpinLock {
   public:
    void lock() noexcept {
        while (locked_.exchange(true, std::memory_order_acquire)) {
            for (int spins = 0; locked_.load(std::memory_order_relaxed); ++spins) {
                if (spins < SPINS_BEFORE_YIELD)
                    pause();
                else
                    std::this_thread::yield();
            }
        }
    }
    [[nodiscard]] bool try_lock() noexcept {
        return !locked_.load(std::memory_order_relaxed) &&
               !locked_.exchange(true, std::memory_order_acquire);
    }
    void unlock() noexcept { locked_.store(false, std::memory_order_release); }

   private:
    static constexpr int SPINS_BEFORE_YIELD = 64;

    static void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }

    std::atomic<bool> locked_{false};
};
