/*
 * Allocates, registers, clears and frees the evaluation and pawn hash tables of each thread.
 * Opening a thread's tables enters its address in a registry, and clearing or resizing walks that
 * registry, so one mask per kind fits the tables of all registered threads. No lock is taken here,
 * so no search may be running while tables are opened, closed, cleared or resized.
 */
#include "eval/eval_tables.h"

#include <cstdlib>
#include <cstring>

#include "core/searcher.h"
#include "eval/eval_hash.h"
#include "eval/pawn_hash.h"

std::uint32_t eval_hash_mask = 255;
std::uint32_t pawn_hash_mask = 255;

namespace {

// The tables of every thread that has them: the main thread's and one per worker.
ThreadTables* open_tables[MAX_SLOTS];
int open_count = 0;

// The two kinds of table differ only in entry type, field and mask.
template <typename Entry>
struct TableKind {
    Entry* ThreadTables::*field;
    // A reference, so that resizing through a const TableKind still updates the global mask.
    std::uint32_t& mask;
};

const TableKind<EvalHashEntry> eval_kind{&ThreadTables::eval_hash, eval_hash_mask};
const TableKind<PawnHashEntry> pawn_kind{&ThreadTables::pawn_hash, pawn_hash_mask};

template <typename Entry>
Entry* zeroed_table(std::uint32_t entries) {
    return static_cast<Entry*>(std::calloc(entries, sizeof(Entry)));
}

template <typename Entry>
bool alloc_one(const TableKind<Entry>& kind, ThreadTables& t) {
    // The mask is one less than the size: 255 gives 256 entries.
    t.*kind.field = zeroed_table<Entry>(kind.mask + 1);
    return t.*kind.field != nullptr;
}

// Every thread's table or none, so that the shared mask always fits every table.
template <typename Entry>
bool resize_all(const TableKind<Entry>& kind, std::uint32_t entries) {
    if (entries == 0) entries = kind.mask + 1;
    // All new tables are allocated before an old one is freed, so a failure can be undone by
    // freeing only the new ones.
    Entry* fresh[MAX_SLOTS] = {};
    for (int i = 0; i < open_count; ++i) {
        fresh[i] = zeroed_table<Entry>(entries);
        if (fresh[i] != nullptr) continue;
        for (int j = 0; j < i; ++j) std::free(fresh[j]);
        return false;
    }
    for (int i = 0; i < open_count; ++i) {
        std::free(open_tables[i]->*kind.field);
        open_tables[i]->*kind.field = fresh[i];
    }
    // Lookups AND the key with this mask, so entries must be a power of two: 1024 gives 1023, ten
    // usable low bits.
    kind.mask = entries - 1;
    return true;
}

template <typename Entry>
void clear_all(const TableKind<Entry>& kind) {
    for (int i = 0; i < open_count; ++i)
        std::memset(static_cast<void*>(open_tables[i]->*kind.field), 0,
                    (kind.mask + 1) * sizeof(Entry));
}

}  // namespace

bool open_thread_tables(ThreadTables& t) {
    close_thread_tables(t);
    // On failure t is not registered yet, so closing it merely frees what was allocated.
    if (open_count == MAX_SLOTS || !alloc_one(eval_kind, t) || !alloc_one(pawn_kind, t)) {
        close_thread_tables(t);
        return false;
    }
    open_tables[open_count++] = &t;
    return true;
}

void close_thread_tables(ThreadTables& t) {
    for (int i = 0; i < open_count; ++i)
        if (open_tables[i] == &t) {
            // The last entry fills the gap; registry order carries no meaning.
            open_tables[i] = open_tables[--open_count];
            break;
        }
    std::free(t.eval_hash);
    std::free(t.pawn_hash);
    // Null pointers make a second close harmless, since free ignores null.
    t.eval_hash = nullptr;
    t.pawn_hash = nullptr;
}

bool init_eval_tables() {
    return open_thread_tables(main_thread_tables);
}

void clear_eval_tables() {
    clear_all(eval_kind);
    clear_all(pawn_kind);
}

bool resize_eval_tables(std::uint32_t entries) {
    return resize_all(eval_kind, entries);
}

bool resize_pawn_tables(std::uint32_t entries) {
    return resize_all(pawn_kind, entries);
}
