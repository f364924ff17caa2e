/*
 * Serves single table values from decompressed blocks in a direct-mapped cache: table and block
 * number pick one slot, and a miss overwrites it. resize() must run before the first value() and
 * not alongside one, since only the slots are locked.
 */
#include "block_cache.h"

namespace egbb {

void BlockCache::resize(std::int64_t bytes) {
    const std::int64_t fit = bytes / BLOCK_ENTRIES;
    slots_ = static_cast<std::uint32_t>(fit < MIN_SLOTS ? MIN_SLOTS
                                                        : (fit > (1 << 20) ? (1 << 20) : fit));
    slot_ = std::make_unique<Slot[]>(slots_);
    data_ = std::make_unique<std::uint8_t[]>(std::size_t{slots_} * BLOCK_ENTRIES);
}

int BlockCache::value(std::uint32_t table, const TableFile& file, std::uint64_t entry) {
    const auto block = static_cast<std::uint32_t>(entry / BLOCK_ENTRIES);
    // Neighbouring blocks of one table land in neighbouring slots; tables are spread apart.
    const std::uint32_t s = (block + table * 2654435761u) % slots_;
    Slot& slot = slot_[s];
    std::uint8_t* data = data_.get() + std::size_t{s} * BLOCK_ENTRIES;
    std::lock_guard<std::mutex> guard(slot.lock);
    if (!slot.filled || slot.table != table || slot.block != block) {
        // Cleared first, so that whatever a failed read leaves in data is not served later; the
        // next call reads the block again.
        slot.filled = false;
        if (!file.read_block(block, data)) return -1;
        slot.table = table;
        slot.block = block;
        slot.filled = true;
    }
    return data[entry % BLOCK_ENTRIES];
}

}  // namespace egbb
