// The transposition table: two tables by side to move, buckets of four entries.
#pragma once

#include <atomic>
#include <cstdint>

#include "core/move.h"
#include "core/searcher.h"

inline constexpr int MOVE_ONLY = 6;  // bound of an entry that only carries a move
inline constexpr int TT_BUCKET_ENTRIES = 4;
inline constexpr std::uint32_t TT_DEFAULT_BUCKETS = 256;

// One 16-byte entry. `data` packs move (bits 0-31), score (32-47), depth in plies (48-55) and
// flags (56-63: bits 0-1 bound - 3, bit 2 mate threat, bits 3-7 age). `check` holds the key
// XOR `data`: entries are written without a lock, and a torn entry (one word of another
// position) no longer gives back the key, so it reads as a miss.
struct HashEntry {
    std::atomic<std::uint64_t> check;
    std::atomic<std::uint64_t> data;
};
static_assert(sizeof(HashEntry) == 16);

struct alignas(64) HashBucket {
    HashEntry entries[TT_BUCKET_ENTRIES];
};
static_assert(sizeof(HashBucket) == 64);

// An entry's fields, decoded.
struct HashContents {
    std::uint64_t key;
    Move move;
    std::int16_t score;
    std::uint8_t depth;
    std::uint8_t flags;
};

[[nodiscard]] constexpr int entry_bound(std::uint8_t flags) {
    return (flags & 3) + 3;
}

// Number of buckets per table - 1; a power of two minus one.
extern std::uint32_t tt_mask;

// The root's hply modulo 32, stamped into the entries stored by the running search.
extern std::int32_t tt_age;

// Which entry of a full bucket a new position takes.
enum class Replacement {
    depth_and_age,  // an entry of an earlier search first, then the shallowest
    depth_only,     // the shallowest, whatever its age
    first_entry,    // always the first of the bucket
};
extern Replacement tt_replacement;

// The tables by side to move; read through the functions below.
extern HashBucket* tt_tables[2];

// Starts loading a position's bucket, so that the probe a little later does not wait for it.
inline void tt_prefetch(int side, std::uint64_t key) {
    __builtin_prefetch(&tt_tables[side][static_cast<std::uint32_t>(key) & tt_mask]);
}

// True when the current node is finished by a cutoff from the table.
[[nodiscard]] bool tt_probe(Searcher& s);
void tt_store(int side, std::uint64_t key, int depth, int ply, int bound, int score, Move move,
              int mate_threat);
// MOVE_ONLY entries for each move of the root's variation, so the next iteration follows it.
void tt_seed_pv(Searcher& root);
// n buckets per table (0: the current number); every entry is lost. False when the memory
// is not there, and the old tables stay.
[[nodiscard]] bool tt_set_size(std::uint32_t buckets);
// Zero-fills both tables and every active slot's pawn and evaluation tables.
void tt_clear();

// The entry of a position, if the table holds one (for tests and the debug commands).
[[nodiscard]] bool tt_lookup(int side, std::uint64_t key, HashContents& out);

// Mate scores relative to the node while stored in the table.
[[nodiscard]] constexpr int score_to_table(int score, int ply) {
    if (score > 3000) return score + 40 * ply + 40;
    if (score < -3000) return score - 40 * ply - 40;
    return score;
}

[[nodiscard]] constexpr int score_from_table(int stored, int ply) {
    if (stored > 3000) return stored - 40 * ply - 40;
    if (stored < -3000) return stored + 40 * ply + 40;
    return stored;
}
