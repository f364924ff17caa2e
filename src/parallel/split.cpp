#include "parallel/split.h"

#include <algorithm>
#include <cassert>
#include <mutex>

#include "board/position.h"
#include "parallel/pool.h"
#include "parallel/processor.h"
#include "parallel/slot_times.h"
#include "parallel/split_stats.h"
#include "search/move_picker.h"

namespace {

// The node fields a helper needs to continue its master's line, up to the split node.
void copy_node_fields(StackEntry& d, const StackEntry& s) {
    d.current_move = s.current_move;
    d.count = s.count;
    d.best_score = s.best_score;
    d.best_move = s.best_move;
    d.hash_move = s.hash_move;
    d.hash_flags = s.hash_flags;
    d.hash_depth = s.hash_depth;
    d.hash_score = s.hash_score;
    d.extension = s.extension;
    d.reduction = s.reduction;
    d.mate_threat = s.mate_threat;
    d.alpha = s.alpha;
    d.beta = s.beta;
    d.depth = s.depth;
    d.saved_alpha = s.saved_alpha;
    d.saved_beta = s.saved_beta;
    d.saved_depth = s.saved_depth;
    d.node_type = s.node_type;
    d.next_node_type = s.next_node_type;
    d.bound = s.bound;
    d.search_state = s.search_state;
    d.eval_score = s.eval_score;
    d.lazy_score = s.lazy_score;
    d.eval_flags = s.eval_flags;
}

// Killers live one entry (a few cache lines) apart, and a helper's interior nodes reach
// only a few plies past the split node's depth, extensions included: the killers beyond are
// neither given nor taken back.
constexpr int KILLER_PLIES_PAST_DEPTH = 8;

[[nodiscard]] int killers_end(int ply, int depth) {
    return std::min(MAX_PLY, ply + depth / 8 + KILLER_PLIES_PAST_DEPTH);
}

// A fresh pool Searcher becomes m's helper for the slot; false when the pool is empty. Only
// the bookkeeping, under pool_lock: the helper's thread copies the position itself, outside
// the lock and beside the other helpers (join_split).
bool attach(Searcher& m, int slot) {
    assert(m.helpers[slot] == nullptr && m.helper_count < MAX_SLOTS);
    Searcher* h = take_pool_searcher();
    if (h == nullptr) return false;
    h->master = &m;
    give_to_slot(*h, slot);
    h->stop_requested.store(0, std::memory_order_relaxed);
    h->stop_ply = m.ply;
    h->helper_count = 0;
    for (Searcher*& x : h->helpers) x = nullptr;
    clear_counters(*h);
    h->poll_mark = 0;
    processors[slot].searcher = h;
    m.helpers[slot] = h;
    m.helper_count += 1;
    return true;
}

// Undoes the attaching of every helper of m before any of them started. Under pool_lock.
void detach_all(Searcher& m) {
    for (int i = 0; i < MAX_SLOTS; ++i) {
        Searcher* h = m.helpers[i];
        if (h == nullptr) continue;
        h->in_use = 0;
        processors[i].searcher = nullptr;
        m.helpers[i] = nullptr;
    }
    m.helper_count = 0;
}

// Whichever of the two holds the better score gives it, with its window, to the other.
void exchange_bounds(StackEntry& h, StackEntry& m) {
    if (h.best_score > m.best_score) {
        m.best_score = h.best_score;
        m.best_move = h.best_move;
        m.bound = h.bound;
        m.alpha = h.alpha;
        m.beta = h.beta;
    } else if (h.best_score < m.best_score) {
        h.best_score = m.best_score;
        h.bound = m.bound;
        h.alpha = m.alpha;
        h.beta = m.beta;
        h.best_move = NO_MOVE;
    }
}

// h's place in its master's list: the slot it was attached for. A helper that split and was
// carried on by its own last helper runs on that helper's slot since, so its processor_index
// no longer names the place, and another helper of the master may hold that one.
int place_in_master(const Searcher& h) {
    for (int i = 0; i < MAX_SLOTS; ++i)
        if (h.master->helpers[i] == &h) return i;
    return -1;
}

// Folds h's result and counters into its master. Under pool_lock and the master's lock.
void merge(Searcher& h) {
    Searcher& m = *h.master;
    const int place = place_in_master(h);
    // The master waits at the split node for exactly the helpers it lists.
    assert(place >= 0 && m.helper_count > 0 && m.ply == h.stop_ply);
    add_counters(m, h);
    // The master's next poll stays as many of its own nodes away as before.
    m.poll_mark += h.nodes;
    const int ply = m.ply;
    h.ply = ply;
    h.hply = m.hply;
    h.current_entry = &h.stack[ply];
    const StackEntry& e = h.stack[ply];
    StackEntry& f = m.stack[ply];
    if (e.best_score > f.best_score) {
        f.best_score = e.best_score;
        f.best_move = e.best_move;
        f.bound = e.bound;
        f.alpha = e.alpha;
        f.beta = e.beta;
    }
    if (e.best_move == f.best_move) {
        if (e.bound == EXACT) {
            for (int p = ply; p < e.pv_length; ++p) f.pv[p] = e.pv[p];
            f.pv_length = e.pv_length;
        }
        // The helper never went above the split node: the killers there are the master's own.
        for (int p = ply; p < killers_end(ply, e.depth); ++p) {
            m.stack[p].killers[0] = h.stack[p].killers[0];
            m.stack[p].killers[1] = h.stack[p].killers[1];
        }
    }
    if (place >= 0) m.helpers[place] = nullptr;
    m.helper_count -= 1;
}

// No slot spins: one that dozes is asked to, for a later split (the flag is only written when
// it changes, as every split test reads it).
void want_helpers() {
    if (dozing_count.load(std::memory_order_relaxed) > 0 &&
        !helpers_wanted.load(std::memory_order_relaxed))
        helpers_wanted.store(true, std::memory_order_relaxed);
}

}  // namespace

void join_split(Searcher& h) {
    const Searcher& m = *h.master;
    const int ply = m.ply;
    // Nobody changes a master's board, nor its entries below the split node, while it has
    // helpers; the split node and the killers are merged into under its lock.
    copy_position(h, m);
    for (int p = 0; p < ply; ++p) copy_node_fields(h.stack[p], m.stack[p]);
    {
        CountedLock guard(h.master->lock, h.processor_index);
        copy_node_fields(h.stack[ply], m.stack[ply]);
        for (int p = ply; p < killers_end(ply, m.stack[ply].depth); ++p) {
            h.stack[p].killers[0] = m.stack[p].killers[0];
            h.stack[p].killers[1] = m.stack[p].killers[1];
        }
    }
    h.current_entry->pv_length = ply;
    h.current_entry->best_move = NO_MOVE;
}

// Under pool_lock: attaches every IDLE slot to s; false when none was.
bool attach_idle_slots(Searcher& s) {
    if (idle_count.load(std::memory_order_relaxed) > 0) {
        for (int i = 0; i < n_processors; ++i)
            if (processors[i].get_state() == IDLE) (void)attach(s, i);
    }
    return s.helper_count != 0;
}

bool split_decision(Searcher& s, int slot) {
    if (idle_count.load(std::memory_order_relaxed) <= 0) {
        want_helpers();
        return false;
    }
    // A helper's split node hands out its master's moves and is never split again; the root
    // Searcher's own first node (a root move's reply) may be: that is where most of the work
    // of a root move lies.
    if (s.ply == s.stop_ply && s.master != nullptr) return false;
    if (s.current_entry->gen_stage >= STAGE_BAD_CAPTURES) return false;
    // Whoever holds the lock is most likely splitting and taking the idle slots itself: this
    // node tries again after its next move instead of waiting.
    if (!pool_lock.try_lock()) return false;
    std::lock_guard<SpinLock> guard(pool_lock, std::adopt_lock);
    const StatSpan span(slot, &SplitStats::attach_ns);
    // Helpers are stopped under pool_lock: one stopped before it was taken holds a refuted
    // node, whose remaining moves nobody needs.
    if (s.stop_requested.load(std::memory_order_relaxed) != 0) return false;
    if (!attach_idle_slots(s)) {
        stat_split_missed(slot);
        return false;
    }
    // Without a copy of its own the slot would go on searching s while the helpers take its
    // moves: the helpers are sent back and the node goes on alone.
    if (!attach(s, slot)) {
        detach_all(s);
        return false;
    }
    s.splits += 1;
    stat_split_made(slot, s);
    for (int i = 0; i < n_processors; ++i)
        if (s.helpers[i] != nullptr && i != slot) {
            stat_told_working(i);
            processors[i].set_state(WORKING);
        }
    return true;
}

Move take_split_move(Searcher& h) {
    Searcher& m = *h.master;
    const StatSpan span(h.processor_index, &SplitStats::move_lock_ns);
    CountedLock guard(m.lock, h.processor_index);
    const Move move = next_move(m);
    if (move == NO_MOVE) return NO_MOVE;
    stat_move_taken(h.processor_index);
    StackEntry& f = *m.current_entry;
    StackEntry& e = *h.current_entry;
    e.count = f.count;
    e.current_index = f.current_index;
    e.current_move = f.current_move;
    e.moves[f.current_index - 1] = f.moves[f.current_index - 1];
    e.scores[f.current_index - 1] = f.scores[f.current_index - 1];
    e.gen_stage = f.gen_stage;
    f.legal_moves += 1;
    e.legal_moves = f.legal_moves;
    exchange_bounds(e, f);
    return move;
}

// Helper lists change only under pool_lock, which the caller holds, so no Searcher's lock is
// needed: taking them parent before child would order the same two pool Searchers both ways
// over a long search.
void stop_helpers(Searcher& s) {
    for (int i = 0; i < n_processors; ++i) {
        Searcher* h = s.helpers[i];
        if (h == nullptr) continue;
        if (h->helper_count > 0) stop_helpers(*h);
        h->stop_requested.store(1, std::memory_order_relaxed);
    }
}

void split_fail_high(Searcher& h) {
    CountedLock guard(pool_lock, h.processor_index);
    stop_helpers(*h.master);
    h.badsplits += 1;
}

bool end_helper_run(Searcher& h, int slot) {
    Searcher& m = *h.master;
    Processor& p = processors[slot];
    CountedLock guard(pool_lock, slot);
    const StatSpan span(slot, &SplitStats::run_end_ns);
    stat_helper_run_ends(slot, h.nodes);
    int remaining;
    {
        CountedLock master_guard(m.lock, slot);
        merge(h);
        remaining = m.helper_count;
    }
    h.master = nullptr;
    h.in_use = 0;
    if (remaining == 0) {
        // The last helper carries the master on, whatever the driver did meanwhile: its
        // masters up to the root wait for it.
        p.searcher = &m;
        give_to_slot(m, slot);
        return true;
    }
    p.searcher = nullptr;
    if (p.get_state() == WORKING) p.set_state(IDLE);
    return false;
}

void hand_back_root(Searcher& s, int slot) {
    CountedLock guard(pool_lock, slot);
    // Only the root comes back this way, with every helper merged.
    assert(s.master == nullptr && s.helper_count == 0);
    give_to_slot(s, 0);
    processors[0].searcher = &s;
    processors[0].set_state(HANDED_BACK);
    Processor& p = processors[slot];
    p.searcher = nullptr;
    if (p.get_state() == WORKING) p.set_state(IDLE);
}

std::uint64_t root_node_count() {
    return root_searcher().nodes;
}
