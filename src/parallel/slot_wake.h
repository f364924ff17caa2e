// Sleeping on a slot's state word until another thread changes it (Linux futex).
#pragma once

#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstdint>

static_assert(sizeof(std::atomic<std::uint32_t>) == sizeof(std::uint32_t) &&
                  std::atomic<std::uint32_t>::is_always_lock_free,
              "the futex works on the state word itself");

// The kernel's own layout for the plain futex call: two longs on both x86-64 and i386,
// whatever width the C library gives time_t.
struct FutexTimeout {
    long tv_sec;
    long tv_nsec;
};

// Sleeps while word holds expected, for at most the timeout (below one second); returns
// early when woken, or at once when the word holds another value already.
inline void futex_wait_for(std::atomic<std::uint32_t>& word, std::uint32_t expected,
                           long timeout_ns) {
    FutexTimeout timeout{0, timeout_ns};
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected,
            &timeout, nullptr, 0);
}

// Sleeps while word holds expected, until woken; returns at once when it holds another value.
inline void futex_wait(std::atomic<std::uint32_t>& word, std::uint32_t expected) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAIT_PRIVATE, expected,
            nullptr, nullptr, 0);
}

inline void futex_wake_all(std::atomic<std::uint32_t>& word) {
    syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(&word), FUTEX_WAKE_PRIVATE, INT_MAX,
            nullptr, nullptr, 0);
}
