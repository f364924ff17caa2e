/*
 * Keeps search results by position in two tables, one for each side to move, which searchers read
 * and write without locks. The low key bits choose a bucket, and an entry counts as a hit only if
 * its two words together give back the full key. tt_store packs a result into one word and picks a
 * victim if the position is new; tt_probe unpacks it into the current node and decides whether it
 * ends the node. Table pointers and mask belong together and are plain variables, so tt_set_size
 * must not run during a search.
 */
#include "search/transposition.h"

#include <cstdint>
#include <cstdlib>
#include <new>

#include "board/make_move.h"
#include "eval/eval_tables.h"
#include "search/move_validity.h"

std::uint32_t tt_mask = TT_DEFAULT_BUCKETS - 1;
Replacement tt_replacement = Replacement::depth_and_age;
std::int32_t tt_age = 0;

namespace {

// The start-up tables live here, so the table is usable before anything is allocated.
HashBucket initial_tables[2][TT_DEFAULT_BUCKETS];

}  // namespace

HashBucket* tt_tables[2] = {initial_tables[0], initial_tables[1]};

namespace {

constexpr auto relaxed = std::memory_order_relaxed;

[[nodiscard]] inline HashBucket& bucket_of(int side, std::uint64_t key) {
    return tt_tables[side][static_cast<std::uint32_t>(key) & tt_mask];
}

// The casts to unsigned narrow types come before the shifts, so a negative score cannot spill its
// sign bits into depth and flags. unpack gets the sign back through int16_t.
[[nodiscard]] constexpr std::uint64_t pack(Move move, int score, int depth, int flags) {
    return static_cast<std::uint64_t>(move) |
           static_cast<std::uint64_t>(static_cast<std::uint16_t>(score)) << 32 |
           static_cast<std::uint64_t>(static_cast<std::uint8_t>(depth)) << 48 |
           static_cast<std::uint64_t>(static_cast<std::uint8_t>(flags)) << 56;
}

[[nodiscard]] constexpr HashContents unpack(std::uint64_t key, std::uint64_t data) {
    return HashContents{key, static_cast<Move>(data), static_cast<std::int16_t>(data >> 32),
                        static_cast<std::uint8_t>(data >> 48),
                        static_cast<std::uint8_t>(data >> 56)};
}

// The two stores need no order between them: a reader that sees only one of them computes a wrong
// key and misses.
inline void write_entry(HashEntry& e, std::uint64_t key, std::uint64_t data) {
    e.data.store(data, relaxed);
    e.check.store(key ^ data, relaxed);
}

// The entry of the bucket holding `key`, or null; `data` receives its word.
[[nodiscard]] inline HashEntry* find(HashBucket& b, std::uint64_t key, std::uint64_t& data) {
    // `data` is the very word that passed the check, so callers decode it instead of loading the
    // entry again. After a miss it holds an unrelated entry's word.
    for (HashEntry& e : b.entries) {
        data = e.data.load(relaxed);
        if ((e.check.load(relaxed) ^ data) == key) return &e;
    }
    return nullptr;
}

// The age is the top five bits of the flags byte: 56 + 3 = 59.
[[nodiscard]] inline int age_of(std::uint64_t data) {
    return static_cast<int>(data >> 59);
}

[[nodiscard]] inline int depth_of(std::uint64_t data) {
    return static_cast<int>((data >> 48) & 0xFF);
}

// Lower is more expendable. Entries from an earlier search go first: they describe positions
// the game has probably left.
[[nodiscard]] inline int keep_value(std::uint64_t data, int age) {
    switch (tt_replacement) {
        case Replacement::depth_only:
            return depth_of(data);
        case Replacement::first_entry:
            return 0;
        case Replacement::depth_and_age:
        default:
            // Depth is at most 255, so the 256 puts every entry of the current age above every
            // older one: depth 0 now (256) beats depth 255 from before (255).
            return depth_of(data) + (age_of(data) == age ? 256 : 0);
    }
}

[[nodiscard]] HashEntry& victim(HashBucket& b) {
    const int age = tt_age & 31;
    HashEntry* best = &b.entries[0];
    int best_value = keep_value(best->data.load(relaxed), age);
    for (int i = 1; i < TT_BUCKET_ENTRIES; ++i) {
        const int v = keep_value(b.entries[i].data.load(relaxed), age);
        // Ties keep the earlier entry, which is how first_entry, with all values 0, always yields
        // entry 0.
        if (v < best_value) {
            best_value = v;
            best = &b.entries[i];
        }
    }
    return *best;
}

// The probe's outcome from the entry and the node's window and depth.
[[nodiscard]] int probe_outcome(const StackEntry& e, int bound) {
    const int d = e.depth >> 3;
    // A cutoff needs a stored depth no smaller than the node's and a bound that settles the
    // window. MOVE_ONLY matches none of these cases, so its placeholder score never ends a node.
    if (e.hash_depth >= d) {
        if (bound == EXACT) return EXACT;
        if (bound == LOWER && e.hash_score >= e.beta) return LOWER;
        if (bound == UPPER && e.hash_score <= e.alpha) return UPPER;
    }
    // A result up to 4 plies shallower that stays below beta suggests that a null move would not
    // reach it either.
    if (e.hash_depth >= d - 4 && bound == UPPER && e.hash_score < e.beta) return AVOID_NULL;
    return HASH_HIT;
}

void zero_tables(HashBucket* t0, HashBucket* t1, std::uint32_t buckets) {
    for (HashBucket* t : {t0, t1})
        for (std::uint32_t i = 0; i < buckets; ++i)
            for (HashEntry& e : t[i].entries) write_entry(e, 0, 0);
}

// Returns raw memory, or null on failure; zero_tables must fill it before it is probed.
HashBucket* allocate(std::uint32_t buckets) {
    // On a 32-bit build the byte count of a large table does not fit a size_t.
    if constexpr (sizeof(std::size_t) < 8) {
        // With 64-byte buckets, 67108864 of them need 2^32 bytes, which would wrap to 0.
        if (buckets > SIZE_MAX / sizeof(HashBucket)) return nullptr;
    }
    return static_cast<HashBucket*>(
        ::operator new[](static_cast<std::size_t>(buckets) * sizeof(HashBucket),
                         std::align_val_t{alignof(HashBucket)}, std::nothrow));
}

// Null and the start-up tables are left alone.
void release(HashBucket* t) {
    // The alignment must match the one given to operator new.
    if (t != nullptr && t != initial_tables[0] && t != initial_tables[1])
        ::operator delete[](t, std::align_val_t{alignof(HashBucket)});
}

}  // namespace

bool tt_probe(Searcher& s) {
    StackEntry& e = *s.current_entry;
    std::uint64_t data = 0;
    const HashEntry* hit = find(bucket_of(s.player, s.hash_key), s.hash_key, data);
    if (hit == nullptr) {
        e.hash_flags = UNKNOWN;
        return false;
    }
    const HashContents c = unpack(s.hash_key, data);
    // Mate scores are stored relative to the node: 3500 at ply 3 is kept as 3660 and read at ply 5
    // as 3420.
    e.hash_score = score_from_table(c.score, s.ply);
    e.hash_move = c.move;
    e.mate_threat |= (c.flags >> 2) & 1;
    e.hash_depth = c.depth;
    // probe_outcome reads the hash score and depth, so they are set before this call.
    const int outcome = probe_outcome(e, entry_bound(c.flags));
    e.hash_flags = outcome;
    // The move must fit this position before it can enter the variation or become the best move;
    // the score is kept even if the move is dropped.
    if (e.hash_move != NO_MOVE && !is_playable(s, e.hash_move)) e.hash_move = NO_MOVE;
    // PV nodes take the move and score but never stop here. The comparison relies on EXACT being
    // the lowest of the three cutoff values and above the other outcomes.
    if (e.node_type == PV_NODE || outcome < EXACT) return false;
    if (e.hash_move != NO_MOVE) {
        e.pv[s.ply] = e.hash_move;
        e.pv_length = s.ply + 1;
    }
    e.best_move = e.hash_move;
    e.best_score = e.hash_score;
    return true;
}

void tt_store(int side, std::uint64_t key, int depth, int ply, int bound, int score, Move move,
              int mate_threat) {
    HashBucket& b = bucket_of(side, key);
    // The bound is kept as 0 to 3, undone by entry_bound: MOVE_ONLY (6) with a mate threat and age
    // 5 gives 3 + 4 + 40 = 47.
    const int flags = (bound - 3) | (mate_threat ? 4 : 0) | ((tt_age & 31) << 3);
    const int stored = score_to_table(score, ply);
    const int d = depth < 0 ? 0 : (depth > 255 ? 255 : depth);
    std::uint64_t data = 0;
    if (HashEntry* e = find(b, key, data)) {
        const Move old = static_cast<Move>(data);
        // The entry already has this move, and rewriting it would lose its real score and depth.
        if (bound == MOVE_ONLY && old == move) return;
        // A result without a move, such as a null move cutoff, keeps the move known before.
        write_entry(*e, key, pack(move != NO_MOVE ? move : old, stored, d, flags));
        return;
    }
    write_entry(victim(b), key, pack(move, stored, d, flags));
}

void tt_seed_pv(Searcher& root) {
    StackEntry& e = root.stack[0];
    const int length = e.pv_length;
    int made = 0;
    for (int p = 0; p < length; ++p) {
        const Move m = e.pv[p];
        // A variation is legal by construction; the test only guards against a stale one.
        if (m == NO_MOVE || !is_playable(root, m)) break;
        // Stored before the move is made, while side and key still belong to the position it is
        // played from.
        tt_store(root.player, root.hash_key, 0, root.ply, MOVE_ONLY, 0, m, 0);
        do_move(root, m);
        ++made;
    }
    while (made-- > 0) undo_move(root);
}

bool tt_set_size(std::uint32_t buckets) {
    if (buckets == 0) buckets = tt_mask + 1;
    // Both new tables exist before the old ones are released, so a failure changes nothing, but
    // for a while the memory for both sets is needed.
    HashBucket* fresh[2] = {allocate(buckets), allocate(buckets)};
    if (fresh[0] == nullptr || fresh[1] == nullptr) {
        release(fresh[0]);
        release(fresh[1]);
        return false;
    }
    zero_tables(fresh[0], fresh[1], buckets);
    release(tt_tables[0]);
    release(tt_tables[1]);
    tt_tables[0] = fresh[0];
    tt_tables[1] = fresh[1];
    // The mask reaches every bucket only if the number is a power of two.
    tt_mask = buckets - 1;
    return true;
}

void tt_clear() {
    zero_tables(tt_tables[0], tt_tables[1], tt_mask + 1);
    clear_eval_tables();
}

bool tt_lookup(int side, std::uint64_t key, HashContents& out) {
    std::uint64_t data = 0;
    // On a miss `out` is left untouched.
    if (find(bucket_of(side, key), key, data) == nullptr) return false;
    out = unpack(key, data);
    return true;
}
