// Thread slots: each holds its Searcher reference, a state word and its thread's tables.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/searcher.h"
#include "parallel/slot_wake.h"

enum : std::uint32_t {
    STARTING = 0,
    PARKED = 1,
    IDLE = 2,
    WORKING = 3,
    STOPPED = 4,
    HANDED_BACK = 5,
    // Idle, but asleep while a search runs: splits pass it by, as a sleeper can take
    // milliseconds to wake, and the split would wait for it.
    DOZING = 6
};

// One thread slot (not a processor core): the Searcher its thread searches, the state word that
// tells the thread what to do, and the thread's tables. A cache line per slot: the state word
// is polled by its own idle thread and written by whoever splits, and must not drag its
// neighbours' lines along.
struct alignas(64) Processor {
    // Written under pool_lock (or by the driver while the slot is parked) before the state
    // word that tells the slot's thread to read it.
    Searcher* searcher = nullptr;
    // Written by the driver, the splitting thread and the slot's own thread, polled by the
    // slot's thread: stores release and loads acquire, so that a slot told WORKING also sees
    // the Searcher it was given.
    std::atomic<std::uint32_t> state{STOPPED};
    // 1 while the slot's thread sleeps on state (or is about to); whoever changes the state
    // then wakes it. Both sides store before they load, in one total order, so a change is
    // never missed: either the sleeper sees the new state or the writer sees the sleeper.
    std::atomic<std::uint32_t> sleeping{0};
    // The tables of the slot's thread: the main thread's for slot 0, own_tables for a worker.
    // Every Searcher the slot searches points to them.
    ThreadTables* tables = nullptr;
    ThreadTables own_tables;

    [[nodiscard]] std::uint32_t get_state() const { return state.load(std::memory_order_acquire); }
    void set_state(std::uint32_t s) {
        state.store(s, std::memory_order_seq_cst);
        if (sleeping.load(std::memory_order_seq_cst) != 0) futex_wake_all(state);
    }
};

extern Processor processors[MAX_SLOTS];
// Slots in use (slot i when i < n_processors); changed only between searches by the main
// thread, read by every thread during a search.
extern int n_processors;
// Slot threads spinning in IDLE, and those DOZING. Changed under pool_lock; the split test and
// the driver read them without the lock, so they only have to be seen eventually (relaxed).
extern std::atomic<int> idle_count;
extern std::atomic<int> dozing_count;
// Set by a split that found no idle slot while some dozed: the next dozer to look (within a
// nap) spins again, ready for the next split.
extern std::atomic<bool> helpers_wanted;
// Guards idle_count, the pool's in_use flags, attaching and releasing helpers and the
// hand-over of Searchers between slots. Taken before any Searcher's own lock.
extern SpinLock pool_lock;
// How long an idle slot spins before it dozes, set at each search's start: long while every
// thread has a core of its own, short when threads outnumber the cores and a spinning slot
// would take the time of one that works.
extern std::atomic<std::uint64_t> idle_spin_ns;

// Start-up: slot 0 (the main thread's) works on the root Searcher, with fresh tables; worker
// slots are left as they are. False when slot 0's tables cannot be had.
[[nodiscard]] bool init_slots();

// s is to be searched by the slot's thread, with that thread's tables.
inline void give_to_slot(Searcher& s, int slot) {
    s.processor_index = slot;
    s.tables = processors[slot].tables;
}

// Starts or stops worker threads one by one until n slots are in use (n at most 8, below 1
// meaning 1), printing a line for each. Only between searches.
void set_thread_count(int n);

// Gives the slot its tables and a thread, and waits for the thread to park. False, with an
// error line and the slot left STOPPED, when the tables or the thread cannot be had.
[[nodiscard]] bool start_slot_thread(int slot);
// Tells the slot's thread to end, waits for it (the change of state wakes it where it is
// parked) and gives the tables back. Only between searches.
void stop_slot_thread(int slot);

// Around a search: wake_helpers sets the worker slots spinning, ready for split points (it does
// not wait for them: a split takes those already awake); park_helpers lets them sleep again.
void wake_helpers();
void park_helpers();
