// What the search needs from whoever runs it: the stop flag and poll interval it reads, and the
// hooks it calls to poll the front end and the clock and to report its lines. Search control
// fills them in when a search starts; until then they do nothing.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/searcher.h"
#include "search/search_rules.h"

// The stop of a whole search: every thread unwinds at its next node once it sees it raised.
// Raised by search control alone (stop_search, for itself and for the commands the input poll
// runs), cleared by the search when it starts. Relaxed throughout: a thread only has to see it
// eventually, and nothing else is published through it.
class AbortFlag {
   public:
    void raise() { raised_.store(true, std::memory_order_relaxed); }
    void clear() { raised_.store(false, std::memory_order_relaxed); }
    [[nodiscard]] bool is_raised() const { return raised_.load(std::memory_order_relaxed); }

   private:
    std::atomic<bool> raised_{false};
};

struct SearchSignals {
    AbortFlag abort_search;
    // The rules of the running search, bound at its start before any helper joins it; every
    // run of every thread reads them once (relaxed: helpers join through the pool's lock).
    std::atomic<SearchRules> rules{SearchRules::classic};
};

extern SearchSignals search_signals;

// Nodes between two polls of the main thread: set by search control from the node rate at each
// poll (5000 when a search starts), read by the poll gate below. The main thread's alone.
extern std::int32_t poll_interval;

// Called only on the main thread (slot 0).
struct SearchHooks {
    // Every poll_interval nodes: hears the front end and watches the clock; sets abort_search
    // to stop the search.
    void (*poll)(Searcher& s);
    // A new best root move, its line in stack[0].pv: true when the iteration ends with it.
    bool (*new_best_line)(const Searcher& root, int score);
    // An iteration ended without a cut-off at the root; its line is in stack[0].pv.
    void (*iteration_done)(const Searcher& root, int score);
    // While slot 0 waits for its helpers, about once a millisecond: sets abort_search when the
    // time is up, since no node of the main thread polls meanwhile. May be null.
    void (*watch_clock)();
};

extern SearchHooks search_hooks;

// Hooks for a search that nobody watches: no poll, no output, no early end of an iteration.
void install_silent_hooks();

[[nodiscard]] inline bool aborted() {
    return search_signals.abort_search.is_raised();
}

// The poll gate: only the Searcher slot 0 works on hears the front end, every poll_interval
// nodes. True when the search is to stop.
[[nodiscard]] inline bool poll_says_stop(Searcher& s) {
    if (s.processor_index != 0 || s.nodes <= s.poll_mark) return false;
    s.poll_mark = s.nodes + static_cast<std::uint64_t>(poll_interval);
    if (aborted()) return true;
    search_hooks.poll(s);
    return aborted();
}
