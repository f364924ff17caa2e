#include "parallel/idle_wait.h"

#include <mutex>
#include <thread>

#include "control/search_control.h"
#include "parallel/processor.h"
#include "parallel/slot_times.h"
#include "parallel/split_stats.h"

namespace {

constexpr auto PARKED_NAP = std::chrono::microseconds(1000);

// Counted in idle_count for as long as the slot stays IDLE. Spinning keeps the slot ready to
// join a split point within microseconds; the yield lets a machine with more threads than
// cores run the working ones.
void spin_while_idle(const Processor& p, int slot) {
    {
        std::lock_guard<SpinLock> guard(pool_lock);
        idle_count.fetch_add(1, std::memory_order_relaxed);
    }
    const std::uint64_t t0 = monotonic_ns();
    while (p.get_state() == IDLE) std::this_thread::yield();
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
                while (p.get_state() == PARKED) std::this_thread::sleep_for(PARKED_NAP);
                break;
            case IDLE:
                spin_while_idle(p, slot);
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
