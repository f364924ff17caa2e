// The library's cache of decompressed blocks: a fixed number of slots, each with its own lock.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>

#include "table_file.h"

namespace egbb {

class BlockCache {
   public:
    // Room for as many blocks as fit in bytes (at least MIN_SLOTS), allocated here once.
    void resize(std::int64_t bytes);
    [[nodiscard]] std::int64_t bytes() const {
        return static_cast<std::int64_t>(slots_) * BLOCK_ENTRIES;
    }
    // The value at entry of the table's file; -1 when its block cannot be read.
    [[nodiscard]] int value(std::uint32_t table, const TableFile& file, std::uint64_t entry);

    static constexpr std::uint32_t MIN_SLOTS = 16;

   private:
    struct Slot {
        std::mutex lock;
        std::uint32_t table = 0;
        std::uint32_t block = 0;
        bool filled = false;
    };
    std::uint32_t slots_ = 0;
    std::unique_ptr<Slot[]> slot_;
    std::unique_ptr<std::uint8_t[]> data_;
};

}  // namespace egbb
