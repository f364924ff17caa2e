#include "parallel/processor.h"

#include <pthread.h>
#include <sched.h>

#include <cstring>
#include <mutex>
#include <thread>

#include "core/output.h"
#include "parallel/pool.h"
#include "search/search.h"

Processor processors[MAX_SLOTS];
// The lock's line changes hands at every split and run end; the words read at every split
// test and every idle wait stay out of it.
alignas(64) SpinLock pool_lock;
alignas(64) std::atomic<int> idle_count{0};
std::atomic<int> dozing_count{0};
alignas(64) std::atomic<bool> helpers_wanted{false};
alignas(64) int n_processors = 1;
std::atomic<std::uint64_t> idle_spin_ns{0};

namespace {

// Worker threads are joined when their slot stops, so a slot restarted at once is never
// served by two threads.
pthread_t slot_threads[MAX_SLOTS];

constexpr std::uint64_t SPIN_WITH_OWN_CORES_NS = 10000000;
constexpr std::uint64_t SPIN_WITH_SHARED_CORES_NS = 20000;

int usable_cores() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set);
}

void* slot_thread_main(void* arg) {
    search(static_cast<int>(reinterpret_cast<std::intptr_t>(arg)));
    return nullptr;
}

}  // namespace

bool init_slots() {
    // n_processors starts at 1 and idle_count at 0; running workers (a test that set them
    // going before) keep their slots, so calling this again is harmless.
    Searcher& root = root_searcher();
    root.in_use = 1;
    root.master = nullptr;
    processors[0].tables = &main_thread_tables;
    give_to_slot(root, 0);
    processors[0].searcher = &root;
    processors[0].set_state(WORKING);
    return open_thread_tables(main_thread_tables);
}

bool start_slot_thread(int slot) {
    Processor& p = processors[slot];
    p.searcher = nullptr;
    p.tables = &p.own_tables;
    if (!open_thread_tables(p.own_tables)) {
        print_out("Error (out of memory): no tables for thread %d\n", slot);
        return false;
    }
    p.set_state(STARTING);
    void* arg = reinterpret_cast<void*>(static_cast<std::intptr_t>(slot));
    const int error = pthread_create(&slot_threads[slot], nullptr, slot_thread_main, arg);
    if (error != 0) {
        p.set_state(STOPPED);
        close_thread_tables(p.own_tables);
        print_out("Error (cannot start thread %d): %s\n", slot, std::strerror(error));
        return false;
    }
    while (p.get_state() == STARTING) std::this_thread::yield();
    return true;
}

void stop_slot_thread(int slot) {
    Processor& p = processors[slot];
    p.searcher = nullptr;
    p.set_state(STOPPED);
    pthread_join(slot_threads[slot], nullptr);
    close_thread_tables(p.own_tables);
}

void wake_helpers() {
    if (n_processors <= 1) return;
    idle_spin_ns.store(
        n_processors <= usable_cores() ? SPIN_WITH_OWN_CORES_NS : SPIN_WITH_SHARED_CORES_NS,
        std::memory_order_relaxed);
    helpers_wanted.store(false, std::memory_order_relaxed);
    for (int i = 1; i < n_processors; ++i) processors[i].set_state(IDLE);
}

void park_helpers() {
    for (int i = 1; i < n_processors; ++i) processors[i].set_state(PARKED);
    // Every helper's run has ended before the root's, so the pool is whole again. Were it not
    // (a fault), splits would only become rarer; the line makes the fault seen.
    int taken;
    {
        std::lock_guard<SpinLock> guard(pool_lock);
        taken = POOL_SIZE - 1 - free_pool_searchers();
    }
    if (taken != 0) print_out("Error (internal): %d helper searchers not given back\n", taken);
}

void set_thread_count(int n) {
    if (n < 1) n = 1;
    if (n > MAX_SLOTS) n = MAX_SLOTS;
    for (int i = 1; i < MAX_SLOTS && n_processors < n; ++i) {
        if (processors[i].get_state() != STOPPED) continue;
        // Slots in use must stay the first n_processors: the first failure ends the start-up.
        if (!start_slot_thread(i)) return;
        n_processors += 1;
        print_out("+ Thread %d started.\n", i);
    }
    for (int i = MAX_SLOTS - 1; i >= 1 && n < n_processors; --i) {
        if (processors[i].get_state() == STOPPED) continue;
        stop_slot_thread(i);
        n_processors -= 1;
        print_out("- Thread %d terminated.\n", i);
    }
}
