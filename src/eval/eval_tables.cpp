/*
 * Manages the evaluation and pawn caches that each processor slot owns. One set of templates
 * serves both kinds of table, told apart by a small descriptor that names the slot field and the
 * shared mask. New memory is obtained before old memory is freed, so a failed resize leaves the
 * previous tables usable. Because one mask indexes the tables of all slots, they must all have the
 * same size.
 */
#include "eval/eval_tables.h"

#include <cstdlib>
#include <cstring>

#include "eval/eval_hash.h"
#include "eval/pawn_hash.h"
#include "parallel/processor.h"

// Both kinds start at 256 entries. Evaluation entries are picked by ANDing the key with the mask,
// so entry counts must be powers of two.
std::uint32_t eval_hash_mask = 255;
std::uint32_t pawn_hash_mask = 255;

namespace {

// The two kinds of table differ only in entry type, slot field and mask.
template <typename Entry>
struct TableKind {
    // A pointer to member, so one descriptor reaches the same field in whichever slot is given.
    Entry* Processor::*field;
    // A reference: assigning through the descriptor changes the global mask.
    std::uint32_t& mask;
};

const TableKind<EvalHashEntry> eval_kind{&Processor::eval_hash, eval_hash_mask};
const TableKind<PawnHashEntry> pawn_kind{&Processor::pawn_hash, pawn_hash_mask};

template <typename Entry>
Entry* zeroed_table(std::uint32_t entries) {
    return static_cast<Entry*>(std::calloc(entries, sizeof(Entry)));
}

template <typename Entry>
bool resize_one(const TableKind<Entry>& kind, Processor& slot, std::uint32_t entries) {
    if (entries == 0) entries = kind.mask + 1;
    Entry* table = zeroed_table<Entry>(entries);
    if (table == nullptr) return false;
    // Freed only once the replacement exists. A slot without a table holds null, which free
    // ignores.
    std::free(slot.*kind.field);
    slot.*kind.field = table;
    kind.mask = entries - 1;
    return true;
}

// All active slots or none, so that the shared mask always fits every table.
template <typename Entry>
bool resize_all(const TableKind<Entry>& kind, std::uint32_t entries) {
    if (entries == 0) entries = kind.mask + 1;
    Entry* fresh[MAX_SLOTS] = {};
    for (int i = 0; i < n_processors; ++i) {
        fresh[i] = zeroed_table<Entry>(entries);
        if (fresh[i] != nullptr) continue;
        // Gives back the new tables obtained so far; the slots still hold their old ones.
        for (int j = 0; j < i; ++j) std::free(fresh[j]);
        return false;
    }
    // Nothing can fail from here on. No slot may be searching meanwhile, as its table is freed and
    // the mask is briefly out of step with the new sizes.
    for (int i = 0; i < n_processors; ++i) {
        std::free(processors[i].*kind.field);
        processors[i].*kind.field = fresh[i];
    }
    kind.mask = entries - 1;
    return true;
}

template <typename Entry>
void clear_all(const TableKind<Entry>& kind) {
    for (int i = 0; i < n_processors; ++i) {
        Entry* table = processors[i].*kind.field;
        if (table != nullptr)
            std::memset(static_cast<void*>(table), 0, (kind.mask + 1) * sizeof(Entry));
    }
}

}  // namespace

bool resize_eval_hash(Processor& slot, std::uint32_t entries) {
    return resize_one(eval_kind, slot, entries);
}

bool resize_pawn_hash(Processor& slot, std::uint32_t entries) {
    return resize_one(pawn_kind, slot, entries);
}

bool alloc_slot_tables(Processor& slot) {
    // Size 0 keeps the shared masks unchanged, so running slots are not disturbed. If either
    // allocation fails, the release below frees whichever table was obtained.
    if (resize_eval_hash(slot, 0) && resize_pawn_hash(slot, 0)) return true;
    release_slot_tables(slot);
    return false;
}

bool init_eval_tables() {
    return alloc_slot_tables(processors[0]);
}

void release_slot_tables(Processor& slot) {
    std::free(slot.eval_hash);
    std::free(slot.pawn_hash);
    // Null pointers make a second release harmless and let clear_all skip the slot.
    slot.eval_hash = nullptr;
    slot.pawn_hash = nullptr;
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
