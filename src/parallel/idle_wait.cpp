#include "parallel/idle_wait.h"

#include <mutex>

#include "parallel/processor.h"
#include "parallel/slot_times.h"
#include "parallel/split_stats.h"
#include "search/search_hooks.h"
#ifdef TAVORIN_SPLIT_STATS
#include "control/search_control.h"
#endif

namespace {

constexpr long NAP_NS = 1000000;  // a sleeper looks at its state at least once a millisecond
constexpr int PAUSES_PER_LOOK = 64;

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

// Counted in idle_count for as long as the slot stays IDLE. It spins with a pause, so a split
// finds it within a fraction of a microsecond, then sleeps until the splitting thread wakes
// it. The main thread's slot also watches the clock meanwhile: nobody else does, and a
// search whose helpers run long must still stop at its time.
void wait_while_idle(Processor& p, int slot) {
    {
        std::lock_guard<SpinLock> guard(pool_lock);
        idle_count.fetch_add(1, std::memory_order_relaxed);
    }
    const std::uint64_t t0 = monotonic_ns();
    const std::uint64_t spin_until = t0 + idle_spin_ns.load(std::memory_order_relaxed);
    std::uint64_t next_clock_look = t0;
    for (int n = 1; p.get_state() == IDLE; ++n) {
        if (n % PAUSES_PER_LOOK != 0) {
            cpu_pause();
            continue;
        }
        const std::uint64_t now = monotonic_ns();
        if (slot == 0 && now >= next_clock_look) {
            if (search_hooks.watch_clock != nullptr) search_hooks.watch_clock();
            next_clock_look = now + NAP_NS;
        }
        if (now >= spin_until) nap(p, IDLE);
    }
    const std::uint64_t idle = monotonic_ns() - t0;
    slot_times[slot].idle_ns.fetch_add(idle, std::memory_order_relaxed);
    SPLIT_STAT(count_idle_period(slot, idle, search_control.search_depth);)
    std::lock_guard<SpinLock> guard(pool_lock);
    idle_count.fetch_sub(1, std::memory_order_relaxed);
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
                while (p.get_state() == PARKED) nap(p, PARKED);
                break;
            case IDLE:
                wait_while_idle(p, slot);
                break;
            case WORKING:
                SPLIT_STAT({
                    SplitStats& st = split_stats[slot];
                    st.run_start_ns = stats_now_ns();
                    if (st.told_working_ns != 0) st.wake_ns += st.run_start_ns - st.told_working_ns;
                    st.told_working_ns = 0;
                })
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
