// Where the nodes go: counters of the search's rules for a statistics build (cmake
// -DTAVORIN_SEARCH_STATS=ON). In every other build they compile to nothing, so the search and
// its node counts are the same with and without them.
#pragma once

#include <cstdint>

enum class SearchStat {
    interior_nodes,        // nodes with depth left that reached the move loop or a cutoff test
    tt_cutoffs,            // ended by the transposition table
    null_tried,            // null move searched
    null_cutoffs,          // ... and failed high
    iid_searches,          // internal iterative deepening started
    fail_highs,            // nodes cut by a move
    first_move_cuts,       // ... by the first move taken from the picker
    all_nodes,             // nodes that searched every move without raising alpha
    futility_pruned,       // quiet moves pruned
    extensions,            // moves whose child got deeper
    reductions,            // late moves reduced
    reduction_researches,  // reduced moves searched again after a fail high
    pv_researches,         // null-window moves at PV nodes searched again
    late_moves_pruned,     // quiet moves pruned by their number (modern rules)
    losing_checks,         // checks not extended, their man lost (modern rules)
    count
};

#ifdef TAVORIN_SEARCH_STATS
inline std::uint64_t search_stats[static_cast<int>(SearchStat::count)];
inline void count_stat(SearchStat s) {
    ++search_stats[static_cast<int>(s)];
}
#else
inline void count_stat(SearchStat) {}
#endif
