#include "parallel/idle_wait.h"

#include <sched.h>

#include <algorithm>
#include <mutex>

#include "parallel/processor.h"
#include "parallel/slot_times.h"
#include "parallel/split_stats.h"
#include "search/search_hooks.h"

namespace {

constexpr long NAP_NS = 1000000;  // a dozer looks at its state at least once a millisecond
constexpr int PAUSES_PER_LOOK = 64;
// About every 30 microseconds a spinning slot lets the scheduler run whoever waits: on a busy
// machine a helper that holds a split's last move may wait for this very core.
constexpr int LOOKS_PER_YIELD = 16;
// A dozer that a split asked for spins at least this long: on shared cores it yields to the
// splitting thread meanwhile, and must still be there when the next split comes.
constexpr std::uint64_t ASKED_SPIN_NS = 1000000;

// Set by doze when a split's request woke this slot's thread; read by its next spin.
thread_local bool asked_to_spin = false;

inline void cpu_pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// Sleeps on the state word while it holds from, at most one nap.
void nap(Processor& p, std::uint32_t from) {
    p.sleeping.store(1, std::memory_order_seq_cst);
    if (p.state.load(std::memory_order_seq_cst) == from) futex_wait_for(p.state, from, NAP_NS);
    p.sleeping.store(0, std::memory_order_relaxed);
}

// Between searches: sleeps until the state changes, without a timeout. Every change of a
// parked slot's state goes through set_state, which wakes a sleeper; a wake-up the kernel
// gives for nothing only means one more look.
void park(Processor& p) {
    while (p.get_state() == PARKED) {
        p.sleeping.store(1, std::memory_order_seq_cst);
        if (p.state.load(std::memory_order_seq_cst) == PARKED) futex_wait(p.state, PARKED);
        p.sleeping.store(0, std::memory_order_relaxed);
    }
}

// The main thread's slot watches the clock while it has nothing to search: nobody else does,
// and a search whose helpers run long must still stop at its time.
void watch_clock(int slot, std::uint64_t now, std::uint64_t& next_look) {
    if (slot != 0 || now < next_look) return;
    if (search_hooks.watch_clock != nullptr) search_hooks.watch_clock();
    next_look = now + NAP_NS;
}

// Sleeps while the slot is DOZING, looking at least once a nap whether a split wants helpers;
// the first dozer to see it spins again.
void doze(Processor& p, int slot, std::uint64_t& next_clock_look) {
    while (p.get_state() == DOZING) {
        nap(p, DOZING);
        watch_clock(slot, monotonic_ns(), next_clock_look);
        if (helpers_wanted.load(std::memory_order_relaxed) &&
            helpers_wanted.exchange(false, std::memory_order_relaxed)) {
            std::uint32_t expected = DOZING;
            asked_to_spin =
                p.state.compare_exchange_strong(expected, IDLE, std::memory_order_acq_rel);
        }
    }
    std::lock_guard<SpinLock> guard(pool_lock);
    dozing_count.fetch_sub(1, std::memory_order_relaxed);
}

// Spins with a pause while the slot stays IDLE, counted in idle_count, so a split finds it
// within a fraction of a microsecond; once the spin runs out it dozes, out of the splits' way,
// until the splitting thread, a split that wants helpers or the end of the search wakes it.
void wait_while_idle(Processor& p, int slot) {
    {
        std::lock_guard<SpinLock> guard(pool_lock);
        idle_count.fetch_add(1, std::memory_order_relaxed);
    }
    const std::uint64_t t0 = monotonic_ns();
    std::uint64_t spin = idle_spin_ns.load(std::memory_order_relaxed);
    if (asked_to_spin) spin = std::max(spin, ASKED_SPIN_NS);
    asked_to_spin = false;
    const std::uint64_t spin_until = t0 + spin;
    std::uint64_t next_clock_look = t0;
    bool spun_out = false;
    for (int n = 1; p.get_state() == IDLE; ++n) {
        if (n % PAUSES_PER_LOOK != 0) {
            cpu_pause();
            continue;
        }
        // A thread of this search (or another program's) that waits for a core gets it.
        if (n % (PAUSES_PER_LOOK * LOOKS_PER_YIELD) == 0) sched_yield();
        const std::uint64_t now = monotonic_ns();
        watch_clock(slot, now, next_clock_look);
        if (now >= spin_until) {
            spun_out = true;
            break;
        }
    }
    bool dozes = false;
    {
        // Splits attach only IDLE slots, under the lock: the slot leaves IDLE under it too.
        std::lock_guard<SpinLock> guard(pool_lock);
        idle_count.fetch_sub(1, std::memory_order_relaxed);
        std::uint32_t expected = IDLE;
        dozes = spun_out &&
                p.state.compare_exchange_strong(expected, DOZING, std::memory_order_acq_rel);
        if (dozes) dozing_count.fetch_add(1, std::memory_order_relaxed);
    }
    if (dozes) doze(p, slot, next_clock_look);
    const std::uint64_t idle = monotonic_ns() - t0;
    slot_times[slot].idle_ns.fetch_add(idle, std::memory_order_relaxed);
    stat_idle_period(slot, idle);
}

}  // namespace

bool wait_for_work(int slot) {
    Processor& p = processors[slot];
    for (;;) {
        switch (p.get_state()) {
            case STARTING: {
                // Only the starter waits on this; anything written meanwhile wins.
                std::uint32_t expected = STARTING;
                p.state.compare_exchange_strong(expected, PARKED, std::memory_order_acq_rel);
                break;
            }
            case PARKED:
                park(p);
                break;
            case IDLE:
                wait_while_idle(p, slot);
                break;
            case WORKING:
                stat_run_starts(slot);
                return true;
            case STOPPED:
                return false;
            case HANDED_BACK:
                p.set_state(WORKING);
                return false;
            default:
                break;
        }
    }
}
