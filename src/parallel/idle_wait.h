// Where a slot's thread waits while it has nothing to search.
#pragma once

// Waits, by the slot's state word, until there is something to do. True: the slot's searcher
// is to be continued at its current node (the slot is WORKING). False: the thread is to leave
// the search loop (the slot was stopped, or slot 0 got the root Searcher handed back).
[[nodiscard]] bool wait_for_work(int slot);
