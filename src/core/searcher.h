// Everything one thread needs to work on a position.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/hist_record.h"
#include "core/pawn_info.h"
#include "core/piece_node.h"
#include "core/score_pair.h"
#include "core/search_counters.h"
#include "core/spin_lock.h"
#include "core/stack_entry.h"
#include "core/thread_tables.h"
#include "core/types.h"

inline constexpr int MAX_SLOTS = 8;
inline constexpr int BOARD_CELLS = 224;
inline constexpr int BOARD_GUARD = 48;

// Threads search neighbouring pool Searchers at once: each starts on a cache line of its own,
// or the head of one (its board) would share a line with the tail of the other.
struct alignas(64) Searcher {
    // Board.
    std::int32_t player;
    std::int32_t opponent;
    std::int32_t castle;
    std::int32_t ep_square;
    std::int32_t fifty;
    std::int32_t cells[BOARD_CELLS];
    std::int32_t* board;  // cells + 48, valid for board[-48 .. 175]
    PieceNode* square_node[128];
    PieceNode* piece_list[14];
    std::int32_t hply;
    std::int32_t ply;
    ScorePair pst_score[2];
    std::int32_t pawn_count[2];
    std::int32_t piece_material[2];
    std::int32_t piece_count[14];
    std::int32_t total_men;
    Bitboard piece_bits[2];
    Bitboard pawn_bits[2];
    std::uint64_t hash_key;
    std::uint64_t pawn_hash_key;
    StackEntry* current_entry;
    // hist[-1] exists so that "in check" can be read at hply 0 after a set-up.
    HistRecord hist_storage[MAX_HISTORY + 1];
    HistRecord* hist;  // hist_storage + 1
    StackEntry stack[MAX_PLY];

    // The ply this Searcher's run began at, and the node count at which slot 0 polls next.
    std::int32_t stop_ply;
    std::uint64_t poll_mark;

    // What the search counts, listed once in for_each_counter: cleared before a search and
    // for a fresh helper, summed into the master when a helper's run ends.
    NodeCounter nodes;  // interior and quiescence nodes entered
    std::uint64_t qnodes;
    std::int32_t eval_count;  // full evaluations
    std::int32_t lazy_eval_count;
    std::int32_t splits;     // split points made
    std::int32_t badsplits;  // split points ended by a helper's fail high
    std::int32_t egbb_probes;

    PawnInfo pawn_info;

    // Split-point fields.
    std::atomic<std::int32_t> stop_requested;
    std::int32_t processor_index;
    ThreadTables* tables;  // those of the thread that searches this Searcher
    std::uint8_t in_use;
    Searcher* master;
    Searcher* helpers[MAX_SLOTS];
    std::int32_t helper_count;
    SpinLock lock;

    // The nodes behind square_node; they live as long as the Searcher.
    PieceNode node_storage[128];

    Searcher();
    Searcher(const Searcher&) = delete;
    Searcher& operator=(const Searcher&) = delete;

    [[nodiscard]] int king_square(int col) const { return piece_list[king_code(col)]->sq; }
    [[nodiscard]] bool in_check() const { return hist[hply - 1].checks != 0; }
};

// Calls f(a's counter, b's counter) for every counter, the one list of them.
template <class A, class B, class F>
void for_each_counter(A& a, B& b, F f) {
    f(a.nodes, b.nodes);
    f(a.qnodes, b.qnodes);
    f(a.eval_count, b.eval_count);
    f(a.lazy_eval_count, b.lazy_eval_count);
    f(a.splits, b.splits);
    f(a.badsplits, b.badsplits);
    f(a.egbb_probes, b.egbb_probes);
}

inline void clear_counters(Searcher& s) {
    for_each_counter(s, s, [](auto& x, auto&) { x = 0; });
}

// Adds from's counters to to's (a helper's into its master).
inline void add_counters(Searcher& to, const Searcher& from) {
    for_each_counter(to, from, [](auto& x, const auto& y) { x += y; });
}
